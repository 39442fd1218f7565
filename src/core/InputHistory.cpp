#include "core/InputHistory.h"

#include "wire/Cp932.h"

#include <cstdint>

namespace {
// The lower-case form of the character at `at` (one or two bytes): ASCII
// letters and the full-width Latin letters of cp932 (82 60-79 upper,
// 82 81-9A lower) fold; a Japanese user types both widths and expects
// "ＡＢＣ" and "ａｂｃ" to be the same entry as "ABC" and "abc" are.
std::uint16_t FoldedCharacter(std::string_view text, std::size_t at, std::size_t& width) {
    const auto lead = static_cast<unsigned char>(text[at]);
    if (text::IsLeadByte(lead) && at + 1 < text.size()) {
        width = 2;
        auto trail = static_cast<unsigned char>(text[at + 1]);
        if (lead == 0x82 && trail >= 0x60 && trail <= 0x79)
            trail = static_cast<unsigned char>(trail + 0x21);
        return static_cast<std::uint16_t>(lead << 8 | trail);
    }
    width = 1;
    return lead >= 'A' && lead <= 'Z' ? static_cast<std::uint16_t>(lead - 'A' + 'a') : lead;
}
} // namespace

bool EqualIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    // Both widths of a letter have the same byte count, so the texts walk
    // in step; the second byte of a double-byte character is never taken
    // for a letter of its own.
    for (std::size_t i = 0; i < a.size();) {
        std::size_t widthA = 0;
        std::size_t widthB = 0;
        if (FoldedCharacter(a, i, widthA) != FoldedCharacter(b, i, widthB) || widthA != widthB)
            return false;
        i += widthA;
    }
    return true;
}

void CInputHistory::Add(std::string_view text, int limit) {
    m_entries.insert(m_entries.begin(), std::string(text));
    for (std::size_t i = 1; i < m_entries.size(); ++i) {
        if (EqualIgnoringCase(m_entries[i], text)) {
            m_entries.erase(m_entries.begin() + static_cast<std::ptrdiff_t>(i));
            break;
        }
    }
    // A stored limit outside the settings range is used as it is: 0 or
    // less keeps no entry.
    if (static_cast<long long>(m_entries.size()) > limit)
        m_entries.pop_back();
}

void CInputHistory::Trim(int limit) {
    if (static_cast<long long>(m_entries.size()) > limit)
        m_entries.resize(limit > 0 ? static_cast<std::size_t>(limit) : 0);
}
