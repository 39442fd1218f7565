#include "ui/mainwindow/CMessagePane.h"

#include "core/window/Find.h"
#include "ui/mainwindow/CFindBar.h"
#include "ui/mainwindow/CMessageEdit.h"
#include "ui/mainwindow/CMessageView.h"
#include "ui/platform/QtColor.h"
#include "ui/platform/QtText.h"

#include <QApplication>
#include <QLineEdit>
#include <QStackedLayout>
#include <QTextBlock>
#include <QVBoxLayout>

namespace {
// What a screen reader calls the display, in either mode.
constexpr const char* kDisplayName = "表示欄";
} // namespace

CMessagePane::CMessagePane(CDisplayModel& display, QWidget* parent)
    : QWidget(parent), m_display(display) {
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
    m_modes = new QWidget(this);
    m_column->addWidget(m_modes, 1);
    m_view = new CMessageView(m_display, m_modes);
    m_view->setAccessibleName(Tr(kDisplayName));
    m_stack = new QStackedLayout(m_modes);
    m_stack->setContentsMargins(0, 0, 0, 0);
    m_stack->addWidget(m_view);
    m_stack->setCurrentWidget(m_view);
    setFocusProxy(m_view);
    setFocusPolicy(Qt::StrongFocus);
    connect(m_view, &CMessageView::fileDropped, this, &CMessagePane::fileDropped);
}

// The find bar is made the first time the user opens it: a line edit and
// three buttons that most runs never show.
CFindBar* CMessagePane::MakeFindBar() {
    if (m_findBar)
        return m_findBar;
    m_findBar = new CFindBar(this);
    m_column->insertWidget(0, m_findBar);
    connect(m_findBar, &CFindBar::textChanged, this,
            [this](const QString& text) { m_view->SetHighlight(text); });
    connect(m_findBar, &CFindBar::findRequested, this, &CMessagePane::Find);
    connect(m_findBar, &CFindBar::closeRequested, this, &CMessagePane::CloseFind);
    return m_findBar;
}

// The text widget is made the first time the user may edit the display:
// most runs never allow it, and a plain-text widget with its document is a
// good part of what a start would otherwise load and keep.
CMessageEdit* CMessagePane::Edit() {
    if (m_edit)
        return m_edit;
    m_edit = new CMessageEdit(m_display, m_modes);
    m_edit->setAccessibleName(Tr(kDisplayName));
    m_stack->addWidget(m_edit);
    m_edit->setTabChangesFocus(true);
    m_edit->SetColors(m_textColor, m_backgroundColor, m_noticeColor);
    m_edit->SetReadOnlyState(m_readOnly);
    connect(m_edit, &CMessageEdit::fileDropped, this, &CMessagePane::fileDropped);
    return m_edit;
}

void CMessagePane::OpenFind() {
    MakeFindBar()->show();
    m_view->SetHighlight(m_findBar->Edit()->text());
    m_findBar->Edit()->setFocus(Qt::ShortcutFocusReason);
    m_findBar->Edit()->selectAll();
}

bool CMessagePane::CloseFind() {
    if (!m_findBar || m_findBar->isHidden())
        return false;
    const bool hadFocus = m_findBar->isAncestorOf(QApplication::focusWidget());
    m_findBar->hide();
    m_view->SetHighlight(QString());
    if (hadFocus)
        setFocus(Qt::OtherFocusReason);
    return true;
}

void CMessagePane::Find(bool forward) {
    const bool found = m_readOnly ? m_view->FindNext(forward) : FindInEdit(forward);
    m_findBar->ShowFound(found);
}

bool CMessagePane::FindInEdit(bool forward) {
    // While the display may be edited, the document holds the rules' lines
    // once the prints that wait are in; the match becomes its selection.
    m_edit->Flush();
    QTextDocument* document = m_edit->document();
    const QTextCursor cursor = m_edit->textCursor();
    std::optional<window::FoundAt> from;
    if (cursor.hasSelection()) {
        const QTextBlock block = document->findBlock(cursor.selectionStart());
        from = window::FoundAt{static_cast<std::size_t>(block.blockNumber()),
                               {cursor.selectionStart() - block.position(),
                                cursor.selectionEnd() - cursor.selectionStart()}};
    }
    const std::optional<window::FoundAt> found =
        window::FindNext(m_display, FromQt(m_findBar->Edit()->text()), from, forward);
    if (!found)
        return false;
    const QTextBlock block = document->findBlockByNumber(static_cast<int>(found->line));
    QTextCursor select(document);
    select.setPosition(block.position() + found->match.column);
    select.setPosition(block.position() + found->match.column + found->match.length,
                       QTextCursor::KeepAnchor);
    m_edit->setTextCursor(select);
    m_edit->ensureCursorVisible();
    return true;
}

void CMessagePane::Appended(const CDisplayModel& display, DisplayPlace from) {
    if (m_readOnly)
        m_view->Appended(from);
    else
        m_edit->Appended(display, from);
}

void CMessagePane::TopRemoved(const CDisplayModel& display, bool firstCut) {
    if (m_readOnly)
        m_view->TopRemoved(firstCut);
    else
        m_edit->TopRemoved(display, firstCut);
}

void CMessagePane::Replaced(const CDisplayModel& display) {
    if (m_readOnly)
        m_view->Replaced();
    else
        m_edit->Replaced(display);
}

void CMessagePane::SetColors(unsigned textColor, unsigned backgroundColor, unsigned noticeColor) {
    m_textColor = textColor;
    m_backgroundColor = backgroundColor;
    m_noticeColor = noticeColor;
    if (m_edit)
        m_edit->SetColors(textColor, backgroundColor, noticeColor);
    m_view->setPalette(DisplayPalette(m_view->palette(), textColor, backgroundColor));
    m_view->SetNoticeColor(ColorFromRef(noticeColor));
}

void CMessagePane::SetReadOnlyState(bool readOnly) {
    if (readOnly == m_readOnly) {
        if (m_edit)
            m_edit->SetReadOnlyState(readOnly);
        return;
    }
    const bool hadFocus = hasFocus();
    // The rules hold the text, with every edit the user made; the widget
    // of the new mode shows it, the other lets go of what it made of it.
    if (readOnly) {
        m_view->Replaced();
        m_view->Flush();
        m_edit->Empty();
        m_edit->SetReadOnlyState(true);
        m_stack->setCurrentWidget(m_view);
        setFocusProxy(m_view);
    } else {
        Edit()->SetReadOnlyState(false);
        m_edit->Replaced(m_display);
        m_edit->Flush();
        m_view->Replaced();
        m_stack->setCurrentWidget(m_edit);
        setFocusProxy(m_edit);
    }
    m_readOnly = readOnly;
    if (hadFocus)
        setFocus(Qt::OtherFocusReason);
}

void CMessagePane::UpdateCaret() {
    if (m_edit)
        m_edit->UpdateCaret();
}

void CMessagePane::Flush() {
    m_view->Flush();
    if (m_edit)
        m_edit->Flush();
}

QWidget* CMessagePane::viewport() const {
    return m_readOnly ? m_view->viewport() : m_edit->viewport();
}
