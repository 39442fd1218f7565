#include "ui/platform/InputMethod.h"

#include "ui/platform/QtText.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusVariant>
#include <QVariantMap>

namespace {

// The connections that Qt's input method plugins open by these names in
// this process: fcitx5's frontend on the session bus, Qt's IBus plugin on
// the bus of ibus-daemon.
const QString kFcitxFrontend = QStringLiteral("fcitx");
const QString kIBusPlugin = QStringLiteral("QIBusProxy");

const QString kIBus = QStringLiteral("org.freedesktop.IBus");
const QString kIBusContext = QStringLiteral("org.freedesktop.IBus.InputContext");

// IBus has no open and close of its own: a Japanese engine is always on and
// keeps its input mode as a radio property. The engines whose modes are
// known, with the property for kana input and the one for direct input.
struct EngineModes {
    const char* engine;
    const char* on;
    const char* off;
};
constexpr EngineModes kEngineModes[] = {
    {"mozc-jp", "CompositionMode.Hiragana", "CompositionMode.Direct"},
    {"anthy", "InputMode.Hiragana", "InputMode.Latin"},
    {"skk", "InputMode.Hiragana", "InputMode.Latin"},
};
constexpr uint kPropertyChecked = 1;
// An input method that has not answered by then is taken as gone; the
// answers only ever feed the diagnostics line.
constexpr int kAnswerMs = 2000;

const EngineModes* ModesOf(const QString& engine) {
    for (const EngineModes& modes : kEngineModes)
        if (engine == QLatin1String(modes.engine))
            return &modes;
    return nullptr;
}

QString OnOff(bool open) {
    return open ? QStringLiteral("ON") : QStringLiteral("OFF");
}

// Runs `done` with the answer once it comes, on `owner`'s thread.
template <typename Done>
void WhenAnswered(QObject* owner, const QDBusPendingCall& call, Done done) {
    auto* watcher = new QDBusPendingCallWatcher(call, owner);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, owner,
                     [done](QDBusPendingCallWatcher* w) {
                         done(w->reply());
                         w->deleteLater();
                     });
}

// The engine's name in the description GetEngine answers with: a
// serialized IBusEngineDesc, its type name and attachments first.
QString EngineName(const QDBusMessage& reply) {
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return {};
    const QVariant desc = reply.arguments().first().value<QDBusVariant>().variant();
    if (!desc.canConvert<QDBusArgument>())
        return {};
    const QDBusArgument argument = desc.value<QDBusArgument>();
    if (argument.currentSignature().left(6) != QLatin1String("(sa{sv"))
        return {};
    QString type, name;
    QVariantMap attachments;
    // The fields after the name are left unread; ending the structure
    // frees what reading it took.
    argument.beginStructure();
    argument >> type >> attachments >> name;
    argument.endStructure();
    return name;
}

} // namespace

CInputMethodSwitch::CInputMethodSwitch(QObject* parent)
    : QObject(parent), m_report(Tr("入力メソッド: まだ切り替えていません")) {}

void CInputMethodSwitch::FocusChanged(int fepFlag, bool focused) {
    if (fepFlag != 1) {
        m_report = Tr("入力メソッド: 自動ＯＮ／ＯＦＦ制御をしない設定です");
        return;
    }
    // Qt tells the input method about the new focus object once the focus
    // has moved, after this event; a queued call comes after that.
    QMetaObject::invokeMethod(
        this, [this, focused] { Switch(focused); }, Qt::QueuedConnection);
}

void CInputMethodSwitch::Switch(bool open) {
    const QDBusConnection ibus(kIBusPlugin);
    if (ibus.isConnected()) {
        SwitchIBus(ibus, open);
        return;
    }
    // On the frontend's own connection the call goes after the frontend's
    // focus report, so fcitx5 switches this program's context. The bus is
    // the session's or none (ChooseSessionBus): asking never launches one.
    const QDBusConnection frontend(kFcitxFrontend);
    const QDBusConnection bus = frontend.isConnected() ? frontend : QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        m_report = Tr("入力メソッド: セッションバスがないため、切り替えません");
        return;
    }
    SwitchFcitx(bus, open);
}

void CInputMethodSwitch::SwitchFcitx(const QDBusConnection& bus, bool open) {
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.fcitx.Fcitx5"), QStringLiteral("/controller"),
        QStringLiteral("org.fcitx.Fcitx.Controller1"),
        open ? QStringLiteral("Activate") : QStringLiteral("Deactivate"));
    call.setAutoStartService(false);
    WhenAnswered(this, bus.asyncCall(call, kAnswerMs), [this, open](const QDBusMessage& reply) {
        if (reply.type() == QDBusMessage::ReplyMessage)
            m_report = Tr("入力メソッド: fcitx5 を %1 にしました").arg(OnOff(open));
        else if (reply.errorName() == QLatin1String("org.freedesktop.DBus.Error.ServiceUnknown"))
            m_report = Tr("入力メソッド: fcitx5 も IBus も動いていないため、切り替えません");
        else
            m_report = Tr("入力メソッド: fcitx5 が断りました (%1)").arg(reply.errorName());
    });
}

void CInputMethodSwitch::SwitchIBus(const QDBusConnection& bus, bool open) {
    // The focused context; IBus lets only its owner use it, so one that is
    // not this program's can never be switched from here.
    QDBusMessage call = QDBusMessage::createMethodCall(
        kIBus, QStringLiteral("/org/freedesktop/IBus"),
        QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    call << kIBus << QStringLiteral("CurrentInputContext");
    WhenAnswered(
        this, bus.asyncCall(call, kAnswerMs), [this, bus, open](const QDBusMessage& reply) {
            const QString context =
                reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()
                    ? reply.arguments()
                          .first()
                          .value<QDBusVariant>()
                          .variant()
                          .value<QDBusObjectPath>()
                          .path()
                    : QString();
            if (context.isEmpty() || context == QLatin1String("/")) {
                m_report = Tr("入力メソッド: IBus に入力コンテキストがないため、切り替えません");
                return;
            }
            AskIBusEngine(bus, context, open);
        });
}

void CInputMethodSwitch::AskIBusEngine(const QDBusConnection& bus, const QString& context,
                                       bool open) {
    const QDBusMessage call =
        QDBusMessage::createMethodCall(kIBus, context, kIBusContext, QStringLiteral("GetEngine"));
    WhenAnswered(
        this, bus.asyncCall(call, kAnswerMs),
        [this, bus, context, open](const QDBusMessage& reply) {
            if (reply.type() != QDBusMessage::ReplyMessage) {
                m_report =
                    Tr("入力メソッド: IBus の入力コンテキストがこのプログラムのものでないため、"
                       "切り替えません");
                return;
            }
            const QString engine = EngineName(reply);
            const EngineModes* modes = ModesOf(engine);
            if (!modes) {
                m_report = Tr("入力メソッド: IBus のエンジン %1 にはＯＮ／ＯＦＦの手段がないため、"
                              "そのままにします")
                               .arg(engine.isEmpty() ? Tr("(不明)") : engine);
                return;
            }
            QDBusMessage activate = QDBusMessage::createMethodCall(
                kIBus, context, kIBusContext, QStringLiteral("PropertyActivate"));
            activate << QString::fromLatin1(open ? modes->on : modes->off) << kPropertyChecked;
            bus.send(activate);
            m_report = Tr("入力メソッド: IBus (%1) を %2 にしました").arg(engine, OnOff(open));
        });
}
