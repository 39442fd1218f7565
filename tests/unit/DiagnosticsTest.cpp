// The diagnostics: what each received datagram does to the counters, the
// members' last-heard stamps, and the report's lines.
#include "AppFixture.h"
#include "core/DiagnosticReport.h"

#include <algorithm>
#include <array>

namespace {

using namespace std::chrono_literals;

// Every counter at once, so that a case also shows what must not move.
struct Snapshot {
    // The braces zero the arrays as the initialisers zero the single counts, so a fresh Snapshot
    // stands for "nothing moved" and a case sets just the counts it expects to change.
    std::array<std::uint64_t, CTrafficCounters::kRows> received{}, sent{};
    std::uint64_t foreign = 0, answered = 0, notices = 0, shortOnes = 0, failures = 0;
    std::array<std::uint64_t, kWithheldAnswerKinds> withheld{};

    // Copies the numbers out, so a snapshot taken before a delivery keeps its values while the
    // live counters move on.
    static Snapshot Of(const CTrafficCounters& t) {
        Snapshot s;
        for (std::size_t row = 0; row < CTrafficCounters::kRows; ++row) {
            s.received[row] = t.Received(row);
            s.sent[row] = t.Sent(row);
        }
        s.foreign = t.Foreign();
        s.answered = t.NoticesAnswered();
        s.notices = t.NoticesSent();
        s.shortOnes = t.Short();
        s.failures = t.SendFailures();
        // The cast relies on the WithheldAnswer values running from 0 to kWithheldAnswerKinds - 1
        // without gaps.
        for (std::size_t kind = 0; kind < kWithheldAnswerKinds; ++kind)
            s.withheld[kind] = t.Withheld(static_cast<WithheldAnswer>(kind));
        return s;
    }
    // Compares member by member, so a field added to the struct is compared without further work;
    // it must still be read in Of() and added up in DatagramsInCountersOut.
    bool operator==(const Snapshot&) const = default;
};

// The arrays are indexed by table row, not by command number: ROSTER_REPLY, for one, is command
// 257. Counts therefore go through the counters' own mapping.
std::size_t RowOf(std::uint16_t command) {
    return CTrafficCounters::Row(command);
}

// Takes the characters without a terminating NUL: "hello there" gives 11 bytes.
std::vector<std::uint8_t> Bytes(std::string_view text) {
    return {text.begin(), text.end()};
}

class DiagnosticsTest : public AppFixture {};

// The cases run in order against one application, whose counters keep adding up. Each is therefore
// judged by what it adds to the snapshot taken just before it, not by absolute values.
TEST_F(DiagnosticsTest, DatagramsInCountersOut) {
    GoOnline();
    const auto sendsJoin = [] {
        Snapshot s;
        s.sent[RowOf(CMD_JOIN)] = 1;
        return s;
    };
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        const char* from;
        bool sendFails;
        // Counts expected from this datagram alone.
        std::function<void(Snapshot&)> expect;
    };
    std::vector<std::uint8_t> shortJoin = BuildControl(CMD_JOIN, 0, 0, "kurz");
    // Twenty bytes leave eight of the name field, which starts at offset 12: enough for "kurz" and
    // its NUL, so the sender is still a complete join.
    shortJoin.resize(20);
    std::vector<std::uint8_t> unknown = BuildControl(CMD_JOIN, 0, 0, "x");
    // Offset 4 is the low byte of the command. JOIN is 16, so the high byte is already zero and
    // the field now reads 9.
    unknown[4] = 9; // a command nobody speaks
    const Case cases[] = {
        {"join: answered with the join reply", BuildControl(CMD_JOIN, 0, 0, "hana"), "192.168.1.30",
         false,
         [](Snapshot& s) {
             s.received[RowOf(CMD_JOIN)] = 1;
             s.sent[RowOf(CMD_JOIN_REPLY)] = 1;
         }},
        {"message: nothing goes out", BuildMessage(0, 0, "hana", "hi"), "192.168.1.30", false,
         [](Snapshot& s) { s.received[RowOf(CMD_MESSAGE)] = 1; }},
        {"info query: answered", BuildControl(CMD_INFO_QUERY, 0, 0, "hana"), "192.168.1.30", false,
         [](Snapshot& s) {
             s.received[RowOf(CMD_INFO_QUERY)] = 1;
             s.sent[RowOf(CMD_INFO_REPLY)] = 1;
         }},
        {"foreign: the notice answers", Bytes("hello there"), "192.168.1.40", false,
         [](Snapshot& s) {
             s.foreign = 1;
             s.answered = 1;
             s.notices = 1;
         }},
        {"foreign again within the interval: the notice withheld", Bytes("hello again"),
         "192.168.1.40", false,
         [](Snapshot& s) {
             // Neither the answered nor the sent count moves here; the withheld kind alone records
             // that an answer was due.
             s.foreign = 1;
             s.withheld[static_cast<std::size_t>(WithheldAnswer::ForeignNotice)] = 1;
         }},
        {"the notice itself: never answered", BuildLegacyNotice(), "192.168.1.41", false,
         [](Snapshot& s) { s.foreign = 1; }},
        {"shorter than the header: counted, still acted on", shortJoin, "192.168.1.42", false,
         [](Snapshot& s) {
             s.received[RowOf(CMD_JOIN)] = 1;
             s.shortOnes = 1;
             s.sent[RowOf(CMD_JOIN_REPLY)] = 1;
         }},
        {"unknown command: the other row", unknown, "192.168.1.43", false,
         [](Snapshot& s) { s.received[CTrafficCounters::kOtherRow] = 1; }},
        {"a reply that cannot go out: a failure, not a send", BuildControl(CMD_JOIN, 0, 0, "mei"),
         "192.168.1.44", true,
         [](Snapshot& s) {
             // The join still counts as received, but the row of the join reply stays put: a send
             // is counted there once it has gone out.
             s.received[RowOf(CMD_JOIN)] = 1;
             s.failures = 1;
         }},
    };
    // Going online sent the own join to the group.
    EXPECT_EQ(Snapshot::Of(app.Traffic()), sendsJoin());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Snapshot before = Snapshot::Of(app.Traffic());
        // Sending fails for this one delivery and is switched back right after it, so a failing
        // case cannot spoil the next.
        net.sendFails = c.sendFails;
        Deliver(c.bytes, c.from);
        net.sendFails = false;
        Snapshot expected = before;
        Snapshot delta;
        // The case writes its counts into an empty delta, which is then added to the earlier
        // values. A counter that the case does not name must come out unchanged, or the comparison
        // below fails.
        c.expect(delta);
        for (std::size_t row = 0; row < CTrafficCounters::kRows; ++row) {
            expected.received[row] += delta.received[row];
            expected.sent[row] += delta.sent[row];
        }
        expected.foreign += delta.foreign;
        expected.answered += delta.answered;
        expected.notices += delta.notices;
        expected.shortOnes += delta.shortOnes;
        expected.failures += delta.failures;
        for (std::size_t kind = 0; kind < kWithheldAnswerKinds; ++kind)
            expected.withheld[kind] += delta.withheld[kind];
        EXPECT_EQ(Snapshot::Of(app.Traffic()), expected);
    }
}

