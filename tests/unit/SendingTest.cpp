// The send step and the two send commands: the datagrams that leave, the
// echo lines, the history, the addressee state and the end of away.
#include "AppFixture.h"
#include "core/Commands.h"

#include <regex>

namespace {

// The tests are written in UTF-8 while the application's text is CP932, so byte counts and limits
// apply to what this returns. "あ" becomes two bytes.
std::string S(const char* utf8) {
    return text::Utf8ToCp932(utf8);
}

// Each test starts online in the base fixture with an empty record of sent datagrams, so the
// counts below start from zero.
class Sending : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        GoOnline(); // nickname "taro" from the login name
    }

    // Replaces the selection and keeps the order given. Datagrams and echoes follow that order.
    void Select(std::initializer_list<MemberKey> members) {
        window.selected.assign(members.begin(), members.end());
    }

    // Sets the whole input text rather than appending. A send that goes through empties the input,
    // so a test types again before each send.
    void Type(const std::string& text) { window.input.text = text; }

    // The datagram expected for a single receiver: the second argument is 1, where a message to
    // the group has 0. The room is read at the time of the call, so compare before moving
    // elsewhere.
    Datagram OneTo(const std::string& text) {
        return BuildMessage(static_cast<std::uint16_t>(app.Presence().Room()), 1, "taro", text);
    }
};

TEST_F(Sending, ToEverybodyGoesToTheGroupWithEcho) {
    MoveTo(4);
    Type("hello");
    SendTyped(SendTo::Everybody);
    ASSERT_EQ(net.sent.size(), 1u);
    EXPECT_TRUE(net.sent[0].toGroup);
    EXPECT_EQ(Hex(net.sent[0].bytes), Hex(BuildMessage(4, 0, "taro", "hello")));
    // Five bytes of text, and 30 for everything around it, including the name "taro".
    EXPECT_EQ(net.sent[0].bytes.size(), 5u + 30u);
    EXPECT_EQ(Lines(), std::vector<std::string>{"(taro) hello"});
    EXPECT_EQ(window.input.text, "");
    EXPECT_EQ(window.input.history, std::vector<std::string>{"hello"});
}

TEST_F(Sending, LengthLimitIs1024Bytes) {
    // 512 characters of two bytes each make exactly 1024, so a limit counted in characters would
    // not pass here.
    std::string exact;
    for (int i = 0; i < 512; ++i)
        exact += S("あ");
    Type(exact);
    SendTyped(SendTo::Everybody);
    ASSERT_EQ(net.sent.size(), 1u);
    EXPECT_EQ(net.sent[0].bytes.size(), 1024u + 30u);
    EXPECT_TRUE(window.boxes.empty());

    // Both records are emptied so that the checks below see only the refused send. The added "a"
    // makes 1025 bytes.
    net.Clear();
    window.display.appended.clear();
    Type(exact + "a");
    SendTyped(SendTo::Everybody);
    EXPECT_TRUE(net.sent.empty());
    EXPECT_TRUE(Lines().empty());
    ASSERT_EQ(window.boxes.size(), 1u);
    EXPECT_EQ(text::Cp932ToUtf8(window.boxes[0]), "メッセージは1024バイト以内で入力してください");
    EXPECT_EQ(window.boxCaptions[0], app.ProgramTitle());
    // Only the accepted text is in the history; the refused one was not entered.
    EXPECT_EQ(window.input.history, std::vector<std::string>{exact});
    EXPECT_EQ(window.input.text, ""); // emptied all the same
}

// The second attempt has a member selected, so it is the empty text that stops it and not a lack
// of receivers.
TEST_F(Sending, EmptyInputSendsNothing) {
    SendTyped(SendTo::Everybody);
    Select({AddMember("10.0.0.1", 5000, "a")});
    SendTyped(SendTo::Selected);
    EXPECT_TRUE(net.sent.empty());
    EXPECT_TRUE(Lines().empty());
    EXPECT_TRUE(window.input.history.empty());
}

TEST_F(Sending, HistoryKeepsOneEntryRegardlessOfCase) {
    for (const char* text : {"abc", "xyz", "ABC"}) {
        Type(text);
        SendTyped(SendTo::Everybody);
    }
    // "ABC" matches "abc", takes its place with the new spelling and moves to the front, which
    // leaves two entries, not three.
    EXPECT_EQ(window.input.history, (std::vector<std::string>{"ABC", "xyz"}));
    // The trail byte of a double-byte character is not a letter.
    Type(S("ア")); // 83 41: the second byte is 'A'
    SendTyped(SendTo::Everybody);
    // The literal is split because a hex escape takes every hex digit that follows, so "\x83a"
    // would be read as one number. The bytes are 83 61. Folding byte by byte would turn 83 41 into
    // the same pair and leave three entries instead of four.
    Type("\x83"
         "a");
    SendTyped(SendTo::Everybody);
    EXPECT_EQ(window.input.history.size(), 4u);
}

