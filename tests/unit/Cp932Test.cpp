/*
 * Pins down the conversions between UTF-8, cp932 and UTF-16 byte by byte, along with the helpers
 * that copy, cut and format cp932 text within a bound. Most tests are tables whose label is put
 * into the failure message by SCOPED_TRACE. The last test compares two decoders with each other,
 * so it relies on the tables before it to show that Cp932ToUtf8 itself is right.
 */
#include "wire/Cp932.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>

namespace {

// The texts are std::string rather than char pointers so that a row can hold a NUL byte by giving
// its length.
struct TextCase {
    const char* label;
    std::string utf8;
    std::string cp932;
};

TEST(Cp932, JapaneseRoundTrips) {
    // In the NUL row the lengths count bytes: 1 + 1 + 3 = 5 in UTF-8 and 1 + 1 + 2 = 4 in cp932.
    // The 5C row has characters whose second byte equals an ASCII backslash, which must not be
    // taken for one.
    const TextCase cases[] = {
        {"ascii", "Hello, world", "Hello, world"},
        {"kanji", "日本語", "\x93\xFA\x96\x7B\x8C\xEA"},
        {"half-width kana", "ｱｲｳ", "\xB1\xB2\xB3"},
        {"full-width letter", "会議室Ａ", "\x89\xEF\x8B\x63\x8E\xBA\x82\x60"},
        {"trail byte 5C", "ソ表", "\x83\x5C\x95\x5C"},
        {"NEC special", "①", "\x87\x40"},
        {"backslash, tilde and control codes 1A 1C 7F", "\\~\x1A\x1C\x7F", "\\~\x1A\x1C\x7F"},
        {"mixed", "abcさんxyz", "abc\x82\xB3\x82\xF1xyz"},
        {"embedded NUL", std::string("a\0日", 5), std::string("a\0\x93\xFA", 4)},
        {"empty", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(text::Utf8ToCp932(c.utf8), c.cp932);
        EXPECT_EQ(text::Cp932ToUtf8(c.cp932), c.utf8);
    }
}

TEST(Cp932, CharactersWithTwoUnicodeFormsShareOneCode) {
    // Linux input methods produce U+301C for the wave dash, Windows U+FF5E.
    const TextCase cases[] = {
        {"wave dash U+301C", "\u301C", "\x81\x60"},
        {"full-width tilde U+FF5E", "\uFF5E", "\x81\x60"},
        {"double vertical line U+2016", "\u2016", "\x81\x61"},
        {"parallel to U+2225", "\u2225", "\x81\x61"},
        {"minus sign U+2212", "\u2212", "\x81\x7C"},
        {"full-width hyphen-minus U+FF0D", "\uFF0D", "\x81\x7C"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(text::Utf8ToCp932(c.utf8), c.cp932);
    }
}

TEST(Cp932, EachCharacterCp932CannotHoldBecomesOneQuestionMark) {
    // The count is per character, not per byte: the four bytes of an emoji give one "?", and so do
    // the two bytes left of a cut-off character.
    const TextCase cases[] = {
        {"emoji", "a😀b", "a?b"},
        {"two emoji", "😀😀", "??"},
        {"emoji between kanji", "日😀本", "\x93\xFA?\x96\x7B"},
        {"invalid UTF-8 byte", "x\xFFy", "x?y"},
        {"lead byte without continuation", "x\xC3y", "x?y"},
        {"character cut off at the end", "a\xE6\x97", "a?"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(text::Utf8ToCp932(c.utf8), c.cp932);
    }
}

// What Utf8ToCp932 would change, found before it is changed: the first
// character that is not held, as a byte offset into the UTF-8 text.
TEST(Cp932, FirstUnheldCharacterIsWhereTheConversionWouldSubstitute) {
    constexpr std::size_t kAll = std::string::npos;
    // Offsets count UTF-8 bytes: "日" takes three, so the emoji after it is at 3. In "ab€é" neither
    // of the last two is held, and the first of them, at 2, is reported.
    const struct {
        const char* label;
        std::string utf8;
        std::size_t unheld;
    } cases[] = {
        {"ascii", "Hello", kAll},
        {"empty", "", kAll},
        {"kanji, kana, NEC and IBM extensions", "日本ｱ①髙﨑", kAll},
        {"wave dash and its twin", "\u301C\uFF5E", kAll},
        {"euro sign after ascii", "ab€é", 2},
        {"e acute", "café", 3},
        {"emoji after kanji", "日😀", 3},
        {"invalid byte", "x\xFFy", 1},
        {"character cut off at the end", "a\xE6\x97", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(text::FirstUnheldCharacter(c.utf8), c.unheld);
    }
    // Far past what one step of the converter takes, after characters that
    // are all held.
    std::string longText;
    for (int i = 0; i < 400; ++i)
        longText += "日";
    EXPECT_EQ(text::FirstUnheldCharacter(longText), kAll);
    // The text is 400 * 3 = 1200 bytes long, so the euro sign must be found at offset 1200,
    // counted from the start of the whole text.
    EXPECT_EQ(text::FirstUnheldCharacter(longText + "€"), longText.size());
}

TEST(Cp932, TransliterationLongerThanItsSourceIsKeptWhole) {
    std::string utf8, expected;
    // Each sign is two bytes in UTF-8 and three in the result, so 400 bytes become 600; an output
    // buffer sized by the input would be too small.
    for (int i = 0; i < 200; ++i) {
        utf8 += "©";
        expected += "(C)";
    }
    EXPECT_EQ(text::Utf8ToCp932(utf8), expected);
}

TEST(Cp932, InvalidBytesDecodeAsReplacementAndConversionContinues) {
    const std::string r = "\uFFFD";
    // Each invalid byte gives one U+FFFD. A lead byte before an invalid trail is replaced alone,
    // so the space after it survives. Some literals are split because a hex escape would otherwise
    // take in the "b" or "e" that follows.
    const TextCase cases[] = {
        {"single 80", "a" + r + "b",
         "a\x80"
         "b"},
        {"single A0", r + "日", "\xA0\x93\xFA"},
        {"single FD FE FF", r + r + r + "x", "\xFD\xFE\xFFx"},
        {"lone lead byte at the end", "ab" + r, "ab\x81"},
        {"lead byte before an invalid trail", r + " 日", "\x81 \x93\xFA"},
        {"several errors in a long text", "日本" + r + "語" + r + "end",
         "\x93\xFA\x96\x7B\x80\x8C\xEA\xFF"
         "end"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(text::Cp932ToUtf8(c.cp932), c.utf8);
    }
}

TEST(Cp932, LeadBytes) {
    // The lead bytes are 81 to 9F and E0 to FC; the table holds both ends of each range and the
    // values just outside them.
    const struct {
        unsigned char byte;
        bool lead;
    } cases[] = {
        {0x00, false}, {0x40, false}, {0x7F, false}, {0x80, false}, {0x81, true},  {0x9F, true},
        {0xA0, false}, {0xDF, false}, {0xE0, true},  {0xFC, true},  {0xFD, false}, {0xFF, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(text::IsLeadByte(c.byte), c.lead) << std::hex << int(c.byte);
}

TEST(Cp932, SjisConvertsOnceAndKeepsTheResult) {
    static const char kLiteral[] = "出会いの広場";
    const std::string& first = text::Sjis(kLiteral);
    EXPECT_EQ(first, "\x8F\x6F\x89\xEF\x82\xA2\x82\xCC\x8D\x4C\x8F\xEA");
    // Converts other literals in between; the reference from the first call must still name the
    // same object afterwards, so callers may keep it.
    for (int i = 0; i < 100; ++i)
        text::Sjis(i % 2 ? "other literal" : "日本語");
    EXPECT_EQ(&text::Sjis(kLiteral), &first);
}

TEST(Cp932, CopyBoundedCutsTerminatesAndZeroFills) {
    const struct {
        std::size_t size;
        std::string src;
        std::string expected;
    } cases[] = {
        {4, "abcdef", std::string("abc\0", 4)},
        {8, "abcdef", std::string("abcdef\0\0", 8)},
        {1, "abc", std::string("\0", 1)},
    };
    for (const auto& c : cases) {
        char dst[16];
        // The filler shows both faults: a tail that was not zeroed, and a write past the bound.
        // The byte at c.size is read below, so a size must stay under 16.
        std::memset(dst, 0x55, sizeof dst);
        text::CopyBounded(dst, c.size, c.src);
        EXPECT_EQ(std::string(dst, c.size), c.expected);
        EXPECT_EQ(dst[c.size], 0x55) << "wrote beyond " << c.size;
    }
    // CutBytes adds no terminator, so a limit of 4 keeps four bytes where CopyBounded keeps three.
    EXPECT_EQ(text::CutBytes("abcdef", 4), "abcd");
    EXPECT_EQ(text::CutBytes("ab", 4), "ab");
}

TEST(Cp932, FormatCutsAtTheBound) {
    // The bound counts the terminator, as with snprintf: 8 leaves seven characters and 2001 leaves
    // 2000. Both 1 and 0 give an empty string.
    EXPECT_EQ(text::Format(8, "%s", "abcdefghij"), "abcdefg");
    EXPECT_EQ(text::Format(8, "%d-%d", 12, 34), "12-34");
    EXPECT_EQ(text::Format(1, "%s", "abc"), "");
    EXPECT_EQ(text::Format(0, "%s", "abc"), "");
    const std::string big(3000, 'x');
    EXPECT_EQ(text::Format(2001, "%s", big.c_str()), big.substr(0, 2000));
}

TEST(Cp932, FormatUsesTheCp932FormOfItsLiteral) {
    // Only the format is converted from UTF-8; the argument is already cp932 and passes through
    // unchanged.
    EXPECT_EQ(text::Format(64, "%sさん(%d)", "\x93\xFA", 3), "\x93\xFA\x82\xB3\x82\xF1(3)");
}

TEST(Cp932, FormatPrintsConversionsInsideAnArgumentLiterally) {
    const char* fromNetwork = "%s%n%x";
    // Text from a peer is harmless as an argument, since only the format is searched for
    // conversions.
    EXPECT_EQ(text::Format(64, "(%s)", fromNetwork), "(%s%n%x)");
}

} // namespace

namespace {
// UTF-16 (the BMP, which is all cp932 holds) as UTF-8.
std::string AsUtf8(const std::u16string& text) {
    std::string out;
    for (char16_t c : text) {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | c >> 6);
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            // Three bytes carry 4, 6 and 6 bits: U+65E5 becomes E6 97 A5. The shifts bind tighter
            // than & and |, so no more parentheses are needed.
            out += static_cast<char>(0xE0 | c >> 12);
            out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}
} // namespace

// The table behind the Qt boundary gives exactly what the converter gives,
// for every single byte, every pair of bytes, and texts with invalid and
// cut-off characters among valid ones.
TEST(Cp932, Utf16TableAgreesWithTheConverterEverywhere) {
    for (int first = 0; first < 256; ++first) {
        const std::string single(1, static_cast<char>(first));
        // ASSERT stops at the first difference; with 65536 pairs, one wrong range could otherwise
        // flood the output.
        ASSERT_EQ(AsUtf8(text::Cp932ToUtf16(single)), text::Cp932ToUtf8(single)) << first;
        for (int second = 0; second < 256; ++second) {
            // The braces make a string of exactly two characters, even when one of them is NUL.
            const std::string pair{static_cast<char>(first), static_cast<char>(second)};
            ASSERT_EQ(AsUtf8(text::Cp932ToUtf16(pair)), text::Cp932ToUtf8(pair))
                << first << " " << second;
        }
    }
    // The empty string at the end is a case that the loops above do not reach.
    for (const std::string& mixed :
         {text::Utf8ToCp932("日本語のテキスト ｶﾅ abc"), text::Utf8ToCp932("表示") + "\x81",
          std::string("ab\x82\x20"
                      "cd"),
          text::Utf8ToCp932("①") + "\xFF" + text::Utf8ToCp932("あ"), std::string()}) {
        EXPECT_EQ(AsUtf8(text::Cp932ToUtf16(mixed)), text::Cp932ToUtf8(mixed));
    }
}