TEST_F(DiagnosticsTest, MembersKeepWhenAndWithWhatTheyWereLastHeard) {
    GoOnline();
    // The clock starts at the epoch of steady_clock: these 10 s and the 3 s before the message
    // make the 13 s stamp expected below.
    now += 10s;
    const MemberKey hana = AddMember("192.168.1.30", 29970, "hana");
    now += 3s;
    Deliver(BuildMessage(0, 0, "hana", "hi"), "192.168.1.30", 29970);
    // The same address on another port is somebody else, not yet a member.
    Deliver(BuildMessage(0, 0, "ghost", "boo"), "192.168.1.30", 29971);
    const MemberRecord* record = app.Roster().Find(hana);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->lastCommand, CMD_MESSAGE);
    EXPECT_EQ(record->lastHeard, std::chrono::steady_clock::time_point{} + 13s);
    // The roster is keyed by address and port, and a message does not add its sender here, so
    // "ghost" on port 29971 leaves the count at one and the record of hana untouched.
    EXPECT_EQ(app.Roster().GetCount(), 1u);

    // Five seconds after the message the report must say 5秒前: the age is worked out when the
    // report is made.
    now += 5s;
    const std::vector<std::string> report = app.DiagnosticReport();
    const std::string memberLine = text::Sjis("hana            192.168.1.30:29970    出会いの広場  "
                                              "MESSAGE(64)       5秒前");
    EXPECT_NE(std::find(report.begin(), report.end(), memberLine), report.end())
        << text::Cp932ToUtf8(report.back());

    // Above the members: how often the sync is repeated and how long a
    // member may be silent before it is asked.
    struct Case {
        int resync, silent;
        const char* line;
    };
    // A zero in either setting is reported as しない, not as 0秒, and independently of the other
    // setting.
    for (const Case& c : {Case{300, 600, "再シンクロの間隔: 300秒, 無応答の確認まで: 600秒"},
                          Case{0, 45, "再シンクロの間隔: しない, 無応答の確認まで: 45秒"},
                          Case{3600, 0, "再シンクロの間隔: 3600秒, 無応答の確認まで: しない"}}) {
        SetSetting(app, &CSettings::resyncSeconds, c.resync);
        SetSetting(app, &CSettings::silentSeconds, c.silent);
        const std::vector<std::string> lines = app.DiagnosticReport();
        const auto members = std::find(lines.begin(), lines.end(), text::Sjis("メンバー: 1人"));
        // The interval line has no fixed text to search for, so it is taken as the one directly
        // above the member heading. Both assertions must hold before stepping back: the heading
        // was found, and it is not the first line.
        ASSERT_NE(members, lines.begin());
        ASSERT_NE(members, lines.end());
        EXPECT_EQ(text::Cp932ToUtf8(*(members - 1)), c.line);
    }
}

