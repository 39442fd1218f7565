// Reload with its cooldown and re-initialisation, user information, away,
// connect and disconnect.
#include "AppFixture.h"
#include "core/Commands.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Builds the 30 bytes a control datagram should consist of: four fixed bytes, the command low byte
// first, the room, five zeros, a 16-byte name field and two closing zeros. Tests compare it as hex
// with what the fake network recorded, so a wrong byte shows at its position.
Bytes Control(std::uint16_t command, std::uint8_t room, const std::string& name) {
    Bytes b = {0x1A,
               0x2F,
               0x59,
               0x32,
               static_cast<std::uint8_t>(command & 0xFF),
               static_cast<std::uint8_t>(command >> 8),
               room,
               0,
               0,
               0,
               0,
               0};
    // The field has a fixed width: "taro" gives four characters and twelve zeros, while a name of
    // 16 or more bytes would fill it with no zero inside the field.
    for (std::size_t i = 0; i < 16; ++i)
        b.push_back(i < name.size() ? static_cast<std::uint8_t>(name[i]) : 0);
    b.push_back(0);
    b.push_back(0);
    return b;
}

class MemberCommands : public AppFixture {
protected:
    void AddMembers() {
        AddMember("192.168.1.30", 29969, "hanako", 0);
        AddMember("192.168.1.31", 29969, "jiro", 2);
    }
    // Cooldown takes both signs together, a pending timer and the two query commands greyed. An
    // interval of 0 stands for a timer that is not running.
    bool InCooldown() {
        return scheduler.Interval(kCooldownTimer) != 0 && !window.enabled[Command::Reload] &&
               !window.enabled[Command::UserInfo];
    }
};

