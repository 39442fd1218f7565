#pragma once
// Every user action is a command, whichever way it arrives: menu, tool bar,
// key, popup menu or tray menu.

enum class Command : int {
    None, // a separator in a menu table
    Exit,
    Properties,
    HelpContents,
    RoomMove,
    LoveCall,
    SeeThrough,
    About,
    Diagnostics,
    ClearDisplay,
    SendSelected,
    SendAll,
    ToolBar,
    Reload,
    Away,
    UserInfo,
    Connect,
    Disconnect,
    ClearSelection,
    EditPermit,
    Restore,
    SyncAddresses,
    FileSave,
    FileOpen,
    FileAppend,
    Find, // Ctrl+F; in no menu
};
