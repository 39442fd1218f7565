#include "ui/mainwindow/CInputLine.h"

#include "ui/platform/QtText.h"

#include <QAbstractItemView>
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
    case QEvent::FocusIn:
        if (watched == lineEdit())
            emit focusChanged(true);
        break;
    case QEvent::FocusOut:
        // The input method is the desktop's: when the focus leaves because
        // the user went to another window, closing it would close it there.
        if (watched == lineEdit() &&
            static_cast<QFocusEvent*>(event)->reason() != Qt::ActiveWindowFocusReason)
            emit focusChanged(false);
        break;
    default:
        break;
    }
    return QComboBox::eventFilter(watched, event);
}
