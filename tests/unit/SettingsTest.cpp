#include "core/ChatApp.h"
#include "core/ColorTable.h"
#include "core/MemoryProfileStore.h"
#include "core/SettingsTable.h"
#include "wire/Cp932.h"

#include <gtest/gtest.h>

namespace {

TEST(Settings, FirstStartGivesDefaultsAndWritesNothing) {
    CMemoryProfileStore store;
    CSettings s;
    LoadSettingsFromStore(store, s);
    EXPECT_EQ(s.inputMethodOnFocus, 1);
    EXPECT_EQ(s.restoreOnMessage, OnOff::On);
    EXPECT_EQ(s.historyLength, 30);
    EXPECT_EQ(s.confirmExit, OnOff::On);
    EXPECT_EQ(s.memberList, OnOff::On);
    EXPECT_EQ(s.wrapWidth, 160);
    EXPECT_EQ(s.startOnline, OnOff::On);
    EXPECT_EQ(s.foreColor, 0);
    EXPECT_EQ(s.backColor, 15);
    EXPECT_EQ(s.windowWidth, 330);
    EXPECT_EQ(s.windowHeight, 250);
    EXPECT_EQ(s.toolBarShown, OnOff::On);
    EXPECT_EQ(text::Cp932ToUtf8(s.awayMessage), "現在私は、離席中です");
    for (std::uint8_t b : s.logFont)
        EXPECT_EQ(b, 0);
    EXPECT_EQ(store.writes, 0);
    EXPECT_EQ(store.Size(), 0u);
}

TEST(Settings, StoredValuesAreReadFromTheirSections) {
    CMemoryProfileStore store;
    store.WriteProfileInt(kSectionConf, "ORIKAESI", 40);
    store.WriteProfileInt(kSectionCom, "COMLIMIT", 1);
    store.WriteProfileInt(kSectionWin, "WIN_X", 77);
    store.WriteProfileString(kSectionConf, "NAMESTR", text::Sjis("たろう"));
    // The same key in the wrong section is not read.
    store.WriteProfileInt(kSectionConf, "COMSTLINE", 0);
    CSettings s;
    LoadSettingsFromStore(store, s);
    EXPECT_EQ(s.wrapWidth, 40);
    EXPECT_EQ(s.reach, Reach::BeyondRouters);
    EXPECT_EQ(s.windowX, 77);
    EXPECT_EQ(s.nickname, text::Sjis("たろう"));
    EXPECT_EQ(s.startOnline, OnOff::On);
}

TEST(Settings, OldLayoutIsRemovedOnceWhenMarked) {
    CMemoryProfileStore store;
    store.WriteProfileInt(kSectionConf, "ICONFLAG", 1);
    store.WriteProfileString(kSectionConf, "LFFACENAME", "MS Gothic");
    store.WriteProfileInt(kSectionConf, "RELOADTIME", 5);
    CSettings s;
    LoadSettingsFromStore(store, s);
    EXPECT_FALSE(store.Has(kSectionConf, "ICONFLAG"));
    EXPECT_FALSE(store.Has(kSectionConf, "LFFACENAME"));
    EXPECT_FALSE(store.Has(kSectionConf, "RELOADTIME"));
    EXPECT_EQ(store.Size(), 0u);
}

TEST(Settings, OldValuesWithoutTheMarkStay) {
    CMemoryProfileStore store;
    store.WriteProfileString(kSectionConf, "LFFACENAME", "MS Gothic");
    CSettings s;
    LoadSettingsFromStore(store, s);
    EXPECT_TRUE(store.Has(kSectionConf, "LFFACENAME"));
}

TEST(Settings, FontDescriptionIsTakenOnlyAtItsFullLength) {
    struct Case {
        std::size_t length;
        bool taken;
    };
    for (const Case& c : {Case{60, true}, Case{59, false}, Case{61, false}, Case{0, false}}) {
        CMemoryProfileStore store;
        store.WriteProfileBinary(kSectionConf, "LFLOGF", std::vector<std::uint8_t>(c.length, 0x41));
        CSettings s;
        LoadSettingsFromStore(store, s);
        EXPECT_EQ(s.logFont[0] == 0x41, c.taken) << c.length;
    }
}

// The pages find a field's key by the field: each key has a field of its
// own, whatever its kind, so no row can write another key's value.
TEST(Settings, EachKeyHasAFieldOfItsOwn) {
    const CSettings owner;
    for (const SettingKey& k : SettingKeys())
        EXPECT_EQ(FindSettingKey(owner, k.address(owner)), &k) << k.key;
    EXPECT_STREQ(KeyOf(&CSettings::historyLength)->key, "RIREKINUM");
    EXPECT_STREQ(KeyOf(&CSettings::startMode)->key, "OPENMODE");
    EXPECT_STREQ(KeyOf(&CSettings::interfaceChoice)->key, "COMIF");
    EXPECT_STREQ(KeyOf(&CSettings::logFont)->key, "LFLOGF");
}

TEST(Settings, ColourIndexOutsideTheTableTakesTheDefault) {
    struct Case {
        int fore, back, foreIndex, backIndex;
    };
    for (const Case& c :
         {Case{0, 15, 0, 15}, Case{3, 7, 3, 7}, Case{16, -1, 0, 15}, Case{-5, 99, 0, 15}}) {
        CSettings s;
        s.foreColor = c.fore;
        s.backColor = c.back;
        EXPECT_EQ(s.ForeColorIndex(), c.foreIndex);
        EXPECT_EQ(s.BackColorIndex(), c.backIndex);
    }
}

// Only colours the store holds are the user's: without both, the display
// has the desktop's colours. Either one stored is enough, as a file the
// Screen page wrote holds both.
TEST(Settings, DisplayColoursCountAsStoredOnlyWhenTheStoreHoldsThem) {
    struct Case {
        const char* key; // stored with the value 15, or none
        bool stored;
    };
    for (const Case& c : {Case{nullptr, false}, Case{"LFFORE", true}, Case{"LFBACK", true},
                          Case{"LFLOGF", false}, Case{"ORIKAESI", false}}) {
        SCOPED_TRACE(c.key ? c.key : "none");
        CMemoryProfileStore store;
        if (c.key)
            store.WriteProfileInt(kSectionConf, c.key, 15);
        CSettings s;
        LoadSettingsFromStore(store, s);
        EXPECT_EQ(s.displayColorsStored, c.stored);
    }
}

// The desktop's colours to the nearest entries of the table, never one
// entry for both.
TEST(Settings, NearestColourEntriesOfTheDesktopsColours) {
    struct Case {
        unsigned text, background; // 0x00BBGGRR
        int fore, back;
    };
    for (const Case& c : {
             Case{0x000000, 0xFFFFFF, 0, 15},  // Qt's light palette
             Case{0xF9F9F9, 0x202022, 15, 0},  // a dark one: white on black
             Case{0x1010F0, 0xC8C8C8, 2, 14},  // red on silver
             Case{0x808080, 0x808080, 14, 13}, // one grey: the text takes the next nearest
         }) {
        SCOPED_TRACE(c.text);
        const ColorIndices nearest = NearestColorIndices(c.text, c.background);
        EXPECT_EQ(nearest.fore, c.fore);
        EXPECT_EQ(nearest.back, c.back);
    }
}

} // namespace
