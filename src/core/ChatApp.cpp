#include "core/ChatApp.h"

#include "core/DiagnosticReport.h"
#include "core/SettingsTable.h"
#include "core/TextFileLoad.h"
#include "core/Title.h"
#include "wire/Address.h"
#include "wire/Cp932.h"

#include <arpa/inet.h>

namespace {

// The notice to a foreign protocol once in a while; the larger answers of
// the protocol itself a few times a second, which any real peer's questions
// stay well within.
constexpr CAnswerLimiter::Pace kNoticePace{1, std::chrono::seconds(5)};
constexpr CAnswerLimiter::Pace kAnswerPace{4, std::chrono::milliseconds(250)};
// The information reply and the away reply answer people: an instance's
// status query asks each member once and then waits out its ten-second
// cooldown, and a line to an away user is typed. Eight at once covers
// several instances of one host asking together, or a few lines pasted in
// a row; four a second after that is more than anyone types, and keeps
// what a forged source can draw to four datagrams (2 KB at most) a second.
constexpr CAnswerLimiter::Pace kPersonalPace{8, std::chrono::milliseconds(250)};

} // namespace

CChatApp::CChatApp(IProfileStore& store, IEndpointFactory& endpoints, IScheduler& scheduler,
                   ISound* sound, CAnswerLimiter::Clock clock)
    : m_store(store), m_traffic(clock), m_link(endpoints, &m_traffic),
      m_transcript(m_settings, clock), m_desktopNotices(clock),
      m_residence(m_settings, sound, [this] { UpdateTitle(); }), m_proven(store),
      m_notices(clock, kNoticePace), m_answers(clock, kAnswerPace),
      m_personal(std::move(clock), kPersonalPace), m_sync(scheduler, [this] { OnSyncTick(); }),
      m_resync(
          scheduler, [this] { OnResyncDue(); },
          [this] {
              m_transcript.PrintLine("<支配人> %sとのシンクロが途切れました",
                                     ResyncAddress().c_str());
          }),
      m_silent(scheduler, SilentParts{m_settings, m_roster, [this] { return m_traffic.Now(); },
                                      [this](const MemberKey& key) {
                                          m_link.SendToMember(BuildControl(CMD_INFO_QUERY,
                                                                           m_presence.WireRoom(), 0,
                                                                           m_presence.Nickname()),
                                                              key);
                                      },
                                      [this](const MemberKey& key) { DropSilentMember(key); }}),
      m_joins(scheduler, m_link, m_roster, m_presence),
      m_network(scheduler, [this] { OnNetworkSettled(); }),
      m_dispatcher(ReceiveParts{m_settings, m_roster, m_link, m_presence, m_loveCall, m_transcript,
                                m_residence, m_proven, m_sync, m_resync, m_silent, m_joins,
                                m_notices, m_answers, m_personal, m_traffic, *this}),
      m_sender(SendParts{m_settings, m_roster, m_link, m_presence, m_loveCall, m_history,
                         m_transcript, *this}),
      m_members(MemberCommandParts{m_roster, m_presence, m_transcript, scheduler, *this}),
      m_sheet(SettingsSheetParts{m_settings, store, m_presence, m_link, m_sync, m_residence,
                                 m_history, *this}) {
    m_residence.AttachDesktopNotices(&m_desktopNotices);
}

CChatApp::~CChatApp() {
    DetachWindow();
    m_link.Close();
    m_roster.RemoveAll();
}

void CChatApp::LoadSettings() {
    LoadSettingsFromStore(m_store, m_settings);
}

void CChatApp::ApplySettings(const CSettings& settings) {
    m_settings = settings;
    if (m_settings.NAMEFLAG == 1)
        m_presence.SetNickname(m_settings.NAMESTR);
    m_history.Trim(m_settings.RIREKINUM);
    UpdateTitle();
}

void CChatApp::AnnounceProfile() {
    // Tells the others a changed nickname; offline nothing goes out.
    SendToEveryone(BuildControl(CMD_PROFILE, m_presence.WireRoom(), 0, m_presence.Nickname()),
                   false);
}