// A peer's name stands in its column as one line: the report goes to a
// terminal too, where an escape sequence would act.
TEST_F(DiagnosticsTest, APeersNameIsOneLineOfItsColumn) {
    GoOnline();
    AddMember("192.168.1.30", 29970, "a\r\n\x1b[2J");
    const std::vector<std::string> report = app.DiagnosticReport();
    // CR, LF and ESC become one blank each, so the name takes seven characters, "a", three blanks
    // and "[2J", and nine more blanks fill its column of 16.
    const std::string start = "a   [2J         192.168.1.30:29970";
    EXPECT_NE(std::find_if(report.begin(), report.end(),
                           [&](const std::string& line) { return line.starts_with(start); }),
              report.end());
    // The whole report is searched, not just the member's line, since a break that got through
    // would split that line or turn up elsewhere.
    for (const std::string& line : report)
        EXPECT_EQ(line.find_first_of("\r\n\x1b"), std::string::npos) << line;
}

// The report comes in CP932 while the literals here are UTF-8; converting the lines lets them be
// compared directly and keeps failures readable.
std::vector<std::string> Utf8(const std::vector<std::string>& lines) {
    std::vector<std::string> out;
    out.reserve(lines.size());
    for (const std::string& line : lines)
        out.push_back(text::Cp932ToUtf8(line));
    return out;
}

