/*
 * Finds a text by folding line and needle to one code per character and comparing the codes, so a
 * position is a character count, not a byte offset. FindNext gathers the matches of all lines
 * through FindInLine, then picks the neighbour of a given place.
 */
#include "core/window/Find.h"

#include "core/DisplayModel.h"
#include "wire/Cp932.h"

namespace window {

namespace {

// One character of cp932 text, its letters folded to one case: ASCII
// upper case, and the full-width Ａ-Ｚ (0x8260-0x8279) for ａ-ｚ
// (0x8281-0x829A). A CR or LF inside a line is shown as a blank.
struct Char {
    unsigned code = 0;
    std::size_t bytes = 1;
};

Char CharAt(std::string_view s, std::size_t i) {
    const auto lead = static_cast<unsigned char>(s[i]);
    // A lead byte that ends the text has no partner and counts as one character, which keeps the
    // read in bounds.
    if (text::IsLeadByte(lead) && i + 1 < s.size()) {
        unsigned code = lead << 8 | static_cast<unsigned char>(s[i + 1]);
        // 0x8281 - 0x21 = 0x8260, so ａ becomes Ａ.
        if (code >= 0x8281 && code <= 0x829A)
            code -= 0x21;
        return {code, 2};
    }
    unsigned code = lead;
    if (code >= 'a' && code <= 'z')
        code -= 'a' - 'A';
    else if (code == '\r' || code == '\n')
        code = ' ';
    return {code, 1};
}

std::vector<unsigned> Folded(std::string_view s) {
    std::vector<unsigned> out;
    for (std::size_t i = 0; i < s.size();) {
        const Char c = CharAt(s, i);
        out.push_back(c.code);
        i += c.bytes;
    }
    return out;
}

} // namespace

std::vector<FindMatch> FindInLine(std::string_view line, std::string_view needle) {
    std::vector<FindMatch> matches;
    const std::vector<unsigned> pattern = Folded(needle);
    // An empty pattern would match everywhere and advance by 0, so the loop below would never end.
    if (pattern.empty())
        return matches;
    const std::vector<unsigned> chars = Folded(line);
    for (std::size_t at = 0; at + pattern.size() <= chars.size();) {
        if (std::equal(pattern.begin(), pattern.end(), chars.begin() + static_cast<long>(at))) {
            matches.push_back({static_cast<int>(at), static_cast<int>(pattern.size())});
            at += pattern.size();
        } else {
            ++at;
        }
    }
    return matches;
}

std::optional<FoundAt> FindNext(const CDisplayModel& display, std::string_view needle,
                                std::optional<FoundAt> from, bool forward) {
    if (needle.empty())
        return std::nullopt;
    std::vector<FoundAt> all;
    // Collected by line, then column, which is the order FoundAt compares in; both scans below
    // rely on it.
    for (std::size_t i = 0; i < display.LineCount(); ++i)
        for (const FindMatch& m : FindInLine(display.Line(i), needle))
            all.push_back({i, m});
    if (all.empty())
        return std::nullopt;
    if (forward) {
        for (const FoundAt& f : all)
            if (!from || f > *from)
                return f;
        return all.front();
    }
    for (auto it = all.rbegin(); it != all.rend(); ++it)
        if (!from || *it < *from)
            return *it;
    return all.back();
}

} // namespace window