// Both commands run through the same steps and differ in the command sent and in whether the
// roster is emptied. Reload drops the members at once and nobody answers here, so the count stays
// 0; user information keeps both.
TEST_F(MemberCommands, ReloadAndUserInfoQueryEveryoneAndStartTheCooldown) {
    struct Case {
        const char* name;
        void (CChatApp::*run)();
        std::uint16_t command;
        bool rosterCleared;
    };
    const Case cases[] = {{"reload", &CChatApp::ReloadMembers, CMD_ROSTER_QUERY, true},
                          {"user info", &CChatApp::RequestUserInfo, CMD_INFO_QUERY, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Going offline first gives the second case a fresh start instead of the room and members
        // left by the first.
        app.GoOffline();
        GoOnline();
        MoveTo(2);
        AddMembers();
        // Adding the members raises events of its own; dropping them leaves just what the command
        // causes for the comparison below.
        window.memberEvents.clear();
        (app.*c.run)();
        ASSERT_EQ(net.sent.size(), 1u);
        EXPECT_TRUE(net.sent[0].toGroup);
        EXPECT_EQ(Hex(net.sent[0].bytes), Hex(Control(c.command, 2, "taro")));
        EXPECT_EQ(app.Roster().GetCount(), c.rosterCleared ? 0u : 2u);
        EXPECT_EQ(window.memberEvents, c.rosterCleared ? std::vector<std::string>{"cleared"}
                                                       : std::vector<std::string>{});
        EXPECT_TRUE(InCooldown());
        EXPECT_EQ(scheduler.Interval(kCooldownTimer), 10000);

        // Firing the timer stands for the ten seconds passing. It must stop the timer as well as
        // enable both commands again, or the cooldown would repeat.
        scheduler.Fire(kCooldownTimer);
        EXPECT_EQ(scheduler.Interval(kCooldownTimer), 0);
        EXPECT_TRUE(window.enabled[Command::Reload]);
        EXPECT_TRUE(window.enabled[Command::UserInfo]);
    }
}

// Being offline suppresses the query but not the local effects: the member window is still told to
// clear, and the cooldown still starts without any line being shown.
TEST_F(MemberCommands, ReloadOfflineSendsNothingButStillCoolsDown) {
    app.GoOffline();
    app.ReloadMembers();
    EXPECT_TRUE(net.sent.empty());
    EXPECT_EQ(window.memberEvents, std::vector<std::string>{"cleared"});
    EXPECT_TRUE(InCooldown());
    EXPECT_TRUE(Lines().empty());
}

// A send failure during reload leads to a new endpoint on the same receive port and a second query
// through it. Unlike a reload that succeeds, this path keeps the two known members and starts no
// cooldown.
TEST_F(MemberCommands, ReloadThatCannotSendRenewsTheEndpoint) {
    GoOnline();
    AddMembers();
    // Taken after going online, so the difference of one below counts the renewal alone.
    const int made = net.made;
    net.sendFails = true;
    app.ReloadMembers();
    EXPECT_EQ(Lines(), (std::vector<std::string>{
                           "<支配人> ユーザ情報のリロードで異常を検出しました。再初期化を行います",
                           "<支配人> 通信環境の再初期化が完了しました"}));
    EXPECT_EQ(net.made, made + 1);
    EXPECT_EQ(net.madePorts.back(), app.ReceivePort());
    // The failed query and the one through the new endpoint.
    ASSERT_EQ(net.sent.size(), 2u);
    EXPECT_EQ(Hex(net.sent[1].bytes), Hex(Control(CMD_ROSTER_QUERY, 0, "taro")));
    EXPECT_EQ(app.IsOnline(), 1);
    EXPECT_EQ(app.Roster().GetCount(), 2u);
    EXPECT_EQ(scheduler.Interval(kCooldownTimer), 0);

    // Datagrams arrive through the new endpoint.
    window.display.appended.clear();
    Deliver(Control(CMD_JOIN, 0, "saburo"), "192.168.1.40");
    EXPECT_TRUE(app.Roster().HasAddress(inet_addr("192.168.1.40")));
}

// Here opening fails as well as sending, so the renewal has nothing to fall back on and the
// program ends up offline, with the title and menu following.
TEST_F(MemberCommands, FailedRenewalLeavesTheProgramOffline) {
    GoOnline();
    AddMembers();
    net.sendFails = true;
    net.openFails = true;
    app.ReloadMembers();
    EXPECT_EQ(Lines(), (std::vector<std::string>{
                           "<支配人> ユーザ情報のリロードで異常を検出しました。再初期化を行います",
                           "<支配人> 再初期化に失敗しました"}));
    EXPECT_EQ(app.IsOnline(), 0);
    EXPECT_EQ(text::Cp932ToUtf8(window.title), "ポルカミン - [ｵﾌﾗｲﾝ]");
    EXPECT_EQ(scheduler.Interval(kCooldownTimer), 0);
    // What the menu shows follows: connect is offered, the rest is greyed.
    EXPECT_TRUE(window.enabled[Command::Connect]);
    EXPECT_FALSE(window.enabled[Command::Disconnect]);
    EXPECT_FALSE(window.enabled[Command::Away]);

    // Disconnect and connect bring it back.
    net.sendFails = false;
    // Both faults have to be lifted before connecting, since Connect needs an endpoint that opens.
    net.openFails = false;
    // Disconnect puts up its question even though the program is already offline, and the answer
    // has to be given before Connect is called.
    app.Disconnect();
    ASSERT_TRUE(window.Answer(BoxResult::Ok));
    app.Connect();
    EXPECT_EQ(app.IsOnline(), 1);
    EXPECT_EQ(Lines().back(), "<支配人> 回線を接続しました");
}

TEST_F(MemberCommands, AwayTwiceReturnsToTheFormerTitle) {
    GoOnline();
    // Kept in the window's own CP932 bytes. The comparison with the suffix goes through UTF-8, the
    // one after the second toggle compares the bytes directly.
    const std::string before = window.title;
    app.ToggleAway();
    EXPECT_EQ(app.Presence().IsAway(), 1);
    EXPECT_TRUE(window.checked[Command::Away]);
    EXPECT_TRUE(window.pressed[Command::Away]);
    EXPECT_EQ(text::Cp932ToUtf8(window.title), text::Cp932ToUtf8(before) + " - 離席中");
    app.ToggleAway();
    EXPECT_EQ(app.Presence().IsAway(), 0);
    EXPECT_FALSE(window.checked[Command::Away]);
    EXPECT_FALSE(window.pressed[Command::Away]);
    EXPECT_EQ(window.title, before);
    EXPECT_TRUE(net.sent.empty()) << "away is told to nobody";
}

TEST_F(MemberCommands, DisconnectAsksFirst) {
    const std::string question =
        "回線を切断しオフラインに移行します\n"
        "回線を切断すると全ての人に終了通知が送信され、あらゆる通信が不通となります";
    // Disconnect returns with the box still open, and the work is done when the answer arrives.
    // Cancel must leave the connection, both members and the network untouched; OK sends one
    // leave, empties the roster and shows one line.
    for (BoxResult answer : {BoxResult::Cancel, BoxResult::Ok}) {
        const bool ok = answer == BoxResult::Ok;
        SCOPED_TRACE(ok ? "OK" : "Cancel");
        SetSetting(app, &CSettings::titleLanguage,
                   1); // the caption is the Japanese name all the same
        app.GoOffline();
        GoOnline();
        AddMembers();
        window.boxes.clear();
        window.boxCaptions.clear();
        // Lines shown while going online would otherwise be counted as output of Disconnect.
        window.display.appended.clear();
        app.Disconnect();
        ASSERT_EQ(window.boxes.size(), 1u);
        EXPECT_EQ(app.IsOnline(), 1) << "nothing happens before the answer";
        ASSERT_TRUE(window.Answer(answer));
        EXPECT_EQ(text::Cp932ToUtf8(window.boxes[0]), question);
        EXPECT_EQ(text::Cp932ToUtf8(window.boxCaptions[0]), "ポルカミン");
        EXPECT_EQ(app.IsOnline(), ok ? 0 : 1);
        EXPECT_EQ(app.Roster().GetCount(), ok ? 0u : 2u);
        if (ok) {
            ASSERT_EQ(net.sent.size(), 1u);
            EXPECT_EQ(Hex(net.sent[0].bytes), Hex(Control(CMD_LEAVE, 0, "taro")));
            EXPECT_EQ(Lines(), std::vector<std::string>{"<支配人> 回線を切断しました"});
        } else {
            EXPECT_TRUE(net.sent.empty());
            EXPECT_TRUE(Lines().empty());
        }
    }
}

TEST_F(MemberCommands, ConnectWhileAnotherInstanceHoldsThePortHandsOverWithoutAWord) {
    net.heldPort = kDefaultPort; // only endpoints on other ports (0 for the hand-over) open
    // The second program shares the store, network and timers with the fixture's one but has its
    // own window, so what it shows can be checked separately.
    CChatApp second(store, factory, scheduler);
    CFakeMainWindow secondWindow;
    CHost host(secondWindow);
    host.otherInstance = true;
    store.WriteProfileInt(kSectionCom, "COMSTLINE", 0); // it starts offline
    ASSERT_TRUE(second.InitInstance({}, host));
    // Discards whatever starting up sent or showed, so that the checks below see the effects of
    // Connect alone.
    net.Clear();
    secondWindow.display.appended.clear();
    secondWindow.boxes.clear();
    second.Connect();
    EXPECT_EQ(second.IsOnline(), 0);
    ASSERT_EQ(net.sent.size(), 1u);
    EXPECT_FALSE(net.sent[0].toGroup);
    EXPECT_EQ(net.sent[0].address, "192.168.1.20"); // the own host
    EXPECT_EQ(net.sent[0].port, kDefaultPort);
    // The command lies at offsets 4 and 5, low byte first, and is put together again here because
    // the rest of the datagram is not compared.
    EXPECT_EQ(net.sent[0].bytes[4] | net.sent[0].bytes[5] << 8, CMD_HANDOVER);
    EXPECT_TRUE(secondWindow.boxes.empty());
    EXPECT_TRUE(secondWindow.display.appended.empty());
}

TEST_F(MemberCommands, ConnectWithoutAnyEndpointBesideAnotherInstanceTellsTheUser) {
    // Differs from the test above, where a held port still let the hand-over out. With no endpoint
    // at all nothing can be sent, so the user gets a message box and no line in the display.
    net.openFails = true; // not even the hand-over's endpoint opens
    CChatApp second(store, factory, scheduler);
    CFakeMainWindow secondWindow;
    CHost host(secondWindow);
    host.otherInstance = true;
    store.WriteProfileInt(kSectionCom, "COMSTLINE", 0);
    ASSERT_TRUE(second.InitInstance({}, host));
    secondWindow.display.appended.clear();
    second.Connect();
    EXPECT_EQ(second.IsOnline(), 0);
    EXPECT_TRUE(net.sent.empty());
    ASSERT_EQ(secondWindow.boxes.size(), 1u);
    EXPECT_EQ(text::Cp932ToUtf8(secondWindow.boxes[0]),
              "ソケットの初期化に失敗しました。TCP/IPが利用可能でない可能性があります");
    EXPECT_TRUE(secondWindow.display.appended.empty());
}

// Without another instance nobody would take a hand-over: the line says
// why, and going online is tried again until it works.
TEST_F(MemberCommands, AFailedConnectWithoutAnotherInstanceSaysWhyAndTriesAgain) {
    struct Case {
        const char* label;
        bool portHeld; // else nothing opens at all
        const char* line;
        const char* joinedLine;
    };
    const Case cases[] = {
        {"port held by another program", true,
         "<支配人> 受信ﾎﾟｰﾄ29969は他のﾌﾟﾛｸﾞﾗﾑが使用中です。空きしだい参加します",
         "<支配人> 受信ﾎﾟｰﾄが空きました。参加します"},
        {"no endpoint", false,
         "<支配人> 回線を接続できませんでした。接続できるようになりしだい参加します",
         "<支配人> 回線を接続しました"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Each case sets exactly one obstacle: a held port with opening otherwise working, or no
        // held port (0) with every opening failing.
        net.heldPort = c.portHeld ? kDefaultPort : 0;
        net.openFails = !c.portHeld;
        window.display.appended.clear();
        window.boxes.clear();
        app.Connect();
        EXPECT_EQ(app.IsOnline(), 0);
        EXPECT_TRUE(net.sent.empty()); // no hand-over to whatever holds the port
        EXPECT_TRUE(window.boxes.empty());
        EXPECT_EQ(Lines(), std::vector<std::string>{c.line});
        // Still in the way at the next try: nothing more is said.
        ASSERT_TRUE(scheduler.Fire("join-retry"));
        EXPECT_EQ(Lines().size(), 1u);
        EXPECT_EQ(app.IsOnline(), 0);
        net.heldPort = 0;
        net.openFails = false;
        ASSERT_TRUE(scheduler.Fire("join-retry"));
        EXPECT_EQ(app.IsOnline(), 1);
        EXPECT_EQ(Lines().back(), c.joinedLine);
        // A successful join must end the retries, otherwise the timer would go on trying to join
        // while online.
        EXPECT_EQ(scheduler.Interval("join-retry"), 0);
        // The next case has to call Connect from offline and with an empty list of sent datagrams.
        app.GoOffline();
        net.Clear();
    }
}

} // namespace
