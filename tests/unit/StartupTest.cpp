/*
 * Starts and ends the application against fakes of host, network, settings store, scheduler and
 * window, and checks what each run leaves behind in them. A test first writes the stored settings
 * and arranges the failure it wants, then calls InitInstance with the command line's arguments,
 * since the choice between going online, showing a file, hiding and handing over is made inside
 * that call. The host supplies the window and answers whether a path exists and whether another
 * instance runs. Results are read from the window's recorded calls, the datagrams held by the
 * network and the host's counters. Tests that walk a table build a new store, network,
 * application, window and host for each row, so that no row sees what another left there.
 */
#include "AppFixture.h"
#include "core/Commands.h"

#include <cstdio>
#include <filesystem>
#include <functional>

namespace {

class FakeHost : public IAppHost {
public:
    // The window is borrowed, so it has to outlive the host. As DestroyMainWindow only counts, a
    // test can still look at the window after the application has given it up.
    explicit FakeHost(CFakeMainWindow& w) : window(w) {}
    IMainWindow* CreateMainWindow(CChatApp&) override {
        ++created;
        return &window;
    }
    void DestroyMainWindow() override { ++destroyed; }
    bool PathExists(const std::string& path) override { return path == "/tmp/notes.txt"; }
    // The port is recorded before the answer, so a test can tell both which port was claimed and
    // how often. False means that another instance holds the claim.
    bool ClaimInstance(std::uint16_t port) override {
        claims.push_back(port);
        return !otherInstance;
    }
    CFakeMainWindow& window;
    int created = 0;
    int destroyed = 0;
    bool otherInstance = false; // another instance holds the claim
    std::vector<std::uint16_t> claims;
};

class Startup : public AppFixture {
protected:
    FakeHost host{window};
    void SetUp() override {} // InitInstance wires the window itself
};

// With an empty store the defaults decide: online at the start, window shown normally. The count
// of zero writes keeps a plain start from creating settings the user did not choose.
TEST_F(Startup, DefaultStartGoesOnlineShowsWindowAndWelcomesFirst) {
    ASSERT_TRUE(app.InitInstance({}, host));
    EXPECT_EQ(app.IsOnline(), 1);
    EXPECT_EQ(app.ReceivePort(), 29969);
    EXPECT_EQ(window.shownNormal, 1);
    ASSERT_FALSE(Lines().empty());
    EXPECT_EQ(Lines()[0], "<支配人> ようこそ！！　「ポルカミン」 ワールドへ");
    EXPECT_EQ(store.writes, 0);
    // The icon is there for the whole run, whatever the settings.
    ASSERT_EQ(window.tray.calls.size(), 1u);
    EXPECT_EQ(window.tray.calls[0].op, TrayOp::Add);
    EXPECT_EQ(window.tray.calls[0].picture, TrayPicture::Normal);
    EXPECT_EQ(window.tray.calls[0].tip, app.ProgramTitle());
}

// Settings that could not be taken at all are told once the window is
// there; the program still starts, with the defaults.
TEST_F(Startup, RefusedSettingsAreToldAtTheStart) {
    // The fixture has already built the application, so this works only because the store is read
    // during InitInstance and not in the constructor.
    store.refused = true;
    ASSERT_TRUE(app.InitInstance({}, host));
    EXPECT_EQ(app.IsOnline(), 1);
    ASSERT_EQ(window.boxes.size(), 1u);
    EXPECT_EQ(text::Cp932ToUtf8(window.boxes[0]),
              "設定ファイルが大きすぎるか通常のファイルでないため、読み込みませんでした。"
              "今回は既定の設定で動作し、設定は保存されません");
    EXPECT_EQ(window.boxCaptions[0], app.ProgramTitle());
}

TEST_F(Startup, StartModes) {
    struct Case {
        int openMode;
        std::vector<std::string> args;
        bool visible, minimized;
        // Compared only as zero or not. Where there is no notification area the application still
        // counts as hidden in the tray, although its window is visible and minimized.
        int hiddenInTray;
        bool tray = true;
    };
    const Case cases[] = {
        {0, {}, true, false, 0},
        {1, {}, true, true, 0},
        {2, {}, false, false, 1},
        // No notification area to come back from: minimized instead.
        {2, {}, true, true, 1, false},
        {2, {"10.0.0.5"}, true, false, 0}, // an argument always shows the window
        {1, {"/tmp/notes.txt"}, true, false, 0},
    };
    for (const Case& c : cases) {
        CMemoryProfileStore s;
        s.WriteProfileInt(kSectionConf, "OPENMODE", c.openMode);
        FakeNetwork n;
        CFakeEndpointFactory f(n);
        CChatApp a(s, f, scheduler);
        CFakeMainWindow w;
        // Hidden beforehand, so a visible window afterwards is the work of InitInstance.
        w.visible = false;
        w.tray.available = c.tray;
        FakeHost h(w);
        ASSERT_TRUE(a.InitInstance(c.args, h));
        EXPECT_EQ(w.visible, c.visible) << c.openMode;
        EXPECT_EQ(w.minimized, c.minimized) << c.openMode;
        EXPECT_EQ(a.HiddenInTray(), c.hiddenInTray != 0) << c.openMode;
    }
}

// COMSTLINE 0 turns the connection at the start off, and the address argument overrides it. The
// option -S4000 sets the port the reply is sent to.
TEST_F(Startup, AddressArgumentGoesOnlineEvenWithoutStartupConnectionAndSendsRosterReply) {
    store.WriteProfileInt(kSectionCom, "COMSTLINE", 0);
    ASSERT_TRUE(app.InitInstance({"-S4000", "10.0.0.5"}, host));
    EXPECT_EQ(app.IsOnline(), 1);
    ASSERT_EQ(net.sent.size(), 2u); // the join, then the roster reply
    EXPECT_EQ(net.sent[1].address, "10.0.0.5");
    EXPECT_EQ(net.sent[1].port, 4000);
    // A roster reply takes 34 bytes and 4 for each address: 34 + 4 * 1 = 38, so with an empty
    // roster it lists this host alone.
    EXPECT_EQ(net.sent[1].bytes.size(), 38u);
    EXPECT_EQ(ReadHeader(net.sent[1].bytes.data(), 38).command, CMD_ROSTER_REPLY);
}

// The file argument wins over the default of starting online: no datagram leaves and no welcome is
// written. Connect has to be enabled, or the user could not go online from here.
TEST_F(Startup, FileArgumentStaysOfflineWithoutWelcome) {
    ASSERT_TRUE(app.InitInstance({"/tmp/notes.txt"}, host));
    EXPECT_EQ(app.IsOnline(), 0);
    EXPECT_TRUE(net.sent.empty());
    EXPECT_TRUE(Lines().empty());
    EXPECT_EQ(text::Cp932ToUtf8(window.title), "ポルカミン - [ｵﾌﾗｲﾝ]");
    EXPECT_TRUE(window.enabled[Command::Connect]);
}

TEST_F(Startup, FileArgumentIsShownInTheDisplay) {
    const std::string path = ::testing::TempDir() + "velto-startup-notes.txt";
    {
        // Binary mode keeps the CR LF pairs as written, since the display's text is compared with
        // them byte for byte.
        std::FILE* f = std::fopen(path.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fputs("first\r\nsecond\r\n", f);
        std::fclose(f);
    }
    // The base class knows a single made-up path; this test's file is a real one under the
    // temporary directory, so the question has to go to the file system.
    class RealPaths : public FakeHost {
    public:
        using FakeHost::FakeHost;
        bool PathExists(const std::string& p) override { return std::filesystem::exists(p); }
    } paths(window);
    ASSERT_TRUE(app.InitInstance({path}, paths));
    // The display widget got the text, as the model holds it.
    ASSERT_EQ(window.display.replaced.size(), 1u);
    EXPECT_EQ(window.display.replaced[0], "first\r\nsecond\r\n");
    EXPECT_EQ(app.Display().Text(), window.display.replaced[0]);
    std::remove(path.c_str());
}

TEST_F(Startup, BesideAnotherInstanceAFailedGoingOnlineHandsOverAndEnds) {
    struct Case {
        const char* label;
        bool handOverOpens; // else no endpoint opens at all
    };
    // A held default port stops the chat's own endpoint but leaves one for the hand-over;
    // openFails stops both. The two rows thus part at whether the argument can still reach the
    // running instance.
    for (const Case c : {Case{"the port is the other's", true}, Case{"no endpoint", false}}) {
        SCOPED_TRACE(c.label);
        CMemoryProfileStore s;
        FakeNetwork n;
        if (c.handOverOpens)
            n.heldPort = kDefaultPort;
        else
            n.openFails = true;
        CFakeEndpointFactory f(n);
        CChatApp a(s, f, scheduler);
        CFakeMainWindow w;
        FakeHost h(w);
        h.otherInstance = true;
        // False tells the caller to end the program; the window created on the way has to be
        // destroyed and its tray icon deleted by then.
        EXPECT_FALSE(a.InitInstance({"10.0.0.5"}, h));
        EXPECT_EQ(h.destroyed, 1);
        // The window is gone for the core: nothing reaches it any more.
        w.title = "gone";
        a.SetAway(false); // which retitles the window it has

        EXPECT_EQ(w.title, "gone");
        ASSERT_FALSE(w.tray.calls.empty());
        EXPECT_EQ(w.tray.calls.back().op, TrayOp::Delete);
        EXPECT_EQ(w.shownNormal, 0);
        EXPECT_TRUE(w.display.appended.empty());
        // A hand-over that left is silent here, because the argument travels on in its text.
        // Without an endpoint nothing can be sent, and the box is the only sign the user gets.
        if (c.handOverOpens) {
            EXPECT_TRUE(w.boxes.empty());
            ASSERT_EQ(n.sent.size(), 1u);
            EXPECT_EQ(ReadHeader(n.sent[0].bytes.data(), 38).command, CMD_HANDOVER);
            EXPECT_EQ(TextAt(n.sent[0].bytes.data(), 38, kTextOffset), "10.0.0.5");
        } else {
            EXPECT_TRUE(n.sent.empty());
            ASSERT_EQ(w.boxes.size(), 1u);
            EXPECT_EQ(text::Cp932ToUtf8(w.boxes[0]),
                      "ソケットの初期化に失敗しました。TCP/IPが利用可能でない可能性があります");
        }
    }
}

// Nobody would take a hand-over: no network, or a port another program
// keeps, is no reason to end without a word.
TEST_F(Startup, WithoutAnotherInstanceAFailedGoingOnlineShowsTheWindowAndSaysWhy) {
    struct Case {
        const char* label;
        std::vector<std::string> args;
        std::function<void(FakeNetwork&)> arrange;
        const char* line;
        int retry; // the retry timer's interval; 0: network events tell
    };
    // A missing address or route is expected to show up as a network event, so no timer runs for
    // the first three rows. A port becoming free sends no such event, hence the retry at 3000 in
    // the last two.
    const Case cases[] = {
        {"no address",
         {},
         [](FakeNetwork& n) { n.hostAddress = 0; },
         "<支配人> このﾊﾟｿｺﾝにはﾈｯﾄﾜｰｸのｱﾄﾞﾚｽがありません。ｱﾄﾞﾚｽが付きしだい参加します",
         0},
        {"the chosen interface has no address",
         {"-Iwlan0"},
         [](FakeNetwork& n) { n.hostAddress = 0; },
         "<支配人> ｲﾝﾀｰﾌｪｰｽ「wlan0」にｱﾄﾞﾚｽがありません。使えるようになりしだい参加します",
         0},
        {"no route for the group",
         {},
         [](FakeNetwork& n) {
             n.openFails = true;
             n.openFailure = OpenFailure::NoGroupRoute;
         },
         "<支配人> ﾏﾙﾁｷｬｽﾄｸﾞﾙｰﾌﾟ224.0.0.199への経路がありません。経路ができしだい参加します",
         0},
        {"port held by another program",
         {"-p30001"},
         [](FakeNetwork& n) { n.heldPort = 30001; },
         "<支配人> 受信ﾎﾟｰﾄ30001は他のﾌﾟﾛｸﾞﾗﾑが使用中です。空きしだい参加します",
         3000},
        {"another failure",
         {},
         [](FakeNetwork& n) { n.openFails = true; },
         "<支配人> 回線を接続できませんでした。接続できるようになりしだい参加します",
         3000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        CMemoryProfileStore s;
        FakeNetwork n;
        c.arrange(n);
        CFakeEndpointFactory f(n);
        CFakeScheduler timers;
        CChatApp a(s, f, timers);
        CFakeMainWindow w;
        w.visible = false;
        FakeHost h(w);
        ASSERT_TRUE(a.InitInstance(c.args, h));
        // Exactly one claim, made for the port in use: with -p30001 that is 30001 and not the
        // default.
        EXPECT_EQ(h.claims, std::vector<std::uint16_t>{a.ReceivePort()});
        EXPECT_FALSE(a.IsOnline());
        EXPECT_TRUE(w.visible);
        EXPECT_EQ(h.destroyed, 0);
        EXPECT_TRUE(w.boxes.empty());
        EXPECT_TRUE(n.sent.empty()); // no hand-over to whatever holds the port
        EXPECT_EQ(text::Cp932ToUtf8(w.title), "ポルカミン - [ｵﾌﾗｲﾝ]");
        EXPECT_TRUE(w.enabled[Command::Connect]);
        ASSERT_EQ(w.display.appended.size(), 2u);
        EXPECT_EQ(text::Cp932ToUtf8(w.display.appended[0]),
                  "<支配人> ようこそ！！　「ポルカミン」 ワールドへ\r\n");
        EXPECT_EQ(text::Cp932ToUtf8(w.display.appended[1]), std::string(c.line) + "\r\n");
        EXPECT_EQ(timers.Interval("join-retry"), c.retry);
    }
}

TEST_F(Startup, NicknameStaysEmptyWhileNeverOnline) {
    store.WriteProfileInt(kSectionCom, "COMSTLINE", 0);
    ASSERT_TRUE(app.InitInstance({}, host));
    EXPECT_EQ(app.Presence().Nickname(), "");
}

TEST_F(Startup, ExitSavesPlacementOnlyWhenWantedThenLeaves) {
    store.WriteProfileInt(kSectionConf, "WINSAVE", 1);
    ASSERT_TRUE(app.InitInstance({}, host));
    // Values unlike the defaults of 330 by 250, so what the store holds later can only have come
    // from the window.
    window.rect = {5, 6, 400, 300};
    window.toolBar = false;
    // Drops what the start sent, so that the leave is the one datagram counted below.
    net.Clear();
    app.ExitProgram();
    // The fallback of -1 differs from each expected value, so a key that was not written fails the
    // test.
    EXPECT_EQ(store.GetProfileInt(kSectionWin, "WIN_X", -1), 5);
    EXPECT_EQ(store.GetProfileInt(kSectionWin, "WIN_H", -1), 300);
    EXPECT_EQ(store.GetProfileInt(kSectionWin, "TOOLVIEW", -1), 0);
    ASSERT_EQ(net.sent.size(), 1u);
    EXPECT_EQ(ReadHeader(net.sent[0].bytes.data(), 30).command, CMD_LEAVE);
    EXPECT_EQ(window.tray.calls.back().op, TrayOp::Delete);
    EXPECT_EQ(window.helpClosed, 1);
    EXPECT_EQ(window.quit, 1);
}

TEST_F(Startup, ExitWithoutPlacementWritesNothing) {
    ASSERT_TRUE(app.InitInstance({}, host));
    app.ExitProgram();
    EXPECT_EQ(store.writes, 0);
}

} // namespace
