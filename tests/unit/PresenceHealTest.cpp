// A presence that heals by itself: the quiet re-sync with the sync address,
// and the members that fell silent being asked and, when they answer none,
// dropped.
#include "AppFixture.h"
#include "core/Commands.h"
#include "core/SilentMembers.h"

#include <chrono>
#include <functional>

namespace {

constexpr const char* kResyncTimer = "quiet resync";
constexpr const char* kResyncAnswerTimer = "quiet resync answer";
constexpr const char* kSilentTimer = "silent members";

bool IsCommand(const SentDatagram& d, std::uint16_t command) {
    return d.bytes.size() > 5 && d.bytes[4] == (command & 0xFF) && d.bytes[5] == (command >> 8);
}

class QuietResync : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        Set(&CSettings::reach, 1);
        Set(&CSettings::syncChoice, 1);
        Set(&CSettings::syncAddress, "10.1.2.3");
        app.UsePorts(30001, 29969);
    }
    // Online, with the first search answered by the sync address, and the
    // query that follows a search soon answered too.
    void Synced() {
        GoOnline();
        scheduler.Fire(kSyncTimer);
        Reply({});
        scheduler.Fire(kSyncTimer); // the search ends
        scheduler.Fire(kResyncTimer);
        Reply({});
        ForgetArrangement();
    }
    void Reply(const std::vector<std::uint32_t>& listed) {
        Deliver(BuildRosterReply(0, "jiro", inet_addr("10.1.2.3"), listed), "10.1.2.3", 30001);
    }
    std::vector<std::string> Queries() const {
        std::vector<std::string> to;
        for (const SentDatagram& d : net.sent)
            if (IsCommand(d, CMD_ROSTER_QUERY))
                to.push_back(d.address + ":" + std::to_string(d.port));
        return to;
    }
    std::vector<std::string> Joins() const {
        std::vector<std::string> to;
        for (const SentDatagram& d : net.sent)
            if (IsCommand(d, CMD_JOIN))
                to.push_back(d.address);
        return to;
    }
};

TEST_F(QuietResync, AsksEveryPeriodAndSpeaksOnlyWhenTheAnswerStopsOrComesBack) {
    Synced();
    ASSERT_EQ(scheduler.Interval(kResyncTimer), 300 * 1000);
    AddMember("192.168.1.30", 29969, "hanako");
    const std::string stopped = "<支配人> 10.1.2.3とのシンクロが途切れました";
    const std::string back = "<支配人> 10.1.2.3とのシンクロが回復しました";
    struct Step {
        const char* label;
        bool answered;
        std::vector<std::string> lines; // what this period shows
    };
    const Step steps[] = {
        {"answered", true, {}},           {"unanswered", false, {stopped}},
        {"still unanswered", false, {}},  {"answered again", true, {back}},
        {"answered as before", true, {}}, {"unanswered once more", false, {stopped}},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.label);
        ForgetArrangement();
        ASSERT_TRUE(scheduler.Fire(kResyncTimer));
        EXPECT_EQ(Queries(), std::vector<std::string>{"10.1.2.3:30001"});
        EXPECT_EQ(Hex(net.sent[0].bytes), Hex(BuildControl(CMD_ROSTER_QUERY, 0, 0, "taro")));
        EXPECT_EQ(scheduler.Interval(kResyncAnswerTimer), 5000);
        if (s.answered)
            Reply({inet_addr("192.168.1.30")});
        else
            ASSERT_TRUE(scheduler.Fire(kResyncAnswerTimer));
        EXPECT_EQ(scheduler.Interval(kResyncAnswerTimer), 0);
        EXPECT_EQ(Lines(), s.lines);
        EXPECT_EQ(scheduler.Interval(kResyncTimer), 300 * 1000);
    }
}

