// Desktop notifications: when a shown message becomes one, what the bubble
// says, and how a burst is summed up.
#include "AppFixture.h"
#include "core/DesktopNotices.h"

namespace {

using namespace std::chrono_literals;
using text::Utf8ToCp932;

class CFakeNotifier : public IDesktopNotifier {
public:
    bool Available() const override { return available; }
    void Show(const std::string& summary, const std::string& body) override {
        shown.push_back({summary, body});
    }
    bool available = true;
    std::vector<std::pair<std::string, std::string>> shown;
};

TEST(DesktopNoticeDecision, OnlyWhenOutOfSightEnabledAndServed) {
    struct Case {
        bool enabled, service, visible, minimized, active, notify;
    } const cases[] = {
        {true, true, true, false, true, false},    // in front: the user sees it
        {true, true, true, false, false, true},    // behind another window
        {true, true, true, true, false, true},     // minimized
        {true, true, false, false, false, true},   // hidden in the tray
        {false, true, false, false, false, false}, // turned off
        {true, false, false, false, false, false}, // no service
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.enabled << c.service << c.visible << c.minimized << c.active);
        EXPECT_EQ(ShouldNotifyDesktop(c.enabled, c.service, c.visible, c.minimized, c.active),
                  c.notify);
    }
}

TEST(DesktopNoticeStart, BreaksBecomeSpacesAndCutsKeepWholeCharacters) {
    const std::string ellipsis = Utf8ToCp932("…");
    struct Case {
        std::string text;
        std::size_t max;
        std::string start;
    } const cases[] = {
        {"hello", 80, "hello"},
        {"a\r\nb\nc", 80, "a b c"},
        {"a\x1b[2Jb\x7f\tc\rd", 80, "a [2Jb  c d"},
        // A control byte after a lead byte is a break all the same.
        {"x\x82\r\ny\x82\n", 80, "x\x82 y\x82 "},
        {"abcdef", 4, "abcd" + ellipsis},
        // Five bytes hold two double-byte characters, not two and a half.
        {Utf8ToCp932("あいう"), 5, Utf8ToCp932("あい") + ellipsis},
        {Utf8ToCp932("aあ"), 2, "a" + ellipsis},
        {"", 80, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(NoticeStart(c.text, c.max), c.start);
    }
}

TEST(DesktopNoticeBurst, MessagesCloseTogetherAreCounted) {
    CNoticeBurst burst;
    const auto t0 = std::chrono::steady_clock::time_point{} + 100s;
    struct Step {
        std::chrono::milliseconds at;
        const char* sender;
        std::string summary, body;
    } const steps[] = {
        {0ms, "taro", "taro", "one"},
        {1500ms, "hanako", Utf8ToCp932("2件の新着メッセージ"), "hanako: two"},
        // The window is measured from the latest message, not the first.
        {3000ms, "taro", Utf8ToCp932("3件の新着メッセージ"), "taro: three"},
        {5000ms, "jiro", "jiro", "four"},
    };
    const char* texts[] = {"one", "two", "three", "four"};
    for (std::size_t i = 0; i < std::size(steps); ++i) {
        SCOPED_TRACE(i);
        const DesktopNotice n = burst.Add(t0 + steps[i].at, steps[i].sender, texts[i]);
        EXPECT_EQ(n.summary, steps[i].summary);
        EXPECT_EQ(n.body, steps[i].body);
    }
    burst.Reset();
    EXPECT_EQ(burst.Add(t0 + 5100ms, "jiro", "five").summary, "jiro");
}

class DesktopNotice : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        GoOnline();
        app.SetDesktopNotifier(&notifier);
    }
    CFakeNotifier notifier;
};

TEST_F(DesktopNotice, MessageToAWindowOutOfSightIsNotified) {
    SetSetting(app, &CSettings::restoreOnMessage, 0);
    window.active = false;
    Deliver(BuildMessage(0, 0, "hanako", "hi\r\nthere"));
    ASSERT_EQ(notifier.shown.size(), 1u);
    EXPECT_EQ(notifier.shown[0].first, "hanako");
    EXPECT_EQ(notifier.shown[0].second, "hi there");

    now += 500ms;
    Deliver(BuildMessage(0, 0, "taro", "yo"));
    ASSERT_EQ(notifier.shown.size(), 2u);
    EXPECT_EQ(notifier.shown[1].first, Utf8ToCp932("2件の新着メッセージ"));

    // Seen in front: the next message, even soon after, starts afresh.
    window.active = true;
    Deliver(BuildMessage(0, 0, "taro", "seen"));
    window.active = false;
    now += 500ms;
    Deliver(BuildMessage(0, 0, "taro", "again"));
    ASSERT_EQ(notifier.shown.size(), 3u);
    EXPECT_EQ(notifier.shown[2].first, "taro");
}

// The sender's name is the summary's one line, its control bytes as
// blanks: a break in it could start a second line that reads as the
// program's.
TEST_F(DesktopNotice, ASendersNameIsOneLineOfTheBubble) {
    SetSetting(app, &CSettings::restoreOnMessage, 0);
    window.active = false;
    const std::string forged = "a\r\n" + Utf8ToCp932("<支配人> b");
    const std::string shown = "a  " + Utf8ToCp932("<支配人> b");
    Deliver(BuildMessage(0, 0, forged, "hi"));
    now += 500ms;
    Deliver(BuildMessage(0, 0, forged, "yo"));
    ASSERT_EQ(notifier.shown.size(), 2u);
    EXPECT_EQ(notifier.shown[0].first, shown);
    EXPECT_EQ(notifier.shown[1].second, shown + ": yo");
}

TEST_F(DesktopNotice, NoneWhenRestoredToTheFrontTurnedOffOrOtherRoom) {
    // The automatic restore brings the window back before the decision.
    SetSetting(app, &CSettings::restoreOnMessage, 1);
    window.minimized = true;
    Deliver(BuildMessage(0, 0, "hanako", "hi"));
    EXPECT_TRUE(notifier.shown.empty());

    SetSetting(app, &CSettings::restoreOnMessage, 0);
    SetSetting(app, &CSettings::desktopNotices, 0);
    window.minimized = true;
    Deliver(BuildMessage(0, 0, "hanako", "hi"));
    EXPECT_TRUE(notifier.shown.empty());

    SetSetting(app, &CSettings::desktopNotices, 1);
    Deliver(BuildMessage(3, 0, "hanako", "elsewhere"));
    EXPECT_TRUE(notifier.shown.empty());
    Deliver(BuildMessage(0, 0, "hanako", "here"));
    EXPECT_EQ(notifier.shown.size(), 1u);
}

} // namespace
