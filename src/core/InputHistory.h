#pragma once
// The input history: sent texts, newest first, each at most once
// (letter case aside), no more than the configured number.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

class CInputHistory {
public:
    // Puts text at the top; an equal entry further down (compared without
    // regard to ASCII letter case) goes; the oldest goes past `limit`.
    void Add(std::string_view text, int limit);
    // Drops the surplus at the end after the limit was lowered.
    void Trim(int limit);
    const std::vector<std::string>& Entries() const { return m_entries; }

private:
    std::vector<std::string> m_entries;
};

bool EqualIgnoringCase(std::string_view a, std::string_view b);
