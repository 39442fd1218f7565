// Lines handed over from outside the window (CChatApp::SendLine) and what a
// listener beside the window hears (CChatApp::Observe); the uses of the
// command line that go without a window (ReadProgramUse).
#include "AppFixture.h"
#include "ExpectedBytes.h"
#include "core/ProgramUse.h"

namespace {

std::string S(const char* utf8) {
    return text::Utf8ToCp932(utf8);
}

class ScriptLine : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        GoOnline(); // nickname "taro" from the login name
        window.input.text = "a draft";
    }
};

TEST_F(ScriptLine, ToTheRoomIsATypedLineThatLeavesTheDraft) {
    app.SetAway(true);
    const LineOutcome outcome = app.SendLine("hello", {});
    EXPECT_EQ(outcome.refusal, LineRefusal::None);
    ASSERT_EQ(net.sent.size(), 1u);
    EXPECT_TRUE(net.sent[0].toGroup);
    EXPECT_EQ(Hex(net.sent[0].bytes), Hex(BuildMessage(0, 0, "taro", "hello")));
    EXPECT_EQ(Lines(), std::vector<std::string>{"(taro) hello"});
    EXPECT_EQ(window.input.history, std::vector<std::string>{"hello"});
    EXPECT_EQ(window.input.text, "a draft");
    EXPECT_FALSE(app.Presence().IsAway());
}

TEST_F(ScriptLine, ToTheRoomDuringALoveCallGoesToThePartner) {
    SetPartner("10.0.0.9", 5000, "hanako");
    ASSERT_EQ(app.SendLine("hi", {}).refusal, LineRefusal::None);
    ASSERT_EQ(net.sent.size(), 1u);
    EXPECT_FALSE(net.sent[0].toGroup);
    EXPECT_EQ(net.sent[0].address, "10.0.0.9");
    EXPECT_EQ(Hex(net.sent[0].bytes), Hex(BuildMessage(0, 1, "taro", "hi")));
}

TEST_F(ScriptLine, ToANicknameReachesEveryMemberOfTheOwnRoomBearingIt) {
    AddMember("10.0.0.1", 5000, "hanako");
    AddMember("10.0.0.2", 5000, "jiro");
    AddMember("10.0.0.3", 5000, "hanako");
    AddMember("10.0.0.4", 5000, "hanako", 3); // another room
    ASSERT_EQ(app.SendLine("hi", {"hanako", "hanako"}).refusal, LineRefusal::None);
    ASSERT_EQ(net.sent.size(), 2u);
    EXPECT_EQ(net.sent[0].address, "10.0.0.1");
    EXPECT_EQ(net.sent[1].address, "10.0.0.3");
    EXPECT_EQ(Hex(net.sent[1].bytes), Hex(BuildMessage(0, 1, "taro", "hi")));
    EXPECT_EQ(Lines(), (std::vector<std::string>{"[taro->hanako] hi", "[taro->hanako] hi"}));
}

TEST_F(ScriptLine, ANicknameSharedByManyReachesAsManyAsASelection) {
    for (std::uint16_t port = 5000; port < 5040; ++port)
        AddMember("10.0.0.1", port, "bot");
    ASSERT_EQ(app.SendLine("hi", {"bot"}).refusal, LineRefusal::None);
    EXPECT_EQ(net.sent.size(), CMessages::kMaxSelected);
}

TEST_F(ScriptLine, RefusalsSendNothingShowNothingAndKeepNoHistory) {
    AddMember("10.0.0.1", 5000, "hanako");
    AddMember("10.0.0.4", 5000, "jiro", 3);
    std::string exact;
    for (int i = 0; i < 512; ++i)
        exact += S("あ");
    struct Case {
        std::string text;
        std::vector<std::string> to;
        LineRefusal refusal;
        std::string member;
    };
    const std::vector<Case> cases = {
        {"", {}, LineRefusal::Empty, ""},
        {exact + "a", {}, LineRefusal::TooLong, ""},
        {"hi", {"nobody"}, LineRefusal::UnknownMember, "nobody"},
        {"hi", {"jiro"}, LineRefusal::UnknownMember, "jiro"}, // in room 3
        // Known names do not carry an unknown one through.
        {"hi", {"hanako", "nobody"}, LineRefusal::UnknownMember, "nobody"},
    };
    for (const Case& c : cases) {
        const LineOutcome outcome = app.SendLine(c.text, c.to);
        EXPECT_EQ(outcome.refusal, c.refusal) << c.text.size() << " bytes";
        EXPECT_EQ(outcome.member, c.member);
    }
    EXPECT_TRUE(net.sent.empty());
    EXPECT_TRUE(Lines().empty());
    EXPECT_TRUE(window.boxes.empty()); // the caller tells the refusal
    EXPECT_TRUE(window.input.history.empty());

    EXPECT_EQ(app.SendLine(exact, {}).refusal, LineRefusal::None);
    ASSERT_EQ(net.sent.size(), 1u);
    EXPECT_EQ(net.sent[0].bytes.size(), 1024u + 30u);
}

