// The settings pages confirmed through the application: what each page
// stores on OK and in which order, with its rules; the sync search it stops
// or restarts; and the end of the sheet, which confirms the shown pages in
// tab order and then makes them take effect, or after Cancel only trims the
// history.
#include "core/SettingsPages.h"

#include "AppFixture.h"
#include "core/SettingsTable.h"

#include <cstring>

namespace {

// For comparing stored CP932 text with the UTF-8 literals here.
std::string U(const std::string& cp932) {
    return text::Cp932ToUtf8(cp932);
}
// For values a page would hold, which are CP932 like the settings themselves.
std::string S(const char* utf8) {
    return text::Utf8ToCp932(utf8);
}

// ---- the pages confirmed through the application -----------------------------

class SettingsPages : public AppFixture {
protected:
    // The record is cleared first, so the result lists the keys written by this one confirmation,
    // in the order of writing.
    std::vector<std::string> Confirm(SettingsPage page, const CSettings& values) {
        store.written.clear();
        app.ConfirmSettingsPage(page, values);
        return store.written;
    }
    // Confirms the page with the settings as they stand, like an OK without any edit.
    std::vector<std::string> Confirm(SettingsPage page) { return Confirm(page, app.Settings()); }

    // Every datagram sent, as hex, to compare with what is built.
    std::vector<std::string> Sent() const {
        std::vector<std::string> out;
        for (const SentDatagram& d : net.sent)
            out.push_back(Hex(d.bytes));
        return out;
    }
    // The notice expected for a name, as hex like the entries of Sent().
    static std::string Profile(const std::string& name) {
        return Hex(BuildControl(CMD_PROFILE, 0, 0, name));
    }
    // The end of a sheet left on `active`, on which `pages` were shown with
    // the values their controls held.
    static SettingsSheetOutcome
    Ended(bool confirmed, int active,
          std::initializer_list<std::pair<SettingsPage, CSettings>> pages) {
        // The values are filed under the page's number, so the order of the list given here does
        // not reach the application. Pages not listed keep the slot they start with.
        SettingsSheetOutcome outcome;
        outcome.confirmed = confirmed;
        outcome.activePage = active;
        for (const auto& [page, values] : pages)
            outcome.shown[static_cast<std::size_t>(page)] = values;
        return outcome;
    }
    // The lines all differ, so none is taken for a repeat, and the last one typed ends up at the
    // front. The history keeps 30 by default, so a larger count would lose the oldest.
    void TypeHistory(int count) {
        for (int i = 0; i < count; ++i) {
            window.input.text = "line " + std::to_string(i);
            SendTyped(SendTo::Everybody);
        }
    }
};

// The vectors are compared in order, so a key that is missing, added or moved fails. Changing what
// a page stores means changing its list here too.
TEST_F(SettingsPages, OkWithoutChangesWritesExactlyThePagesKeysInOrder) {
    using V = std::vector<std::string>;
    struct Case {
        SettingsPage page;
        V keys;
    } cases[] = {
        {SettingsPage::General,
         {"Velto_Conf/FEPFLAG", "Velto_Conf/FUKUGEN", "Velto_Conf/EXFUKUGEN",
          "Velto_Conf/RIREKINUM", "Velto_Conf/WINSAVE", "Velto_Conf/ENDCONFIRM",
          "Velto_Conf/NAMEFLAG", "Velto_Conf/NAMESTR", "Velto_Conf/TIMEVIEW"}},
        {SettingsPage::Screen,
         {"Velto_Conf/OPENMODE", "Velto_Conf/ESCMODE", "Velto_Conf/TITLEMODE", "Velto_Conf/EDITPOS",
          "Velto_Conf/MEMBERVIEW", "Velto_Conf/ORIKAESI", "Velto_Conf/LFFORE",
          "Velto_Conf/LFBACK"}},
        {SettingsPage::Other,
         {"Velto_Conf/LOGFLAG", "Velto_Conf/LOGNAME", "Velto_Conf/RESMESSAGE", "Velto_Conf/NOENTER",
          "Velto_Conf/NOSYSTEMMES"}},
        {SettingsPage::Communication,
         {"Velto_Com/COMLIMIT", "Velto_Com/COMCOMP", "Velto_Com/COMADDR", "Velto_Com/COMFUZZY",
          "Velto_Com/COMSTLINE", "Velto_Com/COMREFRESH", "Velto_Com/COMIF"}},
        {SettingsPage::Sound,
         {"Velto_Conf/RINGFLAG", "Velto_Conf/RING", "Velto_Conf/WAVEFILE",
          "Velto_Conf/DESKTOPNOTIFY"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.page));
        EXPECT_EQ(Confirm(c.page), c.keys);
    }
    // The defaults are written even though nothing was edited. The fallbacks passed here differ
    // from the expected values, so a key that was not stored would show.
    EXPECT_EQ(store.GetProfileInt(kSectionConf, "RIREKINUM", 0), 30);
    EXPECT_EQ(U(store.GetProfileString(kSectionConf, "RESMESSAGE", "")), "現在私は、離席中です");
    EXPECT_EQ(store.GetProfileInt(kSectionCom, "COMSTLINE", 0), 1);
}

TEST_F(SettingsPages, ScreenPageStoresTheFontPairOnlyWithAFace) {
    CSettings page = app.Settings();
    // Byte 28 is where the face name starts. The nine bytes bring no terminator; the zeros already
    // in the array end the name.
    std::memcpy(&page.logFont[28], "Noto Sans", 9);
    page.fontSize = "10";
    page.foreColor = 2;
    page.backColor = 2; // the same colour twice is allowed
    const std::vector<std::string> keys = Confirm(SettingsPage::Screen, page);
    // The eight keys the page always writes, then size and font at the end.
    ASSERT_EQ(keys.size(), 10u);
    EXPECT_EQ(keys[8], "Velto_Conf/LFSIZE");
    EXPECT_EQ(keys[9], "Velto_Conf/LFLOGF");
    EXPECT_EQ(store.GetProfileBinary(kSectionConf, "LFLOGF")->size(), kLogFontSize);
    EXPECT_EQ(app.Settings().fontSize, "10");
    EXPECT_EQ(app.Settings().backColor, 2);

    // Without a face the stored font stays as it was.
    CSettings none = app.Settings();
    // Clearing the font also clears the face name, and then the new size of "33" is dropped along
    // with it: the two are stored together or not at all.
    none.logFont.fill(0);
    none.fontSize = "33";
    EXPECT_EQ(Confirm(SettingsPage::Screen, none).size(), 8u);
    EXPECT_EQ(FaceNameOf(app.Settings().logFont), "Noto Sans");
    EXPECT_EQ(app.Settings().fontSize, "10");
}

TEST_F(SettingsPages, RadioGroupWithoutAChoiceStoresMinusOne) {
    CSettings page = app.Settings();
    // 7 has no button in a group of three, so this gives -1. The cast carries it through the
    // enumeration, and it is stored as it is, not replaced by the default.
    page.startMode = static_cast<StartMode>(RadioButtonFor(7, 3));
    Confirm(SettingsPage::Screen, page);
    EXPECT_EQ(store.GetProfileInt(kSectionConf, "OPENMODE", 0), -1);
}

TEST_F(SettingsPages, NicknameFlagWithoutNicknameIsTurnedOff) {
    GoOnline();
    // The nickname is emptied before the page copies the settings, so the flag is turned on with
    // no name to go with it.
    Set(&CSettings::nickname, std::string());
    CSettings page = app.Settings();
    page.ownNickname = OnOff::On;
    Confirm(SettingsPage::General, page);
    EXPECT_EQ(store.GetProfileInt(kSectionConf, "NAMEFLAG", -1), 0);
    EXPECT_EQ(app.Presence().Nickname(), "taro"); // the login name

    // The page is a separate copy in which the flag is still on. The first confirmation corrected
    // what was stored, not the copy, so adding a name is enough for the flag to hold now.
    page.nickname = S("はなこ");
    Confirm(SettingsPage::General, page);
    EXPECT_EQ(store.GetProfileInt(kSectionConf, "NAMEFLAG", -1), 1);
    EXPECT_EQ(U(app.Presence().Nickname()), "はなこ");
    net.Clear();
    // The notice is a step of its own after the confirmation. What was sent earlier is cleared so
    // that only this one is compared.
    app.AnnounceProfile();
    EXPECT_EQ(Sent(), std::vector<std::string>{Profile(S("はなこ"))});
}

TEST_F(SettingsPages, NicknameOffWhileOfflineWaitsForTheNextGoingOnline) {
    CSettings page = app.Settings();
    page.ownNickname = OnOff::On;
    page.nickname = S("はなこ");
    Confirm(SettingsPage::General, page);
    page.ownNickname = OnOff::Off;
    Confirm(SettingsPage::General, page);
    // Turning the nickname on took effect at once even offline, but turning it off does not: the
    // name in use stays until GoOnline puts the login name back.
    EXPECT_EQ(U(app.Presence().Nickname()), "はなこ");
    app.AnnounceProfile();
    EXPECT_TRUE(net.sent.empty()); // offline: no notice
    GoOnline();
    EXPECT_EQ(app.Presence().Nickname(), "taro");
}

TEST_F(SettingsPages, LogFlagWithoutFileIsOffAndAnEmptyReplyKeepsTheOld) {
    CSettings page = app.Settings();
    // The flag is on while the path is still empty, so OK turns it off, both in the settings and
    // in the store.
    page.keepLog = OnOff::On;
    page.awayMessage.clear();
    page.enterSends = EnterSends::SelectedOrEverybody;
    Confirm(SettingsPage::Other, page);
    EXPECT_EQ(app.Settings().keepLog, OnOff::Off);
    EXPECT_EQ(store.GetProfileInt(kSectionConf, "LOGFLAG", -1), 0);
    // An empty reply is not taken. The old one stays in the settings and is written again, so the
    // key is never stored empty.
    EXPECT_EQ(U(app.Settings().awayMessage), "現在私は、離席中です");
    EXPECT_EQ(U(store.GetProfileString(kSectionConf, "RESMESSAGE", "")), "現在私は、離席中です");
    EXPECT_EQ(store.GetProfileInt(kSectionConf, "NOENTER", -1), 2);

    page.keepLog = OnOff::On;
    page.logPath = "/tmp/v.log";
    page.awayMessage = S("あとで");
    Confirm(SettingsPage::Other, page);
    EXPECT_EQ(app.Settings().keepLog, OnOff::On);
    EXPECT_EQ(U(app.Settings().awayMessage), "あとで");
}

TEST_F(SettingsPages, NarrowingWarnsOnceAndStopsTheSearch) {
    Set(&CSettings::reach, Reach::BeyondRouters);
    Set(&CSettings::syncChoice, SyncChoice::Address);
    Set(&CSettings::syncAddress, std::string("10.1.2.3"));
    Set(&CSettings::fuzzySync, 1);
    // A running search needs all of this: a reach beyond routers, sync by address, being online
    // and a first tick of the timer. The ASSERT makes sure there is something to stop.
    GoOnline();
    scheduler.Fire(kSyncTimer);
    ASSERT_TRUE(app.SyncSearchRunning());
    CSettings page = app.Settings();
    page.reach = Reach::Segment;
    Confirm(SettingsPage::Communication, page);
    ASSERT_EQ(window.boxes.size(), 1u);
    EXPECT_EQ(U(window.boxes[0]),
              "通信環境の設定変更により、これよりセグメント内での通信のみ可能となります");
    EXPECT_EQ(window.boxCaptions[0], app.ProgramTitle());
    EXPECT_FALSE(app.SyncSearchRunning());
    // An interval of 0 means that the timer no longer runs.
    EXPECT_EQ(scheduler.Interval(kSyncTimer), 0);
    // The stored reach is already the segment, so this confirmation narrows nothing and no second
    // box appears.
    Confirm(SettingsPage::Communication);
    EXPECT_EQ(window.boxes.size(), 1u);
}

TEST_F(SettingsPages, ChangedSyncSettingsRestartTheSearchFromScratch) {
    Set(&CSettings::reach, Reach::BeyondRouters);
    Set(&CSettings::syncChoice, SyncChoice::Address);
    Set(&CSettings::syncAddress, std::string("10.1.2.3"));
    GoOnline();
    scheduler.Fire(kSyncTimer); // the one probe
    scheduler.Fire(kSyncTimer); // and the failure
    ASSERT_FALSE(app.SyncSearchRunning());
    // The search has already ended, and confirming the same values must not start it again.
    Confirm(SettingsPage::Communication);
    EXPECT_EQ(scheduler.Interval(kSyncTimer), 0); // nothing changed: no restart

    CSettings page = app.Settings();
    page.fuzzySync = OnOff::On;
    page.syncAddress = "10.1.2.9";
    Confirm(SettingsPage::Communication, page);
    // The restart only sets the timer; the probe to the new address leaves at its first tick.
    EXPECT_EQ(scheduler.Interval(kSyncTimer), 200);
    net.Clear();
    // Removes the lines of the first search, so only the start of the new one is compared.
    window.display.appended.clear();
    scheduler.Fire(kSyncTimer);
    ASSERT_EQ(net.sent.size(), 1u);
    EXPECT_EQ(net.sent[0].address, "10.1.2.9");
    EXPECT_EQ(Lines(), std::vector<std::string>{"<支配人> 10.1.2.9とのシンクロを開始します"});
}

TEST_F(SettingsPages, RestartWhileOfflineEndsAtTheFirstTick) {
    CSettings page = app.Settings();
    page.reach = Reach::BeyondRouters;
    page.syncChoice = SyncChoice::Address;
    page.syncAddress = "10.1.2.3";
    // The confirmation starts the timer without regard to being offline. The first tick finds that
    // out, stops the timer and sends nothing.
    Confirm(SettingsPage::Communication, page);
    ASSERT_TRUE(scheduler.Fire(kSyncTimer));
    EXPECT_EQ(scheduler.Interval(kSyncTimer), 0);
    EXPECT_TRUE(net.sent.empty());
}

TEST_F(SettingsPages, SoundPageSilencesTheTestOnOk) {
    app.PlayTestSound(SoundChoice::Beep, "/x.wav");
    EXPECT_EQ(sound.beeps, 1);
    // The path was also given with the beep but not played then: only this call adds to the waves.
    app.PlayTestSound(SoundChoice::Wave, "/x.wav");
    EXPECT_EQ(sound.waves, std::vector<std::string>{"/x.wav"});
    // Counted from here, because starting a sound may itself stop an earlier one.
    const int stops = sound.stops;
    CSettings page = app.Settings();
    page.soundTiming = SoundTiming::StillOutOfSight;
    Confirm(SettingsPage::Sound, page);
    EXPECT_EQ(sound.stops, stops + 1);
    EXPECT_EQ(store.GetProfileInt(kSectionConf, "RINGFLAG", -1), 1);
}

TEST_F(SettingsPages, ClosingTheSheetTrimsTheHistory) {
    GoOnline();
    // Thirty lines fill the history exactly to its default length.
    TypeHistory(30);
    ASSERT_EQ(app.History().Entries().size(), 30u);
    // An empty outcome is not confirmed and brings no values, so the length stays at 30.
    app.CloseSettingsSheet({}); // Cancel: nothing to trim
    EXPECT_EQ(app.History().Entries().size(), 30u);
    CSettings page = app.Settings();
    page.historyLength = 10;
    app.CloseSettingsSheet(Ended(true, 0, {{SettingsPage::General, page}}));
    ASSERT_EQ(app.History().Entries().size(), 10u);
    EXPECT_EQ(app.History().Entries().front(), "line 29");
    EXPECT_EQ(window.input.history, app.History().Entries());
}

// After OK the pages are confirmed in tab order, whatever order the sheet
// lists them in; then the title shows the new nickname, the window follows
// the settings, the others learn the nickname, and the history is trimmed.
TEST_F(SettingsPages, OkConfirmsTheShownPagesInTabOrderThenTheyTakeEffect) {
    GoOnline();
    // Two more than the new length of 10, so it can be seen whether the trim has happened yet.
    TypeHistory(12);
    ASSERT_TRUE(app.SettingsSheet().Open());
    CSettings general = app.Settings();
    general.ownNickname = OnOff::On;
    general.nickname = S("はなこ");
    general.historyLength = 10;
    // This copy still has the old nickname and history length. Each page may take only its own
    // fields from the values it is given; otherwise Other, confirmed after General, would undo
    // both changes.
    CSettings other = app.Settings();
    other.enterSends = EnterSends::Nothing;
    std::vector<std::string> seen; // what had happened when the window followed
    // Runs at the moment the window follows the settings and notes the state then. The title is
    // already new, while the notice and the trim are still to come, which fixes the order of the
    // steps.
    window.onFollowSettings = [&] {
        seen.push_back(U(window.title));
        seen.push_back(std::to_string(net.sent.size()) + " sent");
        seen.push_back(std::to_string(app.History().Entries().size()) + " entries");
    };
    store.written.clear();
    net.Clear();
    app.CloseSettingsSheet(Ended(true, 4,
                                 {{SettingsPage::Other, other},
                                  {SettingsPage::Sound, app.Settings()},
                                  {SettingsPage::General, general}}));

    // The expected keys come from the same table the pages use, page by page in tab order. Only
    // the order between pages is at stake here; the keys of each page are spelled out in an
    // earlier test.
    std::vector<std::string> keys;
    for (SettingsPage page : {SettingsPage::General, SettingsPage::Sound, SettingsPage::Other})
        for (const SettingKey* k : PageKeys(page))
            keys.push_back(std::string(k->section) + "/" + k->key);
    EXPECT_EQ(store.written, keys);
    EXPECT_EQ(app.Settings().enterSends, EnterSends::Nothing);
    EXPECT_EQ(window.settingsFollowed, 1);
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_NE(seen[0].find("はなこ"), std::string::npos) << seen[0];
    EXPECT_EQ(seen[1], "0 sent");
    EXPECT_EQ(seen[2], "12 entries");
    // Exactly one notice, although three pages were confirmed.
    EXPECT_EQ(Sent(), std::vector<std::string>{Profile(S("はなこ"))});
    EXPECT_EQ(app.History().Entries().size(), 10u);
    EXPECT_FALSE(app.SettingsSheet().IsOpen());
    EXPECT_EQ(app.SettingsSheet().LastPage(), 4);
}

// Cancel, Esc or the close box: nothing is taken, written or announced, and
// the window does not lay out again; a sound test still playing stops when
// the sound page was shown.
TEST_F(SettingsPages, CancelWritesNothingAndSilencesTheSoundTest) {
    GoOnline();
    // These values differ from the settings, so anything taken from them would show in the title,
    // the store or the datagrams.
    CSettings general = app.Settings();
    general.ownNickname = OnOff::On;
    general.nickname = S("はなこ");
    const std::string title = window.title;
    for (bool soundShown : {false, true}) {
        SCOPED_TRACE(soundShown);
        ASSERT_TRUE(app.SettingsSheet().Open());
        const int stops = sound.stops;
        store.written.clear();
        net.Clear();
        SettingsSheetOutcome outcome = Ended(false, 1, {{SettingsPage::General, general}});
        // The second round adds the sound page. Even after Cancel, having shown that page costs
        // one stop, and without it there is none.
        if (soundShown)
            outcome.shown[static_cast<std::size_t>(SettingsPage::Sound)] = app.Settings();
        app.CloseSettingsSheet(outcome);
        EXPECT_TRUE(store.written.empty());
        EXPECT_TRUE(net.sent.empty());
        EXPECT_EQ(window.settingsFollowed, 0);
        EXPECT_EQ(window.title, title);
        EXPECT_EQ(app.Settings().ownNickname, OnOff::Off);
        EXPECT_EQ(sound.stops, stops + (soundShown ? 1 : 0));
        EXPECT_FALSE(app.SettingsSheet().IsOpen());
        // The page is remembered after Cancel just as after OK.
        EXPECT_EQ(app.SettingsSheet().LastPage(), 1);
    }
}

// Confirming a page sends nothing by itself. Each announcement sends one notice, even when the
// name is the same as before.
TEST_F(SettingsPages, ProfileNoticeAfterEveryOkWhileOnline) {
    GoOnline();
    Confirm(SettingsPage::Sound);
    app.AnnounceProfile();
    app.AnnounceProfile();
    EXPECT_EQ(Sent(), (std::vector<std::string>{Profile("taro"), Profile("taro")}));
}

} // namespace
