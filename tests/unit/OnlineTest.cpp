/*
 * Takes the application online and offline through the fixture's recorded network, scheduler and
 * window, and checks what is sent, shown and reset along the way. Settings are put in place before
 * going online, because that step decides whether the sync timer starts. Where one step is to be
 * judged alone, the list of sent datagrams is emptied just before it. Expected join and leave
 * packets are spelled out byte by byte, independently of the packet builder. The title table at
 * the end needs no application and calls the composing function directly.
 */
#include "AppFixture.h"
#include "core/Commands.h"
#include "core/Title.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// The result is 30 bytes: 12 of fixed fields, 16 of name and 2 closing zeros. The command goes low
// byte first, and the room fills only the low byte of its two.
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
    // A shorter name is filled up with zeros, so "taro" gives 4 letters and 12 zeros; letters past
    // the sixteenth are dropped.
    for (std::size_t i = 0; i < 16; ++i)
        b.push_back(i < name.size() ? static_cast<std::uint8_t>(name[i]) : 0);
    b.push_back(0);
    b.push_back(0);
    return b;
}

class Online : public AppFixture {};

TEST_F(Online, GoingOnlineSendsJoinWithLoginNameToTheGroup) {
    ASSERT_TRUE(app.GoOnline());
    ASSERT_EQ(net.sent.size(), 1u);
    EXPECT_TRUE(net.sent[0].toGroup);
    EXPECT_EQ(net.sent[0].port, 29969);
    EXPECT_EQ(Hex(net.sent[0].bytes), Hex(Control(CMD_JOIN, 0, "taro")));
    EXPECT_EQ(app.Presence().Nickname(), "taro");
    EXPECT_EQ(app.IsOnline(), 1);
    EXPECT_EQ(text::Cp932ToUtf8(window.title), "ポルカミン - taro - [出会いの広場]");
    EXPECT_FALSE(window.enabled[Command::Connect]);
    for (Command command : {Command::Disconnect, Command::UserInfo, Command::Reload,
                            Command::RoomMove, Command::LoveCall, Command::Away})
        EXPECT_TRUE(window.enabled[command]) << command;
    EXPECT_EQ(scheduler.Interval(kSyncTimer), 0);
}

TEST_F(Online, GoingOnlineTwiceSendsNothing) {
    GoOnline();
    EXPECT_FALSE(app.GoOnline());
    // Going online the first time sends a join, so this also relies on the fixture's GoOnline
    // leaving the list empty; the refused second call must add nothing to it.
    EXPECT_TRUE(net.sent.empty());
    EXPECT_EQ(net.made, 1);
}

TEST_F(Online, FailedOpenStaysOffline) {
    net.openFails = true;
    EXPECT_FALSE(app.GoOnline());
    EXPECT_EQ(app.IsOnline(), 0);
    EXPECT_EQ(text::Cp932ToUtf8(window.title), "ポルカミン - [ｵﾌﾗｲﾝ]");
}

TEST_F(Online, NicknameFromSettingsIsKept) {
    SetSetting(app, &CSettings::nickname, text::Sjis("たろう"));
    SetSetting(app, &CSettings::ownNickname, 1);
    GoOnline();
    EXPECT_EQ(app.Presence().Nickname(), text::Sjis("たろう"));
}

TEST_F(Online, SyncSearchStartsOnlyWithWideRangeAndSyncChosen) {
    SetSetting(app, &CSettings::reach, 1);
    SetSetting(app, &CSettings::syncChoice, 0);
    GoOnline();
    EXPECT_EQ(scheduler.Interval(kSyncTimer), 0);
    // Going online while online is refused, so the application has to go offline before the
    // changed sync choice can take effect.
    app.GoOffline();
    SetSetting(app, &CSettings::syncChoice, 1);
    GoOnline();
    EXPECT_EQ(scheduler.Interval(kSyncTimer), 200);
}

TEST_F(Online, GoingOfflineInRoomFiveSaysSoAndResets) {
    GoOnline();
    app.MoveToRoom(5);
    Join(net, "hanako", "192.168.1.30", 29969, 5);
    ASSERT_TRUE(app.SetLoveCall({inet_addr("192.168.1.30"), 29969}));
    app.SetAway(true);
    app.RequestUserInfo();
    // Shows that the cooldown is running, so that the zero interval checked after going offline
    // means it was stopped, not that it never started.
    ASSERT_NE(scheduler.Interval(kCooldownTimer), 0);
    net.Clear();
    app.GoOffline();
    ASSERT_EQ(net.sent.size(), 1u); // no love-call release is sent
    // The leave names room 5 although the room reads 0 afterwards, so its room has to be taken
    // before the reset.
    EXPECT_EQ(Hex(net.sent[0].bytes), Hex(Control(CMD_LEAVE, 5, "taro")));
    EXPECT_EQ(app.Presence().Room(), 0);
    EXPECT_EQ(app.LoveCall().IsSet(), 0);
    EXPECT_EQ(app.LoveCall().PartnerAddress(), 0u);
    EXPECT_EQ(app.Presence().IsAway(), 0);
    EXPECT_FALSE(app.IsOnline());
    EXPECT_EQ(app.Roster().GetCount(), 1u); // the roster stays
    EXPECT_EQ(scheduler.Interval(kCooldownTimer), 0);
    EXPECT_EQ(scheduler.Interval(kSyncTimer), 0);
    EXPECT_TRUE(window.enabled[Command::Connect]);
    EXPECT_FALSE(window.enabled[Command::Disconnect]);
    EXPECT_FALSE(window.checked[Command::Away]);

    net.Clear();
    ASSERT_TRUE(app.GoOnline());
    ASSERT_EQ(net.sent.size(), 1u);
    EXPECT_EQ(Hex(net.sent[0].bytes), Hex(Control(CMD_JOIN, 0, "taro"))); // back in room 0
}

