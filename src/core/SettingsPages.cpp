/*
 * Holds the rules behind the settings pages, free of widgets and almost free of state. The
 * validators turn a field's text into a value or a message, and LimitTyping cuts typed text to a
 * byte limit without splitting a two-byte character. On OK, TakeSettingsPage applies the page's
 * rules to a copy, moves the page's keys into the live settings and returns the keys for the
 * caller to write. DecideSyncChange compares old and new values, so it has to run before that
 * move.
 */
#include "core/SettingsPages.h"

#include "core/SyncLists.h"
#include "wire/Address.h"
#include "wire/Cp932.h"

#include <algorithm>
#include <cstring>

// ---- validation ------------------------------------------------------------

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

// The length of the character starting at i: two bytes for a lead byte
// that has its trail, else one.
std::size_t CharLength(const std::string& s, std::size_t i) {
    // A lead byte at the very end counts as one, so a walk by this length always advances and
    // never passes the end of the text.
    return text::IsLeadByte(static_cast<unsigned char>(s[i])) && i + 1 < s.size() ? 2 : 1;
}

// The character boundary at or before `limit` bytes into s.
std::size_t BoundaryWithin(const std::string& s, std::size_t from, std::size_t limit) {
    // Both from and limit are positions in s, and from must itself be a character boundary. With
    // three two-byte characters and a limit of 5 the result is 4.
    std::size_t i = from;
    while (i < s.size()) {
        const std::size_t next = i + CharLength(s, i);
        if (next > limit)
            break;
        i = next;
    }
    return i;
}

} // namespace

// Two kinds of failure get different messages: text that is not a plain number, such as "-5", "4
// 2" or an empty field, and a number outside lo..hi. " 42 " gives 42.
FieldCheck CheckNumberField(const std::string& field, unsigned lo, unsigned hi) {
    std::size_t i = 0;
    while (i < field.size() && IsBlank(field[i]))
        ++i;
    const std::size_t first = i;
    unsigned long long value = 0;
    bool tooLarge = false;
    while (i < field.size() && field[i] >= '0' && field[i] <= '9') {
        value = value * 10 + static_cast<unsigned>(field[i] - '0');
        // Holding the value at the 32-bit maximum keeps the next step at 42949672959 or less, so
        // the 64-bit sum cannot overflow however many digits follow. The flag is needed because
        // the held value could itself lie within lo..hi.
        if (value > 0xFFFFFFFFull) {
            tooLarge = true;
            value = 0xFFFFFFFFull;
        }
        ++i;
    }
    const std::size_t digits = i - first;
    while (i < field.size() && IsBlank(field[i]))
        ++i;
    FieldCheck check;
    if (digits == 0 || i != field.size()) {
        check.message = text::Sjis("正の整数を入力してください。");
        return check;
    }
    if (tooLarge || value < lo || value > hi) {
        check.message = text::Format(128, "%u から %u までの整数を入力してください。", lo, hi);
        return check;
    }
    check.value = static_cast<unsigned>(value);
    return check;
}

std::string CheckTextField(const std::optional<std::string>& cp932, std::size_t maxBytes) {
    if (!cp932)
        return text::Sjis("使用できない文字が含まれています。");
    // The size is in bytes, so a two-byte character uses up two of the limit.
    if (cp932->size() <= maxBytes)
        return {};
    return text::Format(128, "%zu 文字以内で入力してください。", maxBytes);
}

// Finds the inserted part by comparing the two texts, since the edit reports only the result and
// the caret. With before "abcd", after "abXYZcd", caret 5 and a limit of 6, the suffix is "cd",
// the prefix "ab", and two bytes remain for "XYZ": the result is "abXYcd" with the caret at 4.
LimitedEdit LimitTyping(const std::string& before, const std::string& after, std::size_t caretAfter,
                        std::size_t maxBytes) {
    if (after.size() <= maxBytes || after.size() <= before.size())
        return {after, caretAfter};
    // What came in ends at the caret; what follows the caret is the old
    // text's end, and the common beginning is the old text's beginning.
    caretAfter = std::min(caretAfter, after.size());
    const std::size_t suffix = after.size() - caretAfter;
    // More text after the caret than the old text held cannot come from an insertion, so the old
    // text stays.
    if (suffix > before.size())
        return {before, before.size()};
    // The bound keeps prefix and suffix from overlapping in the old text: "aa" grown to "aaa" with
    // the caret at 2 has a suffix of 1 and so a prefix of at most 1.
    const std::size_t most = std::min(caretAfter, before.size() - suffix);
    std::size_t prefix = 0;
    while (prefix < most && before[prefix] == after[prefix])
        ++prefix;
    // Two different characters can share a lead byte, which would end the common prefix in the
    // middle of one; stepping back keeps lead and trail together.
    prefix = BoundaryWithin(after, 0, prefix);
    const std::size_t kept = prefix + suffix;
    if (kept > maxBytes) // too long already: nothing more goes in
        return {before, prefix};
    const std::string inserted = after.substr(prefix, caretAfter - prefix);
    const std::string fits = inserted.substr(0, BoundaryWithin(inserted, 0, maxBytes - kept));
    return {before.substr(0, prefix) + fits + before.substr(before.size() - suffix),
            prefix + fits.size()};
}

