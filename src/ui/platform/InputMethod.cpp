#include "ui/platform/InputMethod.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QtGlobal>

void SetInputMethodOpen(int fepFlag, bool open) {
    if (fepFlag != 1)
        return;
    // Without a session bus address Qt would start a bus daemon of its own
    // just to ask; an input method always runs on the session's bus.
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        return;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.fcitx.Fcitx5"), QStringLiteral("/controller"),
        QStringLiteral("org.fcitx.Fcitx.Controller1"),
        open ? QStringLiteral("Activate") : QStringLiteral("Deactivate"));
    // No reply is awaited: the typing must never wait for the input method.
    call.setAutoStartService(false);
    bus.send(call);
}