TEST_F(Online, GoingOfflineWhileOfflineOnlySetsStates) {
    app.GoOffline();
    // There is nobody to take leave of, yet the commands and the title are still brought to their
    // offline state.
    EXPECT_TRUE(net.sent.empty());
    EXPECT_TRUE(window.enabled[Command::Connect]);
    EXPECT_FALSE(window.enabled[Command::Reload]);
    EXPECT_EQ(text::Cp932ToUtf8(window.title), "ポルカミン - [ｵﾌﾗｲﾝ]");
}

TEST_F(Online, WideRangeSendsToEachMemberByRoom) {
    SetSetting(app, &CSettings::reach, 1);
    GoOnline();
    EXPECT_EQ(app.SendToEveryone(BuildControl(CMD_PROFILE, 0, 0, "taro"), false).sent,
              0); // empty roster
    EXPECT_TRUE(net.sent.empty());

    Join(net, "a", "10.0.0.1", 30001, 0);
    Join(net, "b", "10.0.0.2", 30002, 3);
    net.Clear();
    const Datagram message = BuildMessage(0, 0, "taro", "hi");
    // The user is in room 0, so passing true leaves out b in room 3 and a single datagram goes to
    // a, at the port a joined from.
    const SendOutcome outcome = app.SendToEveryone(message, true);
    EXPECT_EQ(outcome.sent, 1);
    EXPECT_EQ(outcome.failed, 0);
    ASSERT_EQ(net.sent.size(), 1u);
    EXPECT_EQ(net.sent[0].address, "10.0.0.1");
    EXPECT_EQ(net.sent[0].port, 30001);

    net.Clear();
    app.GoOffline(); // the leave reaches every member, whatever its room
    ASSERT_EQ(net.sent.size(), 2u);
    EXPECT_EQ(net.sent[1].address, "10.0.0.2");
    EXPECT_EQ(net.sent[1].port, 30002);
    EXPECT_FALSE(net.sent[1].toGroup);
}

TEST_F(Online, SendToEveryoneWhileOfflineSendsNothing) {
    const SendOutcome outcome = app.SendToEveryone(BuildControl(CMD_PROFILE, 0, 0, ""), false);
    EXPECT_EQ(outcome.sent + outcome.failed, 0);
    EXPECT_TRUE(net.sent.empty());
}

TEST_F(Online, HandOverSendsTheAddressToThisHostAtTheReceivePort) {
    // The second port is the receive port, where the datagram has to arrive. This test never goes
    // online, so HandOver must open the network by itself.
    app.UsePorts(29969, 30001);
    EXPECT_TRUE(app.HandOver("10.0.0.5"));
    ASSERT_EQ(net.sent.size(), 1u);
    // 28 bytes of header, 8 of text, a terminator and a spare byte make 38.
    EXPECT_EQ(net.sent[0].bytes.size(), 38u);
    EXPECT_EQ(net.sent[0].address, net.hostText);
    EXPECT_EQ(net.sent[0].port, 30001);
    EXPECT_EQ(net.madePorts.back(), 0); // a port of the system's choosing
    const PacketHeader header = ReadHeader(net.sent[0].bytes.data(), net.sent[0].bytes.size());
    EXPECT_EQ(header.command, CMD_HANDOVER);
    EXPECT_EQ(header.Name(), "");
    EXPECT_EQ(TextAt(net.sent[0].bytes.data(), 38, kTextOffset), "10.0.0.5");

    net.openFails = true;
    EXPECT_FALSE(app.HandOver(""));
}

// titleMode is 0 for the Japanese title and 1 for the English one, the next three fields are
// flags, and room is the index into the room names.
struct TitleCase {
    int titleMode, online, loveCall, away, room;
    const char* expected;
};

TEST(Title, Composition) {
    const TitleCase cases[] = {
        {0, 0, 0, 0, 0, "ポルカミン - [ｵﾌﾗｲﾝ]"},
        {1, 0, 0, 0, 0, "Velto for Win32 - [Off Line]"},
        {0, 1, 0, 0, 0, "ポルカミン - taro - [出会いの広場]"},
        {0, 1, 0, 0, 9, "ポルカミン - taro - [蜜蜂の部屋]"},
        {1, 1, 0, 0, 1, "Velto for Win32 - taro - [Room-A]"},
        {0, 1, 1, 0, 0, "ポルカミン - taro - [ラブコール中(hanako)]"},
        {1, 1, 1, 1, 0, "Velto for Win32 - taro - [Love Call(hanako)] - Break Out"},
        {0, 1, 0, 1, 2, "ポルカミン - taro - [会議室Ｂ] - 離席中"},
        {0, 0, 0, 1, 0, "ポルカミン - [ｵﾌﾗｲﾝ] - 離席中"},
        {0, 1, 0, 0, 12, "ポルカミン - taro - [出会いの広場]"}, // a room out of range
    };
    const std::string partner = "hanako";
    for (const TitleCase& c : cases) {
        const auto language = static_cast<TitleLanguage>(c.titleMode);
        // A null partner means no love call; a partner's name puts the love-call text in place of
        // the room name. The state holds a pointer, so the string is declared outside the loop and
        // outlives it.
        const TitleState state{
            language, c.online != 0, "taro", c.room, c.loveCall ? &partner : nullptr, c.away != 0};
        EXPECT_EQ(text::Cp932ToUtf8(ComposeTitle(state)), c.expected);
        EXPECT_EQ(text::Cp932ToUtf8(ProgramTitle(language)),
                  c.titleMode ? "Velto for Win32" : "ポルカミン");
    }
}

} // namespace
