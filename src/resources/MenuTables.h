#pragma once
// The main menu, the popup and tray menus and the tool bar as tables:
// command and text (UTF-8 here; shortcut text after a tab). Command::None
// is a separator. One builder of the UI makes every menu and the tool bar
// from them.

#include "core/Commands.h"

struct MenuItemEntry {
    Command command;
    const char* text;
};

struct MenuEntry {
    const char* title;
    const MenuItemEntry* items;
    int count;
};

inline constexpr MenuItemEntry kFileMenu[] = {
    {Command::FileOpen, "開く(&O)...\tCtrl+O"},
    {Command::FileAppend, "追加で開く(&A)...\tCtrl+A"},
    {Command::FileSave, "名前を付けて保存(&S)...\tCtrl+S"},
    {Command::None, nullptr},
    {Command::Connect, "回線の接続(&C)"},
    {Command::Disconnect, "回線の切断(&K)"},
    {Command::None, nullptr},
    {Command::Exit, "ポルカミンの終了(&E)"},
};

inline constexpr MenuItemEntry kSendMenu[] = {
    {Command::SendSelected, "選択している人に送信(&S)\tF5"},
    {Command::SendAll, "全ての人に送信(&A)\tF6"},
    {Command::None, nullptr},
    {Command::UserInfo, "ユーザ固有情報の取得(&U)"},
    {Command::Reload, "メンバ情報のリロード(&R)"},
};

inline constexpr MenuItemEntry kSettingsMenu[] = {
    {Command::RoomMove, "お部屋の移動(&J)..."},
    {Command::LoveCall, "ラブコールの設定(&M)..."},
    {Command::Away, "席を離れる(&R)"},
    {Command::None, nullptr},
    {Command::SeeThrough, "下の様子が気になる(&S)"},
    {Command::EditPermit, "編集を許可する(&E)"},
    {Command::ClearSelection, "選択状態の解除(&C)\tF9"},
    {Command::ClearDisplay, "画面のクリア(&Y)\tF2"},
    {Command::None, nullptr},
    {Command::ToolBar, "ツールバー(&T)"},
    {Command::Properties, "プロパティ(&P)..."},
    {Command::SyncAddresses, "シンクロ先の設定(&G)..."},
};

inline constexpr MenuItemEntry kHelpMenu[] = {
    {Command::HelpContents, "ヘルプ目次(&M)...\tF1"},
    {Command::Diagnostics, "通信状態(&D)..."},
    {Command::None, nullptr},
    {Command::About, "ポルカミンについて(&A)..."},
};

inline constexpr MenuEntry kMainMenu[] = {
    {"ファイル(&F)", kFileMenu, static_cast<int>(std::size(kFileMenu))},
    {"送信(&S)", kSendMenu, static_cast<int>(std::size(kSendMenu))},
    {"設定(&P)", kSettingsMenu, static_cast<int>(std::size(kSettingsMenu))},
    {"ヘルプ(&H)", kHelpMenu, static_cast<int>(std::size(kHelpMenu))},
};

// The popup menu of the window and its member list.
inline constexpr MenuItemEntry kMemberPopup[] = {
    {Command::SendSelected, "選択している人に送信(&S)\tF5"},
    {Command::SendAll, "全ての人に送信(&A)\tF6"},
    {Command::None, nullptr},
    {Command::ClearSelection, "選択状態の解除(&C)\tF9"},
    {Command::None, nullptr},
    {Command::UserInfo, "ユーザ固有情報の取得(&U)"},
    {Command::Reload, "メンバ情報のリロード(&R)"},
    {Command::None, nullptr},
    {Command::Properties, "プロパティ(&P)..."},
};

// The menu of the tray icon.
inline constexpr MenuItemEntry kTrayMenu[] = {
    {Command::Restore, "ウインドウの復元(&F)"},
    {Command::Properties, "プロパティ(&P)..."},
    {Command::None, nullptr},
    {Command::HelpContents, "ヘルプ目次(&M)..."},
    {Command::About, "バージョン情報(&A)..."},
    {Command::None, nullptr},
    {Command::Exit, "終了(&E)"},
};

// The tool bar: buttons in order with their tooltips; image i of the strip
// belongs to the i-th button that is not a separator.
inline constexpr MenuItemEntry kToolBar[] = {
    {Command::FileOpen, "読み込み"},
    {Command::FileAppend, "追加読み込み"},
    {Command::FileSave, "保存"},
    {Command::Exit, "終了"},
    {Command::None, nullptr},
    {Command::Connect, "接続"},
    {Command::Disconnect, "切断"},
    {Command::None, nullptr},
    {Command::SendSelected, "選択して送信"},
    {Command::SendAll, "全員に送信"},
    {Command::UserInfo, "ﾕｰｻﾞ固有"},
    {Command::Reload, "ﾒﾝﾊﾞﾘﾛｰﾄﾞ"},
    {Command::None, nullptr},
    {Command::RoomMove, "移動"},
    {Command::LoveCall, "☆ ﾗﾌﾞｺｰﾙ ★"},
    {Command::Away, "離席"},
    {Command::SeeThrough, "下の様子"},
    {Command::EditPermit, "編集許可"},
    {Command::None, nullptr},
    {Command::ClearDisplay, "画面ｸﾘｱ"},
    {Command::Properties, "ﾌﾟﾛﾊﾟﾃｨ"},
    {Command::SyncAddresses, "ｼﾝｸﾛ設定"},
    {Command::None, nullptr},
    {Command::HelpContents, "ﾍﾙﾌﾟ目次"},
    {Command::About, "ﾊﾞｰｼﾞｮﾝ情報"},
};
