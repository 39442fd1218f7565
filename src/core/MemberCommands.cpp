// The commands of the member pane that act on membership and connection.
#include "core/ChatApp.h"
#include "core/Commands.h"
#include "wire/Cp932.h"

namespace {
constexpr int kCooldownMilliseconds = 10000;
}

void CChatApp::StartCooldown() {
    if (!mainWindow)
        return;
    mainWindow->EnableCommand(Command::Reload, false);
    mainWindow->EnableCommand(Command::UserInfo, false);
    mainWindow->StartTimer(TIMER_COOLDOWN, kCooldownMilliseconds);
}

void CChatApp::ReloadMembers() {
    const Datagram query =
        BuildControl(CMD_ROSTER_QUERY, static_cast<std::uint16_t>(room), 0, nickname);
    if (SendToEveryone(query, false) == -1) {
        PrintLine("<支配人> ユーザ情報のリロードで異常を検出しました。再初期化を行います");
        endpoint.reset();
        std::unique_ptr<IEndpoint> renewed = OpenReceivingEndpoint();
        if (!renewed) {
            PrintLine("<支配人> 再初期化に失敗しました");
            online = 0;
            UpdateTitle();
            return;
        }
        endpoint = std::move(renewed);
        SendToEveryone(query, false);
        PrintLine("<支配人> 通信環境の再初期化が完了しました");
        return;
    }
    roster.RemoveAll();
    if (mainWindow)
        mainWindow->RefreshMemberList();
    StartCooldown();
}

void CChatApp::RequestUserInfo() {
    const Datagram query =
        BuildControl(CMD_INFO_QUERY, static_cast<std::uint16_t>(room), 0, nickname);
    SendToEveryone(query, false);
    StartCooldown();
}

void CChatApp::ToggleAway() {
    SetAway(away == 0);
}

void CChatApp::Connect() {
    if (GoOnline()) {
        PrintLine("<支配人> 回線を接続しました");
        return;
    }
    if (!HandOver(std::string()) && mainWindow)
        mainWindow->MessageBox(
            text::Sjis("ソケットの初期化に失敗しました。TCP/IPが利用可能でない可能性があります"),
            ProgramTitle(), BoxIcon::Warning, BoxButtons::Ok);
}

void CChatApp::Disconnect() {
    if (!mainWindow)
        return;
    const BoxResult answer = mainWindow->MessageBox(
        text::Sjis("回線を切断しオフラインに移行します\n"
                   "回線を切断すると全ての人に終了通知が送信され、あらゆる通信が不通となります"),
        text::Sjis("ポルカミン"), BoxIcon::Information, BoxButtons::OkCancel);
    if (answer != BoxResult::Ok)
        return;
    GoOffline();
    roster.RemoveAll();
    mainWindow->RefreshMemberList();
    PrintLine("<支配人> 回線を切断しました");
}
