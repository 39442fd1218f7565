/*
 * Drives defaults, loading, storing and page membership from one table, kKeys, with a row for each
 * stored setting. A row carries its section, key, kind, default and range, together with functions
 * or a member pointer bound to one CSettings field, so the loops below need no field names of
 * their own apart from the font and the colours. The constructor and LoadSettingsFromStore walk
 * the whole table, while StoreSettings writes just the rows it is given, usually those PageKeys
 * picked. Ranges are not applied on loading; a stored number stays as it is until its user checks
 * it.
 */
#include "core/SettingsTable.h"

#include "wire/Cp932.h"

#include <algorithm>
#include <array>

namespace {

using S = CSettings;

// Left undefined on purpose of the specialization below: a template argument that is not a pointer
// to a CSettings member fails to compile.
template <class> struct FieldType;
template <class T> struct FieldType<T S::*> { using type = T; };

// What a table entry does with its field, made once for each field.
template <auto M> int GetInt(const S& s) {
    return static_cast<int>(s.*M);
}
// The cast goes back to the field's own type. The modes are enums over int, so a stored -1 or
// other unnamed number survives the trip through SetInt and GetInt unchanged.
template <auto M> void SetInt(S& s, int value) {
    s.*M = static_cast<typename FieldType<decltype(M)>::type>(value);
}
template <auto M> void Copy(const S& from, S& to) {
    to.*M = from.*M;
}
// Gives the field's place inside one particular object, which lets FindSettingKey match a row by
// address whatever the field's type.
template <auto M> const void* Address(const S& s) {
    return &(s.*M);
}

using Page = std::optional<SettingsPage>;
// An empty page never equals a real one, so PageKeys leaves these rows out and no page writes them
// through its own list.
constexpr Page kNoPage = std::nullopt;
constexpr Page kGeneral = SettingsPage::General;
constexpr Page kScreen = SettingsPage::Screen;
constexpr Page kCommunication = SettingsPage::Communication;
constexpr Page kSound = SettingsPage::Sound;
constexpr Page kOther = SettingsPage::Other;

// An int or a mode; a flag unless a range is given.
template <auto M>
constexpr SettingKey Int(const char* section, const char* key, Page page, int def, int lo = 0,
                         int hi = 1) {
    // Designated initializers must follow the order in which SettingKey declares its members, so a
    // new one cannot simply go at the end.
    return {.section = section,
            .key = key,
            .kind = SettingKind::Int,
            .page = page,
            .intDefault = def,
            .minimum = lo,
            .maximum = hi,
            .getInt = &GetInt<M>,
            .setInt = &SetInt<M>,
            .copy = &Copy<M>,
            .address = &Address<M>};
}
// The maximum is a length in bytes, and nothing in this table code enforces it. The default stays
// as source text here and is converted by text::Sjis each time it is used. Access goes through
// textField, so the integer functions are not set for such a row.
template <auto M>
constexpr SettingKey Text(const char* section, const char* key, Page page, const char* def,
                          int maxBytes) {
    return {.section = section,
            .key = key,
            .kind = SettingKind::Text,
            .page = page,
            .textDefault = def,
            .maximum = maxBytes,
            .textField = M,
            .copy = &Copy<M>,
            .address = &Address<M>};
}
// Takes no default, since the font's default is the all-zero array that means no font chosen.
template <auto M> constexpr SettingKey Font(const char* section, const char* key) {
    return {.section = section,
            .key = key,
            .kind = SettingKind::Font,
            .page = kNoPage,
            .copy = &Copy<M>,
            .address = &Address<M>};
}

constexpr const char* kConf = kSectionConf;
constexpr const char* kCom = kSectionCom;
constexpr const char* kWin = kSectionWin;

// The order is the order of reading at start, and of writing by each page.
constexpr std::array kKeys = {
    Int<&S::inputMethodOnFocus>(kConf, "FEPFLAG", kGeneral, 1),
    Int<&S::restoreOnMessage>(kConf, "FUKUGEN", kGeneral, 1),
    Int<&S::stayInTray>(kConf, "EXFUKUGEN", kGeneral, 0),
    Int<&S::historyLength>(kConf, "RIREKINUM", kGeneral, 30, 10, 100),
    Int<&S::savePlacement>(kConf, "WINSAVE", kGeneral, 0),
    Int<&S::confirmExit>(kConf, "ENDCONFIRM", kGeneral, 1),
    Int<&S::ownNickname>(kConf, "NAMEFLAG", kGeneral, 0),
    Text<&S::nickname>(kConf, "NAMESTR", kGeneral, "", 15),
    Int<&S::timeStamps>(kConf, "TIMEVIEW", kGeneral, 0),
    Int<&S::startMode>(kConf, "OPENMODE", kScreen, 0, 0, 2),
    Int<&S::escAction>(kConf, "ESCMODE", kScreen, 0, 0, 3),
    Int<&S::titleLanguage>(kConf, "TITLEMODE", kScreen, 0),
    Int<&S::inputPlace>(kConf, "EDITPOS", kScreen, 0),
    Int<&S::memberList>(kConf, "MEMBERVIEW", kScreen, 1),
    Int<&S::wrapWidth>(kConf, "ORIKAESI", kScreen, 160, 30, 160),
    Int<&S::keepLog>(kConf, "LOGFLAG", kOther, 0),
    Text<&S::logPath>(kConf, "LOGNAME", kOther, "", 250),
    Text<&S::awayMessage>(kConf, "RESMESSAGE", kOther, "現在私は、離席中です", 128),
    Int<&S::enterSends>(kConf, "NOENTER", kOther, 0, 0, 3),
    Int<&S::hideSystemLines>(kConf, "NOSYSTEMMES", kOther, 0),
    Int<&S::reach>(kCom, "COMLIMIT", kCommunication, 0),
    Int<&S::syncChoice>(kCom, "COMCOMP", kCommunication, 0),
    Text<&S::syncAddress>(kCom, "COMADDR", kCommunication, "", 15),
    Int<&S::fuzzySync>(kCom, "COMFUZZY", kCommunication, 0),
    Int<&S::startOnline>(kCom, "COMSTLINE", kCommunication, 1),
    Int<&S::refreshRoster>(kCom, "COMREFRESH", kCommunication, 0),
    Text<&S::interfaceChoice>(kCom, "COMIF", kCommunication, "", 15),
    Int<&S::resyncSeconds>(kCom, "COMRESYNC", kNoPage, 300, 0, 86400),
    Int<&S::silentSeconds>(kCom, "COMSILENT", kNoPage, 600, 0, 86400),
    Int<&S::soundTiming>(kConf, "RINGFLAG", kSound, 0, 0, 3),
    Int<&S::soundChoice>(kConf, "RING", kSound, 0),
    Text<&S::waveFile>(kConf, "WAVEFILE", kSound, "", 256),
    Int<&S::desktopNotices>(kConf, "DESKTOPNOTIFY", kSound, 1),
    Text<&S::versionUrl>(kConf, "VERSIONURL", kNoPage, "https://velto.example.org/download/", 256),
    Int<&S::windowX>(kWin, "WIN_X", kNoPage, 0, -100000, 100000),
    Int<&S::windowY>(kWin, "WIN_Y", kNoPage, 0, -100000, 100000),
    Int<&S::windowWidth>(kWin, "WIN_W", kNoPage, 330, 0, 100000),
    Int<&S::windowHeight>(kWin, "WIN_H", kNoPage, 250, 0, 100000),
    Int<&S::toolBarShown>(kWin, "TOOLVIEW", kNoPage, 1),
    // The font pair goes only with a face: the Screen page's rule writes it.
    Text<&S::fontSize>(kConf, "LFSIZE", kNoPage, "", 15),
    Font<&S::logFont>(kConf, "LFLOGF"),
    Int<&S::foreColor>(kConf, "LFFORE", kScreen, 0, 0, 15),
    Int<&S::backColor>(kConf, "LFBACK", kScreen, 15, 0, 15),
};

// The marker is deleted first and its result decides the rest, so the clean-up runs once and later
// starts return at once.
void RemoveOldLayout(IProfileStore& store) {
    // ICONFLAG marks the old layout; only then are its other values removed,
    // so values that merely share a name are left alone otherwise.
    if (!store.DeleteValue(kSectionConf, "ICONFLAG"))
        return;
    for (const char* key : {"MITUBATI", "ESCDOSA", "FASTICON", "NETCHECK", "RELOADTIME", "LFHEIGHT",
                            "LFWEIGHT", "LFITALIC", "LFPITCH", "LFFACENAME"})
        store.DeleteValue(kSectionConf, key);
}

void SetDefault(const SettingKey& k, CSettings& s) {
    switch (k.kind) {
    case SettingKind::Int:
        k.setInt(s, k.intDefault);
        break;
    case SettingKind::Text:
        s.*k.textField = text::Sjis(k.textDefault);
        break;
    case SettingKind::Font:
        // The font cases name logFont directly instead of going through the row, so the table can
        // hold just one Font row as the code stands.
        s.logFont.fill(0);
        break;
    }
}

// Gives the default, not the nearest limit: with the range 0 to 15, a stored background of 16
// becomes 15 and a stored foreground of -1 becomes 0. The row must exist, as k is not checked.
int IndexWithin(const SettingKey* k, int stored) {
    return stored >= k->minimum && stored <= k->maximum ? stored : k->intDefault;
}

} // namespace

