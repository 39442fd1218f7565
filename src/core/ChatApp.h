#pragma once
// The composition root: it makes the collaborators of a run, each owning
// its own state, wires them together, and is the one door through which
// the window and the program's start reach them. It keeps no state that a
// collaborator could own.

#include "core/AnswerLimiter.h"
#include "core/CommandLine.h"
#include "core/CommandStates.h"
#include "core/Commands.h"
#include "core/InputHistory.h"
#include "core/Link.h"
#include "core/LoveCall.h"
#include "core/MainWindow.h"
#include "core/MemberCommands.h"
#include "core/MemberList.h"
#include "core/NetworkChange.h"
#include "core/Presence.h"
#include "core/ProfileStore.h"
#include "core/ProvenAddressBook.h"
#include "core/QuietResync.h"
#include "core/ReceiveDispatcher.h"
#include "core/Residence.h"
#include "core/RosterJoins.h"
#include "core/Scheduler.h"
#include "core/Sender.h"
#include "core/Settings.h"
#include "core/SettingsSheet.h"
#include "core/SilentMembers.h"
#include "core/SyncSearch.h"
#include "core/TrafficCounters.h"
#include "core/Transcript.h"

#include <array>
#include <string>
#include <vector>

class CChatApp;

// What start-up needs from the program around the core.
class IAppHost {
public:
    virtual ~IAppHost() = default;
    // Creates the main window, hidden: tray icon, colours, font.
    virtual IMainWindow* CreateMainWindow(CChatApp& app) = 0;
    // Drops the main window when the start ends early.
    virtual void DestroyMainWindow() = 0;
    virtual bool PathExists(const std::string& path) = 0;
    // Claims for the rest of the run that the program runs on this host for
    // the receive port. False when another instance already holds the
    // claim; true when this run holds it now, or when the host cannot tell.
    virtual bool ClaimInstance(std::uint16_t receivePort) {
        static_cast<void>(receivePort);
        return true;
    }
};

