#include "ui/bus/BusClient.h"

#include "ui/bus/BusNames.h"
#include "ui/platform/QtText.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QVariantMap>
#include <cstdio>
#include <optional>

namespace {

// Long enough for an instance busy with a flood; a dead one answers at once.
constexpr int kCallTimeoutMs = 10000;

void Complain(const QString& message) {
    std::fprintf(stderr, "velto: %s\n", message.toLocal8Bit().constData());
}

// The reply to one call of the service's, or nothing after the complaint.
std::optional<QDBusMessage> Call(const QString& method, const QVariantList& arguments) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        Complain(Tr("セッションバスがないため、起動しているveltoに届けられません"));
        return std::nullopt;
    }
    QDBusMessage call =
        QDBusMessage::createMethodCall(bus::kService, bus::kPath, bus::kInterface, method);
    call.setArguments(arguments);
    // Nothing is activated for the call: no instance is no instance.
    call.setAutoStartService(false);
    const QDBusMessage reply = bus.call(call, QDBus::Block, kCallTimeoutMs);
    if (reply.type() == QDBusMessage::ReplyMessage)
        return reply;
    const QString name = reply.errorName();
    if (name == QStringLiteral("org.freedesktop.DBus.Error.ServiceUnknown") ||
        name == QStringLiteral("org.freedesktop.DBus.Error.NameHasNoOwner"))
        Complain(Tr("起動しているveltoがありません"));
    else if (name.startsWith(bus::kInterface + QLatin1Char('.')))
        Complain(reply.errorMessage());
    else
        Complain(Tr("veltoが応答しません: %1").arg(reply.errorMessage()));
    return std::nullopt;
}

// A field of a peer's choosing as it may go to a terminal: its control
// characters (a tab, a line end, an escape) become blanks, so each member
// stays one line of tab-separated fields.
QString Field(const QVariantMap& member, const char* key) {
    QString field = member.value(QLatin1String(key)).toString();
    for (QChar& c : field)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F ||
            (c.unicode() >= 0x80 && c.unicode() < 0xA0))
            c = QLatin1Char(' ');
    return field;
}

} // namespace

int SendThroughInstance(const QString& text, const QStringList& to) {
    return Call(QStringLiteral("Send"), {text, to}) ? 0 : 1;
}

int PrintInstanceMembers() {
    qDBusRegisterMetaType<QList<QVariantMap>>();
    const std::optional<QDBusMessage> reply = Call(QStringLiteral("Members"), {});
    if (!reply || reply->arguments().isEmpty())
        return 1;
    const auto members =
        qdbus_cast<QList<QVariantMap>>(reply->arguments().constFirst().value<QDBusArgument>());
    for (const QVariantMap& member : members) {
        QString line = Field(member, "nickname") + QLatin1Char('\t') + Field(member, "address") +
                       QLatin1Char('\t') + Field(member, "port") + QLatin1Char('\t') +
                       Field(member, "room_name");
        if (member.value(QStringLiteral("lovecall")).toBool())
            line += QLatin1Char('\t') + Tr("ラブコール");
        std::printf("%s\n", line.toLocal8Bit().constData());
    }
    return std::fflush(stdout) == 0 ? 0 : 1;
}
