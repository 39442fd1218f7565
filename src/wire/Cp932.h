#pragma once
// Every text inside the program is a std::string of code page 932 bytes.
// Conversion to and from Unicode (UTF-8) happens only at the Qt boundary
// and at the settings store, through these functions.

#include <cstddef>
#include <string>
#include <string_view>

namespace text {

// A lead byte starts a double-byte character (0x81-0x9F, 0xE0-0xFC).
constexpr bool IsLeadByte(unsigned char c) {
    return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
}

// UTF-8 to cp932. Characters cp932 cannot hold become '?', as the
// Windows converter's default character does.
std::string Utf8ToCp932(std::string_view utf8);

// Where the first character of utf8 starts that cp932 cannot hold (or a
// byte that is no UTF-8), or npos when cp932 holds every one: the places
// where Utf8ToCp932 would put something else than the character. A text
// the user typed is checked with it, so that nothing is changed silently.
std::size_t FirstUnheldCharacter(std::string_view utf8);

// cp932 to UTF-8. Invalid bytes are replaced by U+FFFD instead of
// stopping, so any text from the network can be shown.
std::string Cp932ToUtf8(std::string_view cp932);

// cp932 to UTF-16, for the Qt boundary, which holds its strings so: the
// same result as Cp932ToUtf8 (invalid bytes as U+FFFD), from a table that
// is filled from the converter as characters are first met, rather than a
// conversion call for every text. For the main thread only.
std::u16string Cp932ToUtf16(std::string_view cp932);

// The cp932 form of a UTF-8 literal of the program, converted once and
// kept for the run. Only for literals: the pointer is the cache key.
const std::string& Sjis(const char* utf8Literal);

// At most maxBytes bytes of s, cut at a byte boundary (a field on the wire
// is cut by bytes, as every peer cuts it).
std::string_view CutBytes(std::string_view s, std::size_t maxBytes);

// The longest start of s of at most maxBytes bytes that ends on a character
// boundary. A lead byte takes the byte after it as its second byte; one at
// the very end of s stands alone.
std::string_view CutAtCharacter(std::string_view s, std::size_t maxBytes);

// Copies at most dstSize - 1 bytes of src into dst and terminates it;
// the rest of dst is zero-filled. dstSize must be at least 1.
void CopyBounded(char* dst, std::size_t dstSize, std::string_view src);

// printf-style formatting into a buffer of `bound` bytes: the result holds
// at most bound - 1 bytes. The format is a UTF-8 literal of the program,
// used in its cp932 form; the arguments are cp932 already. Text from the
// network is only ever an argument.
std::string Format(std::size_t bound, const char* utf8Format, ...)
    __attribute__((format(printf, 2, 3)));

} // namespace text
