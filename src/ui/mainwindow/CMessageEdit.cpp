#include "ui/mainwindow/CMessageEdit.h"

#include "ui/mainwindow/DisplayText.h"
#include "ui/platform/QtColor.h"
#include "ui/platform/QtText.h"

#include <QDragEnterEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTimer>

CMessageEdit::CMessageEdit(QWidget* parent) : QPlainTextEdit(parent) {
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setUndoRedoEnabled(false);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    setReadOnly(true);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    connect(document(), &QTextDocument::contentsChanged, this, [this] {
        if (!m_applying && !isReadOnly() && onUserEdit)
            onUserEdit(Cp932Text());
    });
    UpdateCaret();
}

void CMessageEdit::AppendText(const std::string& text) {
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
            m_frames.Request();
            return;
        }
    }
    ++m_pendingRemovals;
    m_frames.Request();
}

void CMessageEdit::ReplaceText(const std::string& text) {
    m_pendingRemovals = 0;
    m_pendingAppend = text;
    m_pendingReplace = true;
    m_frames.Request();
}

void CMessageEdit::Flush() {
    if (!m_pendingReplace && m_pendingRemovals == 0 && m_pendingAppend.empty())
        return;
    m_frames.Ran();
    m_applying = true;
    if (m_pendingReplace) {
        setPlainText(ForDisplay(m_pendingAppend));
    } else {
        QTextCursor cursor(document());
        if (m_pendingRemovals > 0) {
            cursor.movePosition(QTextCursor::Start);
            cursor.movePosition(QTextCursor::NextBlock, QTextCursor::KeepAnchor, m_pendingRemovals);
            cursor.removeSelectedText();
        }
        if (!m_pendingAppend.empty()) {
            cursor.movePosition(QTextCursor::End);
            cursor.insertText(ForDisplay(m_pendingAppend));
        }
    }
    m_pendingRemovals = 0;
    m_pendingAppend.clear();
    m_pendingReplace = false;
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

void CMessageEdit::SetColors(unsigned textColor, unsigned backgroundColor) {
    setPalette(DisplayPalette(palette(), textColor, backgroundColor));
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
