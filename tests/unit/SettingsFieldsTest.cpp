// What the settings pages decide without the application: field validation
// with its messages, the byte limits while typing, flags and radio groups,
// the address choice, the font's size and face, the sync search decisions,
// and the sheet's page memory.
#include "core/SettingsPages.h"
#include "core/SettingsSheet.h"
#include "wire/Cp932.h"

#include <arpa/inet.h>
#include <cstring>
#include <gtest/gtest.h>

namespace {

// Turns CP932 results into UTF-8, so they compare with the literals here and a failure prints
// readably.
std::string U(const std::string& cp932) {
    return text::Cp932ToUtf8(cp932);
}
// Input for the checks must be CP932, because their limits count its bytes.
std::string S(const char* utf8) {
    return text::Utf8ToCp932(utf8);
}

// Two refusals are told apart. Text that is not plain digits gets the message about a positive
// integer, and a number outside the bounds gets the one that names them. "0" is therefore a range
// error, and so is 99999999999, which does not fit 32 bits and must not wrap into the range.
// Blanks around the digits are accepted, blanks between them are not.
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
        // A refused field leaves the value at 0, so callers have to look at Ok() first.
        if (check.Ok())
            EXPECT_EQ(check.value, c.value);
        else
            EXPECT_FALSE(check.value);
    }
}

// The limit is inclusive and in bytes, although the message speaks of characters: 15 letters pass
// and 16 do not, and eight kana are 16 bytes and too long.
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
        // The limit is 15 bytes. The paste makes 18 out of 12, so the last three pasted bytes go
        // and the caret moves back from 10 to 7. Where あ makes 16 out of 14, cutting one byte
        // would split it, so the whole character goes and the caret returns to 4. A text already
        // over the limit may shrink from 20 to 19 but not grow to 21.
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
        // Only 1 and 2 show as checked. The way back knows just 0 and 1, so a stored 2 becomes 1
        // and a stored 3 becomes 0 when the page is confirmed.
        EXPECT_EQ(FlagChecked(stored), checked);
        EXPECT_EQ(FlagFromCheck(FlagChecked(stored)), checked ? 1 : 0);
    }
    // A value outside the group checks no button; -1 is what OK then stores.
    EXPECT_EQ(RadioButtonFor(0, 3), 0);
    // The second argument is the number of buttons, so valid values run from 0 to one less: 3 has
    // a button in a group of four, but would have none in a group of three.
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
    // The size is stored in tenths of a point and the remainder is dropped: 105 shows as 10.
    EXPECT_EQ(FontSizeText(105), "10");
    EXPECT_EQ(FontSizeText(90), "9");
    std::array<std::uint8_t, kLogFontSize> font{};
    EXPECT_EQ(FaceNameOf(font), "");
    // The face name starts at byte 28 of the stored font and has room for 32 bytes. With no zero
    // among them, reading must stop at the end of the field.
    std::memset(&font[28], 'A', 32); // not terminated: the 32 bytes are the name
    EXPECT_EQ(FaceNameOf(font), std::string(32, 'A'));
}

TEST(SettingsSync, RestartAndNarrowingComparedWithTheValuesBefore) {
    // Plain integers, so a case can also hold a value that no enumerator has, such as the reach of
    // -1.
    struct Side {
        int limit, comp;
        const char* addr;
        int fuzzy;
    };
    // Narrowed means that the reach went from 1 to 0. A restart needs sync turned on in the new
    // values, a reach other than 0, and a difference in at least one of the four values. A reach
    // of -1 differs from 1 without being 0, so it restarts the search and gives no warning.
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
        before.reach = static_cast<Reach>(c.before.limit);
        before.syncChoice = static_cast<SyncChoice>(c.before.comp);
        before.syncAddress = c.before.addr;
        before.fuzzySync = static_cast<OnOff>(c.before.fuzzy);
        page.reach = static_cast<Reach>(c.page.limit);
        page.syncChoice = static_cast<SyncChoice>(c.page.comp);
        page.syncAddress = c.page.addr;
        page.fuzzySync = static_cast<OnOff>(c.page.fuzzy);
        const SyncChange change = DecideSyncChange(before, page);
        EXPECT_EQ(change.narrowed, c.narrowed);
        EXPECT_EQ(change.restart, c.restart);
    }
}

// A second Open is refused until Close. Close takes the page that was showing, here Sound with
// index 3, and a negative page leaves the remembered one alone.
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
