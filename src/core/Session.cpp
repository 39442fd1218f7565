#include "core/Session.h"

#include "core/Title.h"
#include "wire/Cp932.h"

CSession::CSession(const SessionParts& parts)
    : m(parts), m_network(m.scheduler, [this] { OnNetworkSettled(); }) {
    m.dispatcher.Register(CMD_HANDOVER, [this](const Received& r) { OnHandover(r); });
}

void CSession::Detach() {
    ++m_generation;
    m_asking = false;
    m_window = nullptr;
}

StartOutcome CSession::Start(bool wantsOnline, const std::string& address) {
    if (!wantsOnline) {
        GoOffline();
        return StartOutcome::Offline;
    }
    if (GoOnline()) {
        if (!address.empty())
            m.sync.SendRosterReply(address, m.link.SendPort());
        return StartOutcome::Online;
    }
    if (m.link.OtherInstanceRuns()) {
        // The instance that runs comes to the front instead of this one.
        HandOverToRunning(address);
        return StartOutcome::OtherInstance;
    }
    // No network yet (a Wi-Fi still connecting, or switched off), or a
    // port another program keeps: no failure of the start. The window
    // opens offline, says why, and goes online once the cause is gone.
    m_network.AwaitJoin(m.link.LastFailure());
    return StartOutcome::Waiting;
}

void CSession::TellJoinWait() {
    m.transcript.PrintText(
        JoinWaitLine(m_network.WaitingFor(), m.link.Interface(), m.link.ReceivePort()));
}

// ---- the link opened and closed ------------------------------------------

bool CSession::OpenLink() {
    return m.link.Open([this](std::uint8_t* buffer, std::size_t length,
                              const DatagramSource& source) { OnDatagram(buffer, length, source); },
                       [this] { m.transcript.ReleaseLog(); });
}

void CSession::OnDatagram(std::uint8_t* buffer, std::size_t length, const DatagramSource& source) {
    if (m.link.DeliversBatches())
        m.transcript.HoldLog();
    m.dispatcher.OnDatagram(buffer, length, source);
}

bool CSession::GoOnline() {
    if (m.link.IsOnline())
        return false;
    m_network.Reset();
    if (!OpenLink()) {
        m.events.StateChanged();
        return false;
    }
    Join();
    return true;
}

void CSession::Join() {
    // The members beyond the routers hear of this address only from a sync,
    // so every join syncs, whoever opened the link: the user, or a rejoin
    // after the address changed.
    for (ISessionPart* part : m_parts)
        part->OnJoin();
    if (m.settings.ownNickname == OnOff::Off)
        m.presence.SetNickname(m.link.LoginName());
    m.events.StateChanged();
    m.link.SendToGroup(BuildControl(CMD_JOIN, m.presence.WireRoom(), 0, m.presence.Nickname()));
}

void CSession::GoOffline() {
    if (m.link.IsOnline()) {
        SendToEveryone(BuildControl(CMD_LEAVE, m.presence.WireRoom(), 0, m.presence.Nickname()),
                       false);
        m.link.Close();
        EndSession();
    }
    m_network.Reset();
    m.events.StateChanged();
}

void CSession::EndSession() {
    for (ISessionPart* part : m_parts)
        part->OnSessionEnd();
    m_network.Reset();
}

bool CSession::Reinitialise() {
    m.link.Close();
    if (OpenLink())
        return true;
    // The link is gone: everything that needs it is greyed and the title
    // says offline.
    m.events.StateChanged();
    return false;
}

// ---- the user's commands -----------------------------------------------

void CSession::Connect() {
    if (GoOnline()) {
        m.transcript.PrintLine("<支配人> 回線を接続しました");
        return;
    }
    // A hand-over reaches only an instance of the program; whatever else
    // keeps the port, or the network away, is told and waited out.
    if (!m.link.OtherInstanceRuns()) {
        AwaitJoin();
        return;
    }
    HandOverToRunning(std::string());
}

void CSession::HandOverToRunning(const std::string& address) {
    if (!HandOver(address))
        m.events.Notice(
            text::Sjis("ソケットの初期化に失敗しました。TCP/IPが利用可能でない可能性があります"));
}

