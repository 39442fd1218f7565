#include "ui/mainwindow/CInputLine.h"

#include "ui/platform/QtText.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>

CInputLine::CInputLine(QWidget* parent) : QComboBox(parent) {
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    setMaxVisibleItems(15);
    setDuplicatesEnabled(true);
    // The editable combo box would complete what is typed from the history,
    // ignoring case, and Enter would send the completion: what is sent is
    // only ever what the user typed. The history is chosen from the list.
    setCompleter(nullptr);
    // A screen reader names the focused field: the line edit, not its box.
    setAccessibleName(Tr("入力欄"));
    lineEdit()->setAccessibleName(accessibleName());
    lineEdit()->installEventFilter(this);
    installEventFilter(this);
}

std::string CInputLine::EditText() const {
    return FromQt(lineEdit()->text());
}

void CInputLine::ClearEdit() {
    lineEdit()->selectAll();
    lineEdit()->del();
}

void CInputLine::SetHistory(const std::vector<std::string>& entries) {
    const QString typed = lineEdit()->text();
    clear();
    for (const std::string& entry : entries)
        addItem(ToQt(entry));
    setCurrentIndex(-1);
    lineEdit()->setText(typed);
}

bool CInputLine::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(event);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && !view()->isVisible()) {
            emit textEntered(lineEdit()->text());
            return true;
        }
        break;
    }
    // The focus is the combo box's (its line edit's focus proxy), which hands
    // the focus events to the line edit directly, past any event filter.
    case QEvent::FocusIn:
    case QEvent::FocusOut: {
        const bool in = event->type() == QEvent::FocusIn;
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        // The input method is the desktop's: when the focus leaves because
        // the user went to another window, closing it would close it there.
        // A menu or the history list over the line takes it only for a while
        // (the list moves it once more while it opens).
        const bool popup = reason == Qt::PopupFocusReason || QApplication::activePopupWidget();
        if (watched == this && !popup && (in || reason != Qt::ActiveWindowFocusReason))
            emit focusChanged(in);
        break;
    }
    default:
        break;
    }
    return QComboBox::eventFilter(watched, event);
}
