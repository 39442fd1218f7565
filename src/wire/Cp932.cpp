#include "wire/Cp932.h"
#include "wire/Format.h"

#include <algorithm>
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
