// The receive path as a table: a datagram in, the datagrams sent and the
// lines shown out, plus what each case changes in the application state.
#include "AppFixture.h"
#include "core/Commands.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <regex>

namespace {

constexpr const char* kPeer = "192.168.1.30";
constexpr std::uint16_t kPeerPort = 29969;
constexpr const char* kOwnHost = "192.168.1.20"; // FakeNetwork's host address

// Literals in this source are UTF-8 while names and texts travel in CP932, so text that goes into
// a datagram passes through here first.
std::string S(const char* utf8) {
    return text::Utf8ToCp932(utf8);
}

Datagram Control(std::uint16_t command, std::uint16_t room, std::uint16_t arg = 0,
                 const char* name = "hanako") {
    return BuildControl(command, room, arg, S(name));
}

Datagram Message(std::uint16_t room, std::uint16_t arg, const char* text,
                 const char* name = "hanako") {
    return BuildMessage(room, arg, S(name), S(text));
}

// Overwrites the version at offset 2, low byte first: 12888 is 0x3258 and goes out as 0x58, 0x32.
// The datagram is taken by value, so the caller's own stays as it was.
Datagram WithVersion(Datagram d, std::uint16_t version) {
    d[2] = static_cast<std::uint8_t>(version & 0xFF);
    d[3] = static_cast<std::uint8_t>(version >> 8);
    return d;
}

// Writes a raw 16-bit field: for headers that no builder makes.
Datagram WithField(Datagram d, std::size_t offset, std::uint16_t value) {
    // Low byte first, like the builders' fields: 0x2F1B at offset 0 becomes 0x1B, 0x2F and
    // replaces the magic.
    d[offset] = static_cast<std::uint8_t>(value & 0xFF);
    d[offset + 1] = static_cast<std::uint8_t>(value >> 8);
    return d;
}

// The notice is three separate messages to everybody, sent under the name 闇の支配人 and bearing the
// receiver's own room. The download address is joined in unconverted, as it comes from the
// settings.
std::vector<Datagram> VersionNotice(std::uint16_t ownRoom, const std::string& download) {
    const std::string lines[] = {
        S("バージョンが古くなっています。この版では動作に問題はありませんが、"),
        S("最新版を入手することを強く推奨します"),
        S("尚、最新版は ") + download + S(" で入手できます"),
    };
    std::vector<Datagram> out;
    for (const std::string& line : lines)
        out.push_back(BuildMessage(ownRoom, 0, S("闇の支配人"), line));
    return out;
}

// Hands the running fixture's objects to the case functions. The cases live in one static list and
// capture nothing, so the references reach them as an argument and hold just as long as that
// fixture does.
struct World {
    CChatApp& app;
    CFakeMainWindow& window;
    FakeNetwork& net;
    CFakeSound& sound;
    CMemoryProfileStore& store;
    CFakeScheduler& scheduler;
};

// Address and port default to the peer, so an answer to the sender is written as its bytes alone;
// cases that send elsewhere name all three.
struct Send {
    Datagram bytes;
    std::string address = kPeer;
    std::uint16_t port = kPeerPort;
};

// One row of the table. arrange runs once the application is online, and its traces are then
// wiped; datagram is built and delivered from the host in from, with kPeerPort as its port; sends,
// lines and check are compared afterwards, in that order. sends and lines are complete lists:
// anything beyond them fails the case.
struct Case {
    const char* name;
    std::function<void(World&)> arrange;
    std::function<Datagram(World&)> datagram;
    const char* from = kPeer;
    // A function and not a plain list, because some expected answers depend on the application's
    // state, such as its send port or the download address in its settings. It is called after the
    // delivery.
    std::function<std::vector<Send>(World&)> sends;
    std::vector<std::string> lines;
    std::function<void(World&)> check;
};

// Found by googletest through the namespace of Case; without it a failing case would be printed as
// the raw bytes of the struct.
void PrintTo(const Case& c, std::ostream* out) {
    *out << c.name;
}

std::vector<Send> None(World&) {
    return {};
}

// Stands in for a step with nothing to do: calling an empty std::function would throw
// std::bad_function_call.
void Nothing(World&) {}

void PeerKnownIn(World& w, std::uint16_t room) {
    Join(w.net, "hanako", kPeer, kPeerPort, room);
}

void MoveTo(World& w, int room) {
    w.app.MoveToRoom(room);
}

// Makes hanako a member at the given endpoint and then the love call partner. A failed ASSERT
// leaves this helper alone, not the calling test, which runs on with the failure recorded.
void PartnerAt(World& w, const char* address, std::uint16_t port, std::uint16_t room = 0) {
    Join(w.net, "hanako", address, port, room);
    ASSERT_TRUE(w.app.SetLoveCall({inet_addr(address), port}));
}

void PartnerIsPeer(World& w) {
    PartnerAt(w, kPeer, kPeerPort);
}

void HideIntoTray(World& w) {
    w.app.HideIntoTray();
}

// What the roster told the window of the peer.
std::vector<std::string> Told(const char* what) {
    return {std::string(what) + " " + kPeer + ":" + std::to_string(kPeerPort)};
}

// Null when the peer is not a member. It is looked up afresh on each use, so a check sees the
// roster as the datagram left it; test for null before reading a field.
const MemberRecord* Peer(World& w) {
    return w.app.Roster().Find(inet_addr(kPeer), kPeerPort);
}

// Checks everything a release has to undo together: the partner and the flag are cleared, moving
// between rooms is enabled again, the title is back to name and room, and the user is told once
// why. The reason differs between a partner who left the program and one who left the room.
void ExpectLoveCallReleased(World& w, const char* reason) {
    // Fatal, because the two lines below read the first box and its caption.
    ASSERT_EQ(w.window.boxes.size(), 1u);
    EXPECT_EQ(text::Cp932ToUtf8(w.window.boxes[0]), reason);
    EXPECT_EQ(w.window.boxCaptions[0], w.app.ProgramTitle());
    EXPECT_TRUE(w.window.enabled[Command::RoomMove]);
    EXPECT_EQ(w.app.LoveCall().IsSet(), 0);
    EXPECT_EQ(w.app.LoveCall().PartnerAddress(), 0u);
    EXPECT_FALSE(w.app.LoveCall().Partner().has_value());
    EXPECT_EQ(text::Cp932ToUtf8(w.window.title), "ポルカミン - taro - [出会いの広場]");
}

// Built on first use and shared by every run of the table, so a case must not keep state between
// runs.
const std::vector<Case>& Cases() {
    static const std::vector<Case> cases = {
        {"JoinNewOwnRoom",
         Nothing,
         [](World&) { return Control(CMD_JOIN, 0); },
         kPeer,
         [](World&) { return std::vector<Send>{{BuildControl(CMD_JOIN_REPLY, 0, 0, "taro")}}; },
         {"<支配人> hanakoさんが参加登録しました"},
         [](World& w) {
             // Fatal, so that the room is not read through a null pointer when the join was not
             // recorded.
             ASSERT_NE(Peer(w), nullptr);
             EXPECT_EQ(Peer(w)->room, 0u);
             EXPECT_EQ(w.window.memberEvents, Told("added"));
         }},
        {"JoinKnownOwnRoomAnsweredAgainSilently",
         [](World& w) { PeerKnownIn(w, 0); },
         [](World&) { return Control(CMD_JOIN, 0); },
         kPeer,
         [](World&) { return std::vector<Send>{{BuildControl(CMD_JOIN_REPLY, 0, 0, "taro")}}; },
         {},
         [](World& w) { EXPECT_TRUE(w.window.memberEvents.empty()); }},
        {"JoinNewOtherRoom",
         [](World& w) { MoveTo(w, 4); },
         [](World&) { return Control(CMD_JOIN, 3); },
         kPeer,
         [](World&) { return std::vector<Send>{{BuildControl(CMD_JOIN_REPLY, 4, 0, "taro")}}; },
         {},
         [](World& w) {
             // The reply carries the own room, 4, while the roster keeps the room the peer named,
             // 3. As the rooms differ, no line is shown, but the member list is still told.
             ASSERT_NE(Peer(w), nullptr);
             EXPECT_EQ(Peer(w)->room, 3u);
             EXPECT_EQ(w.window.memberEvents, Told("added"));
         }},
        {"JoinOldVersionGetsNoticeThenReply",
         [](World& w) { MoveTo(w, 2); },
         [](World&) { return WithVersion(Control(CMD_JOIN, 2), 12888); },
         kPeer,
         [](World& w) {
             // Version 12888 counts as old, while 12890 in the next case does not. The three
             // notice messages come first and the join reply last, four datagrams in all, and the
             // table compares them in that order.
             std::vector<Send> out;
             for (const Datagram& d : VersionNotice(2, w.app.Settings().versionUrl))
                 out.push_back({d});
             out.push_back({BuildControl(CMD_JOIN_REPLY, 2, 0, "taro")});
             return out;
         },
         {"<支配人> hanakoさんが参加登録しました"},
         [](World& w) { EXPECT_NE(Peer(w), nullptr); }},
        {"JoinNewerVersionGetsNoNotice",
         Nothing,
         [](World&) { return WithVersion(Control(CMD_JOIN, 0), 12890); },
         kPeer,
         [](World&) { return std::vector<Send>{{BuildControl(CMD_JOIN_REPLY, 0, 0, "taro")}}; },
         {"<支配人> hanakoさんが参加登録しました"},
         Nothing},
        {"JoinFromRoomTwelveCountsAsRoomNine",
         [](World& w) { MoveTo(w, 9); },
         [](World&) { return Control(CMD_JOIN, 12); },
         kPeer,
         [](World&) { return std::vector<Send>{{BuildControl(CMD_JOIN_REPLY, 9, 0, "taro")}}; },
         {"<支配人> hanakoさんが参加登録しました"},
         [](World& w) { EXPECT_EQ(Peer(w)->room, 9u); }},
        {"JoinReplyUpdatesOnly",
         Nothing,
         [](World&) { return Control(CMD_JOIN_REPLY, 0); },
         kPeer,
         None,
         {},
         [](World& w) {
             // A join reply makes its sender a member but is not itself answered, so two programs
             // that meet stop after one exchange. No line is shown either.
             EXPECT_NE(Peer(w), nullptr);
             EXPECT_EQ(w.window.memberEvents, Told("added"));
         }},
        {"JoinReplyOldVersionGetsNotice",
         Nothing,
         [](World&) { return WithVersion(Control(CMD_JOIN_REPLY, 0), 1); },
         kPeer,
         [](World& w) {
             // The same notice as for an old join, but with no join reply behind it.
             std::vector<Send> out;
             for (const Datagram& d : VersionNotice(0, w.app.Settings().versionUrl))
                 out.push_back({d});
             return out;
         },
         {},
         [](World& w) { EXPECT_NE(Peer(w), nullptr); }},
        {"LeaveFromRoom3WhileInRoom0IsAnnounced",
         [](World& w) { PeerKnownIn(w, 3); },
         [](World&) { return Control(CMD_LEAVE, 3); },
         kPeer,
         None,
         {"<支配人> 会議室Ｃのhanakoさんが参加登録を抹消しました"},
         [](World& w) {
             // This case and the next two belong together: a leave from room 3 is announced to a
             // user in room 0 but not to one in room 5, who does hear of a leave from room 5.
             EXPECT_EQ(Peer(w), nullptr);
             EXPECT_EQ(w.window.memberEvents, Told("removed"));
         }},
        {"LeaveFromRoom3WhileInRoom5IsSilent",
         [](World& w) {
             MoveTo(w, 5);
             PeerKnownIn(w, 3);
         },
         [](World&) { return Control(CMD_LEAVE, 3); },
         kPeer,
         None,
         {},
         [](World& w) {
             // Silence concerns the display alone: the member is removed and the window's list
             // told all the same.
             EXPECT_EQ(Peer(w), nullptr);
             EXPECT_EQ(w.window.memberEvents, Told("removed"));
         }},
        {"LeaveFromOwnRoom5IsAnnounced",
         [](World& w) {
             MoveTo(w, 5);
             PeerKnownIn(w, 5);
         },
         [](World&) { return Control(CMD_LEAVE, 5); },
         kPeer,
         None,
         {"<支配人> 会議室Ｅのhanakoさんが参加登録を抹消しました"},
         [](World& w) { EXPECT_EQ(Peer(w), nullptr); }},
        {"LeaveOfPartnerReleasesLoveCall",
         PartnerIsPeer,
         [](World&) { return Control(CMD_LEAVE, 0); },
         kPeer,
         None,
         {"<支配人> 出会いの広場のhanakoさんが参加登録を抹消しました"},
         [](World& w) {
             ExpectLoveCallReleased(
                 w, "ラブコールの相手が登録を抹消したため、ラブコール状態は解除されます");
         }},
        {"LeaveFromPartnerAddressOtherPortKeepsLoveCall",
         [](World& w) {
             // Two members share one address here, the sender on port 29969 and the partner on
             // port 4000. The partner is known by both address and port, so the sender's leave
             // must not end the love call with the other.
             PeerKnownIn(w, 0);
             PartnerAt(w, kPeer, 4000);
         },
         [](World&) { return Control(CMD_LEAVE, 0); },
         kPeer,
         None,
         {"<支配人> 出会いの広場のhanakoさんが参加登録を抹消しました"},
         [](World& w) {
             EXPECT_TRUE(w.window.boxes.empty());
             EXPECT_EQ(w.app.LoveCall().IsSet(), 1);
         }},
        {"ProfileUpdatesNameSilently",
         [](World& w) { PeerKnownIn(w, 0); },
         [](World&) { return Control(CMD_PROFILE, 0, 0, "はなちゃん"); },
         kPeer,
         None,
         {},
         [](World& w) {
             // A new name replaces the old one in the existing record; the window hears "changed",
             // not "added".
             EXPECT_EQ(Peer(w)->Name(), S("はなちゃん"));
             EXPECT_EQ(w.window.memberEvents, Told("changed"));
         }},
        {"RoomMoveIntoOwnRoom",
         [](World& w) { PeerKnownIn(w, 2); },
         [](World&) { return Control(CMD_ROOM_MOVE, 0, 2); },
         kPeer,
         None,
         {"<支配人> hanakoさんが出会いの広場に入室しました"},
         [](World& w) {
             // In a room move the room field holds the room entered and the argument the room
             // left: here 0 and 2. The roster takes the room entered.
             EXPECT_EQ(Peer(w)->room, 0u);
             EXPECT_EQ(w.window.memberEvents, Told("changed"));
         }},
        {"RoomMoveOutOfOwnRoom",
         [](World& w) { PeerKnownIn(w, 0); },
         [](World&) { return Control(CMD_ROOM_MOVE, 2, 0); },
         kPeer,
         None,
         {"<支配人> hanakoさんが出会いの広場から退室しました"},
         [](World& w) {
             // The same move from the other side: room 2 is entered and 0 left, so the line speaks
             // of leaving. No box appears, because the peer is not a love call partner.
             EXPECT_EQ(Peer(w)->room, 2u);
             EXPECT_TRUE(w.window.boxes.empty());
         }},
        {"RoomMoveElsewhereIsSilent",
         Nothing,
         [](World&) { return Control(CMD_ROOM_MOVE, 2, 3); },
         kPeer,
         None,
         {},
         [](World& w) { EXPECT_EQ(Peer(w)->room, 2u); }},
        {"RoomMoveLeftRoomFortyCountsAsNine",
         [](World& w) { MoveTo(w, 9); },
         [](World&) { return Control(CMD_ROOM_MOVE, 1, 40); },
         kPeer,
         None,
         {"<支配人> hanakoさんが蜜蜂の部屋から退室しました"},
         Nothing},
        {"PartnerLeavingOwnRoomReleasesLoveCall",
         PartnerIsPeer,
         [](World&) { return Control(CMD_ROOM_MOVE, 2, 0); },
         kPeer,
         None,
         {"<支配人> hanakoさんが出会いの広場から退室しました"},
         [](World& w) {
             // The partner stays a member, in room 2, but leaving the user's room is enough to end
             // the love call, with a reason of its own.
             ExpectLoveCallReleased(w,
                                    "ラブコールの相手が退出したため、ラブコール状態は解除されます");
         }},
        {"LoveCallSet",
         Nothing,
         [](World&) { return Control(CMD_LOVE_CALL, 0, 0); },
         kPeer,
         None,
         {"<支配人> hanakoさんが、あなたに対してラブコール状態になりました"},
         [](World& w) {
             EXPECT_NE(Peer(w), nullptr); // updated even without COMREFRESH
             EXPECT_EQ(w.window.memberEvents, Told("added"));
             EXPECT_EQ(w.app.LoveCall().IsSet(), 0); // the own state is not touched
         }},
        {"LoveCallReleasedRefreshing",
         [](World& w) { SetSetting(w.app, &CSettings::refreshRoster, 1); },
         [](World&) { return Control(CMD_LOVE_CALL, 0, 1); },
         kPeer,
         None,
         {"<支配人> hanakoさんが、あなたに対してのラブコールを解除しました"},
         [](World& w) { EXPECT_EQ(w.window.memberEvents, Told("added")); }},
        {"LoveCallOtherArgumentPrintsNothing",
         Nothing,
         [](World&) { return Control(CMD_LOVE_CALL, 0, 2); },
         kPeer,
         None,
         {},
         [](World& w) { EXPECT_NE(Peer(w), nullptr); }},
        {"MessageToEverybody",
         Nothing,
         [](World&) { return Message(0, 0, "こんにちは"); },
         kPeer,
         None,
         {"(hanako) こんにちは"},
         [](World& w) {
             EXPECT_EQ(Peer(w), nullptr); // not refreshing: the roster stays as it was
             EXPECT_TRUE(w.window.memberEvents.empty());
         }},
        {"MessageToOnePerson",
         Nothing,
         [](World&) { return Message(0, 1, "hi"); },
         kPeer,
         None,
         {"[hanako] hi"},
         Nothing},
        {"MessageThirdForm",
         Nothing,
         [](World&) { return Message(0, 2, "hi"); },
         kPeer,
         None,
         {"#hanako# hi"},
         Nothing},
        {"MessageUnknownArgumentFramedAsEverybody",
         Nothing,
         [](World&) { return Message(0, 9, "hi"); },
         kPeer,
         None,
         {"(hanako) hi"},
         Nothing},
        {"MessageFromOtherRoomNotShownButRefreshing",
         [](World& w) { SetSetting(w.app, &CSettings::refreshRoster, 1); },
         [](World&) { return Message(3, 0, "hi"); },
         kPeer,
         None,
         {},
         [](World& w) {
             // The message is for room 3 and the user is in room 0, so no line appears. With the
             // refresh setting on, its sender still enters the roster, with the room taken from
             // the message.
             ASSERT_NE(Peer(w), nullptr);
             EXPECT_EQ(Peer(w)->room, 3u);
             EXPECT_EQ(w.window.memberEvents, Told("added"));
         }},
        {"MessageFromNonPartnerDuringLoveCallIsDropped",
         [](World& w) {
             // The sender shares the partner's address but not the port. Refresh, the sound
             // setting and a minimized window are arranged beforehand, so that a message getting
             // past the love call would have several ways to show itself: a sound, a restored
             // window, a tray call or a line.
             PeerKnownIn(w, 0);
             PartnerAt(w, kPeer, 4000);
             SetSetting(w.app, &CSettings::refreshRoster, 1);
             SetSetting(w.app, &CSettings::soundTiming, 3);
             w.window.minimized = true;
         },
         [](World&) { return Message(0, 0, "hi"); },
         kPeer,
         None,
         {},
         [](World& w) {
             EXPECT_EQ(w.sound.Plays(), 0);
             EXPECT_TRUE(w.window.restores.empty());
             EXPECT_TRUE(w.window.tray.calls.empty());
             EXPECT_TRUE(w.window.memberEvents.empty()); // known already
         }},
        {"MessageFromPartnerIsShown",
         PartnerIsPeer,
         [](World&) { return Message(0, 1, "hi"); },
         kPeer,
         None,
         {"[hanako] hi"},
         Nothing},
        {"MessageWithoutNulEndsAtDatagramEnd",
         Nothing,
         [](World&) {
             Datagram d = Message(0, 0, "abc");
             d.resize(d.size() - 2); // drop the NUL and the spare byte
             // The datagram now ends in the last letter of the text, with no terminator, so the
             // reader has to stop at the received length.
             d.push_back('d');
             return d;
         },
         kPeer,
         None,
         {"(hanako) abcd"},
         Nothing},
        {"MessageToOnePersonWhileAwayIsAnswered",
         [](World& w) {
             MoveTo(w, 6);
             w.app.SetAway(true);
             SetSetting(w.app, &CSettings::awayMessage, S("ただいま留守です"));
         },
         [](World&) { return Message(6, 1, "hi"); },
         kPeer,
         [](World&) {
             // The away reply bears the own room, 6, and the argument 0, the form for everybody,
             // although it goes to the sender alone. Since a message in that form is not answered
             // by an away user, as a later case shows, two away users do not keep answering each
             // other.
             return std::vector<Send>{{BuildMessage(6, 0, "taro", S("ただいま留守です"))}};
         },
         {"[hanako] hi"},
         Nothing},
        {"AwayReplyIsCutTo482Bytes",
         [](World& w) {
             w.app.SetAway(true);
             SetSetting(w.app, &CSettings::awayMessage, std::string(600, 'r'));
         },
         [](World&) { return Message(0, 1, "hi"); },
         kPeer,
         [](World&) {
             // The 600 bytes set above are cut to 482, and the sender still gets a single
             // datagram.
             return std::vector<Send>{{BuildMessage(0, 0, "taro", std::string(482, 'r'))}};
         },
         {"[hanako] hi"},
         Nothing},
        {"MessageToEverybodyWhileAwayIsNotAnswered",
         [](World& w) { w.app.SetAway(true); },
         [](World&) { return Message(0, 0, "hi"); },
         kPeer,
         None,
         {"(hanako) hi"},
         Nothing},
        {"InfoQueryIsAnswered",
         [](World& w) {
             // Room, away state and partner are all set away from their defaults, so each of them
             // has to turn up in the reply.
             MoveTo(w, 3);
             w.app.SetAway(true);
             PartnerAt(w, "10.0.0.9", kPeerPort, 3);
         },
         [](World&) { return Control(CMD_INFO_QUERY, 3); },
         kPeer,
         [](World&) {
             // The partner is given by address alone, without a port. The second "taro" is the
             // login name, the first the nickname.
             return std::vector<Send>{
                 {BuildInfoReply(3, "taro", inet_addr("10.0.0.9"), true, "taro")}};
         },
         {},
         [](World& w) { EXPECT_EQ(Peer(w), nullptr); }},
        {"InfoReplyLoveNone",
         Nothing,
         [](World&) { return BuildInfoReply(4, "hanako", 0, false, "hana"); },
         kPeer,
         None,
         {"<状態> NAME=hanako(hana), IP=192.168.1.30, LOVE=NON, BREAK=OFF, ROOM=4, VER=SAME"},
         [](World& w) { EXPECT_EQ(Peer(w), nullptr); }},
        {"InfoReplyLoveYouAwayOldVersion",
         [](World& w) { SetSetting(w.app, &CSettings::refreshRoster, 1); },
         [](World&) {
             // LOVE is read from the address in the reply: the receiver's own host address gives
             // YOU, zero gives NON, as in the case before, and another address gives OTHER, as in
             // the next.
             return WithVersion(BuildInfoReply(0, "hanako", inet_addr(kOwnHost), true, "hana"),
                                12000);
         },
         kPeer,
         None,
         {"<状態> NAME=hanako(hana), IP=192.168.1.30, LOVE=YOU, BREAK=ON, ROOM=0, VER=OLD"},
         [](World& w) { EXPECT_NE(Peer(w), nullptr); }},
        {"InfoReplyLoveOtherNewVersion",
         Nothing,
         [](World&) {
             // Here the address is neither zero nor the own host's, which gives OTHER.
             Datagram d = BuildInfoReply(9, "hanako", inet_addr("10.1.1.1"), false, "hana");
             d[32] = 7; // any away value other than 0 reads as ON
             return WithVersion(d, 13000);
         },
         kPeer,
         None,
         {"<状態> NAME=hanako(hana), IP=192.168.1.30, LOVE=OTHER, BREAK=ON, ROOM=9, VER=NEW"},
         Nothing},
        {"RosterQueryIsAnswered",
         [](World& w) {
             Join(w.net, "a", "10.0.0.1", 5000, 0);
             Join(w.net, "b", "10.0.0.2", 5001, 4);
         },
         [](World&) { return Control(CMD_ROSTER_QUERY, 0); },
         kPeer,
         [](World&) {
             // The reply lists the own host first and then the members by address, in the order
             // they joined. Their ports, 5000 and 5001, are not part of it.
             return std::vector<Send>{{BuildRosterReply(
                 0, "taro", inet_addr(kOwnHost), {inet_addr("10.0.0.1"), inet_addr("10.0.0.2")})}};
         },
         {},
         [](World& w) { EXPECT_EQ(Peer(w), nullptr); }},
        {"RosterReplyWhileSearching",
         [](World& w) {
             // A fuzzy search that has sent two probes.
             w.app.GoOffline();
             SetSetting(w.app, &CSettings::reach, 1);
             SetSetting(w.app, &CSettings::syncChoice, 1);
             SetSetting(w.app, &CSettings::fuzzySync, 1);
             SetSetting(w.app, &CSettings::syncAddress, std::string("10.1.2.3"));
             ASSERT_TRUE(w.app.GoOnline());
             // Each firing of the timer sends one probe, and the success rate in the expected line
             // belongs to a search that has sent two.
             ASSERT_TRUE(w.scheduler.Fire(kSyncTimer));
             ASSERT_TRUE(w.scheduler.Fire(kSyncTimer));
             Join(w.net, "a", "10.0.0.1", 7000, 0);
         },
         [](World&) {
             return BuildRosterReply(0, "hanako", inet_addr(kPeer),
                                     {inet_addr("10.0.0.1"), inet_addr("10.0.0.2")});
         },
         kPeer,
         [](World& w) {
             const Datagram join = BuildControl(CMD_JOIN, 0, 0, "taro");
             return std::vector<Send>{{join, kPeer, w.app.SendPort()},
                                      {join, "10.0.0.2", w.app.SendPort()}};
         },
         {"<支配人> 192.168.1.30とのシンクロに成功しました [シンクロ確率 : 99.606(%)]"},
         [](World& w) { EXPECT_EQ(w.app.SyncSearchRunning(), false); }},
        {"RosterReplyWithoutSearchOnlyJoins",
         [](World& w) { w.app.UsePorts(30000, w.app.ReceivePort()); },
         [](World&) { return BuildRosterReply(0, "hanako", inet_addr(kPeer), {}); },
         kPeer,
         [](World&) {
             // No search is running, so no success line is shown, but the sender still gets a
             // join. It goes to port 30000, the configured send port, and not to 29969, the source
             // of the reply.
             return std::vector<Send>{{BuildControl(CMD_JOIN, 0, 0, "taro"), kPeer, 30000}};
         },
         {},
         [](World& w) { EXPECT_EQ(w.app.SyncSearchRunning(), false); }},
        {"HandoverFromOwnHostWithAddress",
         [](World& w) {
             HideIntoTray(w);
             w.app.UsePorts(30000, w.app.ReceivePort());
         },
         [](World&) { return BuildHandover("10.0.0.5"); },
         kOwnHost,
         [](World&) {
             // The answer goes to the address carried in the handover, not to its sender. It is a
             // roster reply, and a program that receives one answers with a join, as the cases
             // above show, so the host named there comes to join this one.
             return std::vector<Send>{
                 {BuildRosterReply(0, "taro", inet_addr(kOwnHost), {}), "10.0.0.5", 30000}};
         },
         {},
         [](World& w) {
             EXPECT_EQ(w.app.HiddenInTray(), 0);
             // The user started the program again: the window takes the keyboard.
             EXPECT_EQ(w.window.restores, std::vector<RestoreCause>{RestoreCause::User});
             // One call is enough: the icon is changed in place, back to the normal picture and
             // the plain title.
             ASSERT_EQ(w.window.tray.calls.size(), 1u);
             EXPECT_EQ(w.window.tray.calls[0].op, TrayOp::Modify);
             EXPECT_EQ(w.window.tray.calls[0].picture, TrayPicture::Normal);
             EXPECT_EQ(w.window.tray.calls[0].tip, w.app.ProgramTitle());
         }},
        {"HandoverFromOwnHostWithoutAddressOnlyRestores",
         HideIntoTray,
         [](World&) { return BuildHandover(""); },
         kOwnHost,
         None,
         {},
         [](World& w) {
             // An empty address means there is nobody to contact; the window is brought back all
             // the same.
             EXPECT_EQ(w.app.HiddenInTray(), 0);
             EXPECT_EQ(w.window.restores, std::vector<RestoreCause>{RestoreCause::User});
         }},
        {"HandoverFromOtherHostIsIgnored",
         HideIntoTray,
         [](World&) { return BuildHandover("10.0.0.5"); },
         kPeer,
         None,
         {},
         [](World& w) {
             // A handover is obeyed from the own host alone. From elsewhere the window stays
             // hidden, no icon changes, and nothing goes out to the address it names.
             EXPECT_EQ(w.app.HiddenInTray(), 1);
             EXPECT_TRUE(w.window.restores.empty());
             EXPECT_TRUE(w.window.tray.calls.empty());
         }},
        {"ForeignMagicGetsLegacyNoticeOnly",
         Nothing,
         [](World&) { return WithField(Control(CMD_JOIN, 0), 0, 0x2F1B); },
         kPeer,
         [](World&) { return std::vector<Send>{{BuildLegacyNotice()}}; },
         {},
         [](World& w) {
             // Apart from its first two bytes this is a proper join, yet nothing behind the magic
             // is acted on: no member, no line, no join reply.
             EXPECT_EQ(Peer(w), nullptr);
             EXPECT_TRUE(w.window.memberEvents.empty());
         }},
        {"UnknownCommandIsIgnored",
         Nothing,
         [](World&) { return Control(65, 0); },
         kPeer,
         None,
         {},
         [](World& w) {
             // A command that is not known leaves no trace, not even its sender in the roster, and
             // gets no answer although its magic is right.
             EXPECT_EQ(Peer(w), nullptr);
             EXPECT_TRUE(w.window.memberEvents.empty());
         }},
    };
    return cases;
}

class DispatchTable : public AppFixture, public ::testing::WithParamInterface<Case> {
protected:
    // Binds to members of the fixture's base class, which are constructed before this one.
    World world{app, window, net, sound, store, scheduler};
};

TEST_P(DispatchTable, SendsAndLines) {
    const Case& c = GetParam();
    GoOnline();
    // Arranging goes through the same application and leaves sent datagrams, lines and window
    // events of its own. They are wiped before the delivery, so everything found afterwards comes
    // from the one datagram.
    c.arrange(world);
    ForgetArrangement();
    Deliver(c.datagram(world), c.from, kPeerPort);

    const std::vector<Send> expected = c.sends(world);
    // Fatal, as the loop below reads both lists by the same index.
    ASSERT_EQ(net.sent.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        // An answer goes to a single address, never to the whole group.
        EXPECT_FALSE(net.sent[i].toGroup);
        EXPECT_EQ(net.sent[i].address, expected[i].address);
        EXPECT_EQ(net.sent[i].port, expected[i].port);
        // Compared as hex text, so that a difference can be read off at its offset.
        EXPECT_EQ(Hex(net.sent[i].bytes), Hex(expected[i].bytes));
    }
    EXPECT_EQ(Lines(), c.lines);
    EXPECT_EQ(window.refreshes, 0) << "a datagram never rebuilds the member list";
    c.check(world);
}

INSTANTIATE_TEST_SUITE_P(Datagrams, DispatchTable, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<Case>& param) {
                             // The name becomes part of the test's own name, so it must be unique
                             // in the table and made of letters, digits and underscores.
                             return param.param.name;
                         });

