// The input method's switch where IBus runs: Qt's own IBus plugin talks to
// a fake ibus-daemon (tests/support/FakeIBusMain.cpp) that runs these tests
// on a private session bus, and the switch goes through the input context
// the plugin made, which answers only its owner. Runs only under that fake.
#include "WindowFixture.h"
#include "ui/dialogs/CDiagnosticsWindow.h"
#include "ui/mainwindow/CInputLine.h"
#include "ui/mainwindow/CMessagePane.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusReply>
#include <QElapsedTimer>
#include <QLineEdit>

namespace {

class InputMethodIBus : public WindowFixture {
protected:
    void SetUp() override {
        if (qEnvironmentVariableIsEmpty("VELTO_FAKE_IBUS"))
            GTEST_SKIP() << "needs the fake ibus-daemon of its ctest entry";
        ASSERT_TRUE(Plugin().isConnected()) << "Qt's IBus plugin did not connect";
    }

    // The plugin's connection, which velto's calls go over too.
    static QDBusConnection Plugin() { return QDBusConnection(QStringLiteral("QIBusProxy")); }
    static QDBusMessage Control(const QString& method) {
        return QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.IBus"),
                                              QStringLiteral("/control"),
                                              QStringLiteral("org.velto.FakeIBus"), method);
    }
    void UseEngine(const QString& engine) {
        QDBusMessage call = Control(QStringLiteral("SetEngine"));
        call << engine;
        ASSERT_EQ(Plugin().call(call).type(), QDBusMessage::ReplyMessage);
    }
    // What the context was asked for the engine and its modes, once the
    // last switch has come as far as `until`: each switch asks for the
    // focused context, then its engine, then sets a mode, a turn each.
    QStringList Asked(int until) {
        QStringList asked;
        QElapsedTimer waited;
        waited.start();
        do {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            const QDBusReply<QStringList> calls = Plugin().call(Control(QStringLiteral("Calls")));
            asked = calls.value();
        } while (asked.size() < until && waited.elapsed() < 10000);
        return asked;
    }
    void ClickInput() {
        QLineEdit* edit = Dlg().InputLine()->lineEdit();
        ClickAt(edit, edit->rect().center());
    }
    void ClickDisplay() { ClickAt(Dlg().DisplayWidget(), Dlg().DisplayWidget()->rect().center()); }
};

TEST_F(InputMethodIBus, TheEnginesKanaModeOnItsOwnContext) {
    UseEngine(QStringLiteral("mozc-jp"));
    const QString on = QStringLiteral("PropertyActivate CompositionMode.Hiragana 1");
    const QString off = QStringLiteral("PropertyActivate CompositionMode.Direct 1");
    Start();
    EXPECT_EQ(Asked(2), QStringList({"GetEngine", on}));
    ClickDisplay();
    EXPECT_EQ(Asked(4), QStringList({"GetEngine", on, "GetEngine", off}));
    ClickInput();
    EXPECT_EQ(Asked(6), QStringList({"GetEngine", on, "GetEngine", off, "GetEngine", on}));
}

TEST_F(InputMethodIBus, AnEngineWithoutModesIsLeftAloneAndTheDiagnosticsSaySo) {
    UseEngine(QStringLiteral("xkb:jp::jpn"));
    Start();
    ClickDisplay();
    ClickInput();
    EXPECT_EQ(Asked(3), QStringList({"GetEngine", "GetEngine", "GetEngine"}));
    Dlg().Menus().MenuAction(Command::Diagnostics)->trigger();
    const auto windows = Dlg().findChildren<CDiagnosticsWindow*>();
    ASSERT_EQ(windows.size(), 1);
    EXPECT_TRUE(windows.front()->Text().contains(QString::fromUtf8(
        "\n\n入力メソッド: IBus のエンジン xkb:jp::jpn にはＯＮ／ＯＦＦの手段がない")))
        << windows.front()->Text().toStdString();
}

} // namespace
