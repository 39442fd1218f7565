#pragma once
// What the settings pages decide, without any widget: how a field's text is
// validated (with the message the user sees), how stored flags and choices
// show in check boxes and radio groups, what each page stores on OK and in
// which order, and when the Communication page stops or restarts the sync
// search. The pages hold a copy of the settings as their members and only
// move values between it and their controls; which keys a page writes is
// the table's.

#include "core/ProfileStore.h"
#include "core/Settings.h"
#include "core/SettingsTable.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

// ---- validation --------------------------------------------------------

// A field's value, or the message (cp932) that keeps the page open.
struct FieldCheck {
    std::optional<unsigned> value;
    std::string message;
    bool Ok() const { return message.empty(); }
};

// An unsigned decimal number (blanks around it allowed, no sign) within
// lo..hi. A number too large for 32 bits is out of range, not "no number".
FieldCheck CheckNumberField(const std::string& field, unsigned lo, unsigned hi);
// A text of at most maxBytes cp932 bytes; the message names the limit.
// No text (nullopt) is one that cp932 could not hold as it was typed: it
// is refused, never stored changed.
std::string CheckTextField(const std::optional<std::string>& cp932, std::size_t maxBytes);

// Typing into a field limited to maxBytes: `after` is the text the edit
// would hold; the result keeps what fits of the inserted part (on character
// boundaries) and gives where the caret goes, in bytes. A change that makes
// the text shorter is always kept, so a longer stored value can be cut.
struct LimitedEdit {
    std::string text;
    std::size_t caret = 0;
};
LimitedEdit LimitTyping(const std::string& before, const std::string& after, std::size_t caretAfter,
                        std::size_t maxBytes);

// ---- check boxes and radio groups --------------------------------------

// A stored flag shows checked for 1 and 2 (a two-state box has no third
// look); anything else shows unchecked and is stored as 0.
bool FlagChecked(int stored);
int FlagFromCheck(bool checked);
// The button of a radio group a stored value checks: none (-1) for a value
// outside 0..count-1. Confirming a group with no button stores -1.
int RadioButtonFor(int stored, int count);

// ---- what OK stores ------------------------------------------------------

// The values a page takes over from its members into the settings: its
// keys of the table, after the page's own rules. A nickname flag without a
// nickname, or a log flag without a file, is turned off; an emptied away
// reply keeps the old one; the font pair is taken, after the page's keys,
// only when the page's font names a face. Returns the keys to write, in
// order.
std::vector<const SettingKey*> TakeSettingsPage(SettingsPage page, const CSettings& values,
                                                CSettings& settings);

// ---- the Communication page's decision ----------------------------------

struct SyncChange {
    bool narrowed = false; // warn, and stop a running search
    bool restart = false;  // the search begins from scratch
};
// Compared against the values in effect before this OK.
SyncChange DecideSyncChange(const CSettings& before, const CSettings& page);

// The sync address choice: the candidates' dotted texts from the first slot
// up to the first empty one (at most 50), and the entry to select: the one
// equal to syncAddress, else the first. No candidates: nothing to select.
struct AddressChoice {
    std::vector<std::string> entries;
    int selected = -1;
};
AddressChoice MakeAddressChoice(std::span<const std::uint32_t> candidates,
                                const std::string& syncAddress);
// The same from the stored sync lists; without them the choice is empty.
AddressChoice LoadAddressChoice(IProfileStore& store, const std::string& syncAddress);

// ---- the font ----------------------------------------------------------

// The face name inside a 60-byte font description (empty: no font chosen).
std::string FaceNameOf(const std::array<std::uint8_t, kLogFontSize>& logFont);
// The size shown for a font of the given tenths of a point: whole points.
std::string FontSizeText(int tenthsOfPoint);