class Dispatch : public AppFixture {
protected:
    void SetUp() override {
        // The base has to set up its objects before GoOnline() can use them.
        AppFixture::SetUp();
        GoOnline();
    }
};

TEST_F(Dispatch, RepliesHaveTheLengthsOfTheirCommands) {
    // A zero magic is foreign, so the first answer is the notice of 103 bytes; the second is the
    // information reply of 118.
    Deliver(WithField(Control(CMD_JOIN, 0), 0, 0x0000));
    Deliver(Control(CMD_INFO_QUERY, 0));
    ASSERT_EQ(net.sent.size(), 2u);
    EXPECT_EQ(net.sent[0].bytes.size(), 103u);
    EXPECT_EQ(net.sent[1].bytes.size(), 118u);
    // Login name at offset 36, zero-filled to the end.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&net.sent[1].bytes[36])), "taro");
}

TEST_F(Dispatch, TimeStampedMessageHasTheStampShape) {
    SetSetting(app, &CSettings::timeStamps, 1);
    Deliver(Message(0, 0, "こんにちは", "たろう"));
    Deliver(Message(0, 1, "x"));
    ASSERT_EQ(Lines().size(), 2u);
    // This pattern also keeps the time within 00:00:00 and 23:59:59, while the one below checks
    // just the digits and the square brackets of a message to one person.
    EXPECT_TRUE(std::regex_match(
        Lines()[0], std::regex(R"(([01]\d|2[0-3]):[0-5]\d:[0-5]\d \(たろう\) こんにちは)")))
        << Lines()[0];
    EXPECT_TRUE(std::regex_match(Lines()[1], std::regex(R"(\d\d:\d\d:\d\d \[hanako\] x)")))
        << Lines()[1];
}