// In CP932 the full-width capitals are 82 60 to 82 79 and the small letters 82 81 to 82 9A, so the
// two lie 21 hex apart, not 20 as in ASCII. Width still counts: full-width and plain "ABC" are
// separate entries.
TEST_F(Sending, HistoryFoldsFullWidthLettersToo) {
    struct Case {
        const char* earlier;
        const char* later;
        bool same;
    };
    const Case cases[] = {
        {"ＡＢＣ", "ａｂｃ", true},  {"Ｚｚ", "ｚＺ", true},     {"ＡＢＣ", "ABC", false},
        {"ＡＢＣ", "ＡＢＤ", false}, {"日本Ａ", "日本ａ", true}, {"アＡ", "アａ", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.earlier << " / " << c.later);
        // All cases share one application. Without the drop to 0, entries of an earlier case would
        // add to the count, and without the return to 10 nothing would be kept.
        SetSetting(app, &CSettings::historyLength, 0); // empties the history
        SetSetting(app, &CSettings::historyLength, 10);
        Type(S(c.earlier));
        SendTyped(SendTo::Everybody);
        Type(S(c.later));
        SendTyped(SendTo::Everybody);
        EXPECT_EQ(window.input.history.size(), c.same ? 1u : 2u);
        EXPECT_EQ(window.input.history.front(), S(c.later));
    }
}

TEST_F(Sending, HistoryLengthDropsTheOldestOrMovesARepeat) {
    SetSetting(app, &CSettings::historyLength, 10);
    for (int i = 0; i < 10; ++i) {
        char entry[8];
        std::snprintf(entry, sizeof entry, "m%d", i); // GCC 12 -O3 misreads "m" + to_string
        Type(entry);
        SendTyped(SendTo::Everybody);
    }
    ASSERT_EQ(window.input.history.size(), 10u);
    Type("m10");
    SendTyped(SendTo::Everybody);
    ASSERT_EQ(window.input.history.size(), 10u);
    EXPECT_EQ(window.input.history.front(), "m10");
    // m0 was the oldest and made room for m10.
    EXPECT_EQ(window.input.history.back(), "m1");

    Type("m5");
    SendTyped(SendTo::Everybody);
    // A repeat is moved, not added: m5 leaves its place between m6 and m4, the count stays at ten,
    // and m1 is not pushed out.
    EXPECT_EQ(window.input.history, (std::vector<std::string>{"m5", "m10", "m9", "m8", "m7", "m6",
                                                              "m4", "m3", "m2", "m1"}));
}

TEST_F(Sending, HistoryLimitOutsideTheSettingsRange) {
    SetSetting(app, &CSettings::historyLength, 0);
    Type("a");
    SendTyped(SendTo::Everybody);
    EXPECT_TRUE(window.input.history.empty());
    SetSetting(app, &CSettings::historyLength, -5); // taken as it is: no entry stays either
    Type("b");
    SendTyped(SendTo::Everybody);
    EXPECT_TRUE(window.input.history.empty());
    // The limit concerns the history alone; both lines were still sent and echoed.
    EXPECT_EQ(Lines(), (std::vector<std::string>{"(taro) a", "(taro) b"}));
}

TEST_F(Sending, EnterByNoEnterAndSelection) {
    struct Case {
        int noEnter;
        bool selection;
        int groupSends, memberSends;
        bool inputEmptied;
    };
    // With 0 the group gets the text whatever is selected, with 1 only the selected members do,
    // and with 2 the selection goes first and the group is used when there is none. 3 and the
    // out-of-range -1 send nothing, and then the typed text must stay.
    const Case cases[] = {
        {0, false, 1, 0, true},  {0, true, 1, 0, true},  {1, false, 0, 0, false},
        {1, true, 0, 1, true},   {2, false, 1, 0, true}, {2, true, 0, 1, true},
        {3, false, 0, 0, false}, {3, true, 0, 0, false}, {-1, true, 0, 0, false},
    };
    const MemberKey member = AddMember("10.0.0.1", 5000, "hanako");
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "NOENTER " << c.noEnter << " selection " << c.selection);
        net.Clear();
        SetSetting(app, &CSettings::enterSends, c.noEnter);
        // The selection outlives a case, so it is cleared before the case decides whether to set
        // one.
        window.selected.clear();
        if (c.selection)
            Select({member});
        Type("hi");
        SendTyped(SendTo::AsEnterSends);
        int group = 0, members = 0;
        // The conditional picks which of the two counters is incremented.
        for (const SentDatagram& d : net.sent)
            (d.toGroup ? group : members)++;
        EXPECT_EQ(group, c.groupSends);
        EXPECT_EQ(members, c.memberSends);
        EXPECT_EQ(window.input.text.empty(), c.inputEmptied);
    }
}

