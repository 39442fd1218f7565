/*
 * Carries out reload, status query, connect and disconnect through the actions interface and
 * prints outcomes to the transcript. Reload and status query share one cooldown timer, whose start
 * and expiry both raise StateChanged so that a listener can read CoolingDown() afresh. Disconnect
 * needs an attached window and finishes later, in the answer callback, where a generation count
 * decides whether the answer still applies.
 */
#include "core/MemberCommands.h"

#include "wire/Cp932.h"

CMemberCommands::CMemberCommands(const MemberCommandParts& parts) : m(parts) {
    m_cooldown = m.scheduler.CreateTimer("reload cooldown", [this] {
        // Stopped before the notice, so that a listener asking CoolingDown() from StateChanged
        // finds the cooldown over.
        m_cooldown->Stop();
        m.actions.StateChanged();
    });
}

Datagram CMemberCommands::Query(std::uint16_t command) const {
    return BuildControl(command, m.presence.WireRoom(), 0, m.presence.Nickname());
}

void CMemberCommands::StartCooldown() {
    m_cooldown->Start(kCooldownMilliseconds);
    m.actions.StateChanged();
}

void CMemberCommands::ReloadMembers() {
    const Datagram query = Query(CMD_ROSTER_QUERY);
    if (m.actions.SendToEveryone(query, false).AllFailed()) {
        m.transcript.PrintLine(
            "<支配人> ユーザ情報のリロードで異常を検出しました。再初期化を行います");
        if (!m.actions.Reinitialise()) {
            m.transcript.PrintLine("<支配人> 再初期化に失敗しました");
            return;
        }
        // This path itself neither empties the roster nor starts the cooldown.
        m.actions.SendToEveryone(query, false);
        m.transcript.PrintLine("<支配人> 通信環境の再初期化が完了しました");
        return;
    }
    m.roster.RemoveAll(); // the window hears of it and empties its list
    StartCooldown();
}

void CMemberCommands::RequestUserInfo() {
    m.actions.SendToEveryone(Query(CMD_INFO_QUERY), false);
    StartCooldown();
}

void CMemberCommands::Connect() {
    if (m.actions.GoOnline()) {
        m.transcript.PrintLine("<支配人> 回線を接続しました");
        return;
    }
    // A hand-over reaches only an instance of the program; whatever else
    // keeps the port, or the network away, is told and waited out.
    if (!m.actions.OtherInstanceRuns()) {
        m.actions.AwaitJoin();
        return;
    }
    if (!m.actions.HandOver(std::string()) && m_window)
        m_window->ShowNotice(
            text::Sjis("ソケットの初期化に失敗しました。TCP/IPが利用可能でない可能性があります"),
            m.actions.ProgramTitle());
}

void CMemberCommands::Disconnect() {
    if (!m_window || m_asking)
        return;
    m_asking = true;
    const unsigned asked = m_generation;
    m_window->Ask(
        text::Sjis("回線を切断しオフラインに移行します\n"
                   "回線を切断すると全ての人に終了通知が送信され、あらゆる通信が不通となります"),
        text::Sjis("ポルカミン"), BoxIcon::Information, BoxButtons::OkCancel,
        [this, asked](BoxResult answer) {
            // Detach raises the generation, so an answer to a question asked at 3 that arrives at
            // 4 ends here, before it can clear m_asking for a newer question.
            if (asked != m_generation)
                return;
            m_asking = false;
            if (answer != BoxResult::Ok)
                return;
            m.actions.GoOffline();
            m.roster.RemoveAll();
            m.transcript.PrintLine("<支配人> 回線を切断しました");
        });
}

void CMemberCommands::Detach() {
    ++m_generation;
    m_asking = false;
    m_window = nullptr;
}