// Names and texts from the network must be shown letter for letter. Used as a printf format, "%s"
// would read an argument that is not there and "%n" would write to memory.
TEST_F(Dispatch, NetworkTextIsNeverAFormat) {
    Deliver(Control(CMD_JOIN, 0, 0, "%s%n%x"));
    // The doubled percent sign is telling too: one pass through a format would leave a single one.
    Deliver(Message(0, 0, "%s%n%d%%", "%n"));
    Deliver(Control(CMD_LOVE_CALL, 0, 0, "%s%n"));
    EXPECT_EQ(Lines(), (std::vector<std::string>{
                           "<支配人> %s%n%xさんが参加登録しました",
                           "(%n) %s%n%d%%",
                           "<支配人> %s%nさんが、あなたに対してラブコール状態になりました",
                       }));
}

TEST_F(Dispatch, NicknameOfSixteenBytesIsReadAsFifteen) {
    Datagram d = Message(0, 0, "hi");
    // Fills the name field from offset 12 to 27 completely, leaving no NUL in it. The sixteenth
    // byte is where the terminator belongs, so it does not count as part of the name.
    for (std::size_t i = 12; i < 28; ++i)
        d[i] = 'n';
    Deliver(d);
    EXPECT_EQ(Lines(), std::vector<std::string>{"(nnnnnnnnnnnnnnn) hi"});
}

