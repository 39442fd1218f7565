#pragma once
// The application object: all shared state of a run, start-up, and the
// operations every part of the program calls. It owns the endpoint while
// online and the roster for the whole run.

#include "core/CommandLine.h"
#include "core/DisplayModel.h"
#include "core/InputHistory.h"
#include "core/MainWindow.h"
#include "core/MemberList.h"
#include "core/ProfileStore.h"
#include "core/Settings.h"
#include "net/Endpoint.h"
#include "wire/Packet.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// What start-up needs from the program around the core.
class IAppHost {
public:
    virtual ~IAppHost() = default;
    // Creates the main window, hidden: tray icon, colours, font, and the
    // file argument loaded into the display.
    virtual IMainWindow* CreateMainWindow(class CChatApp& app) = 0;
    // Drops the main window when the start ends early.
    virtual void DestroyMainWindow() = 0;
    virtual bool PathExists(const std::string& path) = 0;
};

class CChatApp : public CSettings {
public:
    CChatApp(IProfileStore& store, IEndpointFactory& endpoints, ISound* sound = nullptr);
    ~CChatApp();
    CChatApp(const CChatApp&) = delete;
    CChatApp& operator=(const CChatApp&) = delete;

    // ---- shared state -------------------------------------------------
    IMainWindow* mainWindow = nullptr;
    std::unique_ptr<IEndpoint> endpoint; // exists exactly while online
    CMemberList roster;
    int online = 0;
    std::uint16_t sendPort = kDefaultPort;
    std::uint16_t receivePort = kDefaultPort;
    std::string fileArgument;
    std::string addressArgument;
    int loveCall = 0;
    std::uint32_t partnerAddress = 0;
    std::uint32_t partnerPort = 0;
    std::string partnerName;
    int room = 0;
    int lastSettingsPage = 0;
    std::string nickname;
    int hiddenInTray = 0;
    int away = 0;
    int syncFinished = 1;
    int walkIndex = 0;
    int probesSent = 0;

    // Follow TITLEMODE; set at start and by every title update.
    const std::string& ProgramTitle() const { return *m_programTitle; }
    const std::array<std::string, kRoomCount>& RoomNames() const { return *m_roomNames; }

    // ---- start and end ------------------------------------------------
    void LoadSettings();
    // The start-up sequence; false ends the program at once.
    bool InitInstance(const std::vector<std::string>& arguments, IAppHost& host);
    // The one way the run ends: placement saved when wanted, leave sent,
    // tray icon removed, help closed, main loop ended.
    void ExitProgram();
    void SaveWindowPlacement();

    // ---- online and offline -------------------------------------------
    bool GoOnline();
    void GoOffline();
    void UpdateTitle();
    // Last send result, -1 on failure, 0 when nothing was sent.
    int SendToEveryone(const Datagram& datagram, bool ownRoomOnly);
    bool HandOver(const std::string& text);

    // ---- receiving ----------------------------------------------------
    // The receive callback of the endpoint: every datagram from another
    // participant, normalised in place and acted on.
    void OnDatagram(std::uint8_t* buffer, std::size_t length, const DatagramSource& source);
    void SendLegacyNotice(const DatagramSource& to);
    void SendVersionNotice(const DatagramSource& to);
    void SendAwayReply(const DatagramSource& to);
    void PlayNotifySound();
    void SendRosterReply(const std::string& address, std::uint16_t port);
    void JoinListedAddresses(const std::vector<std::uint32_t>& addresses);
    void RecordProvenAddress(std::uint32_t address, std::string_view name);
    void RestoreFromTray();
    // Timers 120 (sync search) and 121 (end of the reload cooldown).
    void OnTimer(int id);

    // ---- sending ------------------------------------------------------
    static constexpr std::size_t kMessageLimit = 1024;
    // The send step for the text of the input line: length check, history,
    // end of the away state, the chat datagram, the echo line.
    void SendInputText();
    void SendToAll();
    void SendToSelected();
    // Enter in the input line, by NOENTER.
    void EnterAction();
    // Away on or off, with the check mark, the pressed button and the title.
    void SetAway(bool isAway);
    CInputHistory& History() { return m_history; }

    // ---- member commands ---------------------------------------------
    void ReloadMembers();   // 32776
    void RequestUserInfo(); // 32778
    void ToggleAway();      // 32777
    void Connect();         // 32779
    void Disconnect();      // 32780, after asking

    // ---- display ------------------------------------------------------
    // Formats one line (at most 1,199 bytes), wraps it at ORIKAESI bytes,
    // shows it and copies it to the conversation log.
    void PrintLine(const char* utf8Format, ...) __attribute__((format(printf, 2, 3)));
    // The same with "<支配人> " in front, unless NOSYSTEMMES is set.
    void PrintSystemLine(const char* utf8Format, ...) __attribute__((format(printf, 2, 3)));
    // A finished line, taken literally.
    void PrintText(std::string_view line);
    CDisplayModel& Display() { return m_display; }

    IProfileStore& Store() { return m_store; }
    IEndpointFactory& Endpoints() { return m_endpoints; }
    ISound* Sound() { return m_sound; }

private:
    void ChooseTitleMode();
    // A new endpoint on the receive port that hands every datagram to
    // OnDatagram; none when it cannot be opened.
    std::unique_ptr<IEndpoint> OpenReceivingEndpoint();
    void ShowReceivedMessage(const PacketHeader& header, std::string_view message);
    void NotifyMessage();
    void ReleaseLoveCall(const std::string& reason);
    void SetOnlineCommandStates(bool isOnline);
    void PrintPiece(std::string_view piece);
    void StartCooldown();

    IProfileStore& m_store;
    IEndpointFactory& m_endpoints;
    ISound* m_sound;
    CDisplayModel m_display;
    CInputHistory m_history;
    const std::string* m_programTitle;
    const std::array<std::string, kRoomCount>* m_roomNames;
};