// The table is a compile-time constant, so its rows are ready even for an object built before
// main. displayColorsStored has no row and keeps its own initial value, false.
CSettings::CSettings() {
    for (const SettingKey& k : kKeys)
        SetDefault(k, *this);
}

// Only the returned index is corrected; foreColor keeps the stored number, which would be written
// back unchanged.
int CSettings::ForeColorIndex() const {
    return IndexWithin(KeyOf(&CSettings::foreColor), foreColor);
}

int CSettings::BackColorIndex() const {
    return IndexWithin(KeyOf(&CSettings::backColor), backColor);
}

// The rows live as long as the program, so pointers to them can be kept and passed around freely.
std::span<const SettingKey> SettingKeys() {
    return kKeys;
}

// Compares the text of the key, case included, and ignores the section. Key names therefore have
// to be unique across all three sections, or the later row could not be found.
const SettingKey* FindSettingKey(std::string_view key) {
    for (const SettingKey& k : kKeys)
        if (key == k.key)
            return &k;
    return nullptr;
}

// The field must lie inside the very object passed as owner; the same field of another CSettings
// has a different address and gives nullptr.
const SettingKey* FindSettingKey(const CSettings& owner, const void* field) {
    for (const SettingKey& k : kKeys)
        if (k.address(owner) == field)
            return &k;
    return nullptr;
}