TEST_F(Dispatch, JoinsAndRosterQueriesRecordProvenAddresses) {
    // Starts from an empty list of full size, so the slots read below exist whatever is recorded.
    store.WriteProfileBinary(kSectionCom, "COMPERFLIST", std::vector<std::uint8_t>(1001, 0));
    Deliver(Control(CMD_JOIN, 0, 0, "a"), "10.0.0.1");
    Deliver(Control(CMD_JOIN_REPLY, 0, 0, "b"), "10.0.0.2");
    Deliver(Control(CMD_ROSTER_QUERY, 0, 0, "c"), "10.0.0.3");
    Deliver(Control(CMD_PROFILE, 0, 0, "d"), "10.0.0.4"); // not a proof of reachability
    Deliver(BuildRosterReply(0, "e", inet_addr("10.0.0.5"), {}), "10.0.0.5"); // no search
    const auto list = store.GetProfileBinary(kSectionCom, "COMPERFLIST");
    ASSERT_TRUE(list);
    ASSERT_EQ(list->size(), 1001u);
    // The newest comes first: three senders proved themselves in the order .1, .2, .3 and are
    // stored the other way round.
    const char* expected[] = {"10.0.0.3", "10.0.0.2", "10.0.0.1"};
    for (std::size_t i = 0; i < 3; ++i) {
        std::uint32_t address;
        // A slot is 20 bytes, the address in its first four and the name behind it. It is copied
        // out because the byte buffer promises no alignment for a 32-bit read.
        std::memcpy(&address, list->data() + 20 * i, 4);
        EXPECT_EQ(address, inet_addr(expected[i])) << i;
    }
    EXPECT_EQ(list->at(60), 0); // slot 3 is empty
    EXPECT_STREQ(reinterpret_cast<const char*>(list->data() + 4), "c");
}

