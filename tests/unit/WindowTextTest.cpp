// The texts the main window makes before it shows or writes them: the
// character-boundary cut, line breaks of received text, the lines of a saved
// file, the form of address after a double click, and the tray tip.
#include "core/window/WindowText.h"

#include "core/Residence.h"
#include "wire/Cp932.h"

#include <gtest/gtest.h>
#include <string>

namespace {

using namespace std::string_literals;

// cp932 bytes of the characters in the tables.
const std::string kA = "\x82\xA0";           // あ, lead byte 0x82
const std::string kEq = "\x81\x81";          // ＝, both bytes in the lead range
const std::string kKana = "\xB1";            // ｱ, a single byte above 0x80
const std::string kAddress = "\x81\x40>";    // full-width blank, '>'
const std::string kSan = "\x82\xB3\x82\xF1"; // さん

std::string Repeat(std::size_t n, char c) {
    return std::string(n, c);
}

TEST(WindowText, CutsOnlyAtCharacterBoundaries) {
    struct Case {
        std::string s;
        std::size_t max;
        std::string cut;
    };
    const Case cases[] = {
        {"abc", 5, "abc"},
        {"abc", 3, "abc"},
        {"abc", 2, "ab"},
        {"abc", 0, ""},
        {"a" + kA, 3, "a" + kA},
        {"a" + kA, 2, "a"},
        {kA + kA, 3, kA},
        {kKana + kKana + kKana, 2, kKana + kKana},
        // A second byte in the lead range does not start a character.
        {"x" + kEq + kEq + "y", 4, "x" + kEq},
        {"x" + kEq + kEq + "y", 5, "x" + kEq + kEq},
        // The edges of the lead ranges 0x81-0x9F and 0xE0-0xFC.
        {"\x80\x41", 1, "\x80"},
        {"\x81\x41", 1, ""},
        {"\x9F\x41", 1, ""},
        {"\xA0\x41", 1, "\xA0"},
        {"\xDF\x41", 1, "\xDF"},
        {"\xE0\x41", 1, ""},
        {"\xFC\x41", 1, ""},
        {"\xFD\x41", 1, "\xFD"},
        // A lead byte with nothing after it stands alone.
        {"ab\x82", 3, "ab\x82"},
        {"ab\x82", 2, "ab"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.s) + " at " + std::to_string(c.max));
        EXPECT_EQ(text::CutAtCharacter(c.s, c.max), c.cut);
    }
}

TEST(WindowText, OnlyCrLfBreaksAShownLine) {
    struct Case {
        std::string received;
        std::string shown;
    };
    const Case cases[] = {
        {"", ""},
        {"a\r\nb\r\n", "a\r\nb\r\n"},
        {"a\rb", "a b"},
        {"a\nb", "a b"},
        {"\r", " "},
        {"\n", " "},
        {"a\r", "a "},
        // LF CR is no line break, CR CR LF and CR LF LF hold one.
        {"a\n\rb", "a  b"},
        {"a\r\r\nb", "a \r\nb"},
        {"a\r\n\nb", "a\r\n b"},
        {"\r\n\r\n", "\r\n\r\n"},
        // CR and LF are never the second byte of a character, also after
        // a lead byte; double-byte text is left as it is.
        {"\x82\n", "\x82 "},
        {kA + "\r" + kA + "\r\n", kA + " " + kA + "\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.received));
        EXPECT_EQ(window::NormaliseLineBreaks(c.received), c.shown);
    }
}

TEST(WindowText, SavedFileHoldsTheLinesCutAt4094Bytes) {
    struct Case {
        const char* name;
        std::string display;
        std::string file;
    };
    const Case cases[] = {
        {"empty display", "", ""},
        {"only the last line", "typed", ""},
        {"one empty line", "\r\n", "\r\n"},
        {"three lines", "one\r\ntwo\r\nthree\r\n", "one\r\ntwo\r\nthree\r\n"},
        {"typed behind the last break", "one\r\ntyped", "one\r\n"},
        {"empty lines kept", "a\r\n\r\nb\r\n", "a\r\n\r\nb\r\n"},
        {"exactly 4094", Repeat(4094, 'a') + "\r\n", Repeat(4094, 'a') + "\r\n"},
        {"4095 cut", Repeat(4095, 'a') + "\r\n", Repeat(4094, 'a') + "\r\n"},
        {"5000 cut", Repeat(5000, 'a') + "\r\n", Repeat(4094, 'a') + "\r\n"},
        // A character across the bound goes whole.
        {"pair across the bound", Repeat(4093, 'a') + kA + "\r\n", Repeat(4093, 'a') + "\r\n"},
        {"pair up to the bound", Repeat(4092, 'a') + kA + "b\r\n", Repeat(4092, 'a') + kA + "\r\n"},
        {"each line cut on its own", Repeat(4100, 'x') + "\r\ny\r\n" + Repeat(4095, 'z') + "\r\n",
         Repeat(4094, 'x') + "\r\ny\r\n" + Repeat(4094, 'z') + "\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(window::SavedFileText(c.display), c.file);
    }
}

TEST(WindowText, DoubleClickAddressesTheMemberBehindTheTypedText) {
    struct Case {
        std::string input;
        std::string name;
        std::string result;
    };
    const Case cases[] = {
        {"hello", "Taro", "hello" + kAddress + "Taro" + kSan},
        {"", "Taro", kAddress + "Taro" + kSan},
        {kA, kA + kKana, kA + kAddress + kA + kKana + kSan},
        // The input line has no bound; the send step checks the length.
        {Repeat(1100, 'a'), "b", Repeat(1100, 'a') + kAddress + "b" + kSan},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.input));
        EXPECT_EQ(window::AddressedText(c.input, c.name), c.result);
    }
}

TEST(WindowText, TrayTipHoldsAtMost63Bytes) {
    const std::string title = "\x83\x7C\x83\x8B\x83\x4A\x83\x7E\x83\x93"; // ポルカミン
    struct Case {
        std::string tip;
        std::string held;
    };
    const Case cases[] = {
        {title, title},
        {"", ""},
        {Repeat(63, 'a'), Repeat(63, 'a')},
        {Repeat(64, 'a'), Repeat(63, 'a')},
        {Repeat(61, 'a') + kA, Repeat(61, 'a') + kA},
        {Repeat(62, 'a') + kA, Repeat(62, 'a')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.tip));
        EXPECT_EQ(TrayTip(c.tip), c.held);
    }
}

} // namespace
