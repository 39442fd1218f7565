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

CMessageEdit::CMessageEdit(CDisplayModel& display, QWidget* parent)
    : QPlainTextEdit(parent), m_display(display), m_notices(new CNoticeHighlighter(document())) {
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setUndoRedoEnabled(false);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    setReadOnly(true);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    connect(document(), &QTextDocument::contentsChanged, this, [this] {
        if (!m_applying && !isReadOnly())
            UserEdited();
    });
    UpdateCaret();
}

void CMessageEdit::UserEdited() {
    // The rules take the user's text, with what they printed meanwhile
    // (Cp932Text puts that in first); the document then holds their text.
    m_display.Reset(Cp932Text(), Origins());
    Synced();
}

void CMessageEdit::Synced() {
    m_first = m_display.FirstNumber();
    m_end = m_display.End();
    m_changed = false;
    m_whole = false;
}

void CMessageEdit::Appended(const CDisplayModel&, DisplayPlace) {
    // What went on is read at the flush: the text from m_end on.
    m_changed = true;
    m_frames.Request();
}

void CMessageEdit::TopRemoved(const CDisplayModel&, bool firstCut) {
    m_changed = true;
    // A line cut at its start is taken anew with all the others.
    m_whole = m_whole || firstCut;
    m_frames.Request();
}

void CMessageEdit::Replaced(const CDisplayModel&) {
    m_changed = true;
    m_whole = true;
    m_frames.Request();
}

void CMessageEdit::Empty() {
    m_applying = true;
    clear();
    m_applying = false;
    m_changed = false;
    m_whole = false;
}

void CMessageEdit::Flush() {
    if (!m_changed)
        return;
    m_frames.Ran();
    m_applying = true;
    const std::int64_t first = m_display.FirstNumber();
    std::size_t changedLine = 0; // the first line whose origin may have changed
    if (m_whole || m_end.line < first) {
        // Also when the lines it held have all left.
        setPlainText(ForDisplay(m_display.Text()));
    } else {
        QTextCursor cursor(document());
        const int removals = static_cast<int>(first - m_first);
        if (removals > 0) {
            cursor.movePosition(QTextCursor::Start);
            cursor.movePosition(QTextCursor::NextBlock, QTextCursor::KeepAnchor, removals);
            cursor.removeSelectedText();
        }
        changedLine = static_cast<std::size_t>(m_end.line - first);
        const std::string_view added = m_display.TextFrom(m_end);
        if (!added.empty()) {
            cursor.movePosition(QTextCursor::End);
            cursor.insertText(ForDisplay(std::string(added)));
        }
    }
    // The highlighter saw the lines come without their origins.
    QTextBlock block = document()->findBlockByNumber(static_cast<int>(changedLine));
    for (std::size_t line = changedLine; line < m_display.LineCount() && block.isValid();
         ++line, block = block.next()) {
        const int state = m_display.Origin(line) == LineOrigin::Notice ? kNoticeState : 0;
        if (block.userState() != state) {
            block.setUserState(state);
            m_notices->rehighlightBlock(block);
        }
    }
    Synced();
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
    emit fileDropped(urls.first().toLocalFile());
}
