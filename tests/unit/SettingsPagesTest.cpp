// What the settings pages decide: field validation with its messages, the
// byte limits while typing, flags and radio groups, what each page stores
// on OK and in which order, the sync search decisions, and the sheet's page
// memory and history trimming.
#include "core/SettingsPages.h"
#include "AppFixture.h"
#include "core/SettingsTable.h"

#include <cstring>

namespace {

std::string U(const std::string& cp932) {
    return text::Cp932ToUtf8(cp932);
}
std::string S(const char* utf8) {
    return text::Utf8ToCp932(utf8);
}

TEST(SettingsFields, NumberFieldsAcceptOnlyUnsignedNumbersInRange) {
    const std::string positive = "正の整数を入力してください。";
    const std::string history = "10 から 100 までの整数を入力してください。";
    const std::string wrap = "30 から 160 までの整数を入力してください。";
    struct Case {
        const char* field;
        unsigned lo, hi;
        std::string message; // empty: accepted
        unsigned value;
    } cases[] = {
        {"", 10, 100, positive, 0},
        {"-5", 10, 100, positive, 0},
        {"+5", 10, 100, positive, 0},
        {"abc", 10, 100, positive, 0},
        {"1 2", 10, 100, positive, 0},
        {"12a", 10, 100, positive, 0},
        {"5", 10, 100, history, 0},
        {"0", 10, 100, history, 0},
        {"101", 10, 100, history, 0},
        {"99999999999", 10, 100, history, 0}, // a number, only too large
        {"10", 10, 100, "", 10},
        {"100", 10, 100, "", 100},
        {" 42\t", 10, 100, "", 42},
        {"29", 30, 160, wrap, 0},
        {"161", 30, 160, wrap, 0},
        {"30", 30, 160, "", 30},
        {"160", 30, 160, "", 160},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        const FieldCheck check = CheckNumberField(c.field, c.lo, c.hi);
        EXPECT_EQ(U(check.message), c.message);
        EXPECT_EQ(check.Ok(), c.message.empty());
        if (check.Ok())
            EXPECT_EQ(check.value, c.value);
        else
            EXPECT_FALSE(check.value);
    }
}

TEST(SettingsFields, TextFieldsCountCp932Bytes) {
    EXPECT_EQ(CheckTextField("abcdefghijklmno", 15), "");
    EXPECT_EQ(U(CheckTextField("abcdefghijklmnop", 15)), "15 文字以内で入力してください。");
    EXPECT_EQ(CheckTextField(S("あいうえおかき"), 15), ""); // 14 bytes
    EXPECT_EQ(U(CheckTextField(S("あいうえおかきく"), 15)), "15 文字以内で入力してください。");
    EXPECT_EQ(U(CheckTextField(std::string(251, 'x'), 250)), "250 文字以内で入力してください。");
    // A text cp932 could not hold is refused before its length means anything.
    EXPECT_EQ(U(CheckTextField(std::nullopt, 15)), "使用できない文字が含まれています。");
}

TEST(SettingsFields, TypingStopsAtTheByteLimit) {
    struct Case {
        const char* name;
        std::string before, after;
        std::size_t caretAfter;
        std::string text;
        std::size_t caret;
    } cases[] = {
        {"fits", "abc", "abcd", 4, "abcd", 4},
        {"one byte too many", "abcdefghijklmno", "abcdefghijklmnop", 16, "abcdefghijklmno", 15},
        {"a full-width one needs two", S("あいうえおかき"), S("あいうえおかきく"), 16,
         S("あいうえおかき"), 14},
        {"half-width still fits", S("あいうえおかき"), S("あいうえおかきx"), 15,
         S("あいうえおかきx"), 15},
        {"a paste keeps what fits", "0123456789ab", "0123abcdef456789ab", 10, "0123abc456789ab", 7},
        {"never half a character", "0123456789abcd", S("0123あ456789abcd"), 6, "0123456789abcd", 4},
        {"a long stored value can be shortened", std::string(20, 'x'), std::string(19, 'x'), 19,
         std::string(19, 'x'), 19},
        {"but not lengthened", std::string(20, 'x'), std::string(21, 'x'), 21, std::string(20, 'x'),
         20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const LimitedEdit edit = LimitTyping(c.before, c.after, c.caretAfter, 15);
        EXPECT_EQ(U(edit.text), U(c.text));
        EXPECT_EQ(edit.caret, c.caret);
    }
}

TEST(SettingsFields, StoredFlagsAndChoicesShowAsThePagesShowThem) {
    // value, checked
    for (auto [stored, checked] :
         {std::pair{0, false}, {1, true}, {2, true}, {3, false}, {-1, false}}) {
        SCOPED_TRACE(stored);
        EXPECT_EQ(FlagChecked(stored), checked);
        EXPECT_EQ(FlagFromCheck(FlagChecked(stored)), checked ? 1 : 0);
    }
    // A value outside the group checks no button; -1 is what OK then stores.
    EXPECT_EQ(RadioButtonFor(0, 3), 0);
    EXPECT_EQ(RadioButtonFor(2, 3), 2);
    EXPECT_EQ(RadioButtonFor(7, 3), -1);
    EXPECT_EQ(RadioButtonFor(-1, 4), -1);
    EXPECT_EQ(RadioButtonFor(3, 4), 3);
}

TEST(SettingsFields, AddressChoiceListsCandidatesUpToTheFirstEmptySlot) {
    const std::uint32_t a = inet_addr("10.0.0.1"), b = inet_addr("10.0.0.2");
    struct Case {
        const char* name;
        std::vector<std::uint32_t> slots;
        const char* COMADDR;
        std::vector<std::string> entries;
        int selected;
    } cases[] = {
        {"no candidates", {}, "10.0.0.1", {}, -1},
        {"the stored address", {a, b}, "10.0.0.2", {"10.0.0.1", "10.0.0.2"}, 1},
        {"no longer a candidate", {a, b}, "10.0.0.9", {"10.0.0.1", "10.0.0.2"}, 0},
        {"nothing after an empty slot", {a, 0, b}, "10.0.0.2", {"10.0.0.1"}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const AddressChoice choice = MakeAddressChoice(c.slots, c.COMADDR);
        EXPECT_EQ(choice.entries, c.entries);
        EXPECT_EQ(choice.selected, c.selected);
    }
    std::vector<std::uint32_t> many;
    for (std::uint32_t i = 1; i <= 51; ++i)
        many.push_back(htonl(0x0A000000u + i));
    const AddressChoice full = MakeAddressChoice(many, "10.0.0.50");
    EXPECT_EQ(full.entries.size(), 50u);
    EXPECT_EQ(full.selected, 49);
}

TEST(SettingsFields, FontSizeInWholePointsAndTheFaceName) {
    EXPECT_EQ(FontSizeText(105), "10");
    EXPECT_EQ(FontSizeText(90), "9");
    std::array<std::uint8_t, kLogFontSize> font{};
    EXPECT_EQ(FaceNameOf(font), "");
    std::memset(&font[28], 'A', 32); // not terminated: the 32 bytes are the name
    EXPECT_EQ(FaceNameOf(font), std::string(32, 'A'));
}

// ---- the pages confirmed through the application -----------------------------

class SettingsPages : public AppFixture {
protected:
    std::vector<std::string> Confirm(SettingsPage page, const CSettings& values) {
        store.written.clear();
        app.ConfirmSettingsPage(page, values);
        return store.written;
    }
    std::vector<std::string> Confirm(SettingsPage page) { return Confirm(page, app.Settings()); }

    // Every datagram sent, as hex, to compare with what is built.
    std::vector<std::string> Sent() const {
        std::vector<std::string> out;
        for (const SentDatagram& d : net.sent)
            out.push_back(Hex(d.bytes));
        return out;
    }
    static std::string Profile(const std::string& name) {
        return Hex(BuildControl(CMD_PROFILE, 0, 0, name));
    }
};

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
    EXPECT_EQ(store.GetProfileInt(kSectionConf, "RIREKINUM", 0), 30);
    EXPECT_EQ(U(store.GetProfileString(kSectionConf, "RESMESSAGE", "")), "現在私は、離席中です");
    EXPECT_EQ(store.GetProfileInt(kSectionCom, "COMSTLINE", 0), 1);
}

TEST_F(SettingsPages, ScreenPageStoresTheFontPairOnlyWithAFace) {
    CSettings page = app.Settings();
    std::memcpy(&page.LFLOGF[28], "Noto Sans", 9);
    page.LFSIZE = "10";
    page.LFFORE = 2;
    page.LFBACK = 2; // the same colour twice is allowed
    const std::vector<std::string> keys = Confirm(SettingsPage::Screen, page);
    ASSERT_EQ(keys.size(), 10u);
    EXPECT_EQ(keys[8], "Velto_Conf/LFSIZE");
    EXPECT_EQ(keys[9], "Velto_Conf/LFLOGF");
    EXPECT_EQ(store.GetProfileBinary(kSectionConf, "LFLOGF")->size(), kLogFontSize);
    EXPECT_EQ(app.Settings().LFSIZE, "10");
    EXPECT_EQ(app.Settings().LFBACK, 2);

    // Without a face the stored font stays as it was.
    CSettings none = app.Settings();
    none.LFLOGF.fill(0);
    none.LFSIZE = "33";
    EXPECT_EQ(Confirm(SettingsPage::Screen, none).size(), 8u);
    EXPECT_EQ(FaceNameOf(app.Settings().LFLOGF), "Noto Sans");
    EXPECT_EQ(app.Settings().LFSIZE, "10");
}

TEST_F(SettingsPages, RadioGroupWithoutAChoiceStoresMinusOne) {
    CSettings page = app.Settings();
    page.OPENMODE = RadioButtonFor(7, 3);
    Confirm(SettingsPage::Screen, page);
    EXPECT_EQ(store.GetProfileInt(kSectionConf, "OPENMODE", 0), -1);
}

TEST_F(SettingsPages, NicknameFlagWithoutNicknameIsTurnedOff) {
    GoOnline();
    Set(&CSettings::NAMESTR, std::string());
    CSettings page = app.Settings();
    page.NAMEFLAG = 1;
    Confirm(SettingsPage::General, page);
    EXPECT_EQ(store.GetProfileInt(kSectionConf, "NAMEFLAG", -1), 0);
    EXPECT_EQ(app.Presence().Nickname(), "taro"); // the login name

    page.NAMESTR = S("はなこ");
    Confirm(SettingsPage::General, page);
    EXPECT_EQ(store.GetProfileInt(kSectionConf, "NAMEFLAG", -1), 1);
    EXPECT_EQ(U(app.Presence().Nickname()), "はなこ");
    net.Clear();
    app.AnnounceProfile();
    EXPECT_EQ(Sent(), std::vector<std::string>{Profile(S("はなこ"))});
}

TEST_F(SettingsPages, NicknameOffWhileOfflineWaitsForTheNextGoingOnline) {
    CSettings page = app.Settings();
    page.NAMEFLAG = 1;
    page.NAMESTR = S("はなこ");
    Confirm(SettingsPage::General, page);
    page.NAMEFLAG = 0;
    Confirm(SettingsPage::General, page);
    EXPECT_EQ(U(app.Presence().Nickname()), "はなこ");
    app.AnnounceProfile();
    EXPECT_TRUE(net.sent.empty()); // offline: no notice
    GoOnline();
    EXPECT_EQ(app.Presence().Nickname(), "taro");
}

TEST_F(SettingsPages, LogFlagWithoutFileIsOffAndAnEmptyReplyKeepsTheOld) {
    CSettings page = app.Settings();
    page.LOGFLAG = 1;
    page.RESMESSAGE.clear();
    page.NOENTER = 2;
    Confirm(SettingsPage::Other, page);
    EXPECT_EQ(app.Settings().LOGFLAG, 0);
    EXPECT_EQ(store.GetProfileInt(kSectionConf, "LOGFLAG", -1), 0);
    EXPECT_EQ(U(app.Settings().RESMESSAGE), "現在私は、離席中です");
    EXPECT_EQ(U(store.GetProfileString(kSectionConf, "RESMESSAGE", "")), "現在私は、離席中です");
    EXPECT_EQ(store.GetProfileInt(kSectionConf, "NOENTER", -1), 2);

    page.LOGFLAG = 1;
    page.LOGNAME = "/tmp/v.log";
    page.RESMESSAGE = S("あとで");
    Confirm(SettingsPage::Other, page);
    EXPECT_EQ(app.Settings().LOGFLAG, 1);
    EXPECT_EQ(U(app.Settings().RESMESSAGE), "あとで");
}

TEST(SettingsSync, RestartAndNarrowingComparedWithTheValuesBefore) {
    struct Side {
        int limit, comp;
        const char* addr;
        int fuzzy;
    };
    struct Case {
        const char* name;
        Side before, page;
        bool narrowed, restart;
    } cases[] = {
        {"beyond to segment", {1, 1, "10.0.0.1", 0}, {0, 1, "10.0.0.1", 0}, true, false},
        {"segment stays segment", {0, 1, "10.0.0.1", 0}, {0, 1, "10.0.0.1", 0}, false, false},
        {"no change beyond routers", {1, 1, "10.0.0.1", 0}, {1, 1, "10.0.0.1", 0}, false, false},
        {"only fuzzy changed", {1, 1, "10.0.0.1", 0}, {1, 1, "10.0.0.1", 1}, false, true},
        {"other address", {1, 1, "10.0.0.1", 0}, {1, 1, "10.0.0.2", 0}, false, true},
        {"sync turned on", {1, 0, "10.0.0.1", 0}, {1, 1, "10.0.0.1", 0}, false, true},
        {"reach widened", {0, 1, "10.0.0.1", 0}, {1, 1, "10.0.0.1", 0}, false, true},
        {"sync off changes nothing", {1, 1, "10.0.0.1", 0}, {1, 0, "10.0.0.2", 1}, false, false},
        {"a reach of no choice is not 0",
         {1, 1, "10.0.0.1", 0},
         {-1, 1, "10.0.0.1", 0},
         false,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CSettings before, page;
        before.COMLIMIT = c.before.limit;
        before.COMCOMP = c.before.comp;
        before.COMADDR = c.before.addr;
        before.COMFUZZY = c.before.fuzzy;
        page.COMLIMIT = c.page.limit;
        page.COMCOMP = c.page.comp;
        page.COMADDR = c.page.addr;
        page.COMFUZZY = c.page.fuzzy;
        const SyncChange change = DecideSyncChange(before, page);
        EXPECT_EQ(change.narrowed, c.narrowed);
        EXPECT_EQ(change.restart, c.restart);
    }
}

TEST_F(SettingsPages, NarrowingWarnsOnceAndStopsTheSearch) {
    Set(&CSettings::COMLIMIT, 1);
    Set(&CSettings::COMCOMP, 1);
    Set(&CSettings::COMADDR, std::string("10.1.2.3"));
    Set(&CSettings::COMFUZZY, 1);
    GoOnline();
    scheduler.Fire(kSyncTimer);
    ASSERT_TRUE(app.SyncSearchRunning());
    CSettings page = app.Settings();
    page.COMLIMIT = 0;
    Confirm(SettingsPage::Communication, page);
    ASSERT_EQ(window.boxes.size(), 1u);
    EXPECT_EQ(U(window.boxes[0]),
              "通信環境の設定変更により、これよりセグメント内での通信のみ可能となります");
    EXPECT_EQ(window.boxCaptions[0], app.ProgramTitle());
    EXPECT_FALSE(app.SyncSearchRunning());
    EXPECT_EQ(scheduler.Interval(kSyncTimer), 0);
    Confirm(SettingsPage::Communication);
    EXPECT_EQ(window.boxes.size(), 1u);
}

TEST_F(SettingsPages, ChangedSyncSettingsRestartTheSearchFromScratch) {
    Set(&CSettings::COMLIMIT, 1);
    Set(&CSettings::COMCOMP, 1);
    Set(&CSettings::COMADDR, std::string("10.1.2.3"));
    GoOnline();
    scheduler.Fire(kSyncTimer); // the one probe
    scheduler.Fire(kSyncTimer); // and the failure
    ASSERT_FALSE(app.SyncSearchRunning());
    Confirm(SettingsPage::Communication);
    EXPECT_EQ(scheduler.Interval(kSyncTimer), 0); // nothing changed: no restart

    CSettings page = app.Settings();
    page.COMFUZZY = 1;
    page.COMADDR = "10.1.2.9";
    Confirm(SettingsPage::Communication, page);
    EXPECT_EQ(scheduler.Interval(kSyncTimer), 200);
    net.Clear();
    window.display.appended.clear();
    scheduler.Fire(kSyncTimer);
    ASSERT_EQ(net.sent.size(), 1u);
    EXPECT_EQ(net.sent[0].address, "10.1.2.9");
    EXPECT_EQ(Lines(), std::vector<std::string>{"<支配人> 10.1.2.9とのシンクロを開始します"});
}

TEST_F(SettingsPages, RestartWhileOfflineEndsAtTheFirstTick) {
    CSettings page = app.Settings();
    page.COMLIMIT = 1;
    page.COMCOMP = 1;
    page.COMADDR = "10.1.2.3";
    Confirm(SettingsPage::Communication, page);
    ASSERT_TRUE(scheduler.Fire(kSyncTimer));
    EXPECT_EQ(scheduler.Interval(kSyncTimer), 0);
    EXPECT_TRUE(net.sent.empty());
}

TEST_F(SettingsPages, SoundPageSilencesTheTestOnOk) {
    app.PlayTestSound(1, "/x.wav");
    EXPECT_EQ(sound.beeps, 1);
    app.PlayTestSound(0, "/x.wav");
    EXPECT_EQ(sound.waves, std::vector<std::string>{"/x.wav"});
    const int stops = sound.stops;
    CSettings page = app.Settings();
    page.RINGFLAG = 1;
    Confirm(SettingsPage::Sound, page);
    EXPECT_EQ(sound.stops, stops + 1);
    EXPECT_EQ(store.GetProfileInt(kSectionConf, "RINGFLAG", -1), 1);
}

TEST_F(SettingsPages, ClosingTheSheetTrimsTheHistory) {
    GoOnline();
    for (int i = 0; i < 30; ++i) {
        window.input.text = "line " + std::to_string(i);
        app.SendToAll();
    }
    ASSERT_EQ(app.History().Entries().size(), 30u);
    app.SettingsClosed(); // Cancel: nothing to trim
    EXPECT_EQ(app.History().Entries().size(), 30u);
    CSettings page = app.Settings();
    page.RIREKINUM = 10;
    Confirm(SettingsPage::General, page);
    app.SettingsClosed();
    ASSERT_EQ(app.History().Entries().size(), 10u);
    EXPECT_EQ(app.History().Entries().front(), "line 29");
    EXPECT_EQ(window.input.history, app.History().Entries());
}

TEST_F(SettingsPages, ProfileNoticeAfterEveryOkWhileOnline) {
    GoOnline();
    Confirm(SettingsPage::Sound);
    app.AnnounceProfile();
    app.AnnounceProfile();
    EXPECT_EQ(Sent(), (std::vector<std::string>{Profile("taro"), Profile("taro")}));
}

TEST(SettingsSheetState, OneSheetAtATimeReopeningOnThePageLeft) {
    CSettingsSheetState sheet;
    EXPECT_EQ(sheet.LastPage(), 0);
    ASSERT_TRUE(sheet.Open());
    EXPECT_FALSE(sheet.Open());
    sheet.Close(static_cast<int>(SettingsPage::Sound));
    EXPECT_FALSE(sheet.IsOpen());
    EXPECT_EQ(sheet.LastPage(), 3);
    ASSERT_TRUE(sheet.Open());
    sheet.Close(-1); // a sheet that never showed a page
    EXPECT_EQ(sheet.LastPage(), 3);
}

} // namespace