TEST(DiagnosticReport, EndpointLinesSayWhatIsInUseAndWhatIsUnknown) {
    CTrafficCounters traffic([] { return std::chrono::steady_clock::time_point{}; });
    CMemberList roster;
    EndpointStatus joined;
    joined.ownAddress = "10.77.0.1";
    joined.addressSource = AddressSource::RouteToGroup;
    joined.interfaceName = "vlt0";
    joined.group = "224.0.0.199";
    joined.joined = true;
    joined.membershipInterface = "0.0.0.0";
    joined.multicastLoop = 1;
    joined.multicastTtl = 7;
    joined.ownEchoDropped = 4;
    EndpointStatus probed;
    probed.addressSource = AddressSource::Unknown;
    probed.group = "224.0.0.199";
    probed.portBusy = 1;
    // Loopback 0 is a known value and reads 無効, whereas the TTL, left at its default in this
    // status, reads 不明.
    probed.multicastLoop = 0;
    struct Case {
        bool online;
        // With a null status the address, group and loopback lines are left out; state and ports
        // remain.
        const EndpointStatus* endpoint;
        std::vector<std::string> head; // the lines before the traffic table
        std::string echoLine;
    } cases[] = {
        {true,
         &joined,
         {"状態: オンライン", "自分のアドレス: 10.77.0.1 (vlt0, グループへの経路から)",
          "グループ: 224.0.0.199 に参加 (インターフェース 0.0.0.0 = 経路表による)",
          "ポート: 受信 3000, 送信 4000", "マルチキャストループバック: 有効, TTL: 7", ""},
         "自分のエコー: 4, ヘッダより短い: 0"},
        {false,
         &probed,
         {"状態: オフライン", "自分のアドレス: - (見つかりません)",
          "グループ: 224.0.0.199 (未参加)",
          "ポート: 受信 3000, 送信 4000 (受信ポートは他のソケットが使用中)",
          "マルチキャストループバック: 無効, TTL: 不明", ""},
         "自分のエコー: 0, ヘッダより短い: 0"},
        {false,
         nullptr,
         {"状態: オフライン", "ポート: 受信 3000, 送信 4000", ""},
         "自分のエコー: 0, ヘッダより短い: 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.head.front());
        // The send port comes before the receive port in this list, the other way round from the
        // printed line: 4000, 3000 gives 受信 3000, 送信 4000.
        const std::vector<std::string> lines = Utf8(FormatDiagnosticReport(
            {c.online, c.endpoint, 4000, 3000, traffic, roster, RoomNamesJapanese(), {}}));
        // Must hold before the range below is built, as begin() + head.size() may not run past the
        // end.
        ASSERT_GT(lines.size(), c.head.size());
        EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + c.head.size()), c.head);
        EXPECT_NE(std::find(lines.begin(), lines.end(), c.echoLine), lines.end());
        EXPECT_EQ(lines.back(), "メンバー: 0人");
    }
}

TEST(DiagnosticReport, TrafficTableLinesUpEveryRow) {
    CTrafficCounters traffic([] { return std::chrono::steady_clock::time_point{}; });
    for (int i = 0; i < 12345; ++i)
        traffic.CountReceived(CMD_MESSAGE);
    // Command 77 has no row of its own, so it is counted under その他.
    traffic.CountReceived(77);
    traffic.CountSent(BuildControl(CMD_JOIN, 0, 0, "a"), false);
    CMemberList roster;
    const std::vector<std::string> lines = Utf8(
        FormatDiagnosticReport({false, nullptr, 1, 1, traffic, roster, RoomNamesJapanese(), {}}));
    // Finds a row by its start; a missing row gives an empty string, which fails the comparison
    // instead of dereferencing end().
    const auto row = [&](const char* start) {
        auto it = std::find_if(lines.begin(), lines.end(),
                               [&](const std::string& l) { return l.rfind(start, 0) == 0; });
        return it == lines.end() ? std::string() : *it;
    };
    // Columns line up by display width, with a Japanese character counting as two: コマンド takes 8 of
    // the 20 columns and gets 12 blanks, just as JOIN(16) does, and その他 takes 6 and gets 14.
    EXPECT_EQ(row("コマンド"), "コマンド            受信      送信");
    EXPECT_EQ(row("JOIN(16)"), "JOIN(16)            0         1");
    EXPECT_EQ(row("MESSAGE(64)"), "MESSAGE(64)         12345     0");
    // A command without any traffic keeps its row, with zeros.
    EXPECT_EQ(row("ROSTER_REPLY(257)"), "ROSTER_REPLY(257)   0         0");
    EXPECT_EQ(row("その他"), "その他              1         0");
    EXPECT_EQ(CommandName(77), "?(77)");
}

} // namespace
