#pragma once
// Every user setting, by a name that says what it does. The values are held
// by the application and read by every part of it; the table in
// SettingsTable.cpp says under which key and section each is stored, its
// default and its range, and a CSettings made anew holds those defaults.

#include <array>
#include <cstdint>
#include <string>

constexpr const char* kSectionConf = "Velto_Conf";
constexpr const char* kSectionCom = "Velto_Com";
constexpr const char* kSectionWin = "Velto_Win";
constexpr std::size_t kLogFontSize = 60;

// The modes are stored as their numbers. A stored number outside the names
// (a radio group confirmed with no button checked stores -1) is held as it
// is, and each user says what it does with it. A switch is stored as 0 or 1
// and held the same way: each user asks for On or for not Off.
enum class OnOff : int { Off = 0, On = 1 };
enum class StartMode : int { Normal = 0, Minimized = 1, Tray = 2 };
enum class EscAction : int { Minimize = 0, Tray = 1, Exit = 2, Nothing = 3 };
enum class EnterSends : int {
    Everybody = 0,
    Selected = 1,
    SelectedOrEverybody = 2,
    Nothing = 3,
};
enum class SoundTiming : int {
    Never = 0,
    StillOutOfSight = 1, // minimized or hidden, and not restored for the message
    OutOfSight = 2,      // minimized or hidden when the message came
    Always = 3,
};
enum class SoundChoice : int { Wave = 0, Beep = 1 };
enum class Reach : int { Segment = 0, BeyondRouters = 1 };
enum class SyncChoice : int { None = 0, Address = 1 };
// Where the input line goes: above the display, or below it.
enum class InputPlace : int { Top = 0, Bottom = 1 };
// The language of the program's title and room names.
enum class TitleLanguage : int { Japanese = 0, English = 1 };

struct CSettings {
    // Every field at the default of its key (zero only until then).
    CSettings();

    // Velto_Conf
    int inputMethodOnFocus{};
    OnOff restoreOnMessage{};
    OnOff stayInTray{};
    int historyLength{};
    OnOff savePlacement{};
    OnOff confirmExit{};
    OnOff ownNickname{};
    std::string nickname{};
    OnOff timeStamps{};
    StartMode startMode{};
    EscAction escAction{};
    TitleLanguage titleLanguage{};
    InputPlace inputPlace{};
    OnOff memberList{};
    int wrapWidth{};
    OnOff keepLog{};
    std::string logPath{};
    std::string awayMessage{};
    EnterSends enterSends{};
    OnOff hideSystemLines{};
    SoundTiming soundTiming{};
    SoundChoice soundChoice{};
    std::string waveFile{};
    OnOff desktopNotices{};
    // Where the notice to peers with an older version sends them; not edited
    // by the settings pages, only read.
    std::string versionUrl{};
    std::string fontSize{};
    std::array<std::uint8_t, kLogFontSize> logFont{}; // all zero: no font chosen
    int foreColor{};
    int backColor{};
    // Whether the display's colours are stored (foreColor or backColor): without
    // them, a new user's, the display has the desktop's colours until the
    // Screen page stores its own. Not a key: it comes from the store.
    bool displayColorsStored = false;
    // Velto_Com
    Reach reach{};
    SyncChoice syncChoice{};
    std::string syncAddress{};
    OnOff fuzzySync{};
    OnOff startOnline{};
    OnOff refreshRoster{};
    // The interface for the group, by name or address; empty: automatic.
    std::string interfaceChoice{};
    // Expert settings, in seconds (0: never): how often the sync address is
    // asked again for its roster while the reach goes beyond the routers,
    // and how long a member may stay silent before it is asked whether it is
    // still there.
    int resyncSeconds{};
    int silentSeconds{};
    // Velto_Win
    int windowX{};
    int windowY{};
    int windowWidth{};
    int windowHeight{};
    OnOff toolBarShown{};

    // An index into the colour table; a stored value outside the range of
    // its key is taken as the key's default.
    int ForeColorIndex() const;
    int BackColorIndex() const;
};