TEST_F(ScriptLine, OfflineNothingIsSentNorEchoed) {
    Quietly([&] { app.GoOffline(); });
    EXPECT_EQ(app.SendLine("hello", {}).refusal, LineRefusal::Offline);
    EXPECT_TRUE(net.sent.empty());
    EXPECT_TRUE(Lines().empty());
}

// Records what the application tells a listener.
class CRecordingObserver : public IChatObserver {
public:
    void LineShown(const ShownLine& line) override {
        events.push_back("line " + std::string(line.sender) + ": " + std::string(line.text) +
                         " in " + std::to_string(line.room));
    }
    void MemberAdded(const MemberRecord& m) override {
        events.push_back("added " + std::string(m.Name()));
    }
    void MemberChanged(const MemberRecord& m) override {
        events.push_back("changed " + std::string(m.Name()));
    }
    void MemberRemoved(const MemberKey&) override { events.emplace_back("removed"); }
    void RosterCleared() override { events.emplace_back("cleared"); }
    std::vector<std::string> events;
};

TEST_F(ScriptLine, AnObserverHearsTheShownLinesAndTheRosterBesideTheWindow) {
    CRecordingObserver observer;
    app.Observe(&observer);
    Join(net, "jiro", "10.0.0.2", 29969);
    Deliver(BuildMessage(0, 0, "jiro", S("今晩は")), "10.0.0.2");
    app.SendLine("hello", {});
    Deliver(ExpectedControl(CMD_ROOM_MOVE, 4, 0, "jiro"), "10.0.0.2");
    Deliver(BuildMessage(4, 0, "jiro", "not shown: room 4"), "10.0.0.2");
    Deliver(ExpectedControl(CMD_LEAVE, 4, 0, "jiro"), "10.0.0.2");
    app.Observe(nullptr);
    Join(net, "saburo", "10.0.0.3", 29969);

    EXPECT_EQ(observer.events,
              (std::vector<std::string>{"added jiro", "line jiro: " + S("今晩は") + " in 0",
                                        "line taro: hello in 0", "changed jiro", "removed"}));
    // The window follows the whole roster as before, saburo too.
    EXPECT_EQ(window.memberEvents.size(), 4u);
}

TEST(ProgramUse, Table) {
    struct Case {
        std::vector<std::string> args;
        ProgramUse use;
        std::vector<std::string> rest, to;
        std::string text;
    };
    const std::vector<Case> cases = {
        {{}, ProgramUse::Window, {}, {}, ""},
        {{"-p2000", "10.0.0.5"}, ProgramUse::Window, {"-p2000", "10.0.0.5"}, {}, ""},
        {{"-p2000", "--headless", "-Ieth0"}, ProgramUse::Headless, {"-p2000", "-Ieth0"}, {}, ""},
        {{"--members"}, ProgramUse::Members, {}, {}, ""},
        // The value is the next argument, whatever it looks like.
        {{"--send", "--to"}, ProgramUse::Send, {}, {}, "--to"},
        {{"--to", "a", "--send", "-x", "--to", "b"}, ProgramUse::Send, {}, {"a", "b"}, "-x"},
        {{"--send", ""}, ProgramUse::Send, {}, {}, ""}, // the instance refuses it
        {{"--send"}, ProgramUse::Invalid, {}, {}, ""},
        {{"--send", "a", "--to"}, ProgramUse::Invalid, {}, {}, ""},
        {{"--send", "a", "--send", "b"}, ProgramUse::Invalid, {}, {}, ""},
        {{"--to", "a"}, ProgramUse::Invalid, {}, {}, ""},
        {{"--to", "a", "--members"}, ProgramUse::Invalid, {}, {}, ""},
        {{"--headless", "--members"}, ProgramUse::Invalid, {}, {}, ""},
        {{"--headless", "--send", "a"}, ProgramUse::Invalid, {}, {}, ""},
    };
    for (const Case& c : cases) {
        const ProgramRequest r = ReadProgramUse(c.args);
        std::string args;
        for (const std::string& a : c.args)
            args += "[" + a + "]";
        EXPECT_EQ(r.use, c.use) << args;
        EXPECT_EQ(r.problem.empty(), c.use != ProgramUse::Invalid) << args;
        if (c.use == ProgramUse::Invalid)
            continue;
        EXPECT_EQ(r.rest, c.rest) << args;
        EXPECT_EQ(r.to, c.to) << args;
        EXPECT_EQ(r.text, c.text) << args;
    }
}

} // namespace