void CChatApp::InterfaceChosen() {
    if (m_link.IsOnline())
        Rejoin(RejoinCause::InterfaceChosen);
}

const std::string& CChatApp::ProgramTitle() const {
    return ::ProgramTitle(m_settings.TITLEMODE);
}

const std::array<std::string, kRoomCount>& CChatApp::RoomNames() const {
    return ::RoomNames(m_settings.TITLEMODE);
}

CoreCommandState CChatApp::CommandState() const {
    return {m_link.IsOnline(), m_loveCall.IsSet(), m_presence.IsAway(), m_members.CoolingDown()};
}

std::vector<std::string> CChatApp::DiagnosticReport(const EndpointStatus* probe) const {
    const EndpointStatus status = m_link.Status();
    const bool online = m_link.IsOnline();
    return FormatDiagnosticReport({online, online ? &status : probe, m_link.SendPort(),
                                   m_link.ReceivePort(), m_traffic, m_roster, RoomNames(),
                                   m_traffic.Now(), m_settings.COMRESYNC, m_settings.COMSILENT});
}

void CChatApp::AttachWindow(IMainWindow* window) {
    m_window = window;
    m_roster.Watch(window);
    m_residence.Attach(window);
    m_sender.Attach(window);
    m_members.Attach(window);
    m_sheet.Attach(window);
    m_transcript.Display().SetView(window ? &window->Display() : nullptr);
    m_stateShown = false;
}

void CChatApp::DetachWindow() {
    m_members.Detach();
    m_desktopNotices.SetNotifier(nullptr);
    AttachWindow(nullptr);
}

bool CChatApp::InitInstance(const std::vector<std::string>& arguments, IAppHost& host) {
    LoadSettings();

    const CommandLine line = ParseCommandLine(
        arguments, [&host](const std::string& path) { return host.PathExists(path); });
    m_link.SetPorts(line.sendPort, line.receivePort);
    // The option chooses for this run; the stored setting is left as it is.
    m_link.ChooseInterface(line.interfaceArgument.empty() ? m_settings.COMIF
                                                          : line.interfaceArgument);
    // Claimed for the whole run, online or not, so that a later start finds
    // this instance.
    m_link.SetOtherInstance(!host.ClaimInstance(m_link.ReceivePort()));
    m_fileArgument = line.fileArgument;
    const std::string& address = line.addressArgument;

    if (m_settings.NAMEFLAG == 1)
        m_presence.SetNickname(m_settings.NAMESTR);

    AttachWindow(host.CreateMainWindow(*this));
    m_residence.AddIcon(ProgramTitle());
    if (m_store.Refused())
        m_window->ShowNotice(text::Sjis("設定ファイルが大きすぎるか通常のファイルでないため、"
                                        "読み込みませんでした。今回は既定の設定で動作し、"
                                        "設定は保存されません"),
                             ProgramTitle());
    // The file is shown once the display follows the model, so that what the
    // user sees is what the model holds.
    if (!m_fileArgument.empty())
        if (auto text = ReadTextForDisplay(m_fileArgument, CDisplayModel::kCapacity))
            m_transcript.Display().Replace(*text);

    const bool wantsOnline =
        !address.empty() || (m_settings.COMSTLINE == 1 && m_fileArgument.empty());
    bool waiting = false;
    if (!wantsOnline) {
        GoOffline();
    } else if (GoOnline()) {
        if (!address.empty())
            m_dispatcher.SendRosterReply(address, m_link.SendPort());
    } else if (m_link.OtherInstanceRuns()) {
        // The instance that runs comes to the front instead of this one.
        if (!HandOver(address))
            m_window->ShowNotice(text::Sjis("ソケットの初期化に失敗しました。"
                                            "TCP/IPが利用可能でない可能性があります"),
                                 ProgramTitle());
        m_residence.RemoveIcon();
        DetachWindow();
        host.DestroyMainWindow();
        return false;
    } else {
        // No network yet (a Wi-Fi still connecting, or switched off), or a
        // port another program keeps: no failure of the start. The window
        // opens offline, says why, and goes online once the cause is gone.
        m_network.AwaitJoin(m_link.LastFailure());
        waiting = true;
    }

    const bool argumentGiven = !m_fileArgument.empty() || !address.empty();
    if (m_settings.OPENMODE == StartMode::Normal || argumentGiven)
        m_window->ShowNormal();
    else if (m_settings.OPENMODE == StartMode::Minimized)
        m_window->ShowMinimized();
    else
        m_residence.HideIntoTray();

    if (m_fileArgument.empty())
        m_transcript.PrintLine("<支配人> ようこそ！！　「%s」 ワールドへ", ProgramTitle().c_str());
    if (waiting)
        PrintJoinWait(m_network.WaitingFor());
    return true;
}

