#pragma once
// Every user setting, named as its key in the store. The values are held by
// the application and read by every part of it; the table in
// SettingsTable.h says where each is stored, its default and its range, and
// a CSettings made anew holds those defaults.

#include <array>
#include <cstdint>
#include <string>

constexpr const char* kSectionConf = "Velto_Conf";
constexpr const char* kSectionCom = "Velto_Com";
constexpr const char* kSectionWin = "Velto_Win";
constexpr std::size_t kLogFontSize = 60;

// The modes are stored as their numbers. A stored number outside the names
// (a radio group confirmed with no button checked stores -1) is held as it
// is, and each user says what it does with it.
enum class StartMode : int { Normal = 0, Minimized = 1, Tray = 2 };           // OPENMODE
enum class EscAction : int { Minimize = 0, Tray = 1, Exit = 2, Nothing = 3 }; // ESCMODE
enum class EnterSends : int {                                                 // NOENTER
    Everybody = 0,
    Selected = 1,
    SelectedOrEverybody = 2,
    Nothing = 3,
};
enum class SoundTiming : int { // RINGFLAG
    Never = 0,
    StillOutOfSight = 1, // minimized or hidden, and not restored for the message
    OutOfSight = 2,      // minimized or hidden when the message came
    Always = 3,
};
enum class SoundChoice : int { Wave = 0, Beep = 1 };       // RING
enum class Reach : int { Segment = 0, BeyondRouters = 1 }; // COMLIMIT
enum class SyncChoice : int { None = 0, Address = 1 };     // COMCOMP

struct CSettings {
    // Every field at the default of its key (zero only until then).
    CSettings();

    // Velto_Conf
    int FEPFLAG{};
    int FUKUGEN{};
    int EXFUKUGEN{};
    int RIREKINUM{};
    int WINSAVE{};
    int ENDCONFIRM{};
    int NAMEFLAG{};
    std::string NAMESTR{};
    int TIMEVIEW{};
    StartMode OPENMODE{};
    EscAction ESCMODE{};
    int TITLEMODE{};
    int EDITPOS{};
    int MEMBERVIEW{};
    int ORIKAESI{};
    int LOGFLAG{};
    std::string LOGNAME{};
    std::string RESMESSAGE{};
    EnterSends NOENTER{};
    int NOSYSTEMMES{};
    SoundTiming RINGFLAG{};
    SoundChoice RING{};
    std::string WAVEFILE{};
    int DESKTOPNOTIFY{};
    // Where the notice to peers with an older version sends them; not edited
    // by the settings pages, only read.
    std::string VERSIONURL{};
    std::string LFSIZE{};
    std::array<std::uint8_t, kLogFontSize> LFLOGF{}; // all zero: no font chosen
    int LFFORE{};
    int LFBACK{};
    // Whether the display's colours are stored (LFFORE or LFBACK): without
    // them, a new user's, the display has the desktop's colours until the
    // Screen page stores its own. Not a key: it comes from the store.
    bool displayColorsStored = false;
    // Velto_Com
    Reach COMLIMIT{};
    SyncChoice COMCOMP{};
    std::string COMADDR{};
    int COMFUZZY{};
    int COMSTLINE{};
    int COMREFRESH{};
    std::string COMIF{}; // the interface for the group, by name or address; empty: automatic
    // Expert settings, in seconds (0: never): how often the sync address is
    // asked again for its roster while the reach goes beyond the routers,
    // and how long a member may stay silent before it is asked whether it is
    // still there.
    int COMRESYNC{};
    int COMSILENT{};
    // Velto_Win
    int WIN_X{};
    int WIN_Y{};
    int WIN_W{};
    int WIN_H{};
    int TOOLVIEW{};

    // An index into the colour table; a stored value outside the range of
    // its key is taken as the key's default.
    int ForeColorIndex() const;
    int BackColorIndex() const;
};
