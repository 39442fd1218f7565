#pragma once
// Finding a text in the display's lines (cp932), as they are shown. Letters
// match whatever their case, the ASCII ones and the full-width ones alike;
// a lone CR or LF is the blank it shows as; a match starts and ends on
// whole characters, so that a double-byte character's second byte (which
// may look like an ASCII letter or a backslash) never matches. Places are
// counted in characters, as the view counts them.

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

class CDisplayModel;

namespace window {

struct FindMatch {
    int column = 0; // characters before the match
    int length = 0; // characters in it
    // clang-tidy 14 takes the 0 that a defaulted <=> is compared with for a
    // null pointer.
    // NOLINTNEXTLINE(modernize-use-nullptr)
    auto operator<=>(const FindMatch&) const = default;
};

// Every match in one line, left to right, not overlapping.
std::vector<FindMatch> FindInLine(std::string_view line, std::string_view needle);

struct FoundAt {
    std::size_t line = 0; // the index of the display's line
    FindMatch match;
    // As FindMatch's.
    // NOLINTNEXTLINE(modernize-use-nullptr)
    auto operator<=>(const FoundAt&) const = default;
};

// The match after (or before) `from`, going round past the end (or the
// start); without `from` the first (or last) of all. Nothing for an empty
// needle or when nothing matches.
std::optional<FoundAt> FindNext(const CDisplayModel& display, std::string_view needle,
                                std::optional<FoundAt> from, bool forward);

} // namespace window
