#pragma once
// The commands of the member pane that act on membership and connection:
// reload, status query, connect and disconnect, with the 10-second
// cooldown that keeps a reload or query from being repeated at once.

#include "core/Link.h"
#include "core/MainWindow.h"
#include "core/MemberList.h"
#include "core/Presence.h"
#include "core/Scheduler.h"
#include "core/Transcript.h"

#include <memory>

class IMemberActions {
public:
    virtual ~IMemberActions() = default;
    virtual bool GoOnline() = 0;
    virtual void GoOffline() = 0;
    virtual bool HandOver(const std::string& address) = 0;
    // Whether another instance of the program runs on this host for the
    // receive port, and so holds it.
    virtual bool OtherInstanceRuns() const = 0;
    // Going online failed and no other instance holds the port: the display
    // says why, and going online waits for the cause to go.
    virtual void AwaitJoin() = 0;
    // Opens the endpoint anew after a failed send; false if it cannot be.
    virtual bool Reinitialise() = 0;
    virtual SendOutcome SendToEveryone(const Datagram& datagram, bool ownRoomOnly) = 0;
    virtual void StateChanged() = 0;
    virtual const std::string& ProgramTitle() const = 0;
};

struct MemberCommandParts {
    CMemberList& roster;
    const CPresence& presence;
    CTranscript& transcript;
    IScheduler& scheduler;
    IMemberActions& actions;
};

class CMemberCommands {
public:
    static constexpr int kCooldownMilliseconds = 10000;

    explicit CMemberCommands(const MemberCommandParts& parts);
    void Attach(IMainWindow* window) { m_window = window; }

    void ReloadMembers();
    void RequestUserInfo();
    void Connect();
    // Asks first; goes offline when the user agrees.
    void Disconnect();

    bool CoolingDown() const { return m_cooldown->IsActive(); }
    void StopCooldown() { m_cooldown->Stop(); }
    // Questions still open are dropped: their answers change nothing.
    void Detach();

private:
    void StartCooldown();
    Datagram Query(std::uint16_t command) const;

    MemberCommandParts m;
    IMainWindow* m_window = nullptr;
    std::unique_ptr<ITimer> m_cooldown;
    // One disconnect question at a time; a newer generation drops the old.
    bool m_asking = false;
    unsigned m_generation = 0;
};
