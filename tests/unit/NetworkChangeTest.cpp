#include "AppFixture.h"
#include "ExpectedBytes.h"
#include "core/Commands.h"
#include "net/InterfaceChoice.h"

#include <arpa/inet.h>

namespace {

std::uint32_t A(const char* dotted) {
    return inet_addr(dotted);
}

TEST(InterfaceChoice, PicksByNameOrHeldAddressAndNeverSubstitutes) {
    const std::vector<Ipv4Interface> host = {{"lo", A("127.0.0.1")},
                                             {"eth0", A("192.168.1.20")},
                                             {"eth0", A("192.168.1.21")},
                                             {"wlan0", A("10.0.0.7")}};
    struct Case {
        const char* choice;
        std::uint32_t picked;
    };
    const Case cases[] = {
        {"", 0},                             // automatic: the route decides
        {"eth0", A("192.168.1.20")},         // a name: its first address
        {"wlan0", A("10.0.0.7")},            //
        {"192.168.1.21", A("192.168.1.21")}, // an address the host holds
        {"10.0.0.8", 0},                     // an address it does not hold
        {"eth1", 0},                         // an interface that is away
        {"eth", 0},                          // no prefix match
        {"10.0.7", 0},                       // never read the way inet_aton would
    };
    for (const Case& c : cases)
        EXPECT_EQ(PickInterfaceAddress(host, c.choice), c.picked) << c.choice;
    EXPECT_EQ(PickInterfaceAddress({}, "eth0"), 0u);
    EXPECT_EQ(InterfaceNames(host), (std::vector<std::string>{"lo", "eth0", "wlan0"}));
}

class NetworkChange : public AppFixture {
protected:
    static constexpr const char* kLine = "<支配人> ネットワークの変化を検出しました。再参加します";