// ---- check boxes and radio groups ----------------------------------------

bool FlagChecked(int stored) {
    return stored == 1 || stored == 2;
}

int FlagFromCheck(bool checked) {
    return checked ? 1 : 0;
}

int RadioButtonFor(int stored, int count) {
    return stored >= 0 && stored < count ? stored : -1;
}

// ---- what OK stores ----------------------------------------------------------

std::vector<const SettingKey*> TakeSettingsPage(SettingsPage page, const CSettings& values,
                                                CSettings& s) {
    CSettings taken = values;
    switch (page) {
    case SettingsPage::General:
        // A nickname flag without a nickname would announce an empty name.
        if (taken.ownNickname == OnOff::On && taken.nickname.empty())
            taken.ownNickname = OnOff::Off;
        break;
    case SettingsPage::Other:
        if (taken.keepLog == OnOff::On && taken.logPath.empty())
            taken.keepLog = OnOff::Off;
        // Reads the reply still in effect, so it has to happen before the copy loop below
        // overwrites s.
        if (taken.awayMessage.empty())
            taken.awayMessage = s.awayMessage;
        break;
    default:
        break;
    }
    std::vector<const SettingKey*> keys = PageKeys(page);
    for (const SettingKey* k : keys)
        k->copy(taken, s);
    // The page stores the colours it shows, the desktop's nearest at first.
    if (page == SettingsPage::Screen)
        s.displayColorsStored = true;
    // The pair goes together, and only with a face: an empty one would
    // store "no font" over a font the user chose before.
    if (page == SettingsPage::Screen && !FaceNameOf(values.logFont).empty()) {
        // Neither key belongs to a page in the table, so PageKeys has not listed them and they are
        // added here.
        for (const SettingKey* k : {KeyOf(&CSettings::fontSize), KeyOf(&CSettings::logFont)}) {
            k->copy(values, s);
            keys.push_back(k);
        }
    }
    return keys;
}

// ---- the Communication page's decision ---------------------------------------

SyncChange DecideSyncChange(const CSettings& before, const CSettings& page) {
    SyncChange change;
    // Narrowing needs the new reach to be Segment and a restart needs it not to be, so the two are
    // never both set.
    change.narrowed = page.reach == Reach::Segment && before.reach != Reach::Segment;
    change.restart = page.reach != Reach::Segment && page.syncChoice != SyncChoice::None &&
                     (page.reach != before.reach || page.syncChoice != before.syncChoice ||
                      page.syncAddress != before.syncAddress || page.fuzzySync != before.fuzzySync);
    return change;
}

AddressChoice MakeAddressChoice(std::span<const std::uint32_t> candidates,
                                const std::string& syncAddress) {
    constexpr std::size_t kMostCandidates = 50;
    AddressChoice choice;
    for (std::size_t i = 0; i < candidates.size() && i < kMostCandidates; ++i) {
        // An empty slot ends the list even if later slots are filled: A, 0, B offers only A.
        if (candidates[i] == 0)
            break;
        choice.entries.push_back(DottedAddress(candidates[i]));
        if (choice.selected < 0 && choice.entries.back() == syncAddress)
            choice.selected = static_cast<int>(i);
    }
    if (choice.selected < 0 && !choice.entries.empty())
        choice.selected = 0;
    return choice;
}

AddressChoice LoadAddressChoice(IProfileStore& store, const std::string& syncAddress) {
    SyncListBuffers buffers;
    if (!LoadSyncLists(store, buffers))
        return {};
    const CCandidateList list = CCandidateList::FromStored(buffers.candidates);
    std::vector<std::uint32_t> slots;
    for (std::size_t i = 0; i < list.Count(); ++i)
        slots.push_back(list.At(i));
    return MakeAddressChoice(slots, syncAddress);
}

// ---- the font ------------------------------------------------------------------

std::string FaceNameOf(const std::array<std::uint8_t, kLogFontSize>& logFont) {
    // The name takes up bytes 28 to 59, the rest of the array. The bounded length keeps a name
    // without a closing zero from being read past the end.
    constexpr std::size_t kFaceName = 28, kFaceSize = 32;
    const char* face = reinterpret_cast<const char*>(&logFont[kFaceName]);
    return {face, strnlen(face, kFaceSize)};
}

// The integer division drops the tenths, so 105 shows as "10".
std::string FontSizeText(int tenthsOfPoint) {
    return text::Format(16, "%d", tenthsOfPoint / 10);
}
