#pragma once
// Every user action is a command number, whichever way it arrives: menu,
// tool bar, key, popup menu or tray menu.

enum CommandId : int {
    ID_EXIT = 104,
    ID_PROPERTIES = 105,
    ID_HELP_CONTENTS = 106,
    ID_ROOM_MOVE = 107,
    ID_LOVE_CALL = 108,
    ID_SEE_THROUGH = 109,
    ID_ABOUT = 110,
    ID_CLEAR_DISPLAY = 32772,
    ID_SEND_SELECTED = 32773,
    ID_SEND_ALL = 32774,
    ID_TOOLBAR = 32775,
    ID_RELOAD = 32776,
    ID_AWAY = 32777,
    ID_USER_INFO = 32778,
    ID_CONNECT = 32779,
    ID_DISCONNECT = 32780,
    ID_CLEAR_SELECTION = 32781,
    ID_EDIT_PERMIT = 32782,
    ID_RESTORE = 32783,
    ID_SYNC_ADDRESSES = 32784,
    ID_FILE_SAVE = 57603,
    ID_FILE_OPEN = 57605,
    ID_FILE_APPEND = 57606,
};

enum TimerId : int {
    TIMER_SYNC = 120,     // every 200 ms while a sync search runs
    TIMER_COOLDOWN = 121, // 10 s after a member reload or status query
};
