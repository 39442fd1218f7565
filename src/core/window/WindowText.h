#pragma once
// The texts the main window makes from the core's texts before it shows or
// writes them. All of them are cp932 bytes; every bound counts bytes and
// never splits a double-byte character (text::CutAtCharacter).

#include <cstddef>
#include <string>
#include <string_view>

namespace window {

// The longest piece of a display line that goes into a saved file.
constexpr std::size_t kSavedLineBound = 4094;

// The text as the display shows it: only CR LF breaks a line; a lone CR or
// LF (as a peer may send one) becomes a blank, so that every shown line is
// one the display rules know of.
std::string NormaliseLineBreaks(std::string_view text);

// The contents of a file the display is saved to: every line of the display
// text up to its last CR LF, each cut to kSavedLineBound bytes and ended by
// CR LF. What follows the last CR LF (nothing, unless the user typed into
// an editable display) is not written.
std::string SavedFileText(std::string_view display);

// The input text after a double click on a member: the name as a form of
// address appended to what is typed. The input line has no bound of its
// own; the send step checks the length.
std::string AddressedText(std::string_view input, std::string_view name);

} // namespace window
