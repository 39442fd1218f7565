/*
 * Lays out the settings sheet as constant data; nothing here runs. Each page takes three parts
 * that must agree: a block of ids, an array of rows that uses them, and a DialogTemplate that
 * joins the array to a caption, size and font. Ids repeat from page to page, so one means
 * something only together with its page: kGeneralNickname and kSoundWave are both 1001. The order
 * of the rows matters as much as their contents, since it decides tabbing, what is drawn behind
 * what, and which radio buttons exclude each other.
 */
#pragma once
// The five pages of the settings sheet as tables: every control in tab
// order with its id, kind, text (UTF-8 here) and rectangle in dialog units.

#include "resources/DialogTemplates.h"

namespace page_ids {
// General page.
inline constexpr int kGeneralNickname = 1001;
inline constexpr int kGeneralInputMethod = 1002;
inline constexpr int kGeneralRestore = 1003;
inline constexpr int kGeneralUseNickname = 1005;
inline constexpr int kGeneralHistory = 1006;
inline constexpr int kGeneralNoTrayRestore = 1007;
inline constexpr int kGeneralSavePlacement = 1008;
inline constexpr int kGeneralTimeStamp = 1009;
inline constexpr int kGeneralConfirmExit = 1010;
// Screen page.
inline constexpr int kScreenWrap = 1001;
inline constexpr int kScreenTitle = 1003;
inline constexpr int kScreenInputBelow = 1004;
inline constexpr int kScreenMemberList = 1005;
inline constexpr int kScreenPreview = 1006;
inline constexpr int kScreenFontButton = 1007;
inline constexpr int kScreenFaceName = 1009;
inline constexpr int kScreenSize = 1010;
// The other two buttons of the group have no names: the table writes them as plain 1012 and 1013,
// so renumbering this one means looking there too.
inline constexpr int kScreenStartMode = 1011; // first of its group
// The group runs from 1014 to 1017 in the order of its rows, so button i has the id kScreenEscMode
// + i; the fourth, i = 3, is 1017.
inline constexpr int kScreenEscMode = 1014;   // first of its group
inline constexpr int kScreenTextSlider = 1018;
inline constexpr int kScreenBackSlider = 1019;
// Other page.
inline constexpr int kOtherReply = 1001;
inline constexpr int kOtherNoNotices = 1003;
inline constexpr int kOtherLog = 1004;
inline constexpr int kOtherLogName = 1006;
inline constexpr int kOtherBrowse = 1007;
// The group holds 1011 to 1014, but its rows come as 1011, 1014, 1012, 1013. The second button on
// the page is therefore 1014 and not 1011 + 1: a button's position must not be taken for its
// offset from this id.
inline constexpr int kOtherEnterMode = 1011; // first of its group
// Communication page.
inline constexpr int kComFuzzy = 1002;
inline constexpr int kComConnectAtStart = 1003;
inline constexpr int kComRefresh = 1004;
inline constexpr int kComSyncSetup = 1007;
inline constexpr int kComAddress = 1008;
inline constexpr int kComInterface = 1009;
inline constexpr int kComReach = 1011; // first of its group
inline constexpr int kComReachWide = 1012;
// 1013 and 1014 follow directly on the reach pair 1011 and 1012. The numbers show no border
// between the two groups; only the GroupStart flag in the table keeps them apart.
inline constexpr int kComSync = 1013; // first of its group
inline constexpr int kComSyncAddress = 1014;
// Sound page.
inline constexpr int kSoundWave = 1001;
inline constexpr int kSoundBrowse = 1007;
// The rows of this group are 1011, 1017, 1012, 1013. 1017 lies beyond the ids of the next group,
// so a range test from 1011 to 1013 misses one button.
inline constexpr int kSoundTiming = 1011; // first of its group
// The same button as kSoundTiming, named for its meaning instead of its place in the group; the
// two values must change together.
inline constexpr int kSoundNever = 1011;
inline constexpr int kSoundChoice = 1014; // first of its group
inline constexpr int kSoundSystem = 1015;
inline constexpr int kSoundTest = 1016;
inline constexpr int kSoundDesktop = 1018;
} // namespace page_ids