// One host claiming one source port after another, then a flood of hosts:
// beyond what any real segment has, their joins are dropped unanswered and
// counted, while known members and other hosts go on as before.
TEST_F(Dispatch, JoinsBeyondTheRostersBoundsAreRefusedUnansweredAndCounted) {
    // Ports 40000 to 40032 make 33 joins from one address. The bound is 32 members, so the last is
    // the one refused.
    for (std::uint16_t port = 40000; port < 40033; ++port)
        Deliver(Control(CMD_JOIN, 0, 0, "m"), "10.0.0.1", port);
    EXPECT_EQ(app.Roster().GetCount(), 32u);
    EXPECT_EQ(app.Roster().Find(inet_addr("10.0.0.1"), 40032), nullptr);
    EXPECT_EQ(net.sent.size(), 32u) << "the 33rd join is not answered";
    EXPECT_EQ(Lines().size(), 32u);
    EXPECT_EQ(app.Traffic().RefusedForAddress(), 1u);

    // A member of that host is still heard, and another host still joins.
    Deliver(Control(CMD_PROFILE, 0, 0, "renamed"), "10.0.0.1", 40000);
    // The bound applies to new members: a profile from port 40000 still changes the name of the
    // one already there.
    EXPECT_EQ(app.Roster().Find(inet_addr("10.0.0.1"), 40000)->Name(), "renamed");
    Deliver(Control(CMD_JOIN, 0, 0, "n"), "10.0.0.2", 40000);
    EXPECT_NE(app.Roster().Find(inet_addr("10.0.0.2"), 40000), nullptr);

    // Members of another room, so that no line is printed for them.
    net.Clear();
    char address[32];
    for (int i = 0; app.Roster().GetCount() < 20000; ++i) {
        std::snprintf(address, sizeof address, "10.1.%d.%d", i / 250, 1 + i % 250);
        Deliver(Control(CMD_JOIN, 5, 0, "m"), address);
    }
    // Taken just before the latecomer, so that the comparison below shows that neither its join
    // nor its message was answered.
    const std::size_t answered = net.sent.size();
    Deliver(Control(CMD_JOIN, 5, 0, "late"), "10.2.0.1");
    // With the refresh on, the message too would add its sender. It is therefore refused a second
    // time, which makes the count of two below, while its text is shown as usual.
    Set(&CSettings::refreshRoster, 1);
    Deliver(Message(0, 0, "still shown", "late"), "10.2.0.1");
    EXPECT_EQ(net.sent.size(), answered);
    EXPECT_EQ(app.Roster().GetCount(), 20000u);
    EXPECT_FALSE(app.Roster().HasAddress(inet_addr("10.2.0.1")));
    EXPECT_EQ(Lines().back(), "(late) still shown");
    EXPECT_EQ(app.Traffic().RefusedForFullRoster(), 2u);

    const std::vector<std::string> report = app.DiagnosticReport();
    EXPECT_NE(std::find(report.begin(), report.end(),
                        S("断った参加: 1アドレス32ポート超 1, 20000人超 2")),
              report.end());
}