void CChatApp::SaveWindowPlacement() {
    if (m_settings.WINSAVE != 1 || !m_window)
        return;
    const WindowRect rect = m_window->RestoredRect();
    CSettings placed = m_settings;
    placed.WIN_X = rect.x;
    placed.WIN_Y = rect.y;
    placed.WIN_W = rect.width;
    placed.WIN_H = rect.height;
    placed.TOOLVIEW = m_window->ToolBarShown() ? 1 : 0;
    static constexpr const char* kPlacementKeys[] = {"WIN_X", "WIN_Y", "WIN_W", "WIN_H",
                                                     "TOOLVIEW"};
    StoreSettings(m_store, placed, kPlacementKeys);
}

void CChatApp::ExitProgram() {
    SaveWindowPlacement();
    GoOffline();
    m_residence.RemoveIcon();
    IMainWindow* window = m_window;
    DetachWindow();
    if (!window)
        return;
    window->CloseHelp();
    window->Quit();
}

// ---- online and offline -------------------------------------------------

bool CChatApp::OpenLink() {
    return m_link.Open([this](std::uint8_t* buffer, std::size_t length,
                              const DatagramSource& source) { OnDatagram(buffer, length, source); },
                       [this] { m_transcript.ReleaseLog(); });
}

bool CChatApp::GoOnline() {
    if (m_link.IsOnline())
        return false;
    m_network.Reset();
    if (!OpenLink()) {
        UpdateTitle();
        PublishCommandStates();
        return false;
    }
    Join();
    return true;
}

void CChatApp::Join() {
    // The members beyond the routers hear of this address only from a sync,
    // so every join syncs, whoever opened the link: the user, or a rejoin
    // after the address changed. A search still walking starts over.
    m_sync.Reset();
    if (m_settings.COMLIMIT == Reach::BeyondRouters && m_settings.COMCOMP == SyncChoice::Address)
        m_sync.Start();
    m_resync.Start(m_settings.COMRESYNC);
    m_silent.Start();
    if (m_settings.NAMEFLAG == 0)
        m_presence.SetNickname(m_link.LoginName());
    PublishCommandStates();
    UpdateTitle();
    m_link.SendToGroup(BuildControl(CMD_JOIN, m_presence.WireRoom(), 0, m_presence.Nickname()));
}

void CChatApp::GoOffline() {
    if (m_link.IsOnline()) {
        SendToEveryone(BuildControl(CMD_LEAVE, m_presence.WireRoom(), 0, m_presence.Nickname()),
                       false);
        m_link.Close();
        EndSession();
    }
    m_network.Reset();
    PublishCommandStates();
    UpdateTitle();
}

void CChatApp::EndSession() {
    m_loveCall.Release();
    m_presence.Reset();
    m_sync.Reset();
    m_resync.Reset();
    m_silent.Stop();
    m_joins.Clear();
    m_members.StopCooldown();
    m_network.Reset();
}

void CChatApp::OnNetworkSettled() {
    if (!m_link.IsOnline()) {
        if (m_network.WaitingToJoin())
            RetryJoin();
        return;
    }
    if (m_network.NeedsRejoin(m_link.JoinedAddress(), m_link.CurrentOwnAddress()))
        Rejoin(RejoinCause::NetworkChanged);
}

void CChatApp::AwaitJoin() {
    m_network.AwaitJoin(m_link.LastFailure());
    PrintJoinWait(m_network.WaitingFor());
}

