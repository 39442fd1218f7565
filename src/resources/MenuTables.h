#pragma once
// Menus 129, 117 and 145 and tool bar 138 as tables: command number and
// text (UTF-8 here; shortcut text after a tab). Command 0 is a separator.

#include "app/Commands.h"

struct MenuItemEntry {
    int command;
    const char* text;
};

struct MenuEntry {
    const char* title;
    const MenuItemEntry* items;
    int count;
};

inline constexpr MenuItemEntry kFileMenu[] = {
    {ID_FILE_OPEN, "開く(&O)...\tCtrl+O"},
    {ID_FILE_APPEND, "追加で開く(&A)...\tCtrl+A"},
    {ID_FILE_SAVE, "名前を付けて保存(&S)...\tCtrl+S"},
    {0, nullptr},
    {ID_CONNECT, "回線の接続(&C)"},
    {ID_DISCONNECT, "回線の切断(&K)"},
    {0, nullptr},
    {ID_EXIT, "ポルカミンの終了(&E)"},
};

inline constexpr MenuItemEntry kSendMenu[] = {
    {ID_SEND_SELECTED, "選択している人に送信(&S)\tF5"},
    {ID_SEND_ALL, "全ての人に送信(&A)\tF6"},
    {0, nullptr},
    {ID_USER_INFO, "ユーザ固有情報の取得(&U)"},
    {ID_RELOAD, "メンバ情報のリロード(&R)"},
};

inline constexpr MenuItemEntry kSettingsMenu[] = {
    {ID_ROOM_MOVE, "お部屋の移動(&J)..."},
    {ID_LOVE_CALL, "ラブコールの設定(&M)..."},
    {ID_AWAY, "席を離れる(&R)"},
    {0, nullptr},
    {ID_SEE_THROUGH, "下の様子が気になる(&S)"},
    {ID_EDIT_PERMIT, "編集を許可する(&E)"},
    {ID_CLEAR_SELECTION, "選択状態の解除(&C)\tF9"},
    {ID_CLEAR_DISPLAY, "画面のクリア(&Y)\tF2"},
    {0, nullptr},
    {ID_TOOLBAR, "ツールバー(&T)"},
    {ID_PROPERTIES, "プロパティ(&P)..."},
    {ID_SYNC_ADDRESSES, "シンクロ先の設定(&G)..."},
};

inline constexpr MenuItemEntry kHelpMenu[] = {
    {ID_HELP_CONTENTS, "ヘルプ目次(&M)...\tF1"},
    {0, nullptr},
    {ID_ABOUT, "ポルカミンについて(&A)..."},
};

inline constexpr MenuEntry kMainMenu[] = {
    {"ファイル(&F)", kFileMenu, static_cast<int>(std::size(kFileMenu))},
    {"送信(&S)", kSendMenu, static_cast<int>(std::size(kSendMenu))},
    {"設定(&P)", kSettingsMenu, static_cast<int>(std::size(kSettingsMenu))},
    {"ヘルプ(&H)", kHelpMenu, static_cast<int>(std::size(kHelpMenu))},
};

// Popup menu 117, "_ﾎﾟｯﾌﾟｱｯﾌﾟ_".
inline constexpr MenuItemEntry kMemberPopup[] = {
    {ID_SEND_SELECTED, "選択している人に送信(&S)\tF5"},
    {ID_SEND_ALL, "全ての人に送信(&A)\tF6"},
    {0, nullptr},
    {ID_CLEAR_SELECTION, "選択状態の解除(&C)\tF9"},
    {0, nullptr},
    {ID_USER_INFO, "ユーザ固有情報の取得(&U)"},
    {ID_RELOAD, "メンバ情報のリロード(&R)"},
    {0, nullptr},
    {ID_PROPERTIES, "プロパティ(&P)..."},
};

// Tray menu 145, "ﾀｽｸﾒﾆｭｰ".
inline constexpr MenuItemEntry kTrayMenu[] = {
    {ID_RESTORE, "ウインドウの復元(&F)"},
    {ID_PROPERTIES, "プロパティ(&P)..."},
    {0, nullptr},
    {ID_HELP_CONTENTS, "ヘルプ目次(&M)..."},
    {ID_ABOUT, "バージョン情報(&A)..."},
    {0, nullptr},
    {ID_EXIT, "終了(&E)"},
};

// Tool bar 138: buttons in order with their tooltips; image i of the strip
// belongs to the i-th button that is not a separator.
inline constexpr MenuItemEntry kToolBar[] = {
    {ID_FILE_OPEN, "読み込み"},
    {ID_FILE_APPEND, "追加読み込み"},
    {ID_FILE_SAVE, "保存"},
    {ID_EXIT, "終了"},
    {0, nullptr},
    {ID_CONNECT, "接続"},
    {ID_DISCONNECT, "切断"},
    {0, nullptr},
    {ID_SEND_SELECTED, "選択して送信"},
    {ID_SEND_ALL, "全員に送信"},
    {ID_USER_INFO, "ﾕｰｻﾞ固有"},
    {ID_RELOAD, "ﾒﾝﾊﾞﾘﾛｰﾄﾞ"},
    {0, nullptr},
    {ID_ROOM_MOVE, "移動"},
    {ID_LOVE_CALL, "☆ ﾗﾌﾞｺｰﾙ ★"},
    {ID_AWAY, "離席"},
    {ID_SEE_THROUGH, "下の様子"},
    {ID_EDIT_PERMIT, "編集許可"},
    {0, nullptr},
    {ID_CLEAR_DISPLAY, "画面ｸﾘｱ"},
    {ID_PROPERTIES, "ﾌﾟﾛﾊﾟﾃｨ"},
    {ID_SYNC_ADDRESSES, "ｼﾝｸﾛ設定"},
    {0, nullptr},
    {ID_HELP_CONTENTS, "ﾍﾙﾌﾟ目次"},
    {ID_ABOUT, "ﾊﾞｰｼﾞｮﾝ情報"},
};
