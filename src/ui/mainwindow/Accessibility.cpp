#include "ui/mainwindow/Accessibility.h"

#include "ui/mainwindow/CMessageView.h"
#include "ui/mainwindow/CMessageViewAccessible.h"
#include "ui/platform/QtText.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QEvent>

namespace {

QAccessibleInterface* MakeInterface(const QString& className, QObject* object) {
    if (className == QLatin1String(CMessageView::staticMetaObject.className()))
        if (auto* view = qobject_cast<CMessageView*>(object))
            return new CMessageViewAccessible(view);
    return nullptr;
}

// A button without a text of its own (the tool bar's) is named after its
// tool tip when it is first polished, and again when the tip changes; a
// name given by anyone else stays.
class CToolTipNames : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Polish || event->type() == QEvent::ToolTipChange)
            if (auto* button = qobject_cast<QAbstractButton*>(watched))
                Name(button);
        return false;
    }

private:
    static void Name(QAbstractButton* button) {
        static const char* const kFromTip = "veltoNamedFromToolTip";
        // The button a tool bar shows at its end when the window is too
        // narrow for all of its buttons has neither text nor tip of its own.
        if (button->objectName() == QLatin1String("qt_toolbar_ext_button") &&
            button->accessibleName().isEmpty()) {
            button->setAccessibleName(Tr("ツールバーの残りのボタン"));
            return;
        }
        if (!button->text().isEmpty() || button->toolTip().isEmpty())
            return;
        if (!button->accessibleName().isEmpty() && !button->property(kFromTip).toBool())
            return;
        button->setAccessibleName(button->toolTip());
        button->setProperty(kFromTip, true);
    }
};

} // namespace

void InstallAccessibility() {
    QAccessible::installFactory(MakeInterface);
    qApp->installEventFilter(new CToolTipNames(qApp));
}
