#include "ui/platform/InputMethod.h"

#include <QDBusConnection>
#include <QDBusMessage>

void SetInputMethodOpen(int fepFlag, bool open) {
    if (fepFlag != 1)
        return;
    // The bus is the session's or none (ChooseSessionBus): asking never
    // launches one.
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
