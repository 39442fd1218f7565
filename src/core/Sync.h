#pragma once
// The sync: what reaches the members beyond the routers. The search that
// walks the candidates of the sync address when a session joins, the quiet
// re-sync that asks the sync address again every resyncSeconds, the
// roster query and its reply (answered, and taken: the joins the reply
// asks for), and the proven addresses each of them records.

#include "core/Link.h"
#include "core/MemberList.h"
#include "core/Presence.h"
#include "core/ProvenAddressBook.h"
#include "core/QuietResync.h"
#include "core/ReceiveDispatcher.h"
#include "core/RosterJoins.h"
#include "core/Scheduler.h"
#include "core/SessionPart.h"
#include "core/Settings.h"
#include "core/SyncSearch.h"
#include "core/Transcript.h"

#include <string>

struct SyncParts {
    const CSettings& settings;
    CLink& link;
    const CPresence& presence;
    const CMemberList& roster;
    CTranscript& transcript;
    CProvenAddressBook& proven;
    CReceiveDispatcher& dispatcher;
    IScheduler& scheduler;
};

class CSync : public ISessionPart {
public:
    explicit CSync(const SyncParts& parts);

    bool Running() const { return m_search.Running(); }
    // The sync settings changed: the search begins again from its first
    // candidate.
    void Restart() { m_search.Restart(); }
    // The reach no longer goes beyond the segment: the search stops.
    void Stop() { m_search.Stop(); }
    // The roster reply: the own address and every member's, to one host.
    void SendRosterReply(const std::string& address, std::uint16_t port);

    // A session joined: a search still walking starts over; the quiet
    // re-sync asks from now on.
    void OnJoin() override;
    // The session ended: no search, no re-sync, no joins waiting.
    void OnSessionEnd() override;

private:
    bool SyncsByAddress() const;
    Datagram RosterQuery() const;
    void OnTick();
    // The quiet re-sync's period came: the roster query to the sync address.
    void OnResyncDue();
    // The host the quiet re-sync asks: the one that answered the search, else
    // the sync address.
    std::string ResyncAddress() const;
    void OnRosterQuery(const Received& r);
    void OnRosterReply(const Received& r);

    SyncParts m;
    CSyncSearch m_search;
    CQuietResync m_resync;
    CRosterJoins m_joins;
};
