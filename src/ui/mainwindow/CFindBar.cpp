/*
 * Turns typing, button clicks and Enter into signals, and searches nothing itself. Both buttons
 * and Enter go through Find, which only emits findRequested; the outcome comes back from outside
 * through ShowFound.
 */
#include "ui/mainwindow/CFindBar.h"

#include "ui/platform/QtText.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

CFindBar::CFindBar(QWidget* parent) : QWidget(parent) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(4);
    auto* label = new QLabel(Tr("検索:"), this);
    layout->addWidget(label);
    m_edit = new QLineEdit(this);
    label->setBuddy(m_edit); // the field's name for a screen reader
    m_edit->installEventFilter(this);
    layout->addWidget(m_edit, 1);
    m_next = new QPushButton(Tr("次へ"), this);
    m_previous = new QPushButton(Tr("前へ"), this);
    m_close = new QPushButton(Tr("閉じる"), this);
    for (QPushButton* button : {m_next, m_previous, m_close}) {
        button->setAutoDefault(false);
        // A click leaves the focus in the edit field, so the user can go on typing; Tab still
        // reaches the buttons.
        button->setFocusPolicy(Qt::TabFocus);
        layout->addWidget(button);
    }
    m_status = new QLabel(this);
    layout->addWidget(m_status);
    connect(m_next, &QPushButton::clicked, this, [this] { Find(true); });
    connect(m_previous, &QPushButton::clicked, this, [this] { Find(false); });
    connect(m_close, &QPushButton::clicked, this, &CFindBar::closeRequested);
    connect(m_edit, &QLineEdit::textChanged, this, [this](const QString& text) {
        // Cleared before the signal goes out, so that a directly connected slot calling ShowFound
        // has the last word on the status.
        m_status->clear();
        emit textChanged(text);
    });
}

void CFindBar::ShowFound(bool found) {
    m_status->setText(found ? QString() : Tr("見つかりません"));
}

void CFindBar::Find(bool forward) {
    emit findRequested(forward);
}

bool CFindBar::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_edit && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Taken here: passed on, Enter would send the input line.
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            // Shift turns the direction: Enter gives Find(true), Shift+Enter gives Find(false),
            // with the keypad's Enter treated alike.
            Find(!(key->modifiers() & Qt::ShiftModifier));
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
