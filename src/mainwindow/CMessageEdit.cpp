/*
 * Shows message text in a plain-text widget and passes user edits and dropped files to its owner
 * through callbacks. Program text enters through ForDisplay, which turns CR LF into the document's
 * line breaks; Cp932Text turns them back. The methods that change the text hold m_applying
 * meanwhile, so the document's change signal reports typing and not the program's own updates. The
 * read-only state decides caret and editing through UpdateCaret.
 */
#include "mainwindow/CMessageEdit.h"

#include "platform/QtText.h"

#include <QDragEnterEvent>
#include <QMimeData>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>

namespace {

// Only CR LF breaks a line in the display; a lone CR or LF from the network
// would otherwise make a line the rules do not know of.
QString ForDisplay(const std::string& text) {
    QString shown = ToQt(text);
    // U+2029 holds the place of each real break while stray CR and LF become blanks, so
    // "a\r\nb\nc" ends as two lines, "a" and "b c".
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\u2029"));
    shown.replace(u'\r', u' ');
    shown.replace(u'\n', u' ');
    shown.replace(QChar(0x2029), u'\n');
    return shown;
}

} // namespace

// Red sits in the lowest byte: 0x0080FF gives red 255, green 128, blue 0.
QColor ColorFromRef(unsigned colorRef) {
    return QColor(colorRef & 0xFF, (colorRef >> 8) & 0xFF, (colorRef >> 16) & 0xFF);
}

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
    m_applying = true;
    QTextCursor cursor(document());
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(ForDisplay(text));
    setTextCursor(cursor);
    m_applying = false;
    verticalScrollBar()->setValue(verticalScrollBar()->maximum());
}

void CMessageEdit::RemoveFirstLine() {
    m_applying = true;
    QTextCursor cursor(document()->firstBlock());
    cursor.movePosition(QTextCursor::NextBlock, QTextCursor::KeepAnchor);
    // NextBlock cannot move within a single block, so the selection is still empty here; otherwise
    // it already covers the first line with its break.
    if (cursor.position() == cursor.anchor()) // the only line: empty it
        cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
    m_applying = false;
}

void CMessageEdit::ReplaceText(const std::string& text) {
    m_applying = true;
    setPlainText(ForDisplay(text));
    moveCursor(QTextCursor::End);
    m_applying = false;
    UpdateCaret();
}

// A lone CR or LF became a blank on the way in and does not come back.
std::string CMessageEdit::Cp932Text() const {
    QString plain = toPlainText();
    plain.replace(u'\n', QStringLiteral("\r\n"));
    return FromQt(plain);
}

void CMessageEdit::SetColors(unsigned textColor, unsigned backgroundColor) {
    QPalette colors = palette();
    // All three groups get the colours, so they stay the same when the window loses focus or the
    // widget is disabled.
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        colors.setColor(group, QPalette::Text, ColorFromRef(textColor));
        colors.setColor(group, QPalette::Base, ColorFromRef(backgroundColor));
    }
    setPalette(colors);
    viewport()->update();
}

void CMessageEdit::SetReadOnlyState(bool readOnly) {
    setReadOnly(readOnly);
    UpdateCaret();
}

void CMessageEdit::UpdateCaret() {
    // A read-only display never shows a blinking caret.
    setCursorWidth(isReadOnly() ? 0 : 1);
    setTextInteractionFlags(isReadOnly() ? Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard
                                         : Qt::TextEditorInteraction);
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

// Files must be accepted here as on entry, since the base class refuses drags over a read-only
// display.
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
    // Just the first of several files is reported; a URL that is not a local file gives an empty
    // path.
    if (onFileDropped)
        onFileDropped(urls.first().toLocalFile());
}
