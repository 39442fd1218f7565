#include "wire/Cp932.h"

#include "wire/Format.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <iconv.h>
#include <unordered_map>
#include <vector>

namespace text {
namespace {

// One converter per direction, opened on first use and kept for the run:
// iconv_open loads a gconv module and is far too slow to repeat per line.
class Converter {
public:
    Converter(const char* to, const char* from) : m_cd(iconv_open(to, from)) {}
    ~Converter() {
        if (Usable())
            iconv_close(m_cd);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    bool Usable() const { return m_cd != reinterpret_cast<iconv_t>(-1); }
    void Reset() { iconv(m_cd, nullptr, nullptr, nullptr, nullptr); }

    // Converts as far as it can; the input and output cursors are left at
    // the point where it stopped, errno tells why.
    bool Step(const char*& in, std::size_t& inLeft, char*& out, std::size_t& outLeft) {
        // iconv's prototype takes char** although it never writes the input.
        char* src = const_cast<char*>(in);
        const std::size_t r = iconv(m_cd, &src, &inLeft, &out, &outLeft);
        in = src;
        return r != static_cast<std::size_t>(-1);
    }

private:
    iconv_t m_cd;
};

Converter& Encoder() {
    static Converter c("CP932//TRANSLIT", "UTF-8");
    return c;
}

// Without transliteration: it stops at the first character cp932 lacks.
Converter& ExactEncoder() {
    static Converter c("CP932", "UTF-8");
    return c;
}

Converter& Decoder() {
    static Converter c("UTF-8", "CP932");
    return c;
}

bool IsAscii(std::string_view s) {
    return std::all_of(s.begin(), s.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// The bytes of the UTF-8 character at the start of s that iconv refused.
// A character is skipped whole, so it costs exactly one '?'; bytes that
// cannot start or continue one are skipped one by one.
std::size_t Utf8SequenceLength(std::string_view s) {
    const auto lead = static_cast<unsigned char>(s[0]);
    std::size_t n = 1;
    if (lead >= 0xC2 && lead <= 0xDF)
        n = 2;
    else if (lead >= 0xE0 && lead <= 0xEF)
        n = 3;
    else if (lead >= 0xF0 && lead <= 0xF4)
        n = 4;
    // A character cut off by the end of the text also counts as one.
    n = std::min(n, s.size());
    for (std::size_t i = 1; i < n; ++i)
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80)
            return 1;
    return n;
}

// Runs a whole conversion. onError is called where iconv stops at an
// unconvertible or incomplete input; it appends a substitute and returns
// how many input bytes to skip.
template <typename OnError>
std::string Convert(Converter& conv, std::string_view input, std::size_t estimate,
                    OnError onError) {
    std::string out;
    if (!conv.Usable())
        return out;
    conv.Reset();
    out.resize(std::max<std::size_t>(estimate, 16));
    std::size_t used = 0;
    const char* in = input.data();
    std::size_t inLeft = input.size();
    while (inLeft > 0) {
        char* dst = out.data() + used;
        std::size_t outLeft = out.size() - used;
        const bool done = conv.Step(in, inLeft, dst, outLeft);
        const int err = errno;
        used = out.size() - outLeft;
        if (done)
            break;
        if (err == E2BIG) {
            out.resize(out.size() * 2);
            continue;
        }
        // EILSEQ or EINVAL: substitute the bad input and go on after it.
        out.resize(used);
        const std::size_t skip = std::min(inLeft, onError(std::string_view(in, inLeft), out));
        in += skip;
        inLeft -= skip;
        used = out.size();
        out.resize(used + std::max<std::size_t>(inLeft * 3, 16));
        conv.Reset();
    }
    out.resize(used);
    return out;
}

} // namespace

std::string Utf8ToCp932(std::string_view utf8) {
    if (IsAscii(utf8))
        return std::string(utf8);
    // A cp932 character never takes more bytes than its UTF-8 form;
    // transliterations that do are handled by growing.
    return Convert(Encoder(), utf8, utf8.size(), [](std::string_view bad, std::string& out) {
        out.push_back('?');
        return Utf8SequenceLength(bad);
    });
}

std::size_t FirstUnheldCharacter(std::string_view utf8) {
    if (IsAscii(utf8))
        return std::string_view::npos;
    Converter& conv = ExactEncoder();
    if (!conv.Usable()) // without a converter no character but ASCII is held
        return 0;
    conv.Reset();
    const char* in = utf8.data();
    std::size_t inLeft = utf8.size();
    std::array<char, 256> buffer{};
    while (inLeft > 0) {
        char* out = buffer.data();
        std::size_t outLeft = buffer.size();
        if (conv.Step(in, inLeft, out, outLeft))
            return std::string_view::npos;
        // The bytes made are not kept: only where the conversion stops
        // matters, and a full buffer is just emptied again.
        if (errno != E2BIG)
            return static_cast<std::size_t>(in - utf8.data());
    }
    return std::string_view::npos;
}

std::string Cp932ToUtf8(std::string_view cp932) {
    if (IsAscii(cp932))
        return std::string(cp932);
    // Every cp932 byte yields at most three UTF-8 bytes (half-width kana,
    // or a replacement character per invalid byte).
    return Convert(Decoder(), cp932, cp932.size() * 3, [](std::string_view, std::string& out) {
        out.append("\xEF\xBF\xBD");
        return std::size_t{1};
    });
}

namespace {

constexpr char16_t kUnmapped = 0xFFFF; // no character: the slow path decides
constexpr char16_t kLead = 0xFFFE;     // a single byte that starts a pair

// The one BMP character of a UTF-8 text, or kUnmapped.
char16_t OnlyCharacter(const std::string& utf8) {
    const auto* u = reinterpret_cast<const unsigned char*>(utf8.data());
    if (utf8.size() == 1 && u[0] < 0x80)
        return u[0];
    if (utf8.size() == 2 && (u[0] & 0xE0) == 0xC0)
        return static_cast<char16_t>((u[0] & 0x1F) << 6 | (u[1] & 0x3F));
    if (utf8.size() == 3 && (u[0] & 0xF0) == 0xE0) {
        const auto c =
            static_cast<char16_t>((u[0] & 0x0F) << 12 | (u[1] & 0x3F) << 6 | (u[2] & 0x3F));
        return c == 0xFFFD ? kUnmapped : c;
    }
    return kUnmapped;
}

class CDecodeTable {
public:
    char16_t Single(unsigned char b) {
        if (!m_singlesFilled) {
            for (int i = 0; i < 256; ++i) {
                const auto c = static_cast<unsigned char>(i);
                m_singles[c] =
                    IsLeadByte(c)
                        ? kLead
                        : OnlyCharacter(Cp932ToUtf8(std::string(1, static_cast<char>(c))));
            }
            m_singlesFilled = true;
        }
        return m_singles[b];
    }
    char16_t Pair(unsigned char lead, unsigned char trail) {
        std::vector<char16_t>& row = m_pairs[lead];
        if (row.empty()) {
            row.resize(256);
            for (int i = 0; i < 256; ++i) {
                const char bytes[2] = {static_cast<char>(lead), static_cast<char>(i)};
                row[static_cast<std::size_t>(i)] =
                    OnlyCharacter(Cp932ToUtf8(std::string_view(bytes, 2)));
            }
        }
        return row[trail];
    }

private:
    bool m_singlesFilled = false;
    char16_t m_singles[256] = {};
    std::vector<char16_t> m_pairs[256];
};

// The slow path: through UTF-8, for texts with bytes the table cannot
// decide (invalid or cut-off characters), so their replacement is exactly
// the converter's.
std::u16string ThroughUtf8(std::string_view cp932) {
    const std::string utf8 = Cp932ToUtf8(cp932);
    std::u16string out;
    out.reserve(utf8.size());
    const auto* u = reinterpret_cast<const unsigned char*>(utf8.data());
    for (std::size_t i = 0; i < utf8.size();) {
        if (u[i] < 0x80) {
            out.push_back(u[i]);
            i += 1;
        } else if ((u[i] & 0xE0) == 0xC0 && i + 1 < utf8.size()) {
            out.push_back(static_cast<char16_t>((u[i] & 0x1F) << 6 | (u[i + 1] & 0x3F)));
            i += 2;
        } else if (i + 2 < utf8.size()) {
            out.push_back(static_cast<char16_t>((u[i] & 0x0F) << 12 | (u[i + 1] & 0x3F) << 6 |
                                                (u[i + 2] & 0x3F)));
            i += 3;
        } else {
            out.push_back(0xFFFD);
            break;
        }
    }
    return out;
}

} // namespace

std::u16string Cp932ToUtf16(std::string_view cp932) {
    static CDecodeTable table;
    std::u16string out;
    out.reserve(cp932.size());
    for (std::size_t i = 0; i < cp932.size();) {
        const auto b = static_cast<unsigned char>(cp932[i]);
        char16_t c = table.Single(b);
        std::size_t width = 1;
        if (c == kLead) {
            if (i + 1 >= cp932.size())
                return ThroughUtf8(cp932);
            c = table.Pair(b, static_cast<unsigned char>(cp932[i + 1]));
            width = 2;
        }
        if (c == kUnmapped)
            return ThroughUtf8(cp932);
        out.push_back(c);
        i += width;
    }
    return out;
}

const std::string& Sjis(const char* utf8Literal) {
    // Nodes of an unordered_map never move, so the references handed out
    // stay valid while the map grows.
    static std::unordered_map<const char*, std::string> cache;
    auto it = cache.find(utf8Literal);
    if (it == cache.end())
        it = cache.emplace(utf8Literal, Utf8ToCp932(utf8Literal)).first;
    return it->second;
}

std::string_view CutBytes(std::string_view s, std::size_t maxBytes) {
    return s.substr(0, std::min(s.size(), maxBytes));
}

std::string_view CutAtCharacter(std::string_view s, std::size_t maxBytes) {
    if (s.size() <= maxBytes)
        return s;
    std::size_t end = 0;
    while (end < s.size()) {
        const bool pair = IsLeadByte(static_cast<unsigned char>(s[end])) && end + 1 < s.size();
        const std::size_t next = end + (pair ? 2 : 1);
        if (next > maxBytes)
            break;
        end = next;
    }
    return s.substr(0, end);
}

void CopyBounded(char* dst, std::size_t dstSize, std::string_view src) {
    const std::size_t n = std::min(src.size(), dstSize - 1);
    if (n > 0)
        std::memcpy(dst, src.data(), n);
    std::memset(dst + n, 0, dstSize - n);
}

std::string Format(std::size_t bound, const char* utf8Format, ...) {
    va_list args;
    va_start(args, utf8Format);
    std::string text = FormatV(bound, utf8Format, args);
    va_end(args);
    return text;
}

} // namespace text
