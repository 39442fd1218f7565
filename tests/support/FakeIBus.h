#pragma once
// ibus-daemon's bus object and one input context, as far as Qt's IBus plugin
// and velto use them. As IBus does, the context answers GetEngine and
// PropertyActivate only to the connection that made it. What it is asked is
// recorded; the object /control gives the record and picks the engine.
// For velto_fake_ibus (FakeIBusMain.cpp) only.

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QObject>
#include <QStringList>
#include <QVariantMap>

inline const QString kFakeContextPath = QStringLiteral("/org/freedesktop/IBus/InputContext_1");

struct CFakeIBusState {
    QString owner; // the unique name of the connection that made the context
    bool focused = false;
    QString engine = QStringLiteral("xkb:us::eng");
    QStringList calls;
};

class CFakeInputContext : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.IBus.InputContext")
public:
    explicit CFakeInputContext(CFakeIBusState& state) : m_state(state) {}

public slots:
    void FocusIn() { m_state.focused = true; }
    void FocusOut() { m_state.focused = false; }
    void Reset() {}
    void SetCapabilities(uint) {}
    void SetCursorLocation(int, int, int, int) {}
    void SetCursorLocationRelative(int, int, int, int) {}
    void SetSurroundingText(const QDBusVariant&, uint, uint) {}
    bool ProcessKeyEvent(uint, uint, uint) { return false; }
    QDBusVariant GetEngine() {
        if (!Owner(QStringLiteral("GetEngine")))
            return {};
        QDBusArgument desc;
        desc.beginStructure();
        desc << QStringLiteral("IBusEngineDesc") << QVariantMap() << m_state.engine
             << QStringLiteral("an engine");
        desc.endStructure();
        return QDBusVariant(QVariant::fromValue(desc));
    }
    void PropertyActivate(const QString& name, uint state) {
        if (Owner(QStringLiteral("PropertyActivate")))
            m_state.calls << QStringLiteral("PropertyActivate %1 %2").arg(name).arg(state);
    }

private:
    bool Owner(const QString& method) {
        if (message().service() == m_state.owner) {
            if (method == QLatin1String("GetEngine"))
                m_state.calls << method;
            return true;
        }
        m_state.calls << method + QStringLiteral(" refused");
        sendErrorReply(QDBusError::AccessDenied, QStringLiteral("not the owner"));
        return false;
    }

    CFakeIBusState& m_state;
};

class CFakeIBus : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.IBus")
    Q_PROPERTY(QDBusObjectPath CurrentInputContext READ CurrentInputContext)
public:
    explicit CFakeIBus(CFakeIBusState& state) : m_state(state) {}
    QDBusObjectPath CurrentInputContext() const {
        return QDBusObjectPath(m_state.focused ? kFakeContextPath : QStringLiteral("/"));
    }

public slots:
    QDBusObjectPath CreateInputContext(const QString&) {
        m_state.owner = message().service();
        return QDBusObjectPath(kFakeContextPath);
    }

private:
    CFakeIBusState& m_state;
};

class CFakeIBusControl : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.velto.FakeIBus")
public:
    explicit CFakeIBusControl(CFakeIBusState& state) : m_state(state) {}

public slots:
    QStringList Calls() { return m_state.calls; }
    // A new engine, and a new record.
    void SetEngine(const QString& engine) {
        m_state.engine = engine;
        m_state.calls.clear();
    }

private:
    CFakeIBusState& m_state;
};