// Every command cut at every length below a full control datagram: each
// buffer is exactly as long as the datagram, so a read past its end shows
// under the address sanitizer or valgrind.
TEST_F(Dispatch, ShortDatagramsAreReadOnlyWithinTheirLength) {
    const std::uint16_t commands[] = {CMD_JOIN,         CMD_JOIN_REPLY,   CMD_LEAVE,
                                      CMD_PROFILE,      CMD_ROOM_MOVE,    CMD_LOVE_CALL,
                                      CMD_MESSAGE,      CMD_INFO_QUERY,   CMD_INFO_REPLY,
                                      CMD_ROSTER_QUERY, CMD_ROSTER_REPLY, CMD_HANDOVER};
    for (std::uint16_t command : commands) {
        // The empty name is overwritten below: sixteen letters fill its field, and two more bytes
        // replace what follows it, so nothing in front of the cut ends the text early.
        Datagram full = BuildControl(command, 0, 1, "");
        for (std::size_t i = 12; i < 28; ++i)
            full[i] = 'n'; // no NUL in the name field either
        full[28] = 'x';
        full[29] = 'y';
        for (std::size_t length = 0; length < full.size(); ++length) {
            SCOPED_TRACE(testing::Message() << command << " cut at " << length);
            // The sender alternates with the length: even lengths come from the own host and odd
            // ones from the peer, so a handover is tried from both the host it is obeyed from and
            // one it is not.
            Deliver(Datagram(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(length)),
                    length % 2 ? kPeer : kOwnHost);
        }
    }
    MemberRecord member;
    // Ends when GetCopy() finds no member at i. Whatever members the cut datagrams left behind,
    // their names must have kept to 15 bytes.
    for (std::size_t i = 0; app.Roster().GetCopy(i, member); ++i)
        EXPECT_LE(member.Name().size(), 15u);
}

