#include "core/ChatApp.h"

#include "core/DiagnosticReport.h"
#include "core/SettingsTable.h"
#include "core/TextFileLoad.h"
#include "core/Title.h"
#include "wire/Cp932.h"

CChatApp::CChatApp(IProfileStore& store, IEndpointFactory& endpoints, IScheduler& scheduler,
                   ISound* sound, CAnswerLimiter::Clock clock)
    : m_store(store), m_traffic(clock), m_link(endpoints, &m_traffic),
      m_transcript(m_settings, clock), m_desktopNotices(clock),
      m_residence(m_settings, sound, [this] { m_feed.StateChanged(); }), m_proven(store),
      m_feed(
          m_settings, [this] { return CommandState(); }, [this] { return Title(); }),
      m_dispatcher(
          ReceiveParts{m_settings, m_roster, m_link, m_presence, m_traffic, std::move(clock)}),
      m_sync(SyncParts{m_settings, m_link, m_presence, m_roster, m_transcript, m_proven,
                       m_dispatcher, scheduler}),
      m_session(SessionParts{m_settings, m_link, m_presence, m_roster, m_transcript, m_residence,
                             m_sync, m_dispatcher, scheduler, m_feed}),
      m_loveCall(LoveCallParts{m_link, m_roster, m_presence, m_transcript, m_dispatcher, m_feed}),
      m_away(AwayParts{m_settings, m_presence, m_dispatcher, m_feed}),
      m_room(RoomParts{m_settings, m_presence, m_session, m_loveCall, m_transcript, m_dispatcher,
                       m_feed}),
      m_members(MembersParts{m_settings, m_roster, m_link, m_presence, m_loveCall, m_proven,
                             m_transcript, m_traffic, m_session, m_dispatcher, scheduler, m_feed}),
      m_messages(MessagesParts{m_settings, m_roster, m_link, m_presence, m_loveCall, m_away,
                               m_history, m_transcript, m_residence, m_session, m_dispatcher,
                               m_feed}),
      m_sheet(SettingsSheetParts{m_settings, store, m_link, m_sync, m_residence, m_history,
                                 m_session, m_feed}) {
    m_residence.AttachDesktopNotices(&m_desktopNotices);
    m_roster.Watch(&m_feed.RosterWatcher());
    for (ISessionPart* part :
         std::initializer_list<ISessionPart*>{&m_sync, &m_loveCall, &m_away, &m_room, &m_members})
        m_session.AddPart(*part);
}

CChatApp::~CChatApp() {
    DetachWindow();
    Observe(nullptr);
    m_link.Close();
    m_roster.RemoveAll();
}

void CChatApp::LoadSettings() {
    LoadSettingsFromStore(m_store, m_settings);
}

const std::string& CChatApp::ProgramTitle() const {
    return ::ProgramTitle(m_settings.titleLanguage);
}

const std::array<std::string, kRoomCount>& CChatApp::RoomNames() const {
    return ::RoomNames(m_settings.titleLanguage);
}

CoreCommandState CChatApp::CommandState() const {
    return {m_link.IsOnline(), m_loveCall.IsSet(), m_presence.IsAway(), m_members.CoolingDown()};
}

std::string CChatApp::Title() const {
    const std::optional<LoveCallPartner>& partner = m_loveCall.Partner();
    std::string title(m_residence.TitleMark());
    title +=
        ComposeTitle({m_settings.titleLanguage, m_link.IsOnline(), m_presence.Nickname(),
                      m_presence.Room(), partner ? &partner->name : nullptr, m_presence.IsAway()});
    return title;
}

std::vector<std::string> CChatApp::DiagnosticReport(const EndpointStatus* probe) const {
    const EndpointStatus status = m_link.Status();
    const bool online = m_link.IsOnline();
    return FormatDiagnosticReport({online, online ? &status : probe, m_link.SendPort(),
                                   m_link.ReceivePort(), m_traffic, m_roster, RoomNames(),
                                   m_traffic.Now(), m_settings.resyncSeconds,
                                   m_settings.silentSeconds});
}

