// What a shown message does to the window and the speaker: sound, restore,
// unread mark, by RINGFLAG, FUKUGEN, EXFUKUGEN, the tray and away states.
#include "AppFixture.h"

namespace {

enum class Window { Normal, Minimized, Hidden };

struct Case {
    int ringFlag, fukugen, exFukugen, hiddenInTray, away;
    Window window;
    int sounds;
    bool restored, unreadMark;
};

std::ostream& operator<<(std::ostream& out, const Case& c) {
    return out << "RINGFLAG " << c.ringFlag << " FUKUGEN " << c.fukugen << " EXFUKUGEN "
               << c.exFukugen << " tray " << c.hiddenInTray << " away " << c.away << " window "
               << static_cast<int>(c.window);
}

constexpr Window N = Window::Normal, M = Window::Minimized, H = Window::Hidden;

const Case kCases[] = {
    // RINGFLAG 0 never sounds; a normal window is brought to the front anyway.
    {0, 1, 0, 0, 0, N, 0, true, false},
    {0, 0, 0, 0, 0, M, 0, false, true},
    // RINGFLAG 1 sounds only when the window stays minimized or hidden.
    {1, 1, 0, 0, 0, M, 0, true, false},
    {1, 0, 0, 0, 0, M, 1, false, true},
    {1, 0, 0, 0, 0, N, 0, false, false},
    {1, 0, 0, 0, 0, H, 1, false, true},
    // RINGFLAG 2 sounds when the window was minimized or hidden on arrival.
    {2, 1, 0, 0, 0, M, 1, true, false},
    {2, 0, 0, 0, 0, H, 1, false, true},
    {2, 1, 0, 0, 0, N, 0, true, false},
    // RINGFLAG 3 sounds for every shown message.
    {3, 0, 0, 0, 0, N, 1, false, false},
    {3, 1, 0, 0, 0, M, 1, true, false},
    // Away silences and keeps the window where it is, but marks unread.
    {3, 1, 0, 0, 1, M, 0, false, true},
    {1, 0, 0, 0, 1, M, 0, false, true},
    {2, 1, 0, 0, 1, N, 0, false, false},
    // Hidden in the tray: EXFUKUGEN 1 keeps it there.
    {0, 1, 1, 1, 0, H, 0, false, true},
    {1, 1, 1, 1, 0, H, 1, false, true},
    {0, 1, 0, 1, 0, H, 0, true, false},
    {0, 1, 1, 0, 0, M, 0, true, false},
};

class Notify : public AppFixture, public ::testing::WithParamInterface<Case> {};

TEST_P(Notify, SoundRestoreAndUnreadMark) {
    const Case& c = GetParam();
    GoOnline();
    SetSetting(app, &CSettings::soundTiming, c.ringFlag);
    SetSetting(app, &CSettings::restoreOnMessage, c.fukugen);
    SetSetting(app, &CSettings::stayInTray, c.exFukugen);
    if (c.hiddenInTray)
        app.HideIntoTray();
    app.SetAway(c.away != 0);
    window.tray.calls.clear();
    window.minimized = c.window == Window::Minimized;
    window.visible = c.window != Window::Hidden;

    Deliver(BuildMessage(0, 0, "hanako", "hi"));

    ASSERT_EQ(Lines(), std::vector<std::string>{"(hanako) hi"});
    EXPECT_EQ(sound.Plays(), c.sounds);
    // A message never takes the keyboard: it restores as a message.
    EXPECT_EQ(window.restores, c.restored ? std::vector<RestoreCause>{RestoreCause::Message}
                                          : std::vector<RestoreCause>{});
    if (c.restored)
        EXPECT_FALSE(app.HiddenInTray());
    else
        EXPECT_EQ(app.HiddenInTray(), c.hiddenInTray != 0);

    std::vector<CFakeTray::Call> expected;
    if (c.restored)
        expected.push_back({TrayOp::Modify, TrayPicture::Normal, app.ProgramTitle()});
    if (c.unreadMark)
        expected.push_back(
            {TrayOp::Modify, TrayPicture::Unread, text::Utf8ToCp932("未読のﾒｯｾｰｼﾞがあります")});
    ASSERT_EQ(window.tray.calls.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(window.tray.calls[i].op, expected[i].op);
        EXPECT_EQ(window.tray.calls[i].picture, expected[i].picture);
        EXPECT_EQ(window.tray.calls[i].tip, expected[i].tip);
    }
}

INSTANTIATE_TEST_SUITE_P(States, Notify, ::testing::ValuesIn(kCases));

class RestoreBy : public AppFixture {};

// A message that brings the window back leaves the keyboard with the
// application the user is typing in; the user's own way back (the icon's
// double click, the restore command, a notification's click) takes it.
TEST_F(RestoreBy, AMessageRestoresWithoutTheKeyboardTheUserWithIt) {
    GoOnline();
    Set(&CSettings::restoreOnMessage, 1);
    Set(&CSettings::stayInTray, 0);
    app.HideIntoTray();
    Deliver(BuildMessage(0, 0, "hanako", "hi"));
    EXPECT_FALSE(app.HiddenInTray());
    app.HideIntoTray();
    app.RestoreFromTray();
    EXPECT_FALSE(app.HiddenInTray());
    window.minimized = true;
    Deliver(BuildMessage(0, 0, "hanako", "again"));
    EXPECT_EQ(window.restores, (std::vector<RestoreCause>{RestoreCause::Message, RestoreCause::User,
                                                          RestoreCause::Message}));
}

TEST(NotifySound, BeepOrWaveAfterStoppingTheCurrentSound) {
    for (int ring : {0, 1, 5}) {
        SCOPED_TRACE(ring);
        CFakeSound sound;
        CSettings settings;
        settings.soundChoice = static_cast<SoundChoice>(ring);
        settings.waveFile = "/usr/share/sounds/chime.wav";
        CResidence residence(settings, &sound, {});
        residence.PlayNotifySound();
        EXPECT_EQ(sound.stops, 1);
        EXPECT_EQ(sound.beeps, ring != 0 ? 1 : 0);
        EXPECT_EQ(sound.waves, ring != 0 ? std::vector<std::string>{}
                                         : std::vector<std::string>{settings.waveFile});
    }
}

} // namespace