namespace settings_templates {
using C = DialogControl;
using K = ControlKind;
using namespace page_ids;
// Many rows of one page share this value, so it cannot pick out a single control.
inline constexpr int kNo = DialogControl::kNoId;
// Also set on rows that are not radio buttons, where it ends the group above them.
inline constexpr std::uint32_t kGroup = DialogControl::GroupStart;

// A group box must come before the controls inside it, because it is drawn behind those that
// follow. The first frame starts at y 24 with height 40, so it reaches 64 and encloses the check
// boxes at 36 and 49. Rows that leave out the last field get the style None. The ranges for the
// history count and the nickname are only label texts: a row has no field for a limit.
inline constexpr DialogControl kGeneralControls[] = {
    {kGeneralInputMethod, K::CheckBox, "日本語ＦＥＰの自動ＯＮ／ＯＦＦ制御を行う", 7, 7, 136, 12},
    {kNo, K::GroupBox, "ｱｲｺﾝ化及び非ｱｸﾃｨﾌﾞ状態でのﾃﾞｰﾀ受信", 7, 24, 201, 40},
    {kGeneralRestore, K::CheckBox, "自動でｳｲﾝﾄﾞｳを復元、またはｱｸﾃｨﾌﾞ化する", 14, 36, 141, 12},
    {kGeneralNoTrayRestore, K::CheckBox, "ESCｷｰ押下による常駐時は、自動復元を抑制する", 29, 49, 160,
     10},
    {kNo, K::Label, "入力文字の履歴件数：", 7, 71, 68, 10},
    {kGeneralHistory, K::Edit, nullptr, 76, 69, 27, 12},
    {kNo, K::Label, "件（10～100）", 106, 71, 47, 10},
    {kGeneralSavePlacement, K::CheckBox, "終了時のｳｲﾝﾄﾞｳ位置、ｻｲｽﾞを、次回起動でも有効にする", 7,
     85, 180, 10},
    {kGeneralConfirmExit, K::CheckBox, "終了時に確認ｳｲﾝﾄﾞｳを表示する", 7, 98, 111, 11},
    {kGeneralTimeStamp, K::CheckBox, "ﾒｯｾｰｼﾞ表示では、送受信時間の表示も行う", 7, 111, 140, 11},
    {kNo, K::GroupBox, "ﾆｯｸﾈｰﾑの設定", 7, 130, 180, 45},
    {kGeneralUseNickname, K::CheckBox, "ﾆｯｸﾈｰﾑを使う", 15, 142, 85, 12},
    {kNo, K::Label, "ﾆｯｸﾈｰﾑ：", 15, 157, 30, 10},
    {kGeneralNickname, K::Edit, nullptr, 47, 156, 84, 12},
    {kNo, K::Label, "(最大 15ﾊﾞｲﾄ)", 135, 158, 45, 10},
};
// The span views the array without copying it and takes its length from it, so a new row needs no
// count changed here. The height must still cover the lowest row: the nickname frame ends at 130 +
// 45 = 175, within 185.
inline constexpr DialogTemplate kGeneralPage{"一般設定",    215, 185,
                                             kTemplateFace, 9,   kGeneralControls};

// Two radio groups stand side by side: 1011 to 1013 and 1014 to 1017. The flag on the second frame
// and its first button separates them, and the one on kScreenTitle ends the second. The two sunken
// labels have ids, unlike plain captions, so that their text can be reached; "Static" and
// "Slider1" are merely the texts in the table.
inline constexpr DialogControl kScreenControls[] = {
    {kNo, K::GroupBox, "起動時の状態", 7, 7, 86, 48},
    {kScreenStartMode, K::RadioButton, "通常のｳｲﾝﾄﾞｳ", 14, 18, 62, 10, kGroup},
    {1012, K::RadioButton, "最小化", 14, 30, 38, 10},
    {1013, K::RadioButton, "常駐(ﾀｽｸﾄﾚｲのみ)", 14, 42, 71, 10},
    {kNo, K::GroupBox, "ESCｷｰ押下時の動作", 102, 7, 106, 48, kGroup},
    {kScreenEscMode, K::RadioButton, "最小化", 109, 18, 38, 10, kGroup},
    {1015, K::RadioButton, "常駐", 109, 30, 38, 10},
    {1016, K::RadioButton, "強制終了", 109, 42, 45, 10},
    {1017, K::RadioButton, "何もしない", 154, 18, 47, 10},
    {kScreenTitle, K::CheckBox, "ﾀｲﾄﾙの表示文字を、ｱﾙﾌｧﾍﾞｯﾄﾍﾞｰｽにする", 7, 61, 141, 10, kGroup},
    {kScreenInputBelow, K::CheckBox, "入力ﾌｨｰﾙﾄﾞは表示領域の下にある方が好き", 7, 75, 144, 10},
    {kScreenMemberList, K::CheckBox, "部屋内のﾒﾝﾊﾞｰを、一覧表示にして常に確認していたい", 7, 89,
     177, 10},
    {kNo, K::GroupBox, "表示ﾌｫﾝﾄ", 7, 104, 201, 48},
    {kScreenFaceName, K::Label, "Static", 14, 118, 66, 12, C::Sunken | C::VCentred},
    {kNo, K::Label, "ｻｲｽﾞ：", 86, 119, 19, 11},
    {kScreenSize, K::Label, "Static", 108, 118, 26, 12, C::Sunken | C::VCentred},
    {kScreenFontButton, K::PushButton, "参照...", 137, 118, 23, 12},
    {kNo, K::Label, "文字：", 13, 136, 18, 12},
    {kScreenTextSlider, K::TrackBar, "Slider1", 32, 136, 49, 14},
    {kNo, K::Label, "背景：", 87, 136, 18, 12},
    {kScreenBackSlider, K::TrackBar, "Slider1", 107, 136, 49, 14},
    {kScreenPreview, K::Edit, nullptr, 168, 118, 34, 29,
     C::MultiLine | C::Centred | C::ReadOnly | C::Border},
    {kNo, K::Label, "表示文字を折り返す桁数：", 7, 157, 80, 11},
    {kScreenWrap, K::Edit, nullptr, 89, 157, 25, 12},
    {kNo, K::Label, "文字(30～160)", 119, 157, 50, 11},
};
inline constexpr DialogTemplate kScreenPage{"画面環境",    215, 181,
                                            kTemplateFace, 9,   kScreenControls};

// All four buttons depend on the single kGroup of the first: a row with that flag put between them
// would split the choice in two, and one button of each part could then be on.
inline constexpr DialogControl kOtherControls[] = {
    {kNo, K::GroupBox, "ﾛｸﾞの設定", 7, 7, 201, 49},
    {kOtherLog, K::CheckBox, "会話ﾛｸﾞの取得を行う", 15, 19, 159, 12},
    {kNo, K::Label, "ﾌｧｲﾙ名：", 15, 37, 28, 10},
    {kOtherLogName, K::Edit, nullptr, 45, 35, 124, 13},
    {kOtherBrowse, K::PushButton, "参照...", 171, 35, 24, 13},
    {kNo, K::Label, "離席時のﾗﾌﾞｺｰﾙﾃﾞｰﾀ自動応答ﾒｯｾｰｼﾞ：", 7, 63, 133, 9},
    {kOtherReply, K::Edit, nullptr, 7, 73, 185, 12},
    {kOtherNoNotices, K::CheckBox, "支配人ﾒｯｾｰｼﾞの表示を、参加及び入退室に限って抑制する", 7, 91,
     191, 12},
    {kNo, K::GroupBox, "Enterｷｰでのﾒｯｾｰｼﾞ送信", 7, 107, 201, 61},
    {kOtherEnterMode, K::RadioButton, "常に全員へ送信", 14, 118, 67, 10, kGroup},
    {1014, K::RadioButton, "常に選択中の人へ送信", 14, 130, 89, 10},
    {1012, K::RadioButton, "選択がなければ全員に、選択があればその人に送信", 14, 142, 180, 10},
    {1013, K::RadioButton, "送信しない", 14, 154, 57, 10},
};
inline constexpr DialogTemplate kOtherPage{"その他", 215, 179, kTemplateFace, 9, kOtherControls};

// The flags make two independent pairs, reach and sync; without those on the inner frame and
// kComSync, all four buttons would form one group. kGroup on the address list then closes the sync
// pair.
inline constexpr DialogControl kCommunicationControls[] = {
    {kNo, K::GroupBox, "おしゃべりできる範囲", 7, 7, 201, 108},
    {kComReach, K::RadioButton, "ｾｸﾞﾒﾝﾄ内だけで利用する（通常のLAN環境）", 14, 21, 145, 9, kGroup},
    {kComReachWide, K::RadioButton, "もっと遠くの人とも話しをしたい（ﾙｰﾀ超え、ｲﾝﾀｰﾈｯﾄ）", 14, 34,
     168, 9},
    {kNo, K::GroupBox, "ｼﾝｸﾛするｺﾝﾋﾟｭｰﾀ", 22, 48, 180, 60, kGroup},
    {kComSync, K::RadioButton, "今は特にｼﾝｸﾛする必要はない", 29, 63, 137, 10, kGroup},
    {kComSyncAddress, K::RadioButton, "ｼﾝｸﾛ先ｱﾄﾞﾚｽ：", 29, 76, 54, 10},
    {kComAddress, K::ComboBox, nullptr, 84, 74, 79, 55, kGroup | C::VerticalScroll},
    {kComFuzzy, K::CheckBox, "ｼﾝｸﾛ先をﾌｧｼﾞｰに探す", 42, 92, 125, 9},
    {kComSyncSetup, K::PushButton, "設定...", 167, 74, 22, 13},
    {kComConnectAtStart, K::CheckBox, "起動時に回線接続も行う", 7, 121, 101, 11},
    {kComRefresh, K::CheckBox, "ﾕｰｻﾞ制御以外のﾊﾟｹｯﾄ受信でも、参加者一覧をﾘﾌﾚｯｼｭする", 7, 135, 195,
     10},
    {kNo, K::Label, "(ﾊﾟｹｯﾄ抜けが予想されるｲﾝﾀｰﾈｯﾄでの利用者向き)", 18, 146, 158, 10},
    {kNo, K::Label, "使用するｲﾝﾀｰﾌｪｰｽ：", 7, 160, 66, 10},
    {kComInterface, K::ComboBox, nullptr, 74, 158, 134, 60, kGroup | C::VerticalScroll},
};
// The interface list seems to overrun the page, as 158 + 60 = 218 is more than 173. A combo box's
// height is that of its open list, so this sum does not count against the page height.
inline constexpr DialogTemplate kCommunicationPage{"通信環境",    215, 173,
                                                   kTemplateFace, 9,   kCommunicationControls};

// The timing group ends at the second frame, and kSoundChoice with kSoundSystem forms the next.
// kGroup on kSoundWave closes that pair, so later rows stay out of it. The test button's text
// holds a line break, which its height of 28 leaves room for.
inline constexpr DialogControl kSoundControls[] = {
    {kNo, K::GroupBox, "発音ﾀｲﾐﾝｸﾞ", 7, 7, 192, 62},
    {kSoundNever, K::RadioButton, "発音しない", 13, 19, 50, 10, kGroup},
    {1017, K::RadioButton, "最小化時のﾒｯｾｰｼﾞ受信で、自動復元しなかった時だけ", 13, 31, 173, 10},
    {1012, K::RadioButton, "最小化時のﾒｯｾｰｼﾞ受信時", 13, 43, 98, 10},
    {1013, K::RadioButton, "全てのﾒｯｾｰｼﾞ受信時", 13, 55, 81, 10},
    {kNo, K::GroupBox, "発生音の指定", 7, 77, 201, 46, kGroup},
    {kSoundChoice, K::RadioButton, "指定の音", 13, 89, 42, 10, kGroup},
    {kSoundSystem, K::RadioButton, "ｼｽﾃﾑ音", 65, 89, 46, 10},
    {kSoundWave, K::Edit, nullptr, 13, 104, 127, 12, kGroup},
    {kSoundBrowse, K::PushButton, "参照...", 143, 103, 27, 14},
    {kSoundTest, K::PushButton, "テスト\n発音", 174, 89, 28, 28},
    {kSoundDesktop, K::CheckBox, "ｳｲﾝﾄﾞｳが見えない時は、ﾒｯｾｰｼﾞをﾃﾞｽｸﾄｯﾌﾟに通知する", 7, 131, 201,
     10, kGroup},
};
inline constexpr DialogTemplate kSoundPage{"発音機能", 215, 149, kTemplateFace, 9, kSoundControls};
} // namespace settings_templates
