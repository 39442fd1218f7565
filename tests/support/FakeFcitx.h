#pragma once
// fcitx5's controller as far as velto uses it: it records every Activate
// and Deactivate with the connection it came from, on a session bus
// connection of its own as fcitx5's would be. For the tests that run on a
// private session bus only.

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QObject>
#include <QString>
#include <vector>

class CFakeFcitx : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.fcitx.Fcitx.Controller1")
public:
    struct Call {
        QString method;
        QString sender; // the unique name of the caller's connection
    };

    CFakeFcitx()
        : m_bus(QDBusConnection::connectToBus(QDBusConnection::SessionBus,
                                              QStringLiteral("fake-fcitx"))) {}
    ~CFakeFcitx() override {
        m_bus.unregisterService(QStringLiteral("org.fcitx.Fcitx5"));
        QDBusConnection::disconnectFromBus(QStringLiteral("fake-fcitx"));
    }

    bool Register() {
        return m_bus.registerObject(QStringLiteral("/controller"), this,
                                    QDBusConnection::ExportAllSlots) &&
               m_bus.registerService(QStringLiteral("org.fcitx.Fcitx5"));
    }

    std::vector<Call> calls;

public slots:
    void Activate() { calls.push_back({QStringLiteral("Activate"), message().service()}); }
    void Deactivate() { calls.push_back({QStringLiteral("Deactivate"), message().service()}); }
    // 2 is active, 1 inactive; the tests ask it only to know that every
    // call sent before on the same connection has arrived.
    int State() { return 1; }

private:
    QDBusConnection m_bus;
};
