#include "ui/mainwindow/CMessagePane.h"

#include "ui/mainwindow/CMessageEdit.h"
#include "ui/mainwindow/CMessageView.h"
#include "ui/mainwindow/DisplayText.h"

#include <QStackedLayout>

CMessagePane::CMessagePane(QWidget* parent) : QWidget(parent) {
    m_view = new CMessageView(this);
    m_edit = new CMessageEdit(this);
    m_stack = new QStackedLayout(this);
    m_stack->setContentsMargins(0, 0, 0, 0);
    m_stack->addWidget(m_view);
    m_stack->addWidget(m_edit);
    m_stack->setCurrentWidget(m_view);
    setFocusProxy(m_view);
    setFocusPolicy(Qt::StrongFocus);
    m_edit->setTabChangesFocus(true);
    m_edit->onUserEdit = [this](const std::string& text) {
        if (onUserEdit)
            onUserEdit(text);
    };
    auto dropped = [this](const QString& path) {
        if (onFileDropped)
            onFileDropped(path);
    };
    m_edit->onFileDropped = dropped;
    m_view->onFileDropped = dropped;
}

void CMessagePane::AppendText(const std::string& text) {
    if (m_readOnly)
        m_view->Append(ForDisplay(text));
    else
        m_edit->AppendText(text);
}

void CMessagePane::RemoveFirstLine() {
    if (m_readOnly)
        m_view->RemoveFirstLine();
    else
        m_edit->RemoveFirstLine();
}

void CMessagePane::ReplaceText(const std::string& text) {
    if (m_readOnly)
        m_view->Replace(ForDisplay(text));
    else
        m_edit->ReplaceText(text);
}

void CMessagePane::SetColors(unsigned textColor, unsigned backgroundColor) {
    m_edit->SetColors(textColor, backgroundColor);
    m_view->setPalette(m_edit->palette());
    m_view->viewport()->update();
}

void CMessagePane::SetReadOnlyState(bool readOnly) {
    if (readOnly == m_readOnly) {
        m_edit->SetReadOnlyState(readOnly);
        return;
    }
    const bool hadFocus = hasFocus();
    // The text moves to the widget of the new mode; the rules hold the same.
    if (readOnly) {
        m_view->Replace(ForDisplay(m_edit->Cp932Text()));
        m_view->Flush();
        m_edit->ReplaceText(std::string());
        m_edit->Flush();
        m_edit->SetReadOnlyState(true);
        m_stack->setCurrentWidget(m_view);
        setFocusProxy(m_view);
    } else {
        m_edit->SetReadOnlyState(false);
        m_edit->ReplaceText(FromDisplay(m_view->PlainText()));
        m_edit->Flush();
        m_view->Replace(QString());
        m_stack->setCurrentWidget(m_edit);
        setFocusProxy(m_edit);
    }
    m_readOnly = readOnly;
    if (hadFocus)
        setFocus(Qt::OtherFocusReason);
}

void CMessagePane::UpdateCaret() {
    m_edit->UpdateCaret();
}

std::string CMessagePane::Cp932Text() {
    if (!m_readOnly)
        return m_edit->Cp932Text();
    return FromDisplay(m_view->PlainText());
}

int CMessagePane::LineCount() const {
    return m_readOnly ? m_view->LineCount() : m_edit->document()->blockCount();
}

void CMessagePane::Flush() {
    m_view->Flush();
    m_edit->Flush();
}

QWidget* CMessagePane::viewport() const {
    return m_readOnly ? m_view->viewport() : m_edit->viewport();
}
