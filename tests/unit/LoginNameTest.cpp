// The login name as it goes on the wire: the password database's UTF-8
// name in cp932, cut to 15 bytes without splitting a character.
#include "net/HostIdentity.h"
#include "wire/Cp932.h"

#include <gtest/gtest.h>
#include <string>

namespace {

TEST(LoginName, Cp932CutAtACharacterBoundary) {
    struct Case {
        const char* label;
        std::string passwdName; // UTF-8, as getpwuid gives it
        std::string wire;       // UTF-8 of the expected cp932 name
    };
    const Case cases[] = {
        {"ascii", "taro", "taro"},
        {"ascii cut at 15", "abcdefghijklmnopq", "abcdefghijklmno"},
        {"kana longer than 15 cp932 bytes", "やまだたろうさんです", "やまだたろうさ"},
        {"15th byte would be a lead byte", "abcdefghijklmn日本", "abcdefghijklmn"},
        {"trail bytes that look like lead bytes", "日日日日日日日日", "日日日日日日日"},
        {"double-byte name of exactly 15 bytes", "a日日日日日日日", "a日日日日日日日"},
        // Three bytes each in UTF-8 but one in cp932: 15 of them fit.
        {"half-width kana", "ｱｲｳｴｵｶｷｸｹｺｻｼｽｾｿﾀ", "ｱｲｳｴｵｶｷｸｹｺｻｼｽｾｿ"},
        {"a character cp932 lacks", "taro\U0001F600", "taro?"},
        {"empty", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const std::string wire = LoginNameForWire(c.passwdName);
        EXPECT_EQ(wire, text::Utf8ToCp932(c.wire));
        EXPECT_LE(wire.size(), kMaxLoginName);
        EXPECT_EQ(text::Cp932ToUtf8(wire), c.wire);
    }
}

} // namespace
