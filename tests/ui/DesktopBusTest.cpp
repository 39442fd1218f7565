// Desktop notifications through a real D-Bus: a fake notification service
// on a private session bus records the Notify calls the window makes for
// messages it cannot show, and its click brings the window back. Runs only
// on the private bus that its ctest entry starts (dbus-run-session).
#include "FakeNotifications.h"
#include "IconTheme.h"
#include "WindowFixture.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QElapsedTimer>

namespace {

// Runs the event loop until `done` holds, for at most a generous while: the
// bus answers through it.
template <typename Pred> bool WaitFor(Pred done) {
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    return done();
}

class DesktopBus : public WindowFixture {
protected:
    void SetUp() override {
        if (qEnvironmentVariableIsEmpty("VELTO_PRIVATE_BUS"))
            GTEST_SKIP() << "needs the private session bus of its ctest entry";
        ASSERT_TRUE(service.Register());
        clock = [this] { return now; };
        Set("FUKUGEN", 0);
        Start();
        ASSERT_TRUE(WaitFor([this] { return app->DesktopNoticesAvailable(); }));
    }

    std::chrono::steady_clock::time_point now{};
    CFakeNotifications service;
};

TEST_F(DesktopBus, BurstIsSummedUpInOneBubbleAndItsClickRestores) {
    const ScopedIconTheme theme(ScopedIconTheme::Holds::PackageIcons);
    ASSERT_TRUE(theme.installed);
    Dlg().showMinimized();
    QCoreApplication::processEvents();
    const char* const texts[] = {"first <b>", "second", "third"};
    for (const char* text : texts) {
        Deliver(BuildMessage(0, 0, "hanako", text), "192.168.1.30");
        now += std::chrono::milliseconds(300);
    }
    // The first call is answered before the next goes, so every later one
    // replaces the first bubble; the newest text is what finally shows.
    ASSERT_TRUE(WaitFor([this] {
        return !service.calls.empty() &&
               service.calls.back().summary == QString::fromUtf8("3件の新着メッセージ");
    }));
    const auto& first = service.calls.front();
    EXPECT_EQ(first.replaces, 0u);
    EXPECT_EQ(first.summary, "hanako");
    EXPECT_EQ(first.body, "first <b>") << "no markup capability: the text goes as it is";
    EXPECT_TRUE(first.actions.contains("default"));
    // The installed icon and entry, as the desktop knows them by name.
    EXPECT_EQ(first.icon, "velto");
    EXPECT_TRUE(first.image.isEmpty());
    EXPECT_EQ(first.desktopEntry, "jp.nubelic.velto");
    EXPECT_LE(service.calls.size(), 3u);
    for (std::size_t i = 1; i < service.calls.size(); ++i)
        EXPECT_EQ(service.calls[i].replaces, 41u);
    EXPECT_EQ(service.calls.back().body, "hanako: third");

    service.Click(41);
    ASSERT_TRUE(WaitFor([this] { return !Dlg().isMinimized(); }));
    EXPECT_TRUE(Dlg().isVisible());
}

TEST_F(DesktopBus, UninstalledTheBubbleCarriesTheDrawnPicture) {
    const ScopedIconTheme theme(ScopedIconTheme::Holds::Nothing);
    Dlg().showMinimized();
    QCoreApplication::processEvents();
    Deliver(BuildMessage(0, 0, "hanako", "hello"), "192.168.1.30");
    ASSERT_TRUE(WaitFor([this] { return !service.calls.empty(); }));
    EXPECT_TRUE(service.calls.front().icon.isEmpty()) << "no icon by a name nobody installed";
    EXPECT_EQ(service.calls.front().image, QSize(32, 32));
}

TEST_F(DesktopBus, NothingForAWindowInFrontOrWithTheSettingOff) {
    Deliver(BuildMessage(0, 0, "hanako", "seen"), "192.168.1.30");
    Dlg().showMinimized();
    QCoreApplication::processEvents();
    Set("DESKTOPNOTIFY", 0);
    app->LoadSettings();
    Deliver(BuildMessage(0, 0, "hanako", "muted"), "192.168.1.30");
    // A call that went would be answered by now: a round trip to the
    // service that follows it comes back after it.
    QDBusMessage ping = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.Notifications"),
        QStringLiteral("/org/freedesktop/Notifications"),
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("GetCapabilities"));
    const QDBusPendingCall answer = QDBusConnection::sessionBus().asyncCall(ping);
    ASSERT_TRUE(WaitFor([&] { return answer.isFinished(); }));
    QCoreApplication::processEvents();
    EXPECT_TRUE(service.calls.empty());
}

} // namespace