class CChatApp : private IReceiveActions,
                 private ISendActions,
                 private IMemberActions,
                 private ISettingsActions {
public:
    CChatApp(
        IProfileStore& store, IEndpointFactory& endpoints, IScheduler& scheduler,
        ISound* sound = nullptr,
        CAnswerLimiter::Clock clock = [] { return std::chrono::steady_clock::now(); });
    ~CChatApp() override;
    CChatApp(const CChatApp&) = delete;
    CChatApp& operator=(const CChatApp&) = delete;

    // ---- start and end ------------------------------------------------
    void LoadSettings();
    // The start-up sequence; false ends the program at once.
    bool InitInstance(const std::vector<std::string>& arguments, IAppHost& host);
    // The one way the run ends: placement saved when wanted, leave sent,
    // tray icon removed, help closed, main loop ended.
    void ExitProgram();
    // The window is going away: nothing may reach it any more.
    void DetachWindow();

    // The ports of the command line; they take effect when going online.
    void UsePorts(std::uint16_t sendPort, std::uint16_t receivePort) {
        m_link.SetPorts(sendPort, receivePort);
    }

    // ---- settings -----------------------------------------------------
    const CSettings& Settings() const { return m_settings; }
    // New values take effect: nickname, title and room names, history
    // length.
    void ApplySettings(const CSettings& settings);
    IProfileStore& Store() { return m_store; }

    // ---- the settings sheet -------------------------------------------
    CSettingsSheetState& SettingsSheet() { return m_sheet.State(); }
    // The sheet ended, whatever way (its dialog says so). After OK every
    // page that was shown is confirmed in tab order, the title, the
    // window's layout, font and colours follow and the others learn the
    // nickname; in every case the history holds no more than RIREKINUM
    // entries afterwards.
    void CloseSettingsSheet(const SettingsSheetOutcome& outcome) { m_sheet.Close(outcome); }
    // One page that was shown confirmed with the values its controls hold,
    // as the end of the sheet confirms each: its rules decide what is
    // taken, its keys are written in its order, and what the page itself
    // sets going takes effect (the nickname, the sync search).
    void ConfirmSettingsPage(SettingsPage page, const CSettings& values) {
        m_sheet.Confirm(page, values);
    }
    // The profile notice to every room, which tells the others a changed
    // nickname.
    void AnnounceProfile() override;
    // The sound page's test with its choice not yet confirmed.
    void PlayTestSound(SoundChoice ring, const std::string& wave) {
        m_residence.PlaySound(ring, wave);
    }

    // ---- state the window shows -------------------------------------
    const std::string& ProgramTitle() const override;
    const std::array<std::string, kRoomCount>& RoomNames() const override;
    const CMemberList& Roster() const { return m_roster; }
    const CPresence& Presence() const { return m_presence; }
    const CLoveCall& LoveCall() const { return m_loveCall; }
    bool IsOnline() const { return m_link.IsOnline(); }
    bool HiddenInTray() const { return m_residence.HiddenInTray(); }
    std::string HostAddressText() const { return m_link.HostAddressText(); }
    const std::string& FileArgument() const { return m_fileArgument; }
    std::uint16_t SendPort() const { return m_link.SendPort(); }
    std::uint16_t ReceivePort() const { return m_link.ReceivePort(); }
    bool SyncSearchRunning() const { return m_sync.Running(); }
    CoreCommandState CommandState() const;
    // The diagnostics report (cp932 lines). Online the endpoint describes
    // itself; offline `probe` may say what one would use.
    std::vector<std::string> DiagnosticReport(const EndpointStatus* probe = nullptr) const;
    const CTrafficCounters& Traffic() const { return m_traffic; }
    const CInputHistory& History() const { return m_history; }
    // The display's text; the window edits and clears it through here.
    CDisplayModel& Display() { return m_transcript.Display(); }

    // ---- online and offline -------------------------------------------
    bool GoOnline() override;
    void GoOffline() override;
    void UpdateTitle() override;
    SendOutcome SendToEveryone(const Datagram& datagram, bool ownRoomOnly) override;
    bool HandOver(const std::string& address) override;

    // ---- the network under the link ------------------------------------
    // Interfaces came, went or changed address, or routes changed. After a
    // second without more events the own address is looked at again; when
    // it changed, or came back after it was away, the link is opened afresh
    // and joins again, with one line saying so. Offline, going online is
    // tried again if it waits for its cause to go. Nothing happens
    // otherwise.
    void OnNetworkEvent() { m_network.OnEvent(); }

    // ---- receiving ----------------------------------------------------
    void OnDatagram(std::uint8_t* buffer, std::size_t length, const DatagramSource& source);

    // ---- commands ------------------------------------------------------
    void SendToAll() { m_sender.SendToAll(); }
    void SendToSelected() { m_sender.SendToSelected(); }
    void EnterAction() { m_sender.EnterAction(); }
    void ReloadMembers() { m_members.ReloadMembers(); }
    void RequestUserInfo() {
        m_silent.Forget();
        m_members.RequestUserInfo();
    }
    void Connect() { m_members.Connect(); }
    void Disconnect() { m_members.Disconnect(); }
    void ToggleAway() { SetAway(!m_presence.IsAway()); }
    void SetAway(bool away);
    // The user asked for the window: it comes back with the keyboard.
    void RestoreFromTray() override;
    void HideIntoTray() { m_residence.HideIntoTray(); }
    // The desktop's notification service, for as long as the window lives.
    void SetDesktopNotifier(IDesktopNotifier* notifier) { m_desktopNotices.SetNotifier(notifier); }
    bool DesktopNoticesAvailable() const { return m_desktopNotices.ServiceAvailable(); }
    bool Unread() const { return m_residence.Unread(); }
    // The window got a new size or state (restored, minimized, maximized).
    void OnWindowSized() { m_residence.OnWindowSized(ProgramTitle()); }
    // The desktop's notification area appeared or went away.
    void OnTrayAvailabilityChanged() { m_residence.OnTrayAvailabilityChanged(); }
    // The room move: the others are told, the title and member list follow.
    void MoveToRoom(int room);
    // The love call with a member of the own room; false if it has left.
    bool SetLoveCall(const MemberKey& key);
    // The user ends the love call; the partner is told.
    void ReleaseLoveCall();

    // ---- display ------------------------------------------------------
    CTranscript& Transcript() { return m_transcript; }

private:
    // IReceiveActions, ISendActions, IMemberActions
    void EndLoveCall(const std::string& reason) override;
    void ResyncHealed() override;
    void EndAway() override { SetAway(false); }
    bool Reinitialise() override;
    void StateChanged() override { PublishCommandStates(); }
    bool OtherInstanceRuns() const override { return m_link.OtherInstanceRuns(); }
    void AwaitJoin() override;
    // ISettingsActions
    void InterfaceChosen() override;

    bool OpenLink();
    void OnNetworkSettled();
    // Going online once more while it waits; a new cause is told, the same
    // one is not.
    void RetryJoin();
    // The line that tells why going online waits.
    void PrintJoinWait(OpenFailure cause);
    // Opens the link afresh and joins again (a new own address or interface).
    enum class RejoinCause { NetworkChanged, InterfaceChosen };
    void Rejoin(RejoinCause cause);
    // What follows the opening of the link, by the user or by a rejoin: the
    // sync, the nickname, the states and title, the join.
    void Join();
    // What only a joined session has: the love call, presence, the sync walk.
    void EndSession();
    void OnSyncTick();
    // The quiet re-sync's period came: the roster query to the sync address.
    void OnResyncDue();
    // The host the quiet re-sync asks: the one that answered the search, else
    // the sync address.
    std::string ResyncAddress() const;
    // A silent member leaves as a leave would make it, with a line of its own.
    void DropSilentMember(const MemberKey& key);
    void PublishCommandStates();
    void SaveWindowPlacement();
    void AttachWindow(IMainWindow* window);

    IProfileStore& m_store;
    CSettings m_settings;
    CTrafficCounters m_traffic; // before the parts that count into it
    CMemberList m_roster;
    CLink m_link;
    CPresence m_presence;
    CLoveCall m_loveCall;
    CInputHistory m_history;
    CTranscript m_transcript;
    CDesktopNotices m_desktopNotices;
    CResidence m_residence;
    CProvenAddressBook m_proven;
    CAnswerLimiter m_notices;
    CAnswerLimiter m_answers;
    CAnswerLimiter m_personal;
    CSyncSearch m_sync;
    CQuietResync m_resync;
    CSilentMembers m_silent;
    CRosterJoins m_joins;
    CNetworkChange m_network;
    CReceiveDispatcher m_dispatcher;
    CSender m_sender;
    CMemberCommands m_members;
    CSettingsSheet m_sheet;
    IMainWindow* m_window = nullptr;
    std::string m_fileArgument;
    CoreCommandState m_shownState;
    bool m_stateShown = false;
};
