// The input method follows the input line's focus, recorded on a real
// D-Bus: a fake fcitx5 controller on a private session bus logs the calls
// that the user's focus changes make. Runs only on the private bus that its
// ctest entry starts (dbus-run-session).
#include "FakeFcitx.h"
#include "WindowFixture.h"
#include "ui/dialogs/CDiagnosticsWindow.h"
#include "ui/mainwindow/CInputLine.h"
#include "ui/mainwindow/CMessagePane.h"

#include <QDBusPendingCall>
#include <QElapsedTimer>
#include <QLineEdit>

namespace {

QString U(const char* utf8) {
    return QString::fromUtf8(utf8);
}

class InputMethodBus : public WindowFixture {
protected:
    void SetUp() override {
        if (qEnvironmentVariableIsEmpty("VELTO_PRIVATE_BUS"))
            GTEST_SKIP() << "needs the private session bus of its ctest entry";
        ASSERT_TRUE(fcitx.Register());
    }

    // The calls so far, once every call that the last focus change made has
    // arrived: the window sends after the event loop's next turn, and a
    // question on the same connection that follows is answered after them.
    QStringList Calls(const QDBusConnection& bus = QDBusConnection::sessionBus()) {
        QCoreApplication::processEvents();
        QDBusMessage ping = QDBusMessage::createMethodCall(
            QStringLiteral("org.fcitx.Fcitx5"), QStringLiteral("/controller"),
            QStringLiteral("org.fcitx.Fcitx.Controller1"), QStringLiteral("State"));
        const QDBusPendingCall answer = bus.asyncCall(ping);
        QElapsedTimer waited;
        waited.start();
        while (!answer.isFinished() && waited.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        EXPECT_TRUE(answer.isFinished());
        QCoreApplication::processEvents();
        QStringList methods;
        for (const CFakeFcitx::Call& call : fcitx.calls)
            methods << call.method;
        return methods;
    }

    void ClickInput() {
        QLineEdit* edit = Dlg().InputLine()->lineEdit();
        ClickAt(edit, edit->rect().center());
    }
    void ClickDisplay() { ClickAt(Dlg().DisplayWidget(), Dlg().DisplayWidget()->rect().center()); }
    void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
        QTest::keyClick(QApplication::focusWidget(), key, modifiers);
    }

    // Another application's window takes the keyboard, then velto's again.
    void VisitAnotherWindow() {
        QWidget other;
        other.show();
        other.activateWindow();
        QCoreApplication::processEvents();
        ASSERT_TRUE(other.isActiveWindow());
        Dlg().activateWindow();
        QCoreApplication::processEvents();
        ASSERT_TRUE(Dlg().isActiveWindow());
    }

    CFakeFcitx fcitx;
};

TEST_F(InputMethodBus, OnWhenTheInputLineGetsTheFocusOffWhenItGoesElsewhereInTheWindow) {
    Start();
    ASSERT_EQ(QApplication::focusWidget(), Dlg().InputLine());
    EXPECT_EQ(Calls(), QStringList({"Activate"})) << "the window was activated";

    ClickDisplay();
    EXPECT_EQ(Calls(), QStringList({"Activate", "Deactivate"}));
    ClickInput();
    EXPECT_EQ(Calls(), QStringList({"Activate", "Deactivate", "Activate"}));

    Key(Qt::Key_Tab);
    ASSERT_NE(QApplication::focusWidget(), Dlg().InputLine());
    Key(Qt::Key_Backtab, Qt::ShiftModifier);
    ASSERT_EQ(QApplication::focusWidget(), Dlg().InputLine());
    EXPECT_EQ(Calls(),
              QStringList({"Activate", "Deactivate", "Activate", "Deactivate", "Activate"}));

    // Leaving for another window closes nothing there; coming back opens it
    // again. The history list over the line leaves it as it is.
    fcitx.calls.clear();
    VisitAnotherWindow();
    EXPECT_EQ(Calls(), QStringList({"Activate"}));
    Dlg().InputLine()->addItem(QStringLiteral("earlier"));
    Key(Qt::Key_F4);
    ASSERT_TRUE(Dlg().InputLine()->view()->isVisible());
    Key(Qt::Key_Escape);
    ASSERT_FALSE(Dlg().InputLine()->view()->isVisible());
    EXPECT_EQ(Calls(), QStringList({"Activate"}));
}

TEST_F(InputMethodBus, NothingWithTheSettingOff) {
    Set("FEPFLAG", 0);
    Start();
    ClickDisplay();
    ClickInput();
    VisitAnotherWindow();
    EXPECT_TRUE(Calls().isEmpty());
}

TEST_F(InputMethodBus, GoesOverTheFrontendsConnectionAndShowsInTheDiagnostics) {
    // fcitx5's Qt frontend reports the focus on a connection of its own by
    // this name; only on it does a call follow that report.
    struct Frontend {
        QDBusConnection bus =
            QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("fcitx"));
        ~Frontend() { QDBusConnection::disconnectFromBus(QStringLiteral("fcitx")); }
    } connected;
    const QDBusConnection& frontend = connected.bus;
    ASSERT_TRUE(frontend.isConnected());
    Start();
    ClickDisplay();
    ClickInput();
    ASSERT_EQ(Calls(frontend), QStringList({"Activate", "Deactivate", "Activate"}));
    for (const CFakeFcitx::Call& call : fcitx.calls)
        EXPECT_EQ(call.sender, frontend.baseService());

    Dlg().Menus().MenuAction(Command::Diagnostics)->trigger();
    const auto windows = Dlg().findChildren<CDiagnosticsWindow*>();
    ASSERT_EQ(windows.size(), 1);
    EXPECT_TRUE(windows.front()->Text().contains(U("\n\n入力メソッド: fcitx5 を ON にしました")))
        << windows.front()->Text().toStdString();
}

} // namespace