// Hosts that search at the same moment miss each other in their replies:
// the sync address heard of neither yet. One query soon after the search
// finds them, before the period's query would; with the re-sync off there
// is none.
TEST_F(QuietResync, ASearchIsFollowedByOneQuerySoon) {
    for (const int period : {300, 0}) {
        SCOPED_TRACE(period);
        Set(&CSettings::resyncSeconds, period);
        GoOnline();
        scheduler.Fire(kSyncTimer);
        Reply({});
        scheduler.Fire(kSyncTimer); // the search ends
        ForgetArrangement();
        EXPECT_EQ(scheduler.Interval(kResyncTimer), period != 0 ? 10 * 1000 : 0);
        if (period == 0)
            continue;
        ASSERT_TRUE(scheduler.Fire(kResyncTimer));
        EXPECT_EQ(Queries(), std::vector<std::string>{"10.1.2.3:30001"});
        Reply({inet_addr("10.1.5.9")});
        EXPECT_EQ(Joins(), (std::vector<std::string>{"10.1.2.3", "10.1.5.9"}));
        EXPECT_EQ(scheduler.Interval(kResyncTimer), 300 * 1000);
        EXPECT_TRUE(Lines().empty());
        app.GoOffline();
    }
}

TEST_F(QuietResync, TheRepliesUnknownMembersAreJoinedTheKnownOnesCostNothing) {
    Synced();
    AddMember("192.168.1.30", 29969, "hanako");
    ASSERT_TRUE(scheduler.Fire(kResyncTimer));
    net.Clear();
    Reply({inet_addr("192.168.1.30"), inet_addr("10.1.5.9"), inet_addr("10.1.2.3")});
    while (scheduler.Fire(kRosterJoinsTimer)) {
    }
    EXPECT_EQ(Joins(), (std::vector<std::string>{"10.1.2.3", "10.1.5.9"}));
    EXPECT_TRUE(Lines().empty());
}

// The fuzzy walk may find a neighbour of the sync address, which itself
// need not be there at all: the re-sync asks the host that answered, and
// names it.
TEST_F(QuietResync, AsksTheNeighbourTheFuzzySearchFound) {
    Set(&CSettings::fuzzySync, 1);
    GoOnline();
    scheduler.Fire(kSyncTimer); // 10.1.2.3
    scheduler.Fire(kSyncTimer); // 10.1.2.4
    Deliver(BuildRosterReply(0, "jiro", inet_addr("10.1.2.4"), {}), "10.1.2.4", 30001);
    scheduler.Fire(kSyncTimer); // the search ends
    for (const bool answered : {true, false}) {
        SCOPED_TRACE(answered);
        ForgetArrangement();
        ASSERT_TRUE(scheduler.Fire(kResyncTimer));
        EXPECT_EQ(Queries(), std::vector<std::string>{"10.1.2.4:30001"});
        if (answered)
            Deliver(BuildRosterReply(0, "jiro", inet_addr("10.1.2.4"), {}), "10.1.2.4", 30001);
        else
            ASSERT_TRUE(scheduler.Fire(kResyncAnswerTimer));
        EXPECT_EQ(scheduler.Interval(kResyncAnswerTimer), 0);
        EXPECT_EQ(Lines(), answered ? std::vector<std::string>{}
                                    : std::vector<std::string>{
                                          "<支配人> 10.1.2.4とのシンクロが途切れました"});
    }
}