TEST_F(Sending, ToSelectedIsOneUnicastPerMemberWithItsOwnEcho) {
    SetSetting(app, &CSettings::timeStamps, 0);
    const MemberKey a = AddMember("10.0.0.1", 5000, "hanako");
    const MemberKey b = AddMember("10.0.0.2", 5001, "jiro");
    // The selection is the reverse of the order in which the members were added, which shows that
    // sending follows the selection and not the member list.
    Select({b, a});
    Type("hi");
    SendTyped(SendTo::Selected);
    ASSERT_EQ(net.sent.size(), 2u);
    EXPECT_EQ(net.sent[0].address, "10.0.0.2");
    EXPECT_EQ(net.sent[0].port, 5001);
    EXPECT_EQ(net.sent[1].address, "10.0.0.1");
    EXPECT_EQ(net.sent[1].port, 5000);
    EXPECT_EQ(Hex(net.sent[0].bytes), Hex(OneTo("hi")));
    EXPECT_EQ(Lines(), (std::vector<std::string>{"[taro->jiro] hi", "[taro->hanako] hi"}));
    // Two datagrams left, but the line was typed once and is entered once.
    EXPECT_EQ(window.input.history, std::vector<std::string>{"hi"});
    // Sending to selected members must not make any of them the love call partner.
    EXPECT_EQ(app.LoveCall().IsSet(), 0);
    EXPECT_FALSE(app.LoveCall().Partner().has_value());
}

// The list of 31 goes straight to Send, without the window's selection in between. The first 30 in
// list order receive the text, the last is left out, and the send still counts as done.
TEST_F(Sending, AtMostThirtySelectedReceive) {
    std::vector<MemberKey> members;
    for (int i = 1; i <= 31; ++i)
        members.push_back(AddMember(("10.0.0." + std::to_string(i)).c_str(), 5000, "m"));
    // The core holds to the bound whatever selection it is handed.
    EXPECT_EQ(app.Send("hi", {SendTo::Selected, members}), AfterSend::ClearInput);
    ASSERT_EQ(net.sent.size(), 30u);
    EXPECT_EQ(net.sent.front().address, "10.0.0.1");
    EXPECT_EQ(net.sent.back().address, "10.0.0.30");
}

TEST_F(Sending, MemberThatLeftStopsTheLoop) {
    const MemberKey a = AddMember("10.0.0.1", 5000, "a");
    const MemberKey b = AddMember("10.0.0.2", 5000, "b");
    const MemberKey c = AddMember("10.0.0.3", 5000, "c");
    Select({a, b, c});
    // The notice comes from b's own address and port, and the selection made before it still holds
    // b's key.
    Quietly([&] { Deliver(BuildControl(CMD_LEAVE, 0, 0, "b"), "10.0.0.2", 5000); });
    Type("hi");
    SendTyped(SendTo::Selected);
    // The loop ends at the missing member instead of skipping it: a has its datagram, while c gets
    // none although it is still present. The input is emptied all the same.
    ASSERT_EQ(net.sent.size(), 1u);
    EXPECT_EQ(net.sent[0].address, "10.0.0.1");
    EXPECT_EQ(window.input.text, "");
}

// History and display are read from the application here, since the detached window no longer
// shows them.
TEST_F(Sending, ALineGoesOutWithoutAWindow) {
    // The text comes with the call: no window needs to be there to hold it.
    app.DetachWindow();
    EXPECT_EQ(app.Send("hi", {SendTo::Everybody, {}}), AfterSend::ClearInput);
    ASSERT_EQ(net.sent.size(), 1u);
    EXPECT_TRUE(net.sent[0].toGroup);
    EXPECT_EQ(app.History().Entries(), std::vector<std::string>{"hi"});
    EXPECT_NE(app.Display().Text().find("(taro) hi"), std::string::npos);
}

