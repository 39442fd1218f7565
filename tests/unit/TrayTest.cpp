// The tray icon's picture, the hidden-in-tray flag and the title mark, as
// messages, hiding, restoring and a notification area that comes and goes
// move them; with and without a notification area.
#include "AppFixture.h"

#include <string_view>

namespace {

enum class Step {
    Hide,        // Esc mode 1 or start mode 2
    Minimize,    // the user minimizes the window
    Message,     // a chat message arrives (it does not restore the window)
    Resize,      // the window gets a new size in the state it is in
    UserRestore, // the task bar button brings a minimized window back
    Restore,     // double click on the icon, or the restore command
    TrayGoes,
    TrayComes,
};

enum class Shown { Normal, Minimized, Hidden };

struct Case {
    const char* name;
    bool tray;
    std::vector<Step> steps;
    bool unread;
    bool titleMark;
    Shown shown;
    bool hiddenInTray;
};

using S = Step;
constexpr Shown N = Shown::Normal, M = Shown::Minimized, H = Shown::Hidden;

const Case kCases[] = {
    {"visible window, message", true, {S::Message}, false, false, N, false},
    {"minimized, message", true, {S::Minimize, S::Message}, true, false, M, false},
    {"hidden, message", true, {S::Hide, S::Message}, true, false, H, true},
    {"minimized, message, resized while minimized",
     true,
     {S::Minimize, S::Message, S::Resize},
     true,
     false,
     M,
     false},
    {"minimized, message, task bar restore",
     true,
     {S::Minimize, S::Message, S::UserRestore},
     false,
     false,
     N,
     false},
    {"hidden, message, restore", true, {S::Hide, S::Message, S::Restore}, false, false, N, false},
    // Without a notification area nothing is ever out of reach.
    {"no tray, hide", false, {S::Hide}, false, false, M, true},
    {"no tray, hide, message", false, {S::Hide, S::Message}, true, true, M, true},
    {"no tray, hide, message, task bar restore",
     false,
     {S::Hide, S::Message, S::UserRestore},
     false,
     false,
     N,
     false},
    {"no tray, minimized, message", false, {S::Minimize, S::Message}, true, true, M, false},
    {"no tray, visible window, message", false, {S::Message}, false, false, N, false},
    // A notification area that goes away or comes while velto runs.
    {"hidden, message, tray goes", true, {S::Hide, S::Message, S::TrayGoes}, true, true, M, true},
    {"hidden, tray goes, tray comes",
     true,
     {S::Hide, S::TrayGoes, S::TrayComes},
     false,
     false,
     M,
     true},
    {"no tray, minimized, message, tray comes",
     false,
     {S::Minimize, S::Message, S::TrayComes},
     true,
     false,
     M,
     false},
    {"hidden, message, tray goes, task bar restore",
     true,
     {S::Hide, S::Message, S::TrayGoes, S::UserRestore},
     false,
     false,
     N,
     false},
};

class Tray : public AppFixture, public ::testing::WithParamInterface<Case> {
protected:
    void Run(Step step) {
        switch (step) {
        case Step::Hide:
            app.HideIntoTray();
            break;
        case Step::Minimize:
            window.ShowMinimized();
            app.OnWindowSized();
            break;
        case Step::Message:
            Deliver(BuildMessage(0, 0, "hanako", "hi"));
            break;
        case Step::Resize:
            app.OnWindowSized();
            break;
        case Step::UserRestore:
            window.ShowNormal();
            app.OnWindowSized();
            break;
        case Step::Restore:
            app.RestoreFromTray();
            break;
        case Step::TrayGoes:
            window.tray.available = false;
            app.OnTrayAvailabilityChanged();
            break;
        case Step::TrayComes:
            window.tray.available = true;
            app.OnTrayAvailabilityChanged();
            break;
        }
    }
};

std::ostream& operator<<(std::ostream& out, const Case& c) {
    return out << c.name;
}

TEST_P(Tray, PictureFlagAndTitleMark) {
    const Case& c = GetParam();
    GoOnline();
    Set(&CSettings::restoreOnMessage, 0);
    window.tray.available = c.tray;
    window.tray.calls.clear();
    for (Step step : c.steps)
        Run(step);

    EXPECT_EQ(app.Unread(), c.unread);
    // The icon shows what the state says, whether or not it can be seen.
    if (c.unread) {
        ASSERT_FALSE(window.tray.calls.empty());
        EXPECT_EQ(window.tray.calls.back().picture, TrayPicture::Unread);
        EXPECT_EQ(window.tray.calls.back().tip, text::Sjis("未読のﾒｯｾｰｼﾞがあります"));
    } else if (!window.tray.calls.empty()) {
        EXPECT_EQ(window.tray.calls.back().picture, TrayPicture::Normal);
        EXPECT_EQ(window.tray.calls.back().tip, app.ProgramTitle());
    }
    for (const CFakeTray::Call& call : window.tray.calls)
        EXPECT_EQ(call.op, TrayOp::Modify) << "the icon stays for the whole run";

    const std::string_view mark = text::Sjis("(未読) ");
    const std::string_view title = window.title;
    EXPECT_EQ(title.starts_with(mark), c.titleMark) << text::Cp932ToUtf8(window.title);
    EXPECT_NE(title.find(app.ProgramTitle()), std::string_view::npos);

    EXPECT_EQ(window.visible, c.shown != Shown::Hidden);
    EXPECT_EQ(window.minimized, c.shown == Shown::Minimized);
    EXPECT_EQ(app.HiddenInTray(), c.hiddenInTray);
}

INSTANTIATE_TEST_SUITE_P(States, Tray, ::testing::ValuesIn(kCases));

} // namespace
