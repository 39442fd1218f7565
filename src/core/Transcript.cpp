#include "core/Transcript.h"

#include "core/ConversationLog.h"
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
    std::string line = text::FormatV(kPrintLineBound, utf8Format, args);
    va_end(args);
    PrintText(line);
}

void CTranscript::PrintSystemLine(const char* utf8Format, ...) {
    if (m_settings.NOSYSTEMMES != 0)
        return;
    va_list args;
    va_start(args, utf8Format);
    std::string body = text::FormatV(kSystemLineBound, utf8Format, args);
    va_end(args);
    std::string line = text::Sjis("<支配人> ") + body;
    if (line.size() > kSystemLineBound - 1)
        line.resize(kSystemLineBound - 1);
    PrintText(line);
}

void CTranscript::PrintText(std::string_view line) {
    if (line.size() > kPrintLineBound - 1)
        line = line.substr(0, kPrintLineBound - 1);
    // A width below 1 would never end the wrapping; such a stored value is
    // taken as the narrowest width instead.
    const int wrap = m_settings.ORIKAESI;
    const std::size_t width = wrap < 1 ? 1 : static_cast<std::size_t>(wrap);
    while (line.size() > width) {
        std::size_t pieceLength = StartsDoubleByte(line, width - 1) ? width - 1 : width;
        if (pieceLength == 0) // width 1 and a double-byte character: keep it whole
            pieceLength = 2;
        PrintPiece(line.substr(0, pieceLength));
        line.remove_prefix(pieceLength);
        // Only that keeping-whole can use up the line; no empty line follows.
        if (line.empty())
            return;
    }
    PrintPiece(line);
}

void CTranscript::PrintPiece(std::string_view piece) {
    m_display.PrintLine(piece);
    if (m_settings.LOGFLAG == 1 && !m_settings.LOGNAME.empty())
        m_log.Append(m_settings.LOGNAME, piece);
}