TEST_F(QuietResync, OnlyWhileTheReachAndTheSyncAreOnAndNoSearchRuns) {
    struct Case {
        const char* label;
        std::function<void()> arrange;
        bool timer;
        bool asks;
    };
    const Case cases[] = {
        {"default", [] {}, true, true},
        {"never", [&] { Set(&CSettings::resyncSeconds, 0); }, false, false},
        {"own segment", [&] { Set(&CSettings::reach, 0); }, true, false},
        {"no sync address chosen", [&] { Set(&CSettings::syncChoice, 0); }, true, false},
        {"empty sync address", [&] { Set(&CSettings::syncAddress, ""); }, true, false},
        {"a search still running", [&] { Set(&CSettings::fuzzySync, 1); }, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        c.arrange();
        GoOnline();
        // Unanswered: the search without the fuzzy walk is over, with it
        // still walking the neighbours.
        scheduler.Fire(kSyncTimer);
        scheduler.Fire(kSyncTimer);
        net.Clear();
        EXPECT_EQ(scheduler.Interval(kResyncTimer) != 0, c.timer);
        scheduler.Fire(kResyncTimer);
        EXPECT_EQ(Queries().size(), c.asks ? 1u : 0u);
        app.GoOffline();
        EXPECT_EQ(scheduler.Interval(kResyncTimer), 0);
        EXPECT_EQ(scheduler.Interval(kResyncAnswerTimer), 0);
        app.ApplySettings(CSettings{});
        Set(&CSettings::reach, 1);
        Set(&CSettings::syncChoice, 1);
        Set(&CSettings::syncAddress, "10.1.2.3");
        Set(&CSettings::startOnline, 1);
    }
}

// The silent-member check, run tick by tick on a clock the test moves: a
// quarter of a second a tick, as the timer's mean period.
class SilentMembers : public AppFixture {
protected:
    static constexpr int kTickMs = 250;

    struct Run {
        std::vector<int> questions; // when an information query went out, in ms
        int droppedAt = -1;
        int maxPerTick = 0;
        int total = 0; // questions to anybody
    };

    // Ticks until `untilMs`; `at` runs at each tick's time before the tick.
    Run RunUntil(
        int untilMs, const MemberKey& watched, const std::function<void(int)>& at = [](int) {}) {
        Run run;
        const auto start = now;
        for (int t = 0; t <= untilMs; t += kTickMs) {
            now = start + std::chrono::milliseconds(t);
            at(t);
            net.Clear();
            if (!scheduler.Fire(kSilentTimer))
                break;
            int sent = 0;
            for (const SentDatagram& d : net.sent)
                if (IsCommand(d, CMD_INFO_QUERY)) {
                    ++sent;
                    EXPECT_EQ(Hex(d.bytes), Hex(BuildControl(CMD_INFO_QUERY, 0, 0, "taro")));
                    if (d.address == DottedAddress(watched.address) && d.port == watched.port)
                        run.questions.push_back(t);
                }
            run.maxPerTick = std::max(run.maxPerTick, sent);
            run.total += sent;
            if (run.droppedAt < 0 && !app.Roster().Find(watched))
                run.droppedAt = t;
        }
        return run;
    }
};

TEST_F(SilentMembers, ASilentMemberIsAskedThriceThenDroppedAndAnyDatagramCountsAsHeard) {
    enum class Answer { None, InfoReply, Foreign, Message };
    struct Case {
        const char* label;
        int silentSeconds;
        Answer answer;
        int answerAtMs;
        std::vector<int> questions;
        int droppedAt;
    };
    const Case cases[] = {
        {"silent throughout", 600, Answer::None, 0, {600250, 603250, 606250}, 609250},
        // Heard after the second question: silent again from then on.
        {"answers",
         600,
         Answer::InfoReply,
         604000,
         {600250, 603250, 1204250, 1207250, 1210250},
         1213250},
        {"of another version",
         600,
         Answer::Foreign,
         604000,
         {600250, 603250, 1204250, 1207250, 1210250},
         1213250},
        {"talked meanwhile", 600, Answer::Message, 300000, {900250, 903250, 906250}, 909250},
        {"shorter silence", 30, Answer::None, 0, {30250, 33250, 36250}, 39250},
        {"never", 0, Answer::None, 0, {}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Set(&CSettings::silentSeconds, c.silentSeconds);
        GoOnline();
        const MemberKey hanako = AddMember("192.168.1.30", 29969, "hanako");
        ForgetArrangement();
        const Run run = RunUntil(1300000, hanako, [&](int t) {
            if (c.answer == Answer::None || t != c.answerAtMs)
                return;
            if (c.answer == Answer::InfoReply)
                Deliver(BuildInfoReply(0, "hanako", 0, false, "hanako"));
            else if (c.answer == Answer::Foreign)
                Deliver(BuildLegacyNotice());
            else
                Deliver(BuildMessage(0, 0, "hanako", "hi"));
        });
        EXPECT_EQ(run.questions, c.questions);
        EXPECT_EQ(run.droppedAt, c.droppedAt);
        // The check's answer is not shown as the user's information request.
        for (const std::string& line : Lines())
            EXPECT_EQ(line.find("<状態>"), std::string::npos) << line;
        if (c.droppedAt >= 0) {
            EXPECT_EQ(Lines().back(), "<支配人> hanakoさんの応答がないため一覧から外しました");
            EXPECT_EQ(window.memberEvents.back(), "removed 192.168.1.30:29969");
        }
        app.GoOffline();
        EXPECT_EQ(scheduler.Interval(kSilentTimer), 0);
        app.ReloadMembers();
        now = {};
    }
}

// A member heard a moment ago cannot fall silent for a while: the check
// rests (a few seconds at most) instead of ticking four times a second, and
// its rest ends when the member could first fall silent.
TEST_F(SilentMembers, WhileNobodyCanFallSilentSoonTheCheckRests) {
    const int jitter = CSilentMembers::kJitterMilliseconds;
    const int longest =
        static_cast<int>(std::chrono::milliseconds(CSilentMembers::kLongestRest).count());
    Set(&CSettings::silentSeconds, 600);
    GoOnline();
    const MemberKey hanako = AddMember("192.168.1.30", 29969, "hanako");
    ForgetArrangement();
    ASSERT_TRUE(scheduler.Fire(kSilentTimer));
    EXPECT_GE(scheduler.Interval(kSilentTimer), longest - jitter);
    EXPECT_LE(scheduler.Interval(kSilentTimer), longest + jitter);
    now += std::chrono::seconds(598);
    ASSERT_TRUE(scheduler.Fire(kSilentTimer));
    EXPECT_GE(scheduler.Interval(kSilentTimer), 2000 - jitter);
    EXPECT_LE(scheduler.Interval(kSilentTimer), 2000 + jitter);
    // Fallen silent, it is followed tick by tick again, and asked.
    now += std::chrono::seconds(2);
    ASSERT_TRUE(scheduler.Fire(kSilentTimer));
    EXPECT_LE(scheduler.Interval(kSilentTimer), CSilentMembers::kTickMilliseconds + jitter);
    now += std::chrono::milliseconds(CSilentMembers::kTickMilliseconds);
    net.Clear();
    ASSERT_TRUE(scheduler.Fire(kSilentTimer));
    ASSERT_EQ(net.sent.size(), 1U);
    EXPECT_TRUE(IsCommand(net.sent[0], CMD_INFO_QUERY));
    EXPECT_EQ(net.sent[0].address, DottedAddress(hanako.address));
}

TEST_F(SilentMembers, TheLoveCallPartnerDroppedEndsTheLoveCallAsALeaveWould) {
    GoOnline();
    SetPartner("192.168.1.30", 29969, "hanako");
    ForgetArrangement();
    const Run run = RunUntil(610000, {inet_addr("192.168.1.30"), 29969});
    EXPECT_EQ(run.droppedAt, 609250);
    ASSERT_EQ(window.boxes.size(), 1u);
    EXPECT_EQ(text::Cp932ToUtf8(window.boxes[0]),
              "ラブコールの相手の応答がないため、ラブコール状態は解除されます");
    EXPECT_EQ(text::Cp932ToUtf8(window.title), "ポルカミン - taro - [出会いの広場]");
    EXPECT_TRUE(window.enabled[Command::RoomMove]);
}

TEST_F(SilentMembers, TheUsersOwnRequestShowsTheAnswersOfThoseBeingAsked) {
    GoOnline();
    AddMember("192.168.1.30", 29969, "hanako");
    const Run run = RunUntil(601000, {inet_addr("192.168.1.30"), 29969});
    ASSERT_EQ(run.questions.size(), 1u);
    app.RequestUserInfo();
    Deliver(BuildInfoReply(0, "hanako", 0, false, "hanako"));
    ASSERT_FALSE(Lines().empty());
    EXPECT_EQ(Lines().back().find("<状態> NAME=hanako(hanako)"), 0u) << Lines().back();
}

// 250 members fallen silent at once: one question a tick at most, each
// member's questions a few seconds apart, every one asked three times, and
// all gone in the end.
TEST_F(SilentMembers, ARosterFallenSilentIsAskedAFewATick) {
    GoOnline();
    Quietly([&] {
        for (int i = 1; i <= 250; ++i) {
            const std::string address =
                "10.0." + std::to_string(i / 200) + "." + std::to_string(i % 200 + 1);
            Join(net, "m", address.c_str());
        }
    });
    ASSERT_EQ(app.Roster().GetCount(), 250u);
    const Run run = RunUntil(1200000, {inet_addr("10.0.0.2"), 29969});
    EXPECT_EQ(run.maxPerTick, 1);
    // The few being asked at once each get their next question in time.
    ASSERT_EQ(run.questions.size(), 3u);
    for (std::size_t i = 1; i < run.questions.size(); ++i) {
        EXPECT_GE(run.questions[i] - run.questions[i - 1], 3000);
        EXPECT_LE(run.questions[i] - run.questions[i - 1], 5000);
    }
    EXPECT_LE(run.droppedAt - run.questions.back(), 5000);
    EXPECT_EQ(app.Roster().GetCount(), 0u);
    EXPECT_EQ(run.total, 750);
}

} // namespace
