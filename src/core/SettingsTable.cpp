#include "core/SettingsTable.h"

#include "wire/Cp932.h"

#include <algorithm>
#include <array>
#include <cstring>

const std::string& DefaultAwayMessage() {
    return text::Sjis("現在私は、離席中です");
}

namespace {

using S = CSettings;

constexpr SettingKey Int(const char* section, const char* key, int S::*field, int def, int lo = 0,
                         int hi = 1) {
    return {section, key, SettingKind::Int, field, nullptr, def, "", lo, hi};
}
constexpr SettingKey Text(const char* section, const char* key, std::string S::*field,
                          const char* def, int maxBytes) {
    return {section, key, SettingKind::Text, nullptr, field, 0, def, 0, maxBytes};
}

constexpr const char* kConf = kSectionConf;
constexpr const char* kCom = kSectionCom;
constexpr const char* kWin = kSectionWin;

// The order is the order of reading at start.
constexpr std::array kKeys = {
    Int(kConf, "FEPFLAG", &S::FEPFLAG, 1),
    Int(kConf, "FUKUGEN", &S::FUKUGEN, 1),
    Int(kConf, "EXFUKUGEN", &S::EXFUKUGEN, 0),
    Int(kConf, "RIREKINUM", &S::RIREKINUM, 30, 10, 100),
    Int(kConf, "WINSAVE", &S::WINSAVE, 0),
    Int(kConf, "ENDCONFIRM", &S::ENDCONFIRM, 1),
    Int(kConf, "NAMEFLAG", &S::NAMEFLAG, 0),
    Text(kConf, "NAMESTR", &S::NAMESTR, "", 15),
    Int(kConf, "TIMEVIEW", &S::TIMEVIEW, 0),
    Int(kConf, "OPENMODE", &S::OPENMODE, 0, 0, 2),
    Int(kConf, "ESCMODE", &S::ESCMODE, 0, 0, 3),
    Int(kConf, "TITLEMODE", &S::TITLEMODE, 0),
    Int(kConf, "EDITPOS", &S::EDITPOS, 0),
    Int(kConf, "MEMBERVIEW", &S::MEMBERVIEW, 1),
    Int(kConf, "ORIKAESI", &S::ORIKAESI, 160, 30, 160),
    Int(kConf, "LOGFLAG", &S::LOGFLAG, 0),
    Text(kConf, "LOGNAME", &S::LOGNAME, "", 250),
    Text(kConf, "RESMESSAGE", &S::RESMESSAGE, "現在私は、離席中です", 128),
    Int(kConf, "NOENTER", &S::NOENTER, 0, 0, 3),
    Int(kConf, "NOSYSTEMMES", &S::NOSYSTEMMES, 0),
    Int(kCom, "COMLIMIT", &S::COMLIMIT, 0),
    Int(kCom, "COMCOMP", &S::COMCOMP, 0),
    Text(kCom, "COMADDR", &S::COMADDR, "", 15),
    Int(kCom, "COMFUZZY", &S::COMFUZZY, 0),
    Int(kCom, "COMSTLINE", &S::COMSTLINE, 1),
    Int(kCom, "COMREFRESH", &S::COMREFRESH, 0),
    Text(kCom, "COMIF", &S::COMIF, "", 15),
    Int(kConf, "RINGFLAG", &S::RINGFLAG, 0, 0, 3),
    Int(kConf, "RING", &S::RING, 0),
    Text(kConf, "WAVEFILE", &S::WAVEFILE, "", 256),
    Int(kConf, "DESKTOPNOTIFY", &S::DESKTOPNOTIFY, 1),
    Text(kConf, "VERSIONURL", &S::VERSIONURL, kDefaultVersionUrl, 256),
    Int(kWin, "WIN_X", &S::WIN_X, 0, -100000, 100000),
    Int(kWin, "WIN_Y", &S::WIN_Y, 0, -100000, 100000),
    Int(kWin, "WIN_W", &S::WIN_W, 330, 0, 100000),
    Int(kWin, "WIN_H", &S::WIN_H, 250, 0, 100000),
    Int(kWin, "TOOLVIEW", &S::TOOLVIEW, 1),
    Text(kConf, "LFSIZE", &S::LFSIZE, "", 15),
    SettingKey{kConf, "LFLOGF", SettingKind::Font},
    Int(kConf, "LFFORE", &S::LFFORE, 0, 0, 15),
    Int(kConf, "LFBACK", &S::LFBACK, 15, 0, 15),
};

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
        s.*k.intField = k.intDefault;
        break;
    case SettingKind::Text:
        s.*k.textField = text::Sjis(k.textDefault);
        break;
    case SettingKind::Font:
        s.LFLOGF.fill(0);
        break;
    }
}

} // namespace

std::span<const SettingKey> SettingKeys() {
    return kKeys;
}

const SettingKey* FindSettingKey(std::string_view key) {
    for (const SettingKey& k : kKeys)
        if (key == k.key)
            return &k;
    return nullptr;
}

CSettings DefaultSettings() {
    CSettings s;
    for (const SettingKey& k : kKeys)
        SetDefault(k, s);
    return s;
}

void LoadSettingsFromStore(IProfileStore& store, CSettings& s) {
    for (const SettingKey& k : kKeys) {
        switch (k.kind) {
        case SettingKind::Int:
            s.*k.intField = store.GetProfileInt(k.section, k.key, k.intDefault);
            break;
        case SettingKind::Text:
            s.*k.textField = store.GetProfileString(k.section, k.key, text::Sjis(k.textDefault));
            break;
        case SettingKind::Font: {
            // The program always writes exactly 60 bytes; anything else is
            // taken as no font chosen rather than half a font description.
            s.LFLOGF.fill(0);
            auto font = store.GetProfileBinary(k.section, k.key);
            if (font && font->size() == kLogFontSize)
                std::copy(font->begin(), font->end(), s.LFLOGF.begin());
            break;
        }
        }
    }
    RemoveOldLayout(store);
}

void StoreSettings(IProfileStore& store, const CSettings& s, std::span<const char* const> keys) {
    for (const char* name : keys) {
        const SettingKey* k = FindSettingKey(name);
        if (!k)
            continue;
        switch (k->kind) {
        case SettingKind::Int:
            store.WriteProfileInt(k->section, k->key, s.*k->intField);
            break;
        case SettingKind::Text:
            store.WriteProfileString(k->section, k->key, s.*k->textField);
            break;
        case SettingKind::Font:
            store.WriteProfileBinary(k->section, k->key,
                                     std::vector<std::uint8_t>(s.LFLOGF.begin(), s.LFLOGF.end()));
            break;
        }
    }
}