// Unlike a text that is too long, a text without a receiver stays in the input, so the user can
// select somebody and send again.
TEST_F(Sending, NoSelectionKeepsTheText) {
    Type("hi");
    SendTyped(SendTo::Selected);
    EXPECT_TRUE(net.sent.empty());
    EXPECT_EQ(window.input.text, "hi");
    EXPECT_TRUE(window.input.history.empty());
}

// A set partner turns a send to everybody into one unicast, with the same bytes as a send to a
// selected member.
TEST_F(Sending, LoveCallSendsToThePartnerOnly) {
    SetPartner("10.0.0.9", 6000, "hanako");
    Type("hi");
    SendTyped(SendTo::Everybody);
    ASSERT_EQ(net.sent.size(), 1u);
    EXPECT_FALSE(net.sent[0].toGroup);
    EXPECT_EQ(net.sent[0].address, "10.0.0.9");
    EXPECT_EQ(net.sent[0].port, 6000);
    EXPECT_EQ(Hex(net.sent[0].bytes), Hex(OneTo("hi")));
    EXPECT_EQ(Lines(), std::vector<std::string>{"[taro->hanako] hi"});
}

// An explicit selection goes before the partner, who gets nothing, and address, port and name of
// the partner stay as they were.
TEST_F(Sending, SelectedDuringLoveCallLeavesThePartnerSet) {
    SetPartner("10.0.0.9", 6000, "hanako");
    Select({AddMember("10.0.0.1", 5000, "a"), AddMember("10.0.0.2", 5000, "b")});
    Type("hi");
    SendTyped(SendTo::Selected);
    ASSERT_EQ(net.sent.size(), 2u);
    EXPECT_EQ(net.sent[0].address, "10.0.0.1");
    EXPECT_EQ(net.sent[1].address, "10.0.0.2");
    EXPECT_EQ(app.LoveCall().IsSet(), 1);
    EXPECT_EQ(app.LoveCall().PartnerAddress(), inet_addr("10.0.0.9"));
    EXPECT_EQ(app.LoveCall().Partner()->key.port, 6000u);
    EXPECT_EQ(app.LoveCall().Partner()->name, "hanako");
}

TEST_F(Sending, SendingEndsAwayEvenOffline) {
    app.GoOffline();
    app.SetAway(true);
    ASSERT_TRUE(window.checked[Command::Away]);
    ASSERT_NE(text::Cp932ToUtf8(window.title).find("離席中"), std::string::npos);
    // Drops whatever going offline and away may have sent, so the check below concerns the typed
    // line alone.
    net.Clear();
    Type("hi");
    SendTyped(SendTo::Everybody);
    EXPECT_EQ(app.Presence().IsAway(), 0);
    EXPECT_FALSE(window.checked[Command::Away]);
    EXPECT_FALSE(window.pressed[Command::Away]);
    EXPECT_EQ(text::Cp932ToUtf8(window.title), "ポルカミン - [ｵﾌﾗｲﾝ]");
    EXPECT_TRUE(net.sent.empty());
    EXPECT_EQ(Lines(), std::vector<std::string>{"(taro) hi"});
}

TEST_F(Sending, TimeStampedEchoes) {
    SetSetting(app, &CSettings::timeStamps, 1);
    Type("hello");
    SendTyped(SendTo::Everybody);
    // The partner is set between the two sends, so the first echo has round brackets and the
    // second has square ones.
    SetPartner("10.0.0.9", 6000, "hanako");
    Type("hi");
    SendTyped(SendTo::Everybody);
    ASSERT_EQ(Lines().size(), 2u);
    // Hours from 00 to 23, then minutes and seconds up to 59, and the space before the echo.
    // regex_match must cover the whole line, so nothing may stand before the stamp.
    const std::string stamp = R"(([01]\d|2[0-3]):[0-5]\d:[0-5]\d )";
    EXPECT_TRUE(std::regex_match(Lines()[0], std::regex(stamp + R"(\(taro\) hello)")))
        << Lines()[0];
    EXPECT_TRUE(std::regex_match(Lines()[1], std::regex(stamp + R"(\[taro->hanako\] hi)")))
        << Lines()[1];
}

// Used as a printf format, this text would read arguments that do not exist, and %n would write
// through one. It has to come out unchanged.
TEST_F(Sending, TextIsNeverAFormat) {
    Type("%s%n%x");
    SendTyped(SendTo::Everybody);
    EXPECT_EQ(Lines(), std::vector<std::string>{"(taro) %s%n%x"});
}

} // namespace
