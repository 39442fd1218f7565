#pragma once
// The session: going online and offline, the new join after the network or
// the interface changed, the endpoint opened anew after a failed send, and
// the wait for a network to go online with. The sequence that follows the
// opening of the link, whoever opened it, is written once (Join). The
// features that hold something only a joined session has take part
// through ISessionPart. It also answers the hand-over of a second start.

#include "core/CoreEvents.h"
#include "core/Link.h"
#include "core/MainWindow.h"
#include "core/MemberList.h"
#include "core/NetworkChange.h"
#include "core/Presence.h"
#include "core/ReceiveDispatcher.h"
#include "core/Residence.h"
#include "core/Scheduler.h"
#include "core/SessionPart.h"
#include "core/Settings.h"
#include "core/Sync.h"
#include "core/Transcript.h"

#include <string>
#include <vector>

struct SessionParts {
    const CSettings& settings;
    CLink& link;
    CPresence& presence;
    CMemberList& roster;
    CTranscript& transcript;
    CResidence& residence;
    CSync& sync;
    CReceiveDispatcher& dispatcher;
    IScheduler& scheduler;
    ICoreEvents& events;
};

// How the start went online, or why not.
enum class StartOutcome { Offline, Online, Waiting, OtherInstance };

class CSession {
public:
    explicit CSession(const SessionParts& parts);
    void Attach(IMainWindow* window) { m_window = window; }
    // Questions still open are dropped: their answers change nothing.
    void Detach();
    void AddPart(ISessionPart& part) { m_parts.push_back(&part); }

    // The start: online when `wantsOnline`, then a roster reply to
    // `address` when one is given. When going online fails, either another
    // instance holds the port, or going online waits for its cause to go
    // (told later by TellJoinWait, after the welcome line).
    StartOutcome Start(bool wantsOnline, const std::string& address);
    // The line that tells why going online waits.
    void TellJoinWait();

    bool GoOnline();
    // The leave to everybody, then offline.
    void GoOffline();
    // The connect command: online, else the hand-over to the instance that
    // holds the port, else the wait for the cause to go.
    void Connect();
    // Asks first; goes offline when the user agrees.
    void Disconnect();
    // Opens the endpoint anew after a failed send; false if it cannot be.
    bool Reinitialise();
    // Tells the instance on this host that holds the receive port to come to
    // the front; false when not even a temporary endpoint could be made.
    bool HandOver(const std::string& address) { return m.link.HandOver(address); }
    // The hand-over, and the user told when it could not go.
    void HandOverToRunning(const std::string& address);

    // Interfaces or routes changed.
    void OnNetworkEvent() { m_network.OnEvent(); }
    // The interface for the group was chosen anew: online, the link joins
    // again through it.
    void InterfaceChosen();

    // Everybody: the group, or in the wide range each member (of the own
    // room only when asked).
    SendOutcome SendToEveryone(const Datagram& datagram, bool ownRoomOnly);
    // The profile notice to every room, which tells the others a changed
    // nickname.
    void AnnounceProfile();
    // The nickname of the settings; without one, the login name once
    // online (offline it waits for going online).
    void TakeNickname();

    // Every datagram of the endpoint: the lines of what it read at once
    // reach the log in one write.
    void OnDatagram(std::uint8_t* buffer, std::size_t length, const DatagramSource& source);

private:
    enum class RejoinCause { NetworkChanged, InterfaceChosen };

    bool OpenLink();
    // What follows the opening of the link, by the user or by a rejoin: the
    // parts' start, the nickname, the states and title, the join.
    void Join();
    void EndSession();
    // Offline not by the user's wish: the display says why, and going
    // online waits for the cause to go.
    void AwaitJoin();
    void OnNetworkSettled();
    // Going online once more while it waits; a new cause is told, the same
    // one is not.
    void RetryJoin();
    // Opens the link afresh and joins again (a new own address or interface).
    void Rejoin(RejoinCause cause);
    void OnHandover(const Received& r);

    SessionParts m;
    CNetworkChange m_network;
    std::vector<ISessionPart*> m_parts;
    IMainWindow* m_window = nullptr;
    // One disconnect question at a time; a newer generation drops the old.
    bool m_asking = false;
    unsigned m_generation = 0;
};
