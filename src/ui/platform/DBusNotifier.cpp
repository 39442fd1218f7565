#include "ui/platform/DBusNotifier.h"

#include "ui/platform/DesktopNames.h"
#include "ui/platform/QtText.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>
#include <QIcon>
#include <QStringList>
#include <QVariantMap>

namespace {
const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kInterface = QStringLiteral("org.freedesktop.Notifications");
const QString kBus = QStringLiteral("org.freedesktop.DBus");

QDBusMessage BusCall(const QString& method, const QVariantList& arguments) {
    QDBusMessage m =
        QDBusMessage::createMethodCall(kBus, QStringLiteral("/org/freedesktop/DBus"), kBus, method);
    m.setArguments(arguments);
    return m;
}

template <typename Reply, typename OnReply>
void WhenAnswered(QObject* owner, const QDBusPendingCall& call, OnReply onReply) {
    auto* watcher = new QDBusPendingCallWatcher(call, owner);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, owner,
                     [onReply](QDBusPendingCallWatcher* w) {
                         const Reply reply = *w;
                         if (!reply.isError())
                             onReply(reply.value());
                         w->deleteLater();
                     });
}
// The bubble's picture as the image-data hint carries it: width, height,
// bytes a row, alpha, bits a sample, samples a pixel, then the RGBA bytes.
QDBusArgument ImageData(const QImage& picture) {
    const QImage rgba = picture.convertToFormat(QImage::Format_RGBA8888);
    QDBusArgument argument;
    argument.beginStructure();
    argument << rgba.width() << rgba.height() << static_cast<int>(rgba.bytesPerLine()) << true << 8
             << 4
             << QByteArray(reinterpret_cast<const char*>(rgba.constBits()),
                           static_cast<qsizetype>(rgba.sizeInBytes()));
    argument.endStructure();
    return argument;
}
} // namespace

CDBusNotifier::CDBusNotifier(const QImage& picture, QObject* parent)
    : QObject(parent), m_picture(picture) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    m_watcher = new QDBusServiceWatcher(kService, bus,
                                        QDBusServiceWatcher::WatchForRegistration |
                                            QDBusServiceWatcher::WatchForUnregistration,
                                        this);
    connect(m_watcher, &QDBusServiceWatcher::serviceRegistered, this, [this] {
        m_available = true;
        AskCapabilities();
    });
    // A service started on demand by the bus is there even while not
    // running, so it going away says nothing: look again.
    connect(m_watcher, &QDBusServiceWatcher::serviceUnregistered, this, [this] {
        m_shown = 0;
        LookForService();
    });
    bus.connect(kService, kPath, kInterface, QStringLiteral("ActionInvoked"), this,
                SLOT(OnActionInvoked(uint, QString)));
    bus.connect(kService, kPath, kInterface, QStringLiteral("NotificationClosed"), this,
                SLOT(OnClosed(uint, uint)));
    bus.connect(kService, kPath, kInterface, QStringLiteral("ActivationToken"), this,
                SLOT(OnActivationToken(uint, QString)));
    LookForService();
}

void CDBusNotifier::LookForService() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    m_available = false;
    WhenAnswered<QDBusPendingReply<bool>>(
        this, bus.asyncCall(BusCall(QStringLiteral("NameHasOwner"), {kService})),
        [this](bool owned) {
            if (owned) {
                m_available = true;
                AskCapabilities();
            }
        });
    WhenAnswered<QDBusPendingReply<QStringList>>(
        this, bus.asyncCall(BusCall(QStringLiteral("ListActivatableNames"), {})),
        [this](const QStringList& names) {
            if (names.contains(kService))
                m_available = true;
        });
}

void CDBusNotifier::AskCapabilities() {
    QDBusMessage m = QDBusMessage::createMethodCall(kService, kPath, kInterface,
                                                    QStringLiteral("GetCapabilities"));
    WhenAnswered<QDBusPendingReply<QStringList>>(
        this, QDBusConnection::sessionBus().asyncCall(m), [this](const QStringList& caps) {
            m_markup = caps.contains(QStringLiteral("body-markup"));
        });
}

void CDBusNotifier::Show(const std::string& summary, const std::string& body) {
    if (!m_available)
        return;
    m_next = {ToQt(summary), ToQt(body)};
    // Until the service names the bubble, a second one could not replace
    // it: the newest text waits for that answer.
    if (!m_waiting)
        SendNext();
}

void CDBusNotifier::SendNext() {
    if (!m_next)
        return;
    const auto [summary, body] = *m_next;
    m_next.reset();
    // Where the service reads markup, a message's "<" or "&" is text.
    const QString bodyText = m_markup ? body.toHtmlEscaped() : body;
    QDBusMessage m =
        QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Notify"));
    QVariantMap hints;
    hints.insert(QStringLiteral("category"), QStringLiteral("im.received"));
    hints.insert(QStringLiteral("desktop-entry"), DesktopEntryId());
    // The installed icon by name, so that the service draws it at its own
    // size; uninstalled, the drawn picture itself.
    QString icon;
    if (QIcon::hasThemeIcon(IconName()))
        icon = IconName();
    else
        hints.insert(QStringLiteral("image-data"), QVariant::fromValue(ImageData(m_picture)));
    m.setArguments({QStringLiteral("velto"), m_shown, icon, summary, bodyText,
                    QStringList{QStringLiteral("default"), Tr("表示")}, hints, -1});
    m_waiting = true;
    auto* watcher = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(m), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* w) {
        const QDBusPendingReply<uint> reply = *w;
        m_shown = reply.isError() ? 0 : reply.value();
        m_waiting = false;
        w->deleteLater();
        SendNext();
    });
}

void CDBusNotifier::OnActivationToken(uint id, const QString& token) {
    // Sent just before the click itself: the desktop lets the window that
    // presents this token take the focus (read by Qt on Wayland).
    if (id != 0 && id == m_shown)
        qputenv("XDG_ACTIVATION_TOKEN", token.toUtf8());
}

void CDBusNotifier::OnActionInvoked(uint id, const QString& action) {
    if (id == 0 || id != m_shown || action != QStringLiteral("default"))
        return;
    emit activated();
}

void CDBusNotifier::OnClosed(uint id, uint /*reason*/) {
    if (id == m_shown)
        m_shown = 0;
}