void CChatApp::RetryJoin() {
    const OpenFailure before = m_network.WaitingFor();
    if (GoOnline()) {
        m_transcript.PrintText(JoinedLine(before));
        return;
    }
    m_network.AwaitJoin(m_link.LastFailure());
    if (m_network.WaitingFor() != before)
        PrintJoinWait(m_network.WaitingFor());
}

void CChatApp::PrintJoinWait(OpenFailure cause) {
    m_transcript.PrintText(JoinWaitLine(cause, m_link.Interface(), m_link.ReceivePort()));
}

void CChatApp::Rejoin(RejoinCause cause) {
    // No leave first: the old address is usually gone, and a leave from the
    // new one would name a member the others never saw.
    m_link.Close();
    m_network.Reset();
    if (cause == RejoinCause::NetworkChanged)
        m_transcript.PrintLine("<支配人> ネットワークの変化を検出しました。再参加します");
    else
        m_transcript.PrintLine("<支配人> 通信ｲﾝﾀｰﾌｪｰｽを変更しました。再参加します");
    if (!OpenLink()) {
        // Offline now, yet not by the user's wish: going online waits for
        // the cause to go.
        EndSession();
        PublishCommandStates();
        UpdateTitle();
        AwaitJoin();
        return;
    }
    Join();
    // The members known already heard this host at its old address, and a
    // sync joins only the hosts not known yet: beyond the routers each one
    // is told by a join of its own, as a leave would reach it.
    if (m_settings.COMLIMIT == Reach::BeyondRouters)
        SendToEveryone(BuildControl(CMD_JOIN, m_presence.WireRoom(), 0, m_presence.Nickname()),
                       false);
}

bool CChatApp::Reinitialise() {
    m_link.Close();
    if (OpenLink())
        return true;
    // The link is gone: everything that needs it is greyed and the title
    // says offline.
    UpdateTitle();
    PublishCommandStates();
    return false;
}

SendOutcome CChatApp::SendToEveryone(const Datagram& datagram, bool ownRoomOnly) {
    const int room = m_presence.Room();
    return m_link.SendToEveryone(datagram, m_settings.COMLIMIT != Reach::Segment, m_roster,
                                 ownRoomOnly ? &room : nullptr);
}

bool CChatApp::HandOver(const std::string& address) {
    return m_link.HandOver(address);
}

void CChatApp::UpdateTitle() {
    if (!m_window)
        return;
    const std::optional<LoveCallPartner>& partner = m_loveCall.Partner();
    std::string title(m_residence.TitleMark());
    title +=
        ComposeTitle({m_settings.TITLEMODE, m_link.IsOnline(), m_presence.Nickname(),
                      m_presence.Room(), partner ? &partner->name : nullptr, m_presence.IsAway()});
    m_window->SetTitle(title);
}

void CChatApp::PublishCommandStates() {
    if (!m_window)
        return;
    const CoreCommandState state = CommandState();
    if (m_stateShown && state == m_shownState)
        return;
    m_shownState = state;
    m_stateShown = true;
    m_window->ShowCommandStates(state);
}

// ---- receiving ------------------------------------------------------------

void CChatApp::OnDatagram(std::uint8_t* buffer, std::size_t length, const DatagramSource& source) {
    // The lines of what the endpoint read at once reach the log in one write.
    if (m_link.DeliversBatches())
        m_transcript.HoldLog();
    m_dispatcher.OnDatagram(buffer, length, source);
}

void CChatApp::EndLoveCall(const std::string& reason) {
    if (m_window)
        m_window->ShowNotice(reason, ProgramTitle());
    m_loveCall.Release();
    PublishCommandStates();
    UpdateTitle();
}

