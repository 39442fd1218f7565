#include "ui/mainwindow/CMessageEdit.h"

#include "ui/mainwindow/DisplayText.h"
#include "ui/platform/QtColor.h"
#include "ui/platform/QtText.h"

#include <QDragEnterEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QScrollBar>
#include <QSyntaxHighlighter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTimer>
#include <algorithm>

namespace {
// A block's user state: the program's notice began the line.
constexpr int kNoticeState = 1;

void AddPendingOrigins(std::vector<LineOrigin>& origins, std::string_view text) {
    for (std::size_t at = text.find("\r\n"); at != std::string_view::npos;
         at = text.find("\r\n", at + 2))
        origins.push_back(LineOrigin::Text);
}
} // namespace

// Draws the lines whose block holds the notice state in the notice colour.
// The colour is laid over the text, not stored in it: what the user types
// into a line is never formatted, and the saved text is the same.
class CNoticeHighlighter : public QSyntaxHighlighter {
public:
    explicit CNoticeHighlighter(QTextDocument* document) : QSyntaxHighlighter(document) {}
    void SetColor(const QColor& color) {
        m_format.setForeground(color);
        rehighlight();
    }

protected:
    void highlightBlock(const QString& text) override {
        if (currentBlockState() == kNoticeState)
            setFormat(0, static_cast<int>(text.size()), m_format);
    }

private:
    QTextCharFormat m_format;
};

CMessageEdit::CMessageEdit(QWidget* parent)
    : QPlainTextEdit(parent), m_notices(new CNoticeHighlighter(document())) {
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setUndoRedoEnabled(false);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    setReadOnly(true);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    connect(document(), &QTextDocument::contentsChanged, this, [this] {
        if (!m_applying && !isReadOnly() && onUserEdit)
            onUserEdit(Cp932Text(), Origins());
    });
    UpdateCaret();
}

void CMessageEdit::AppendText(const std::string& text, LineOrigin origin) {
    if (m_pendingOrigins.empty())
        m_pendingOrigins.push_back(origin);
    else
        m_pendingOrigins.back() = origin;
    AddPendingOrigins(m_pendingOrigins, text);
    m_pendingAppend += text;
    m_frames.Request();
}

void CMessageEdit::RemoveFirstLine() {
    if (m_pendingReplace || !m_pendingAppend.empty()) {
        // The line may still be waiting: drop it from what waits.
        const std::size_t lineBreak = m_pendingAppend.find("\r\n");
        if (m_pendingReplace || m_pendingRemovals >= document()->blockCount() - 1) {
            m_pendingAppend.erase(0, lineBreak == std::string::npos ? std::string::npos
                                                                    : lineBreak + 2);
            if (!m_pendingOrigins.empty())
                m_pendingOrigins.erase(m_pendingOrigins.begin());
            m_frames.Request();
            return;
        }
    }
    ++m_pendingRemovals;
    m_frames.Request();
}

void CMessageEdit::ReplaceText(const std::string& text, const std::vector<LineOrigin>& origins) {
    m_pendingRemovals = 0;
    m_pendingAppend = text;
    m_pendingReplace = true;
    m_pendingOrigins.assign(1, LineOrigin::Text);
    AddPendingOrigins(m_pendingOrigins, text);
    std::copy_n(origins.begin(), std::min(origins.size(), m_pendingOrigins.size()),
                m_pendingOrigins.begin());
    m_frames.Request();
}

void CMessageEdit::Flush() {
    if (!m_pendingReplace && m_pendingRemovals == 0 && m_pendingAppend.empty())
        return;
    m_frames.Ran();
    m_applying = true;
    int firstBlock = 0; // the first line the pending origins are for
    if (m_pendingReplace) {
        setPlainText(ForDisplay(m_pendingAppend));
    } else {
        QTextCursor cursor(document());
        if (m_pendingRemovals > 0) {
            cursor.movePosition(QTextCursor::Start);
            cursor.movePosition(QTextCursor::NextBlock, QTextCursor::KeepAnchor, m_pendingRemovals);
            cursor.removeSelectedText();
        }
        firstBlock = document()->blockCount() - 1;
        if (!m_pendingAppend.empty()) {
            cursor.movePosition(QTextCursor::End);
            cursor.insertText(ForDisplay(m_pendingAppend));
        }
    }
    // The highlighter saw the lines come without their origins.
    QTextBlock block = document()->findBlockByNumber(firstBlock);
    for (LineOrigin origin : m_pendingOrigins) {
        if (!block.isValid())
            break;
        const int state = origin == LineOrigin::Notice ? kNoticeState : 0;
        if (block.userState() != state) {
            block.setUserState(state);
            m_notices->rehighlightBlock(block);
        }
        block = block.next();
    }
    m_pendingRemovals = 0;
    m_pendingAppend.clear();
    m_pendingReplace = false;
    m_pendingOrigins.clear();
    // Prints always move the caret to the end and show the newest line.
    moveCursor(QTextCursor::End);
    m_applying = false;
    verticalScrollBar()->setValue(verticalScrollBar()->maximum());
    UpdateCaret();
}

std::string CMessageEdit::Cp932Text() {
    Flush();
    return FromDisplay(toPlainText());
}

std::vector<LineOrigin> CMessageEdit::Origins() {
    Flush();
    std::vector<LineOrigin> origins;
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next())
        origins.push_back(block.userState() == kNoticeState ? LineOrigin::Notice
                                                            : LineOrigin::Text);
    return origins;
}

void CMessageEdit::SetColors(unsigned textColor, unsigned backgroundColor, unsigned noticeColor) {
    setPalette(DisplayPalette(palette(), textColor, backgroundColor));
    m_notices->SetColor(ColorFromRef(noticeColor));
    viewport()->update();
}

void CMessageEdit::SetReadOnlyState(bool readOnly) {
    Flush();
    setReadOnly(readOnly);
    UpdateCaret();
}

void CMessageEdit::UpdateCaret() {
    // A read-only display never shows a blinking caret.
    setCursorWidth(isReadOnly() ? 0 : 1);
    setTextInteractionFlags(isReadOnly() ? Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard
                                         : Qt::TextEditorInteraction);
}

void CMessageEdit::keyPressEvent(QKeyEvent* event) {
    QPlainTextEdit::keyPressEvent(event);
    // Enter in the display is the display's, a line break or nothing while
    // it is read-only; passed on, it would send the input line.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        event->accept();
}

void CMessageEdit::focusInEvent(QFocusEvent* event) {
    QPlainTextEdit::focusInEvent(event);
    UpdateCaret();
}

void CMessageEdit::focusOutEvent(QFocusEvent* event) {
    QPlainTextEdit::focusOutEvent(event);
    UpdateCaret();
}

void CMessageEdit::dragEnterEvent(QDragEnterEvent* event) {
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
    else
        QPlainTextEdit::dragEnterEvent(event);
}

void CMessageEdit::dragMoveEvent(QDragMoveEvent* event) {
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
    else
        QPlainTextEdit::dragMoveEvent(event);
}

void CMessageEdit::dropEvent(QDropEvent* event) {
    const QList<QUrl> urls = event->mimeData()->urls();
    if (urls.isEmpty()) {
        QPlainTextEdit::dropEvent(event);
        return;
    }
    event->acceptProposedAction();
    if (onFileDropped)
        onFileDropped(urls.first().toLocalFile());
}
