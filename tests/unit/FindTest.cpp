// Finding text in the display's lines: case folding, whole characters, and
// the walk forward and back that goes round.
#include "core/window/Find.h"

#include "core/DisplayModel.h"
#include "wire/Cp932.h"

#include <gtest/gtest.h>

namespace {

using text::Utf8ToCp932;
using window::FindInLine;
using window::FindMatch;
using window::FindNext;
using window::FoundAt;

TEST(FindInLine, MatchesOverDisplayTexts) {
    struct Case {
        const char* line;
        const char* needle;
        std::vector<FindMatch> matches;
    } const cases[] = {
        {"(hanako) Hello HELLO hello", "hello", {{9, 5}, {15, 5}, {21, 5}}},
        {"[Taro] ok", "TARO", {{1, 4}}},
        // Full-width letters fold with each other but not with ASCII.
        {"ＶＥＬＴＯとｖｅｌｔｏ", "ｖｅｌｔｏ", {{0, 5}, {6, 5}}},
        {"ＶＥＬＴＯ velto", "velto", {{6, 5}}},
        // The second byte of ソ is a backslash, of Ａ a backquote, of ＡＢ's
        // neighbours ASCII letters: none of them is a character of its own.
        {"ソフト\\", "\\", {{3, 1}}},
        {"ＡＢ", "`", {}},
        {"12:00 (花子) こんにちは、花子です", "花子", {{7, 2}, {17, 2}}},
        // Matches do not overlap.
        {"aaaa", "aa", {{0, 2}, {2, 2}}},
        {"abc", "", {}},
        {"", "a", {}},
        {"ab", "abc", {}},
        // A lone CR or LF in a line shows as a blank, and matches as one.
        {"a\rb\nc", "a b c", {{0, 5}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.line) + " / " + c.needle);
        EXPECT_EQ(FindInLine(Utf8ToCp932(c.line), Utf8ToCp932(c.needle)), c.matches);
    }
}

TEST(FindNext, WalksForwardAndBackAndGoesRound) {
    CDisplayModel display;
    display.Replace("(taro) hi\r\n" + Utf8ToCp932("<支配人> none") + "\r\n(hanako) Hi hi\r\n");
    const std::string needle = "hi";
    const FoundAt a{0, {7, 2}}, b{2, {9, 2}}, c{2, {12, 2}};
    struct Step {
        std::optional<FoundAt> from;
        bool forward;
        FoundAt found;
    } const steps[] = {
        {std::nullopt, true, a},  {a, true, b},  {b, true, c},  {c, true, a},
        {std::nullopt, false, c}, {c, false, b}, {b, false, a}, {a, false, c},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(testing::Message()
                     << s.forward << " " << s.found.line << ":" << s.found.match.column);
        EXPECT_EQ(FindNext(display, needle, s.from, s.forward), s.found);
    }
    EXPECT_EQ(FindNext(display, "absent", a, true), std::nullopt);
    EXPECT_EQ(FindNext(display, "", std::nullopt, true), std::nullopt);
    // After the first line left, the places are those of the lines now.
    display.RemoveFirstLine();
    EXPECT_EQ(FindNext(display, needle, std::nullopt, true), (FoundAt{1, {9, 2}}));
}

} // namespace
