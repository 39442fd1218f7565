// A question or notice open in the window never holds the core: datagrams,
// further commands and the end of the run go on, and the answer that
// comes later acts on the state as it is then.
#include "AppFixture.h"

namespace {

constexpr const char* kPeer = "192.168.1.30";

class Reentrancy : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        GoOnline();
        AddMember(kPeer, 29969, "hanako");
    }
    bool PeerKnown() const { return app.Roster().Find({inet_addr(kPeer), 29969}) != nullptr; }
};

TEST_F(Reentrancy, WhileTheDisconnectQuestionIsOpen) {
    struct Case {
        const char* name;
        std::function<void()> meanwhile;
        BoxResult answer;
        bool onlineAfter;
        std::size_t boxes;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"a datagram is handled at once",
         [this] { Deliver(BuildMessage(0, 0, "hanako", "hi"), kPeer); },
         BoxResult::Ok,
         false,
         1,
         {"(hanako) hi", "<支配人> 回線を切断しました"}},
        {"a second disconnect asks nothing more",
         [this] { app.Disconnect(); },
         BoxResult::Ok,
         false,
         1,
         {"<支配人> 回線を切断しました"}},
        {"going offline meanwhile, then OK",
         [this] { app.GoOffline(); },
         BoxResult::Ok,
         false,
         1,
         {"<支配人> 回線を切断しました"}},
        {"the run ends: the late answer changes nothing",
         [this] { app.ExitProgram(); },
         BoxResult::Ok,
         false,
         1,
         {}},
        {"cancel after a datagram",
         [this] { Deliver(BuildMessage(0, 0, "hanako", "hi"), kPeer); },
         BoxResult::Cancel,
         true,
         1,
         {"(hanako) hi"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!app.IsOnline()) {
            // The run that ended in an earlier case: start a new one.
            CHost host(window);
            ASSERT_TRUE(app.InitInstance({}, host));
            AddMember(kPeer, 29969, "hanako");
        }
        ForgetArrangement();
        window.questions.clear();
        app.Disconnect();
        ASSERT_EQ(window.questions.size(), 1u);
        EXPECT_TRUE(app.IsOnline()) << "nothing happens before the answer";
        c.meanwhile();
        EXPECT_EQ(window.boxes.size(), c.boxes);
        while (!window.questions.empty())
            window.Answer(c.answer);
        EXPECT_EQ(app.IsOnline(), c.onlineAfter);
        EXPECT_EQ(Lines(), c.lines);
    }
}

TEST_F(Reentrancy, OverLongTextToFiveMembersWarnsOnceAndSendsNothing) {
    std::vector<MemberKey> five;
    for (int i = 1; i <= 5; ++i)
        five.push_back(AddMember(("10.0.0." + std::to_string(i)).c_str(), 29969, "m"));
    window.selected = five;
    net.Clear();
    window.input.text = std::string(1025, 'x');
    SendTyped(SendTo::Selected);
    EXPECT_EQ(window.boxes.size(), 1u);
    EXPECT_TRUE(net.sent.empty());
    EXPECT_TRUE(Lines().empty());
}

TEST_F(Reentrancy, PartnerLeavingWhileAWarningIsOpenEndsTheLoveCall) {
    SetPartner("10.0.0.9", 29969, "jiro");
    std::vector<MemberKey> selected = {AddMember("10.0.0.1", 29969, "a"),
                                       AddMember("10.0.0.2", 29969, "b")};
    window.selected = selected;
    window.input.text = std::string(1025, 'x');
    SendTyped(SendTo::Selected); // the warning is open now
    Deliver(BuildControl(CMD_LEAVE, 0, 0, "jiro"), "10.0.0.9");
    // The leave of the real partner was recognised, and the love call stays
    // ended: nothing put the partner back.
    EXPECT_FALSE(app.LoveCall().IsSet());
    ASSERT_EQ(window.boxes.size(), 2u);
    EXPECT_EQ(text::Cp932ToUtf8(window.boxes[1]),
              "ラブコールの相手が登録を抹消したため、ラブコール状態は解除されます");
    EXPECT_EQ(text::Cp932ToUtf8(window.title), "ポルカミン - taro - [出会いの広場]");
}

} // namespace
