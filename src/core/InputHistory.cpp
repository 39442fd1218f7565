#include "core/InputHistory.h"

#include "wire/Cp932.h"

bool EqualIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    bool trailByte = false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        unsigned char x = static_cast<unsigned char>(a[i]);
        unsigned char y = static_cast<unsigned char>(b[i]);
        // The second byte of a double-byte character can look like a
        // letter; it is compared exactly.
        if (!trailByte && x >= 'A' && x <= 'Z')
            x = static_cast<unsigned char>(x - 'A' + 'a');
        if (!trailByte && y >= 'A' && y <= 'Z')
            y = static_cast<unsigned char>(y - 'A' + 'a');
        if (x != y)
            return false;
        trailByte = !trailByte && text::IsLeadByte(static_cast<unsigned char>(a[i]));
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
