/*
 * Fills a settings object from the profile store, reading values one by one from three sections.
 * Each read hands the store a section, a key and a default, and the small lambdas in
 * LoadSettingsFromStore fix the section so that a line names just the key and its default. Numbers
 * are kept as the store returns them, with no range check on the way. Loading also changes the
 * store: its last step removes what an old layout left behind.
 */
#include "core/Settings.h"

#include "wire/Cp932.h"

#include <algorithm>

const std::string& DefaultAwayMessage() {
    return text::Sjis("現在私は、離席中です");
}

namespace {

// Deleting the marker is both the test and the first step, so once it is gone later starts return
// early.
void RemoveOldLayout(IProfileStore& store) {
    // ICONFLAG marks the old layout; only then are its other values removed,
    // so values that merely share a name are left alone otherwise.
    if (!store.DeleteValue(kSectionConf, "ICONFLAG"))
        return;
    for (const char* key : {"MITUBATI", "ESCDOSA", "FASTICON", "NETCHECK", "RELOADTIME", "LFHEIGHT",
                            "LFWEIGHT", "LFITALIC", "LFPITCH", "LFFACENAME"})
        store.DeleteValue(kSectionConf, key);
}

} // namespace

void LoadSettingsFromStore(IProfileStore& store, CSettings& s) {
    auto conf = [&](const char* key, int def) {
        return store.GetProfileInt(kSectionConf, key, def);
    };
    auto confText = [&](const char* key, std::string_view def) {
        return store.GetProfileString(kSectionConf, key, def);
    };
    auto com = [&](const char* key, int def) { return store.GetProfileInt(kSectionCom, key, def); };
    auto win = [&](const char* key, int def) { return store.GetProfileInt(kSectionWin, key, def); };

    s.FEPFLAG = conf("FEPFLAG", 1);
    s.FUKUGEN = conf("FUKUGEN", 1);
    s.EXFUKUGEN = conf("EXFUKUGEN", 0);
    s.RIREKINUM = conf("RIREKINUM", 30);
    s.WINSAVE = conf("WINSAVE", 0);
    s.ENDCONFIRM = conf("ENDCONFIRM", 1);
    s.NAMEFLAG = conf("NAMEFLAG", 0);
    s.NAMESTR = confText("NAMESTR", "");
    s.TIMEVIEW = conf("TIMEVIEW", 0);
    s.OPENMODE = conf("OPENMODE", 0);
    s.ESCMODE = conf("ESCMODE", 0);
    s.TITLEMODE = conf("TITLEMODE", 0);
    s.EDITPOS = conf("EDITPOS", 0);
    s.MEMBERVIEW = conf("MEMBERVIEW", 1);
    s.ORIKAESI = conf("ORIKAESI", 160);
    s.LOGFLAG = conf("LOGFLAG", 0);
    s.LOGNAME = confText("LOGNAME", "");
    s.RESMESSAGE = confText("RESMESSAGE", DefaultAwayMessage());
    s.NOENTER = conf("NOENTER", 0);
    s.NOSYSTEMMES = conf("NOSYSTEMMES", 0);

    s.COMLIMIT = com("COMLIMIT", 0);
    s.COMCOMP = com("COMCOMP", 0);
    // Read directly because confText is bound to the Velto_Conf section and this key lives in
    // Velto_Com.
    s.COMADDR = store.GetProfileString(kSectionCom, "COMADDR", "");
    s.COMFUZZY = com("COMFUZZY", 0);
    s.COMSTLINE = com("COMSTLINE", 1);
    s.COMREFRESH = com("COMREFRESH", 0);

    s.RINGFLAG = conf("RINGFLAG", 0);
    s.RING = conf("RING", 0);
    s.WAVEFILE = confText("WAVEFILE", "");
    s.VERSIONURL = confText("VERSIONURL", kDefaultVersionUrl);

    s.WIN_X = win("WIN_X", 0);
    s.WIN_Y = win("WIN_Y", 0);
    s.WIN_W = win("WIN_W", 330);
    s.WIN_H = win("WIN_H", 250);
    s.TOOLVIEW = win("TOOLVIEW", 1);

    s.LFSIZE = confText("LFSIZE", "");

    // The program always writes exactly 60 bytes; anything else is taken
    // as no font chosen rather than half a font description.
    s.LFLOGF.fill(0);
    // The size must match before the copy: a longer value would run past the 60-byte array, and
    // one of 59 bytes leaves it all zero.
    if (auto font = store.GetProfileBinary(kSectionConf, "LFLOGF");
        font && font->size() == kLogFontSize)
        std::copy(font->begin(), font->end(), s.LFLOGF.begin());

    s.LFFORE = conf("LFFORE", 0);
    s.LFBACK = conf("LFBACK", 15);

    // None of the keys removed here is read above, so the loaded values do not depend on it.
    RemoveOldLayout(store);
}