// Keeps the table's order, which becomes the order in which the page's values are written.
std::vector<const SettingKey*> PageKeys(SettingsPage page) {
    std::vector<const SettingKey*> keys;
    for (const SettingKey& k : kKeys)
        if (k.page == page)
            keys.push_back(&k);
    return keys;
}

void LoadSettingsFromStore(IProfileStore& store, CSettings& s) {
    for (const SettingKey& k : kKeys) {
        switch (k.kind) {
        case SettingKind::Int:
            // Stored without a look at minimum and maximum, so a number out of range reaches the
            // settings as it is.
            k.setInt(s, store.GetProfileInt(k.section, k.key, k.intDefault));
            break;
        case SettingKind::Text:
            s.*k.textField = store.GetProfileString(k.section, k.key, text::Sjis(k.textDefault));
            break;
        case SettingKind::Font: {
            // The program always writes exactly 60 bytes; anything else is
            // taken as no font chosen rather than half a font description.
            s.logFont.fill(0);
            auto font = store.GetProfileBinary(k.section, k.key);
            // A longer value would overrun the array and a shorter one would fill it only in part,
            // so either leaves the zeros set above.
            if (font && font->size() == kLogFontSize)
                std::copy(font->begin(), font->end(), s.logFont.begin());
            break;
        }
        }
    }
    // The store has to be asked, because a loaded 0 or 15 could be either a stored colour or the
    // default. One of the two keys is enough.
    s.displayColorsStored = store.HasValue(kConf, KeyOf(&S::foreColor)->key) ||
                            store.HasValue(kConf, KeyOf(&S::backColor)->key);
    // The removed names have no row in the table, so nothing loaded above depends on them.
    RemoveOldLayout(store);
}

// Writes from settings as they are at the time of the call, so a page's values must have been
// taken over first. The sheet passes TakeSettingsPage's result in the same call; that works
// because settings is a reference and the keys are worked out before the body runs.
void StoreSettings(IProfileStore& store, const CSettings& settings,
                   std::span<const SettingKey* const> keys) {
    for (const SettingKey* k : keys) {
        switch (k->kind) {
        case SettingKind::Int:
            store.WriteProfileInt(k->section, k->key, k->getInt(settings));
            break;
        case SettingKind::Text:
            store.WriteProfileString(k->section, k->key, settings.*k->textField);
            break;
        case SettingKind::Font:
            // Writes the full 60 bytes even when they are all zero, which is the exact size that
            // loading accepts.
            store.WriteProfileBinary(
                k->section, k->key,
                std::vector<std::uint8_t>(settings.logFont.begin(), settings.logFont.end()));
            break;
        }
    }
}

// A name without a row is skipped silently, and a name given twice is written twice.
void StoreSettings(IProfileStore& store, const CSettings& s, std::span<const char* const> names) {
    std::vector<const SettingKey*> keys;
    for (const char* name : names)
        if (const SettingKey* k = FindSettingKey(name))
            keys.push_back(k);
    StoreSettings(store, s, keys);
}