void CSession::Disconnect() {
    if (!m_window || m_asking)
        return;
    m_asking = true;
    const unsigned asked = m_generation;
    m_window->Ask(
        text::Sjis("回線を切断しオフラインに移行します\n"
                   "回線を切断すると全ての人に終了通知が送信され、あらゆる通信が不通となります"),
        text::Sjis("ポルカミン"), BoxIcon::Information, BoxButtons::OkCancel,
        [this, asked](BoxResult answer) {
            if (asked != m_generation)
                return;
            m_asking = false;
            if (answer != BoxResult::Ok)
                return;
            GoOffline();
            m.roster.RemoveAll();
            m.transcript.PrintLine("<支配人> 回線を切断しました");
        });
}

// ---- the network under the link -------------------------------------------

void CSession::AwaitJoin() {
    m_network.AwaitJoin(m.link.LastFailure());
    TellJoinWait();
}

void CSession::OnNetworkSettled() {
    if (!m.link.IsOnline()) {
        if (m_network.WaitingToJoin())
            RetryJoin();
        return;
    }
    if (m_network.NeedsRejoin(m.link.JoinedAddress(), m.link.CurrentOwnAddress()))
        Rejoin(RejoinCause::NetworkChanged);
}

void CSession::RetryJoin() {
    const OpenFailure before = m_network.WaitingFor();
    if (GoOnline()) {
        m.transcript.PrintText(JoinedLine(before));
        return;
    }
    m_network.AwaitJoin(m.link.LastFailure());
    if (m_network.WaitingFor() != before)
        TellJoinWait();
}

void CSession::InterfaceChosen() {
    if (m.link.IsOnline())
        Rejoin(RejoinCause::InterfaceChosen);
}

void CSession::Rejoin(RejoinCause cause) {
    // No leave first: the old address is usually gone, and a leave from the
    // new one would name a member the others never saw.
    m.link.Close();
    m_network.Reset();
    if (cause == RejoinCause::NetworkChanged)
        m.transcript.PrintLine("<支配人> ネットワークの変化を検出しました。再参加します");
    else
        m.transcript.PrintLine("<支配人> 通信ｲﾝﾀｰﾌｪｰｽを変更しました。再参加します");
    if (!OpenLink()) {
        EndSession();
        m.events.StateChanged();
        AwaitJoin();
        return;
    }
    Join();
    // The members known already heard this host at its old address, and a
    // sync joins only the hosts not known yet: beyond the routers each one
    // is told by a join of its own, as a leave would reach it.
    if (m.settings.reach == Reach::BeyondRouters)
        SendToEveryone(BuildControl(CMD_JOIN, m.presence.WireRoom(), 0, m.presence.Nickname()),
                       false);
}

// ---- sends of the session -----------------------------------------------

SendOutcome CSession::SendToEveryone(const Datagram& datagram, bool ownRoomOnly) {
    const int room = m.presence.Room();
    return m.link.SendToEveryone(datagram, m.settings.reach != Reach::Segment, m.roster,
                                 ownRoomOnly ? &room : nullptr);
}

void CSession::AnnounceProfile() {
    // Offline nothing goes out.
    SendToEveryone(BuildControl(CMD_PROFILE, m.presence.WireRoom(), 0, m.presence.Nickname()),
                   false);
}

void CSession::TakeNickname() {
    if (m.settings.ownNickname == OnOff::On)
        m.presence.SetNickname(m.settings.nickname);
    else if (m.link.IsOnline())
        m.presence.SetNickname(m.link.LoginName());
}

void CSession::OnHandover(const Received& r) {
    // Only a second instance on this very host may hand its start over.
    if (!m.link.IsOnline() || r.from.address != m.link.HostAddress())
        return;
    // The user started the program and wants its window, keyboard and all.
    m.residence.RestoreFromTray(RestoreCause::User, ProgramTitle(m.settings.titleLanguage));
    const std::string_view target = r.Text();
    if (!target.empty())
        m.sync.SendRosterReply(std::string(target), m.link.SendPort());
}