// Header bytes a datagram does not carry read as zero: a message cut
// inside its header shows the part of the name it carries, and nothing
// beyond the received bytes.
TEST_F(Dispatch, MessageCutShortShowsOnlyWhatArrived) {
    Datagram full = Message(0, 1, "");
    for (std::size_t i = 12; i < 28; ++i)
        full[i] = 'n';
    full[28] = 'x';
    full[29] = 'y';
    // Starts at five bytes because the low byte of the command sits at offset 4. MESSAGE is 64, so
    // with that byte present and the high byte read as zero the datagram is already a message.
    for (std::size_t length = 5; length < full.size(); ++length) {
        SCOPED_TRACE(length);
        // Each length is judged by its own line, so the line of the previous round goes first.
        window.display.appended.clear();
        Deliver(Datagram(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(length)));
        // The name starts at offset 12: 20 bytes carry eight of its letters, and 28 carry the
        // whole field, of which 15 count.
        const std::size_t nameBytes = length <= 12 ? 0 : std::min<std::size_t>(length - 12, 15);
        // The argument's low byte is at offset 8. Eight bytes leave it out, so it reads as zero
        // and gives round brackets; nine bring in the 1 and give square ones.
        const bool oneTo = length > 8; // the arg field's low byte arrived
        const std::string name(nameBytes, 'n');
        // The whole datagram is 30 bytes, so 29 is the longest cut: it carries "x" as its text,
        // while every shorter one has no text at all.
        const std::string expected =
            (oneTo ? "[" + name + "]" : "(" + name + ")") + " " + (length == 29 ? "x" : "");
        EXPECT_EQ(Lines(), std::vector<std::string>{expected});
    }
}

// The count in a roster reply is the sender's claim. What decides is how many complete addresses
// of four bytes the datagram really holds, so neither a stray rest nor a huge count leads to
// further joins.
TEST_F(Dispatch, LyingRosterCountJoinsOnlyCompleteAddresses) {
    Datagram d = BuildRosterReply(0, "hanako", inet_addr("10.0.0.1"), {inet_addr("10.0.0.2")});
    d[28] = 0xFF;               // count 255
    d.resize(d.size() - 2 + 3); // the two spare bytes go, three bytes of a third address come
    Deliver(d);
    ASSERT_EQ(net.sent.size(), 2u);
    // The joins go to the addresses written in the reply, its first being the sender's own claim,
    // and not to where the datagram came from.
    EXPECT_EQ(net.sent[0].address, "10.0.0.1");
    EXPECT_EQ(net.sent[1].address, "10.0.0.2");

    net.Clear();
    Datagram huge = BuildRosterReply(0, "hanako", inet_addr("10.0.0.3"), {});
    // With this count, four bytes an entry no longer fits into 32 bits, so it also catches a
    // length check whose product wraps round.
    huge[28] = huge[29] = huge[30] = huge[31] = 0xFF; // count 2^32 - 1
    Deliver(huge);
    ASSERT_EQ(net.sent.size(), 1u);
    EXPECT_EQ(net.sent[0].address, "10.0.0.3");
}

TEST_F(Dispatch, InfoReplyWithoutNulReadsLoginToDatagramEnd) {
    Datagram d = BuildInfoReply(0, "hanako", 0, false, "");
    // Forty bytes leave just four for the login name at offset 36, and the letters below fill them
    // all, with no NUL behind.
    d.resize(40);
    d[36] = 'a';
    d[37] = 'b';
    d[38] = 'c';
    d[39] = 'd';
    Deliver(d);
    EXPECT_EQ(Lines(), std::vector<std::string>{"<状態> NAME=hanako(abcd), IP=192.168.1.30, "
                                                "LOVE=NON, BREAK=OFF, ROOM=0, VER=SAME"});
}

TEST_F(Dispatch, SystemNoticesHideWithNoSystemMessagesButOtherLinesStay) {
    SetSetting(app, &CSettings::hideSystemLines, 1);
    Deliver(Control(CMD_JOIN, 0));
    Deliver(Control(CMD_ROOM_MOVE, 0, 3));
    Deliver(Control(CMD_ROOM_MOVE, 3, 0));
    Deliver(Control(CMD_LEAVE, 0));
    Deliver(Control(CMD_LOVE_CALL, 0, 0));
    Deliver(BuildInfoReply(0, "hanako", 0, false, "h"));
    // Six datagrams arrive. The lines for joining, entering, leaving the room and leaving the
    // program are hidden; the love call and the status line remain.
    EXPECT_EQ(Lines().size(), 2u);
}

} // namespace

namespace {

// What the diagnostics report says of the answers their pace withheld.
class Paced : public Dispatch {
protected:
    // Looks for the whole line, so the kinds given as zero are checked as well. The counts are
    // totals since the application started, not those of one step.
    void ExpectWithheld(int info, int away, int roster, int version, int notice) {
        const std::string line = "控えた応答: 状態 " + std::to_string(info) + ", 離席 " +
                                 std::to_string(away) + ", メンバー一覧 " + std::to_string(roster) +
                                 ", バージョン通知 " + std::to_string(version) +
                                 ", 他プロトコルへの通知 " + std::to_string(notice);
        const std::vector<std::string> report = app.DiagnosticReport();
        EXPECT_TRUE(std::find(report.begin(), report.end(), S(line.c_str())) != report.end())
            << line;
    }

    // msLater is how far the clock moves before this datagram, counted from the step in front of
    // it; an empty answers list means that nothing may be sent.
    struct Step {
        std::string label;
        Datagram datagram;
        const char* from;
        std::uint16_t port;
        int msLater;
        std::vector<std::uint16_t> answers; // the commands sent, in order
    };