void CChatApp::AttachWindow(IMainWindow* window) {
    m_residence.Attach(window);
    m_session.Attach(window);
    m_messages.Attach(window);
    m_sheet.Attach(window);
    m_feed.Attach(window);
    m_transcript.Display().SetView(window ? &window->Display() : nullptr);
}

void CChatApp::DetachWindow() {
    m_session.Detach();
    m_desktopNotices.SetNotifier(nullptr);
    AttachWindow(nullptr);
}

bool CChatApp::InitInstance(const std::vector<std::string>& arguments, IAppHost& host) {
    LoadSettings();

    const CommandLine line = ParseCommandLine(
        arguments, [&host](const std::string& path) { return host.PathExists(path); });
    m_link.SetPorts(line.sendPort, line.receivePort);
    // The option chooses for this run; the stored setting is left as it is.
    m_link.ChooseInterface(line.interfaceArgument.empty() ? m_settings.interfaceChoice
                                                          : line.interfaceArgument);
    // Claimed for the whole run, online or not, so that a later start finds
    // this instance.
    m_link.SetOtherInstance(!host.ClaimInstance(m_link.ReceivePort()));
    const std::string& file = line.fileArgument;
    const std::string& address = line.addressArgument;

    m_session.TakeNickname();

    IMainWindow* window = host.CreateMainWindow(*this);
    AttachWindow(window);
    m_residence.AddIcon(ProgramTitle());
    if (m_store.Refused())
        m_feed.Notice(text::Sjis("設定ファイルが大きすぎるか通常のファイルでないため、"
                                 "読み込みませんでした。今回は既定の設定で動作し、"
                                 "設定は保存されません"));
    // The file is shown once the display follows the model, so that what the
    // user sees is what the model holds.
    if (!file.empty())
        if (auto text = ReadTextForDisplay(file, CDisplayModel::kCapacity))
            m_transcript.Display().Replace(*text);

    const bool wantsOnline =
        !address.empty() || (m_settings.startOnline == OnOff::On && file.empty());
    const StartOutcome outcome = m_session.Start(wantsOnline, address);
    if (outcome == StartOutcome::OtherInstance) {
        m_residence.RemoveIcon();
        DetachWindow();
        host.DestroyMainWindow();
        return false;
    }

    const bool argumentGiven = !file.empty() || !address.empty();
    if (m_settings.startMode == StartMode::Normal || argumentGiven)
        window->ShowNormal();
    else if (m_settings.startMode == StartMode::Minimized)
        window->ShowMinimized();
    else
        m_residence.HideIntoTray();

    if (file.empty())
        m_transcript.PrintLine("<支配人> ようこそ！！　「%s」 ワールドへ", ProgramTitle().c_str());
    if (outcome == StartOutcome::Waiting)
        m_session.TellJoinWait();
    return true;
}

void CChatApp::SaveWindowPlacement(IMainWindow& window) {
    if (m_settings.savePlacement != OnOff::On)
        return;
    const WindowRect rect = window.RestoredRect();
    CSettings placed = m_settings;
    placed.windowX = rect.x;
    placed.windowY = rect.y;
    placed.windowWidth = rect.width;
    placed.windowHeight = rect.height;
    placed.toolBarShown = window.ToolBarShown() ? OnOff::On : OnOff::Off;
    static constexpr const char* kPlacementKeys[] = {"WIN_X", "WIN_Y", "WIN_W", "WIN_H",
                                                     "TOOLVIEW"};
    StoreSettings(m_store, placed, kPlacementKeys);
}

void CChatApp::ExitProgram() {
    IMainWindow* window = m_feed.Window();
    if (window)
        SaveWindowPlacement(*window);
    GoOffline();
    m_residence.RemoveIcon();
    DetachWindow();
    if (!window)
        return;
    window->CloseHelp();
    window->Quit();
}
