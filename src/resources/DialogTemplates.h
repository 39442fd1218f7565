/*
 * Describes four dialogs as constant data. Each has an array of controls, and a DialogTemplate
 * that ties the array to a title, a size and the common font face. The constants in dialog_ids
 * link a row to the code that looks its control up; rows with kNoId are fixed labels. Since the
 * order of rows is the tab order, moving a row changes how the keyboard walks the dialog.
 */
#pragma once
// The dialogs (about, room, love call, sync) as tables: every control in
// tab order with its id, kind, text (UTF-8 here) and rectangle in dialog units.

#include "resources/TemplateTypes.h"

namespace dialog_ids {
// Controls the dialogs ask for by id.
inline constexpr int kOk = 1;
inline constexpr int kCancel = 2;
// Ids need to be unique only within one dialog: 1000 is a list box in the room, love call and sync
// dialogs alike.
inline constexpr int kRoomMembers = 1000;
inline constexpr int kRoomChoice = 1008;
inline constexpr int kLoveCallMembers = 1000;
inline constexpr int kSyncProven = 1000;
inline constexpr int kSyncCandidates = 1001;
inline constexpr int kSyncTyped = 1006;
// Both add buttons show the same text, so only the id tells them apart: 1007 stands beside the
// edit field, 1008 beside the proven list. The two single delete buttons differ by id in the same
// way.
inline constexpr int kSyncAddTyped = 1007;
inline constexpr int kSyncAddProven = 1008;
inline constexpr int kSyncDeleteCandidate = 1010;
inline constexpr int kSyncDeleteAll = 1011;
inline constexpr int kSyncDeleteProven = 1012;
inline constexpr int kAboutIcon = 1100; // no id in the template; the box sets its picture
inline constexpr int kAboutAddress = 1009;
} // namespace dialog_ids

// Dialog units scale with the font, so another face would resize every control along with the
// text.
inline constexpr const char* kTemplateFace = "ＭＳ Ｐゴシック";

// The combo box reaches from 7 to 64 and so past the list's top at 26: in a Win32 template its
// height includes the dropped-down list.
inline constexpr DialogControl kRoomControls[] = {
    {DialogControl::kNoId, ControlKind::Label, "お部屋の選択：", 7, 9, 48, 10},
    {dialog_ids::kRoomChoice, ControlKind::ComboBox, nullptr, 56, 7, 120, 57},
    {DialogControl::kNoId, ControlKind::Label, "入室者一覧：", 7, 29, 45, 10},
    {dialog_ids::kRoomMembers, ControlKind::ListBox, nullptr, 56, 26, 120, 80,
     DialogControl::NoSelection},
    {dialog_ids::kOk, ControlKind::PushButton, "移動", 43, 122, 41, 16,
     DialogControl::DefaultButton},
    {dialog_ids::kCancel, ControlKind::PushButton, "取り消し", 100, 122, 41, 16},
};
// Leaves a margin of 7 units: the controls end at 56 + 120 = 176 of 183 across and at 122 + 16 =
// 138 of 145 down.
inline constexpr DialogTemplate kRoomDialog{"お部屋の移動", 183, 145,
                                            kTemplateFace,  9,   kRoomControls};

// Unlike the room's member list, this list box is without NoSelection, as the user picks a partner
// in it.
inline constexpr DialogControl kLoveCallControls[] = {
    {DialogControl::kNoId, ControlKind::Label, "ラブコール相手の選択：", 7, 7, 85, 10},
    {dialog_ids::kLoveCallMembers, ControlKind::ListBox, nullptr, 7, 18, 132, 74},
    // The OK text depends on the mode; the dialog sets "決定" or "解除".
    {dialog_ids::kOk, ControlKind::PushButton, "決定", 27, 102, 38, 16,
     DialogControl::DefaultButton},
    {dialog_ids::kCancel, ControlKind::PushButton, "やめた", 79, 102, 38, 16},
};
inline constexpr DialogTemplate kLoveCallDialog{"ラブコール設定", 146, 125,
                                                kTemplateFace,    9,   kLoveCallControls};

// Two columns, 7 to 113 and 150 to 236, with the add buttons between them at 118 to 145. A wider
// list would run into those buttons.
inline constexpr DialogControl kSyncControls[] = {
    {DialogControl::kNoId, ControlKind::Label, "ｼﾝｸﾛｱﾄﾞﾚｽの入力：", 7, 7, 81, 10},
    {dialog_ids::kSyncTyped, ControlKind::Edit, nullptr, 7, 19, 106, 13},
    {DialogControl::kNoId, ControlKind::Label, "実績あるｱﾄﾞﾚｽ：", 7, 39, 81, 10},
    {dialog_ids::kSyncProven, ControlKind::ListBox, nullptr, 7, 51, 106, 60},
    {DialogControl::kNoId, ControlKind::Label, "ｼﾝｸﾛ候補のｱﾄﾞﾚｽ：", 150, 7, 64, 11},
    {dialog_ids::kSyncCandidates, ControlKind::ListBox, nullptr, 150, 19, 86, 73},
    {dialog_ids::kSyncAddTyped, ControlKind::PushButton, "追加 ->", 118, 19, 27, 14},
    {dialog_ids::kSyncAddProven, ControlKind::PushButton, "追加 ->", 118, 51, 27, 14},
    {dialog_ids::kSyncDeleteProven, ControlKind::PushButton, "削除", 88, 114, 25, 14},
    {dialog_ids::kSyncDeleteCandidate, ControlKind::PushButton, "削除", 181, 96, 25, 14},
    {dialog_ids::kSyncDeleteAll, ControlKind::PushButton, "全削除", 211, 96, 25, 14},
    // No default button: Enter acts as "設定".
    {dialog_ids::kOk, ControlKind::PushButton, "設定", 149, 126, 40, 16},
    {dialog_ids::kCancel, ControlKind::PushButton, "ｷｬﾝｾﾙ", 196, 126, 40, 16},
};
inline constexpr DialogTemplate kSyncDialog{"ｼﾝｸﾛ設定", 243, 149, kTemplateFace, 9, kSyncControls};

// The button and the credit lines share the right edge at 204 (172 + 32 and 38 + 166). The credits
// start at 34, below the button's end at 22; a label higher up has to stop before 172.
inline constexpr DialogControl kAboutControls[] = {
    {dialog_ids::kOk, ControlKind::PushButton, "了解", 172, 7, 32, 15,
     DialogControl::DefaultButton},
    {dialog_ids::kAboutIcon, ControlKind::Icon, nullptr, 7, 7, 20, 20},
    {DialogControl::kNoId, ControlKind::Label, "ポルカミン　for Win32", 38, 7, 119, 8},
    {DialogControl::kNoId, ControlKind::Label, "Version 3.25b", 38, 18, 89, 8,
     DialogControl::Centred},
    // The credits: three lines of our own.
    {DialogControl::kNoId, ControlKind::Label, "Linux 版: velto 開発チーム", 38, 34, 166, 8},
    {DialogControl::kNoId, ControlKind::Label, "サーバ不要、マルチキャストの LAN チャット", 38, 47,
     166, 8},
    {DialogControl::kNoId, ControlKind::Label, "ご意見・ご感想をお待ちしています", 38, 57, 166, 8},
    {DialogControl::kNoId, ControlKind::Label, "IPｱﾄﾞﾚｽ情報：", 38, 74, 41, 10},
    {dialog_ids::kAboutAddress, ControlKind::Label, nullptr, 82, 73, 70, 11},
};
inline constexpr DialogTemplate kAboutDialog{"バージョン情報", 211, 91,
                                             kTemplateFace,    9,   kAboutControls};