void CChatApp::OnSyncTick() {
    // A search restarted by the settings while offline ends at once.
    if (!m_link.IsOnline()) {
        m_sync.Reset();
        return;
    }
    const SyncStep step = m_sync.Tick(m_settings.COMADDR, m_settings.COMFUZZY != 0);
    if (step.announceStart)
        m_transcript.PrintLine("<支配人> %sとのシンクロを開始します", m_settings.COMADDR.c_str());
    if (step.announceFailure)
        m_transcript.PrintLine("<支配人> %sとのシンクロに失敗しました", m_settings.COMADDR.c_str());
    if (step.probe)
        m_link.SendToHost(
            BuildControl(CMD_ROSTER_QUERY, m_presence.WireRoom(), 0, m_presence.Nickname()),
            m_link.SendPort(), DottedAddress(*step.probe));
}

void CChatApp::OnResyncDue() {
    if (!m_link.IsOnline() || m_settings.COMLIMIT != Reach::BeyondRouters ||
        m_settings.COMCOMP != SyncChoice::Address || m_sync.Running())
        return;
    in_addr target{};
    const std::string address = ResyncAddress();
    if (address.empty() || inet_aton(address.c_str(), &target) == 0 || target.s_addr == INADDR_NONE)
        return;
    m_link.SendToHost(
        BuildControl(CMD_ROSTER_QUERY, m_presence.WireRoom(), 0, m_presence.Nickname()),
        m_link.SendPort(), address);
    m_resync.Sent(target.s_addr);
}

void CChatApp::ResyncHealed() {
    m_transcript.PrintLine("<支配人> %sとのシンクロが回復しました", ResyncAddress().c_str());
}

std::string CChatApp::ResyncAddress() const {
    // The fuzzy walk may have found a neighbour while the address itself
    // is not there at all.
    const std::uint32_t found = m_resync.FoundAddress();
    return found != 0 ? DottedAddress(found) : m_settings.COMADDR;
}

void CChatApp::DropSilentMember(const MemberKey& key) {
    const MemberRecord* member = m_roster.Find(key);
    if (!member)
        return;
    const std::string name(member->Name());
    const bool told = member->room == m_presence.WireRoom() || m_presence.Room() == 0;
    m_roster.Remove(key.address, key.port);
    if (told)
        m_transcript.PrintSystemLine("%sさんの応答がないため一覧から外しました", name.c_str());
    if (m_loveCall.IsPartner(key.address, key.port))
        EndLoveCall(text::Sjis("ラブコールの相手の応答がないため、ラブコール状態は解除されます"));
}

// ---- commands ---------------------------------------------------------------

void CChatApp::SetAway(bool away) {
    m_presence.SetAway(away);
    PublishCommandStates();
    UpdateTitle();
}

void CChatApp::RestoreFromTray() {
    m_residence.RestoreFromTray(RestoreCause::User, ProgramTitle());
}

void CChatApp::MoveToRoom(int room) {
    if (room == m_presence.Room() || room < 0 || room >= kRoomCount)
        return;
    const int left = m_presence.Room();
    m_presence.SetRoom(room);
    SendToEveryone(BuildControl(CMD_ROOM_MOVE, m_presence.WireRoom(),
                                static_cast<std::uint16_t>(left), m_presence.Nickname()),
                   false);
    UpdateTitle();
    if (m_window)
        m_window->RefreshMemberList();
}

bool CChatApp::SetLoveCall(const MemberKey& key) {
    const MemberRecord* member = m_roster.Find(key);
    if (!member)
        return false;
    m_loveCall.Set({key, std::string(member->Name())});
    PublishCommandStates();
    m_link.SendToMember(
        BuildControl(CMD_LOVE_CALL, m_presence.WireRoom(), 0, m_presence.Nickname()), key);
    UpdateTitle();
    m_transcript.PrintLine("<支配人> %sさんに対して、ラブコール状態になりました",
                           m_loveCall.Partner()->name.c_str());
    return true;
}

void CChatApp::ReleaseLoveCall() {
    const std::optional<LoveCallPartner> partner = m_loveCall.Partner();
    if (!partner)
        return;
    m_loveCall.Release();
    PublishCommandStates();
    m_transcript.PrintLine("<支配人> %sさんに対しての、ラブコールが解除されました",
                           partner->name.c_str());
    m_link.SendToMember(
        BuildControl(CMD_LOVE_CALL, m_presence.WireRoom(), 1, m_presence.Nickname()), partner->key);
    UpdateTitle();
}
