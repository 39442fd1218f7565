#pragma once
// Every user setting, named as its key in the store. The values are held by
// the application and read by every part of it; the table in
// SettingsTable.h says where each is stored and what its default is.

#include <array>
#include <cstdint>
#include <string>

constexpr const char* kSectionConf = "Velto_Conf";
constexpr const char* kSectionCom = "Velto_Com";
constexpr const char* kSectionWin = "Velto_Win";
constexpr std::size_t kLogFontSize = 60;

struct CSettings {
    // Velto_Conf
    int FEPFLAG = 1;
    int FUKUGEN = 1;
    int EXFUKUGEN = 0;
    int RIREKINUM = 30;
    int WINSAVE = 0;
    int ENDCONFIRM = 1;
    int NAMEFLAG = 0;
    std::string NAMESTR;
    int TIMEVIEW = 0;
    int OPENMODE = 0;
    int ESCMODE = 0;
    int TITLEMODE = 0;
    int EDITPOS = 0;
    int MEMBERVIEW = 1;
    int ORIKAESI = 160;
    int LOGFLAG = 0;
    std::string LOGNAME;
    std::string RESMESSAGE; // default from the table (cp932 text)
    int NOENTER = 0;
    int NOSYSTEMMES = 0;
    int RINGFLAG = 0;
    int RING = 0;
    std::string WAVEFILE;
    int DESKTOPNOTIFY = 1;
    // Where the notice to peers with an older version sends them; not edited
    // by the settings pages, only read.
    std::string VERSIONURL;
    std::string LFSIZE;
    std::array<std::uint8_t, kLogFontSize> LFLOGF{}; // all zero: no font chosen
    int LFFORE = 0;
    int LFBACK = 15;
    // Velto_Com
    int COMLIMIT = 0;
    int COMCOMP = 0;
    std::string COMADDR;
    int COMFUZZY = 0;
    int COMSTLINE = 1;
    int COMREFRESH = 0;
    std::string COMIF; // the interface for the group, by name or address; empty: automatic
    // Velto_Win
    int WIN_X = 0;
    int WIN_Y = 0;
    int WIN_W = 330;
    int WIN_H = 250;
    int TOOLVIEW = 1;

    // An index into the colour table; a stored value outside 0-15 is taken
    // as the default of its key.
    int ForeColorIndex() const { return LFFORE >= 0 && LFFORE <= 15 ? LFFORE : 0; }
    int BackColorIndex() const { return LFBACK >= 0 && LFBACK <= 15 ? LFBACK : 15; }
};

// The default away reply, cp932.
const std::string& DefaultAwayMessage();
constexpr const char* kDefaultVersionUrl = "https://velto.example.org/download/";
