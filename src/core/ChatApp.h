#pragma once
// The composition root: it makes the features of a run (the session, the
// members, the room, the love call, away, the sync, the conversation's
// lines, the settings sheet) and the parts they share, wires them
// together, and is the one door through which the window and the
// program's start reach them. It keeps no state of its own.

#include "core/Away.h"
#include "core/ChatObserver.h"
#include "core/CommandLine.h"
#include "core/CommandStates.h"
#include "core/Commands.h"
#include "core/DesktopNotices.h"
#include "core/InputHistory.h"
#include "core/Link.h"
#include "core/LoveCall.h"
#include "core/MainWindow.h"
#include "core/MemberList.h"
#include "core/Members.h"
#include "core/Messages.h"
#include "core/Presence.h"
#include "core/ProfileStore.h"
#include "core/ProvenAddressBook.h"
#include "core/ReceiveDispatcher.h"
#include "core/Residence.h"
#include "core/Room.h"
#include "core/Scheduler.h"
#include "core/Session.h"
#include "core/Settings.h"
#include "core/SettingsSheet.h"
#include "core/Sync.h"
#include "core/TrafficCounters.h"
#include "core/Transcript.h"
#include "core/WindowFeed.h"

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

class CChatApp {
public:
    CChatApp(
        IProfileStore& store, IEndpointFactory& endpoints, IScheduler& scheduler,
        ISound* sound = nullptr,
        CAnswerLimiter::Clock clock = [] { return std::chrono::steady_clock::now(); });
    ~CChatApp();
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
    void ApplySettings(const CSettings& settings) { m_sheet.Apply(settings); }
    IProfileStore& Store() { return m_store; }

    // ---- the settings sheet -------------------------------------------
    CSettingsSheetState& SettingsSheet() { return m_sheet.State(); }
    // The sheet ended, whatever way (its dialog says so). After OK every
    // page that was shown is confirmed in tab order, the title, the
    // window's layout, font and colours follow and the others learn the
    // nickname; in every case the history holds no more than historyLength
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
    void AnnounceProfile() { m_session.AnnounceProfile(); }
    // The sound page's test with its choice not yet confirmed.
    void PlayTestSound(SoundChoice ring, const std::string& wave) {
        m_residence.PlaySound(ring, wave);
    }

    // ---- state the window shows -------------------------------------
    const std::string& ProgramTitle() const;
    const std::array<std::string, kRoomCount>& RoomNames() const;
    const CMemberList& Roster() const { return m_roster; }
    const CPresence& Presence() const { return m_presence; }
    const CLoveCall& LoveCall() const { return m_loveCall; }
    bool IsOnline() const { return m_link.IsOnline(); }
    bool HiddenInTray() const { return m_residence.HiddenInTray(); }
    std::string HostAddressText() const { return m_link.HostAddressText(); }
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
    bool GoOnline() { return m_session.GoOnline(); }
    void GoOffline() { m_session.GoOffline(); }
    SendOutcome SendToEveryone(const Datagram& datagram, bool ownRoomOnly) {
        return m_session.SendToEveryone(datagram, ownRoomOnly);
    }
    bool HandOver(const std::string& address) { return m_session.HandOver(address); }

    // ---- the network under the link ------------------------------------
    // Interfaces came, went or changed address, or routes changed. After a
    // second without more events the own address is looked at again; when
    // it changed, or came back after it was away, the link is opened afresh
    // and joins again, with one line saying so. Offline, going online is
    // tried again if it waits for its cause to go. Nothing happens
    // otherwise.
    void OnNetworkEvent() { m_session.OnNetworkEvent(); }

    // ---- receiving ----------------------------------------------------
    void OnDatagram(std::uint8_t* buffer, std::size_t length, const DatagramSource& source) {
        m_session.OnDatagram(buffer, length, source);
    }

    // ---- commands ------------------------------------------------------
    // The text the user typed, to the recipients; the answer says whether
    // the input line is emptied.
    AfterSend Send(const std::string& text, const Recipients& recipients) {
        return m_messages.Send(text, recipients);
    }
    void ReloadMembers() { m_members.Reload(); }
    void RequestUserInfo() { m_members.RequestUserInfo(); }
    void Connect() { m_session.Connect(); }
    void Disconnect() { m_session.Disconnect(); }
    void ToggleAway() { m_away.Toggle(); }
    void SetAway(bool away) { m_away.Set(away); }
    // The user asked for the window: it comes back with the keyboard.
    void RestoreFromTray() { m_residence.RestoreFromTray(RestoreCause::User, ProgramTitle()); }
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
    void MoveToRoom(int room) { m_room.MoveTo(room); }
    // The love call with a member of the own room; false if it has left.
    bool SetLoveCall(const MemberKey& key) { return m_loveCall.Set(key); }
    // The user ends the love call; the partner is told.
    void ReleaseLoveCall() { m_loveCall.Release(); }

    // ---- display ------------------------------------------------------
    CTranscript& Transcript() { return m_transcript; }

    // ---- beside the window ----------------------------------------------
    // The listener told of every chat line shown and every roster change
    // from now on, or none.
    void Observe(IChatObserver* observer) { m_feed.Observe(observer); }
    // A line handed over from outside the window, checked as the input
    // line's (see CMessages::SendLine).
    LineOutcome SendLine(const std::string& message, const std::vector<std::string>& to) {
        return m_messages.SendLine(message, to);
    }

private:
    std::string Title() const;
    void SaveWindowPlacement(IMainWindow& window);
    void AttachWindow(IMainWindow* window);

    IProfileStore& m_store;
    CSettings m_settings;
    CTrafficCounters m_traffic; // before the parts that count into it
    CMemberList m_roster;
    CLink m_link;
    CPresence m_presence;
    CInputHistory m_history;
    CTranscript m_transcript;
    CDesktopNotices m_desktopNotices;
    CResidence m_residence;
    CProvenAddressBook m_proven;
    CWindowFeed m_feed;
    CReceiveDispatcher m_dispatcher;
    // The features, each registering its commands with the dispatcher.
    CSync m_sync;
    CSession m_session;
    CLoveCall m_loveCall;
    CAway m_away;
    CRoom m_room;
    CMembers m_members;
    CMessages m_messages;
    CSettingsSheet m_sheet;
};
