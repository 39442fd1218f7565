#pragma once
// The others as members: their joins (answered, and told in the own
// room), leaves, profiles and the information they ask for or give; the
// user's reload and status query with the 10-second cooldown that keeps
// either from being repeated at once; and the check that asks a silent
// member whether it is still there, and drops it when it is not.

#include "core/CoreEvents.h"
#include "core/Link.h"
#include "core/LoveCall.h"
#include "core/MemberList.h"
#include "core/Presence.h"
#include "core/ProvenAddressBook.h"
#include "core/ReceiveDispatcher.h"
#include "core/Scheduler.h"
#include "core/SessionPart.h"
#include "core/Settings.h"
#include "core/SilentMembers.h"
#include "core/TrafficCounters.h"
#include "core/Transcript.h"

#include <memory>

class CSession;

struct MembersParts {
    const CSettings& settings;
    CMemberList& roster;
    CLink& link;
    const CPresence& presence;
    CLoveCall& loveCall;
    CProvenAddressBook& proven;
    CTranscript& transcript;
    const CTrafficCounters& traffic;
    CSession& session;
    CReceiveDispatcher& dispatcher;
    IScheduler& scheduler;
    ICoreEvents& events;
};

class CMembers : public ISessionPart {
public:
    static constexpr int kCooldownMilliseconds = 10000;

    explicit CMembers(const MembersParts& parts);

    // The roster query to everybody, the roster emptied to be filled by the
    // replies; a send that fails opens the endpoint anew.
    void Reload();
    // The information query to everybody; the answers are the user's.
    void RequestUserInfo();
    bool CoolingDown() const { return m_cooldown->IsActive(); }

    void OnJoin() override { m_silent.Start(); }
    void OnSessionEnd() override;

private:
    Datagram Query(std::uint16_t command) const;
    void StartCooldown();
    // A silent member leaves as a leave would make it, with a line of its own.
    void DropSilent(const MemberKey& key);

    void OnJoinOf(const Received& r, bool isReply);
    void OnLeave(const Received& r);
    void OnInfoQuery(const Received& r);
    void OnInfoReply(const Received& r);
    void SendVersionNotice(const DatagramSource& to);

    MembersParts m;
    std::unique_ptr<ITimer> m_cooldown;
    CSilentMembers m_silent;
};
