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
    return text::IsLeadByte(static_cast<unsigned char>(s[i])) && i + 1 < s.size() ? 2 : 1;
}

// The character boundary at or before `limit` bytes into s.
std::size_t BoundaryWithin(const std::string& s, std::size_t from, std::size_t limit) {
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

FieldCheck CheckNumberField(const std::string& field, unsigned lo, unsigned hi) {
    std::size_t i = 0;
    while (i < field.size() && IsBlank(field[i]))
        ++i;
    const std::size_t first = i;
    unsigned long long value = 0;
    bool tooLarge = false;
    while (i < field.size() && field[i] >= '0' && field[i] <= '9') {
        value = value * 10 + static_cast<unsigned>(field[i] - '0');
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
    if (cp932->size() <= maxBytes)
        return {};
    return text::Format(128, "%zu 文字以内で入力してください。", maxBytes);
}

LimitedEdit LimitTyping(const std::string& before, const std::string& after, std::size_t caretAfter,
                        std::size_t maxBytes) {
    if (after.size() <= maxBytes || after.size() <= before.size())
        return {after, caretAfter};
    // What came in ends at the caret; what follows the caret is the old
    // text's end, and the common beginning is the old text's beginning.
    caretAfter = std::min(caretAfter, after.size());
    const std::size_t suffix = after.size() - caretAfter;
    if (suffix > before.size())
        return {before, before.size()};
    const std::size_t most = std::min(caretAfter, before.size() - suffix);
    std::size_t prefix = 0;
    while (prefix < most && before[prefix] == after[prefix])
        ++prefix;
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

namespace {

constexpr std::array kGeneralKeys = {"FEPFLAG",    "FUKUGEN",  "EXFUKUGEN", "RIREKINUM", "WINSAVE",
                                     "ENDCONFIRM", "NAMEFLAG", "NAMESTR",   "TIMEVIEW"};
constexpr std::array kScreenKeys = {"OPENMODE",   "ESCMODE",  "TITLEMODE", "EDITPOS",
                                    "MEMBERVIEW", "ORIKAESI", "LFFORE",    "LFBACK"};
constexpr std::array kScreenFontKeys = {"LFSIZE", "LFLOGF"};
constexpr std::array kOtherKeys = {"LOGFLAG", "LOGNAME", "RESMESSAGE", "NOENTER", "NOSYSTEMMES"};
constexpr std::array kCommunicationKeys = {"COMLIMIT",  "COMCOMP",    "COMADDR", "COMFUZZY",
                                           "COMSTLINE", "COMREFRESH", "COMIF"};
constexpr std::array kSoundKeys = {"RINGFLAG", "RING", "WAVEFILE", "DESKTOPNOTIFY"};

template <std::size_t N> std::vector<const char*> Keys(const std::array<const char*, N>& keys) {
    return {keys.begin(), keys.end()};
}

} // namespace

std::span<const char* const> GeneralPageKeys() {
    return kGeneralKeys;
}
std::span<const char* const> ScreenPageKeys() {
    return kScreenKeys;
}
std::span<const char* const> ScreenPageFontKeys() {
    return kScreenFontKeys;
}
std::span<const char* const> OtherPageKeys() {
    return kOtherKeys;
}
std::span<const char* const> CommunicationPageKeys() {
    return kCommunicationKeys;
}
std::span<const char* const> SoundPageKeys() {
    return kSoundKeys;
}

std::vector<const char*> TakeGeneralPage(const CSettings& page, CSettings& s) {
    s.FEPFLAG = page.FEPFLAG;
    s.FUKUGEN = page.FUKUGEN;
    s.EXFUKUGEN = page.EXFUKUGEN;
    s.RIREKINUM = page.RIREKINUM;
    s.WINSAVE = page.WINSAVE;
    s.ENDCONFIRM = page.ENDCONFIRM;
    // A nickname flag without a nickname would announce an empty name.
    s.NAMEFLAG = page.NAMEFLAG == 1 && page.NAMESTR.empty() ? 0 : page.NAMEFLAG;
    s.NAMESTR = page.NAMESTR;
    s.TIMEVIEW = page.TIMEVIEW;
    return Keys(kGeneralKeys);
}

std::vector<const char*> TakeScreenPage(const CSettings& page, CSettings& s) {
    s.OPENMODE = page.OPENMODE;
    s.ESCMODE = page.ESCMODE;
    s.TITLEMODE = page.TITLEMODE;
    s.EDITPOS = page.EDITPOS;
    s.MEMBERVIEW = page.MEMBERVIEW;
    s.ORIKAESI = page.ORIKAESI;
    s.LFFORE = page.LFFORE;
    s.LFBACK = page.LFBACK;
    std::vector<const char*> keys = Keys(kScreenKeys);
    // The pair goes together, and only with a face: an empty one would
    // store "no font" over a font the user chose before.
    if (!FaceNameOf(page.LFLOGF).empty()) {
        s.LFSIZE = page.LFSIZE;
        s.LFLOGF = page.LFLOGF;
        keys.insert(keys.end(), kScreenFontKeys.begin(), kScreenFontKeys.end());
    }
    return keys;
}

std::vector<const char*> TakeOtherPage(const CSettings& page, CSettings& s) {
    s.LOGFLAG = page.LOGFLAG == 1 && page.LOGNAME.empty() ? 0 : page.LOGFLAG;
    s.LOGNAME = page.LOGNAME;
    if (!page.RESMESSAGE.empty())
        s.RESMESSAGE = page.RESMESSAGE;
    s.NOENTER = page.NOENTER;
    s.NOSYSTEMMES = page.NOSYSTEMMES;
    return Keys(kOtherKeys);
}

std::vector<const char*> TakeCommunicationPage(const CSettings& page, CSettings& s) {
    s.COMLIMIT = page.COMLIMIT;
    s.COMCOMP = page.COMCOMP;
    s.COMADDR = page.COMADDR;
    s.COMFUZZY = page.COMFUZZY;
    s.COMSTLINE = page.COMSTLINE;
    s.COMREFRESH = page.COMREFRESH;
    s.COMIF = page.COMIF;
    return Keys(kCommunicationKeys);
}

std::vector<const char*> TakeSoundPage(const CSettings& page, CSettings& s) {
    s.RINGFLAG = page.RINGFLAG;
    s.RING = page.RING;
    s.WAVEFILE = page.WAVEFILE;
    s.DESKTOPNOTIFY = page.DESKTOPNOTIFY;
    return Keys(kSoundKeys);
}

// ---- the Communication page's decision ---------------------------------------

SyncChange DecideSyncChange(const CSettings& before, const CSettings& page) {
    SyncChange change;
    change.narrowed = page.COMLIMIT == 0 && before.COMLIMIT != 0;
    change.restart = page.COMLIMIT != 0 && page.COMCOMP != 0 &&
                     (page.COMLIMIT != before.COMLIMIT || page.COMCOMP != before.COMCOMP ||
                      page.COMADDR != before.COMADDR || page.COMFUZZY != before.COMFUZZY);
    return change;
}

AddressChoice MakeAddressChoice(std::span<const std::uint32_t> candidates,
                                const std::string& COMADDR) {
    constexpr std::size_t kMostCandidates = 50;
    AddressChoice choice;
    for (std::size_t i = 0; i < candidates.size() && i < kMostCandidates; ++i) {
        if (candidates[i] == 0)
            break;
        choice.entries.push_back(DottedAddress(candidates[i]));
        if (choice.selected < 0 && choice.entries.back() == COMADDR)
            choice.selected = static_cast<int>(i);
    }
    if (choice.selected < 0 && !choice.entries.empty())
        choice.selected = 0;
    return choice;
}

AddressChoice LoadAddressChoice(IProfileStore& store, const std::string& COMADDR) {
    SyncListBuffers buffers;
    if (!LoadSyncLists(store, buffers))
        return {};
    const CCandidateList list = CCandidateList::FromStored(buffers.candidates);
    std::vector<std::uint32_t> slots;
    for (std::size_t i = 0; i < list.Count(); ++i)
        slots.push_back(list.At(i));
    return MakeAddressChoice(slots, COMADDR);
}

// ---- the font ------------------------------------------------------------------

std::string FaceNameOf(const std::array<std::uint8_t, kLogFontSize>& logFont) {
    constexpr std::size_t kFaceName = 28, kFaceSize = 32;
    const char* face = reinterpret_cast<const char*>(&logFont[kFaceName]);
    return {face, strnlen(face, kFaceSize)};
}

std::string FontSizeText(int tenthsOfPoint) {
    return text::Format(16, "%d", tenthsOfPoint / 10);
}