    // One burst of events, settled.
    bool Settle() {
        app.OnNetworkEvent();
        return scheduler.Fire("network-settle");
    }
    int Joins() const {
        int joins = 0;
        for (const SentDatagram& d : net.sent)
            joins += d.toGroup && d.bytes.size() > 5 && d.bytes[4] == (CMD_JOIN & 0xFF) &&
                     d.bytes[5] == (CMD_JOIN >> 8);
        return joins;
    }
    int Lines() const {
        int lines = 0;
        for (const std::string& line : window.display.appended)
            lines += text::Cp932ToUtf8(line).find("ネットワークの変化") != std::string::npos;
        return lines;
    }
};

TEST_F(NetworkChange, OnlyAChangedOrReturnedAddressRejoins) {
    // The own address the host would find after each settled burst.
    struct Case {
        const char* label;
        std::vector<std::uint32_t> addresses;
        int joins;
    };
    const std::uint32_t joined = net.hostAddress;
    const Case cases[] = {
        {"nothing relevant", {joined}, 0},
        {"new address", {A("192.168.1.77")}, 1},
        {"away", {0}, 0},
        {"away and back", {0, joined}, 1},
        {"away, back, settled again", {0, joined, joined}, 1},
        {"moved and moved back", {A("10.0.0.5"), joined}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        GoOnline();
        window.display.appended.clear();
        for (std::uint32_t address : c.addresses) {
            net.hostAddress = address;
            ASSERT_TRUE(Settle());
        }
        EXPECT_EQ(Joins(), c.joins);
        EXPECT_EQ(Lines(), c.joins);
        EXPECT_TRUE(app.IsOnline());
        net.hostAddress = joined;
        app.GoOffline();
        net.Clear();
    }
}

TEST_F(NetworkChange, EventsSettleBeforeAnythingHappensAndJoinComesFromTheNewEndpoint) {
    GoOnline();
    AddMember("192.168.1.30", 29969, "hanako");
    const int made = net.made;
    net.hostAddress = A("192.168.1.77");
    app.OnNetworkEvent();
    app.OnNetworkEvent();
    EXPECT_EQ(scheduler.Interval("network-settle"), 1000);
    EXPECT_TRUE(net.sent.empty()); // nothing before the burst settled
    ASSERT_TRUE(scheduler.Fire("network-settle"));
    EXPECT_EQ(scheduler.Interval("network-settle"), 0); // once per burst
    EXPECT_EQ(net.made, made + 1);
    // The join alone: no leave from an address nobody knew.
    ASSERT_EQ(net.sent.size(), 1u);
    EXPECT_TRUE(net.sent[0].toGroup);
    EXPECT_EQ(Hex(net.sent[0].bytes), Hex(ExpectedControl(CMD_JOIN, 0, 0, "taro")));
    EXPECT_EQ(app.Roster().GetCount(), 1u); // the others are still there
    EXPECT_EQ(text::Cp932ToUtf8(window.display.appended.back()), std::string(kLine) + "\r\n");
}

TEST_F(NetworkChange, OfflineNothingHappensAndAFailedReopenGoesOffline) {
    net.hostAddress = A("192.168.1.77");
    EXPECT_TRUE(Settle());
    EXPECT_TRUE(net.sent.empty());
    EXPECT_EQ(net.made, 0);

    net.hostAddress = A("192.168.1.20");
    GoOnline();
    net.hostAddress = A("192.168.1.77");
    net.openFails = true;
    ASSERT_TRUE(Settle());
    EXPECT_FALSE(app.IsOnline());
    EXPECT_TRUE(net.sent.empty());
    EXPECT_EQ(text::Cp932ToUtf8(window.title), "ポルカミン - [ｵﾌﾗｲﾝ]");
    // Not offline by the user's wish: the next change tries again.
    net.openFails = false;
    ASSERT_TRUE(Settle());
    EXPECT_TRUE(app.IsOnline());
    EXPECT_EQ(Joins(), 1);
}

TEST_F(NetworkChange, AStartWithoutAnAddressWaitsForIt) {
    struct Case {
        const char* label;
        std::vector<std::string> args;
        const char* line;
    };
    const Case cases[] = {
        {"chosen, away",
         {"-Iwlan0"},
         "<支配人> ｲﾝﾀｰﾌｪｰｽ「wlan0」にｱﾄﾞﾚｽがありません。使えるようになりしだい参加します"},
        {"automatic",
         {},
         "<支配人> このﾊﾟｿｺﾝにはﾈｯﾄﾜｰｸのｱﾄﾞﾚｽがありません。ｱﾄﾞﾚｽが付きしだい参加します"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        CMemoryProfileStore s;
        FakeNetwork n;
        n.hostAddress = 0; // no address on the interface, nor a route
        n.hostText.clear();
        CFakeEndpointFactory f(n);
        CFakeScheduler timers;
        CChatApp a(s, f, timers);
        CFakeMainWindow w;
        CHost h(w);
        ASSERT_TRUE(a.InitInstance(c.args, h));
        EXPECT_FALSE(a.IsOnline());
        EXPECT_TRUE(n.sent.empty());
        EXPECT_EQ(text::Cp932ToUtf8(w.display.appended.back()), std::string(c.line) + "\r\n");
        // An address comes, and no timer needs to look for it.
        EXPECT_EQ(timers.Interval("join-retry"), 0);
        const std::size_t shown = w.display.appended.size();
        a.OnNetworkEvent(); // something else changed: still no address
        ASSERT_TRUE(timers.Fire("network-settle"));
        EXPECT_FALSE(a.IsOnline());
        EXPECT_EQ(w.display.appended.size(), shown); // the same cause is not told again
        n.hostAddress = A("10.0.0.7");
        a.OnNetworkEvent();
        ASSERT_TRUE(timers.Fire("network-settle"));
        EXPECT_TRUE(a.IsOnline());
        ASSERT_EQ(n.sent.size(), 1u);
        EXPECT_EQ(Hex(n.sent[0].bytes), Hex(ExpectedControl(CMD_JOIN, 0, 0, "taro")));
        EXPECT_EQ(text::Cp932ToUtf8(w.display.appended.back()),
                  "<支配人> ネットワークの変化を検出しました。参加します\r\n");
        // Going offline by hand ends the waiting for good.
        a.GoOffline();
        n.Clear();
        a.OnNetworkEvent();
        ASSERT_TRUE(timers.Fire("network-settle"));
        EXPECT_FALSE(a.IsOnline());
        EXPECT_TRUE(n.sent.empty());
    }
}

// What keeps the start offline may change while it waits: the new cause
// is told, and what removes it is looked for.
TEST_F(NetworkChange, AWaitingStartFollowsTheCauseUntilItJoins) {
    CMemoryProfileStore s;
    FakeNetwork n;
    n.hostAddress = 0;
    CFakeEndpointFactory f(n);
    CFakeScheduler timers;
    CChatApp a(s, f, timers);
    CFakeMainWindow w;
    CHost h(w);
    ASSERT_TRUE(a.InitInstance({}, h));
    auto settle = [&] {
        a.OnNetworkEvent();
        return timers.Fire("network-settle");
    };
    auto last = [&] { return text::Cp932ToUtf8(w.display.appended.back()); };
    // An address, but no route for the group yet.
    n.hostAddress = A("192.168.1.20");
    n.openFails = true;
    n.openFailure = OpenFailure::NoGroupRoute;
    ASSERT_TRUE(settle());
    EXPECT_EQ(last(), "<支配人> ﾏﾙﾁｷｬｽﾄｸﾞﾙｰﾌﾟ224.0.0.199への経路がありません。"
                      "経路ができしだい参加します\r\n");
    EXPECT_EQ(timers.Interval("join-retry"), 0);
    // The route comes; meanwhile another program took the port, which no
    // network event will say it lets go of.
    n.openFails = false;
    n.heldPort = kDefaultPort;
    ASSERT_TRUE(settle());
    EXPECT_EQ(last(), "<支配人> 受信ﾎﾟｰﾄ29969は他のﾌﾟﾛｸﾞﾗﾑが使用中です。空きしだい参加します\r\n");
    EXPECT_EQ(timers.Interval("join-retry"), 3000);
    EXPECT_TRUE(n.sent.empty());
    n.heldPort = 0;
    ASSERT_TRUE(timers.Fire("join-retry"));
    EXPECT_TRUE(a.IsOnline());
    EXPECT_EQ(last(), "<支配人> 受信ﾎﾟｰﾄが空きました。参加します\r\n");
    ASSERT_EQ(n.sent.size(), 1u);
    EXPECT_EQ(Hex(n.sent[0].bytes), Hex(ExpectedControl(CMD_JOIN, 0, 0, "taro")));
    EXPECT_EQ(timers.Interval("join-retry"), 0);
}

TEST_F(NetworkChange, InterfaceComesFromTheOptionElseTheSetting) {
    struct Case {
        std::vector<std::string> args;
        const char* stored;
        const char* chosen;
    };
    const Case cases[] = {{{}, "", ""},
                          {{}, "eth0", "eth0"},
                          {{"-Iwlan0"}, "eth0", "wlan0"},
                          {{"-I10.0.0.2"}, "", "10.0.0.2"}};
    for (const Case& c : cases) {
        CMemoryProfileStore s;
        s.WriteProfileInt(kSectionCom, "COMSTLINE", 0);
        s.WriteProfileString(kSectionCom, "COMIF", c.stored);
        FakeNetwork n;
        CFakeEndpointFactory f(n);
        CChatApp a(s, f, scheduler);
        CFakeMainWindow w;
        CHost h(w);
        ASSERT_TRUE(a.InitInstance(c.args, h));
        EXPECT_EQ(n.interfaceChoice, c.chosen) << c.stored;
        EXPECT_EQ(a.Settings().interfaceChoice, c.stored); // the option is not stored
    }
}

TEST_F(NetworkChange, ChangingTheInterfaceOnThePageRejoinsWhileOnline) {
    GoOnline();
    CSettings page = app.Settings();
    app.ConfirmSettingsPage(SettingsPage::Communication, page); // unchanged
    EXPECT_TRUE(net.sent.empty());
    page.interfaceChoice = "eth1";
    app.ConfirmSettingsPage(SettingsPage::Communication, page);
    EXPECT_EQ(net.interfaceChoice, "eth1");
    EXPECT_EQ(store.GetProfileString(kSectionCom, "COMIF", "-"), "eth1");
    EXPECT_EQ(Joins(), 1);
    EXPECT_EQ(text::Cp932ToUtf8(window.display.appended.back()),
              "<支配人> 通信ｲﾝﾀｰﾌｪｰｽを変更しました。再参加します\r\n");
}

} // namespace