    // Each datagram in turn, with the commands it was answered with, all
    // of them to its sender.
    void Run(const std::vector<Step>& steps) {
        for (const Step& s : steps) {
            SCOPED_TRACE(s.label);
            // The clock moves before the delivery, so the step's own waiting time already counts
            // towards what its sender may be sent.
            now += std::chrono::milliseconds(s.msLater);
            net.Clear();
            Deliver(s.datagram, s.from, s.port);
            std::vector<std::uint16_t> answers;
            for (const SentDatagram& d : net.sent) {
                EXPECT_EQ(d.address, s.from);
                EXPECT_EQ(d.port, s.port);
                // Reads the command back from offsets 4 and 5, low byte first, so a step can name
                // its answers without spelling out their bytes.
                answers.push_back(static_cast<std::uint16_t>(d.bytes[4] | d.bytes[5] << 8));
            }
            EXPECT_EQ(answers, s.answers);
        }
    }
};

// A datagram without the magic is answered with the notice, but never the
// notice itself, and any one source at most once in a while: two instances
// (or a spoofed source) could otherwise keep a loop going for ever.
TEST_F(Paced, TheNoticeIsNeverAnsweredAndGoesToASourceOnceInAWhile) {
    const Datagram foreign = WithField(Control(CMD_JOIN, 0), 0, 0x2F1B);
    struct Notice {
        Datagram datagram;
        const char* from;
        std::uint16_t port;
        int secondsLater;
        std::size_t noticesSent;
    };
    // The times add up from step to step: kPeer gets its notice at 0 s, is refused twice at 1 s,
    // and gets the next at 6 s. The last step waits ten seconds more and uses a new address, so
    // its silence cannot come from the pace.
    const Notice steps[] = {
        {BuildLegacyNotice(), kPeer, kPeerPort, 0, 0}, // the notice itself
        {foreign, kPeer, kPeerPort, 0, 1},
        {foreign, kPeer, kPeerPort, 1, 0}, // the same source again soon
        {foreign, kPeer, 4000, 0, 0},      // another port of the same host is no other source
        {foreign, "10.0.0.8", kPeerPort, 0, 1},
        {foreign, kPeer, kPeerPort, 5, 1}, // the interval has passed
        {BuildLegacyNotice(), "10.0.0.9", kPeerPort, 10, 0},
    };
    for (const Notice& s : steps) {
        SCOPED_TRACE(std::string(s.from) + ":" + std::to_string(s.port));
        now += std::chrono::seconds(s.secondsLater);
        net.Clear();
        Deliver(s.datagram, s.from, s.port);
        // Fatal, because the comparison below reads the first datagram sent.
        ASSERT_EQ(net.sent.size(), s.noticesSent);
        if (s.noticesSent != 0) {
            EXPECT_EQ(Hex(net.sent[0].bytes), Hex(BuildLegacyNotice()));
        }
    }
    // The notice itself is never answered: not withheld either.
    ExpectWithheld(0, 0, 0, 0, 2);
}

// The answers larger than their questions go to any one host a few times a
// second: a burst of four, then one every 250 ms, the roster reply and the
// version notice from one share. Whatever else the datagram asks is still
// done: an old join is still answered with the join reply, a query still
// puts its sender into the roster.
TEST_F(Paced, LargerAnswersGoToAHostAFewTimesASecond) {
    SetSetting(app, &CSettings::refreshRoster, 1);
    const Datagram query = Control(CMD_ROSTER_QUERY, 0);
    const Datagram oldJoin = WithVersion(Control(CMD_JOIN, 0), 12888);
    // Three messages make one version notice and cost one answer, not three, of the host's share.
    // In the run below two roster replies, the notice for the old join and the one for the old
    // join reply thus use up the burst of four.
    const std::vector<std::uint16_t> notice = {CMD_MESSAGE, CMD_MESSAGE, CMD_MESSAGE};
    const std::vector<std::uint16_t> noticeAndReply = {CMD_MESSAGE, CMD_MESSAGE, CMD_MESSAGE,
                                                       CMD_JOIN_REPLY};
    Run({
        {"roster query", query, kPeer, kPeerPort, 0, {CMD_ROSTER_REPLY}},
        {"again", query, kPeer, kPeerPort, 0, {CMD_ROSTER_REPLY}},
        {"old join: notice and reply", oldJoin, kPeer, 4000, 0, noticeAndReply},
        {"old join reply: notice", WithVersion(Control(CMD_JOIN_REPLY, 0), 1), kPeer, 4000, 0,
         notice},
        {"the burst is spent", query, kPeer, kPeerPort, 0, {}},
        {"another port of the host", query, kPeer, 5000, 0, {}},
        {"old join: the reply alone", oldJoin, kPeer, kPeerPort, 0, {CMD_JOIN_REPLY}},
        {"another host", query, "10.0.0.8", kPeerPort, 0, {CMD_ROSTER_REPLY}},
        {"250 ms on: one more", oldJoin, kPeer, kPeerPort, 250, noticeAndReply},
        {"and no second", query, kPeer, kPeerPort, 0, {}},
        {"a second on: a burst again", query, kPeer, kPeerPort, 1000, {CMD_ROSTER_REPLY}},
        {"", query, kPeer, kPeerPort, 0, {CMD_ROSTER_REPLY}},
        {"", query, kPeer, kPeerPort, 0, {CMD_ROSTER_REPLY}},
        {"", query, kPeer, kPeerPort, 0, {CMD_ROSTER_REPLY}},
        {"spent", query, kPeer, kPeerPort, 0, {}},
    });
    // The query that got no reply still made its sender a member.
    EXPECT_NE(app.Roster().Find(inet_addr(kPeer), 5000), nullptr);
    // Four roster queries went without a reply: the one after the burst, the one from port 5000,
    // the one right after the 250 ms step and the last. The version notice was held back once,
    // when the old join got its reply alone.
    ExpectWithheld(0, 0, 4, 1, 0);
}

// The information reply and the away reply, from one share, go to any one
// host at a pace that people asking and talking never reach: eight at once
// (eight instances of one host asking together are all answered), then one
// every 250 ms. The line itself is shown, answered or not.
TEST_F(Paced, StatusAndAwayRepliesGoToAHostAtAPaceNoPersonReaches) {
    // With the refresh on, a query makes its sender a member, which is how the unanswered one from
    // port 40007 can be looked up at the end.
    SetSetting(app, &CSettings::refreshRoster, 1);
    Quietly([&] { app.SetAway(true); });
    const Datagram query = Control(CMD_INFO_QUERY, 0);
    const Datagram line = Message(0, 1, "hi");
    const std::vector<std::uint16_t> reply = {CMD_INFO_REPLY};
    const std::vector<std::uint16_t> away = {CMD_MESSAGE};
    std::vector<Step> steps;
    // Seven queries from ports 40000 to 40006 and the line that follows them make eight answers.
    // That spends the burst, and shows that ports and kinds of answer draw on the same share.
    for (std::uint16_t i = 0; i < 7; ++i)
        steps.push_back({"instance " + std::to_string(i) + " of one host asks", query, kPeer,
                         static_cast<std::uint16_t>(40000 + i), 0, reply});
    steps.insert(steps.end(), {
                                  {"a line to the away user", line, kPeer, kPeerPort, 0, away},
                                  {"the burst is spent", query, kPeer, 40007, 0, {}},
                                  {"so is the away reply", line, kPeer, kPeerPort, 0, {}},
                                  {"another host", query, "10.0.0.8", kPeerPort, 0, reply},
                                  {"250 ms on: one more", line, kPeer, kPeerPort, 250, away},
                                  {"and no second", query, kPeer, kPeerPort, 0, {}},
                                  {"2 s on: whole again", query, kPeer, kPeerPort, 2000, reply},
                              });
    // Two seconds at one answer every 250 ms give back all eight. The step before took the first
    // of them and these take the other seven, so the line after them gets no away reply.
    for (int i = 0; i < 7; ++i)
        steps.push_back({"", query, kPeer, kPeerPort, 0, reply});
    steps.push_back({"spent", line, kPeer, kPeerPort, 0, {}});
    Run(steps);
    // The query that got no reply still made its sender a member; every
    // line was shown.
    EXPECT_NE(app.Roster().Find(inet_addr(kPeer), 40007), nullptr);
    // Four of the steps deliver the line: two of them got the away reply and two did not, but each
    // was shown.
    EXPECT_EQ(Lines(), std::vector<std::string>(4, "[hanako] hi"));
    // Two queries and two away replies were held back, each counted under its own kind although
    // they share one pace.
    ExpectWithheld(2, 2, 0, 0, 0);
}

} // namespace
