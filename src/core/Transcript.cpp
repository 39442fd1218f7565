#include "core/Transcript.h"

#include "core/ConversationLog.h"
#include "core/ShownText.h"
#include "wire/Cp932.h"
#include "wire/Format.h"

#include <cstdarg>

namespace {
constexpr std::size_t kPrintLineBound = 1200; // 1,199 bytes and the terminator
constexpr std::size_t kSystemLineBound = 128; // 127 bytes and the terminator

// Whether the byte at `at` of a text that starts on a character boundary
// begins a double-byte character. Scanning forward from the start would
// step over every character; only the run of lead-range bytes just before
// `at` matters: a byte outside the lead range always ends a character (a
// single byte, or the second byte of a pair), so that run starts on a
// boundary and its bytes pair up from there.
bool StartsDoubleByte(std::string_view s, std::size_t at) {
    if (!text::IsLeadByte(static_cast<unsigned char>(s[at])))
        return false;
    std::size_t run = 0;
    while (run < at && text::IsLeadByte(static_cast<unsigned char>(s[at - 1 - run])))
        ++run;
    return run % 2 == 0;
}
} // namespace

void CTranscript::PrintLine(const char* utf8Format, ...) {
    va_list args;
    va_start(args, utf8Format);
    PrintFormatted(LineOrigin::Notice, utf8Format, args);
    va_end(args);
}

void CTranscript::PrintChatLine(const char* utf8Format, ...) {
    va_list args;
    va_start(args, utf8Format);
    PrintFormatted(LineOrigin::Text, utf8Format, args);
    va_end(args);
}

void CTranscript::PrintFormatted(LineOrigin origin, const char* utf8Format, va_list args) {
    PrintText(text::FormatV(kPrintLineBound, utf8Format, args), origin);
}

void CTranscript::PrintSystemLine(const char* utf8Format, ...) {
    if (m_settings.hideSystemLines != OnOff::Off)
        return;
    va_list args;
    va_start(args, utf8Format);
    std::string body = text::FormatV(kSystemLineBound, utf8Format, args);
    va_end(args);
    std::string line = text::Sjis("<支配人> ") + body;
    if (line.size() > kSystemLineBound - 1)
        line.resize(kSystemLineBound - 1);
    PrintText(line, LineOrigin::Notice);
}

std::string_view CTranscript::Visible(std::string_view line) {
    // A line break from the network would make a line of its own, one that
    // could pass for the program's; an escape sequence would act on the
    // terminal of whoever reads the log. A blank keeps every byte count, so
    // the line wraps where it would have; its tabs the display lays out.
    return BlankControls(line, m_visible, TabBytes::Kept);
}

void CTranscript::PrintText(std::string_view line, LineOrigin origin) {
    if (line.size() > kPrintLineBound - 1)
        line = line.substr(0, kPrintLineBound - 1);
    line = Visible(line);
    // A width below 1 would never end the wrapping; such a stored value is
    // taken as the narrowest width instead.
    const int wrap = m_settings.wrapWidth;
    const std::size_t width = wrap < 1 ? 1 : static_cast<std::size_t>(wrap);
    while (line.size() > width) {
        std::size_t pieceLength = StartsDoubleByte(line, width - 1) ? width - 1 : width;
        if (pieceLength == 0) // width 1 and a double-byte character: keep it whole
            pieceLength = 2;
        // A notice's continuation is still the program's line: a peer's
        // nickname inside it is bounded and no more than the notice shows.
        PrintPiece(line.substr(0, pieceLength), origin);
        line.remove_prefix(pieceLength);
        // Only that keeping-whole can use up the line; no empty line follows.
        if (line.empty())
            return;
    }
    PrintPiece(line, origin);
}

void CTranscript::PrintPiece(std::string_view piece, LineOrigin origin) {
    m_display.PrintLine(piece, origin);
    if (m_settings.keepLog == OnOff::On && !m_settings.logPath.empty())
        m_log.Append(m_settings.logPath, piece);
}
