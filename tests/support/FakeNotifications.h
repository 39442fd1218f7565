#pragma once
// A desktop notification service that records what it is asked to show,
// on a session bus connection of its own as a desktop's service would be;
// it answers every new bubble with the id 41. For the tests that run on a
// private session bus only.

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <functional>
#include <vector>

class CFakeNotifications : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    struct Call {
        uint replaces;
        QString summary, body;
        QStringList actions;
        QString icon, desktopEntry;
        QSize image; // of the image-data hint; empty without one
    };

    CFakeNotifications()
        : m_bus(QDBusConnection::connectToBus(QDBusConnection::SessionBus,
                                              QStringLiteral("fake-notifications"))) {}
    ~CFakeNotifications() override {
        m_bus.unregisterService(QStringLiteral("org.freedesktop.Notifications"));
        QDBusConnection::disconnectFromBus(QStringLiteral("fake-notifications"));
    }

    bool Register() {
        return m_bus.registerObject(QStringLiteral("/org/freedesktop/Notifications"), this,
                                    QDBusConnection::ExportAllSlots) &&
               m_bus.registerService(QStringLiteral("org.freedesktop.Notifications"));
    }

    // A click on the bubble with this id.
    void Click(uint id) {
        QDBusMessage signal = QDBusMessage::createSignal(
            QStringLiteral("/org/freedesktop/Notifications"),
            QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("ActionInvoked"));
        signal << id << QStringLiteral("default");
        m_bus.send(signal);
    }

    std::vector<Call> calls;
    // Runs after every recorded call.
    std::function<void(const Call&)> onCall;

public slots:
    uint Notify(const QString& /*app*/, uint replaces, const QString& icon, const QString& summary,
                const QString& body, const QStringList& actions, const QVariantMap& hints,
                int /*timeout*/) {
        calls.push_back({replaces, summary, body, actions, icon,
                         hints.value(QStringLiteral("desktop-entry")).toString(),
                         ImageSize(hints.value(QStringLiteral("image-data")))});
        if (onCall)
            onCall(calls.back());
        return replaces != 0 ? replaces : 41;
    }
    QStringList GetCapabilities() { return {QStringLiteral("body"), QStringLiteral("actions")}; }

private:
    // Width and height of an image-data hint whose bytes are all there.
    static QSize ImageSize(const QVariant& hint) {
        if (!hint.canConvert<QDBusArgument>())
            return {};
        const QDBusArgument argument = hint.value<QDBusArgument>();
        int width = 0, height = 0, stride = 0, bits = 0, channels = 0;
        bool alpha = false;
        QByteArray data;
        argument.beginStructure();
        argument >> width >> height >> stride >> alpha >> bits >> channels >> data;
        argument.endStructure();
        if (!alpha || bits != 8 || channels != 4 ||
            data.size() != static_cast<qsizetype>(stride) * height)
            return {};
        return {width, height};
    }

    QDBusConnection m_bus;
};
