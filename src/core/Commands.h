#pragma once
// Every user action is a command, whichever way it arrives: menu, tool bar,
// key, popup menu or tray menu. The values are the commands' numbers in the
// menu and tool bar tables.

enum class Command : int {
    None = 0, // a separator in a menu table
    Exit = 104,
    Properties = 105,
    HelpContents = 106,
    RoomMove = 107,
    LoveCall = 108,
    SeeThrough = 109,
    About = 110,
    Diagnostics = 111,
    ClearDisplay = 32772,
    SendSelected = 32773,
    SendAll = 32774,
    ToolBar = 32775,
    Reload = 32776,
    Away = 32777,
    UserInfo = 32778,
    Connect = 32779,
    Disconnect = 32780,
    ClearSelection = 32781,
    EditPermit = 32782,
    Restore = 32783,
    SyncAddresses = 32784,
    FileSave = 57603,
    FileOpen = 57605,
    FileAppend = 57606,
    Find = 57636, // Ctrl+F; in no menu
};

enum TimerId : int {
    TIMER_SYNC = 120,     // every 200 ms while a sync search runs
    TIMER_COOLDOWN = 121, // 10 s after a member reload or status query
};

// The command's number, as menu tables and messages name it.
constexpr int CommandNumber(Command command) {
    return static_cast<int>(command);
}
