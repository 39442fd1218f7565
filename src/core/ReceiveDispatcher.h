#pragma once
// The receive path: every datagram from another participant is checked,
// normalised and acted on, one short handler per command that first
// decides and then acts.

#include "core/AnswerLimiter.h"
#include "core/ChatObserver.h"
#include "core/Link.h"
#include "core/LoveCall.h"
#include "core/MemberList.h"
#include "core/Presence.h"
#include "core/ProvenAddressBook.h"
#include "core/QuietResync.h"
#include "core/Residence.h"
#include "core/RosterJoins.h"
#include "core/Settings.h"
#include "core/SilentMembers.h"
#include "core/SyncSearch.h"
#include "core/TrafficCounters.h"
#include "core/Transcript.h"
#include "net/Endpoint.h"
#include "wire/Packet.h"

#include <string>

// What a received datagram can make the application do beyond the parts
// the dispatcher holds.
class IReceiveActions {
public:
    virtual ~IReceiveActions() = default;
    // The partner left or moved away: the love call ends with this notice.
    virtual void EndLoveCall(const std::string& reason) = 0;
    // A second start on this host handed over: the user started the
    // program and wants its window, keyboard and all.
    virtual void RestoreFromTray() = 0;
    virtual const std::string& ProgramTitle() const = 0;
    virtual const std::array<std::string, kRoomCount>& RoomNames() const = 0;
    // The sync address answered the quiet re-sync again after it had not.
    virtual void ResyncHealed() = 0;
    // A peer's chat line was shown.
    virtual void LineShown(const ShownLine& line) { static_cast<void>(line); }
};

struct ReceiveParts {
    const CSettings& settings;
    CMemberList& roster;
    CLink& link;
    const CPresence& presence;
    const CLoveCall& loveCall;
    CTranscript& transcript;
    CResidence& residence;
    CProvenAddressBook& proven;
    CSyncSearch& sync;
    CQuietResync& resync;
    CSilentMembers& silent;
    CRosterJoins& joins;
    // The answers larger than what asks for them, each at its own pace per
    // source host: the foreign-protocol notice; the roster reply and the
    // version notice; the information reply and the away reply, which a
    // person's status query or line to the away user draws.
    CAnswerLimiter& notices;
    CAnswerLimiter& answers;
    CAnswerLimiter& personal;
    CTrafficCounters& traffic;
    IReceiveActions& actions;
};

class CReceiveDispatcher {
public:
    explicit CReceiveDispatcher(const ReceiveParts& parts) : m(parts) {}

    // Every datagram the endpoint accepted, normalised in place and acted on.
    void OnDatagram(std::uint8_t* buffer, std::size_t length, const DatagramSource& from);

    // The roster reply: the own address and every member's, to one host.
    void SendRosterReply(const std::string& address, std::uint16_t port);

private:
    struct Received {
        const std::uint8_t* buffer;
        std::size_t length;
        const PacketHeader& header;
        const DatagramSource& from;
        bool ownRoom;
    };

    void Handle(const Received& r);
    void OnForeign(const std::uint8_t* buffer, std::size_t length, const DatagramSource& from);
    void OnJoin(const Received& r, bool isReply);
    void OnLeave(const Received& r);
    void OnRoomMove(const Received& r);
    void OnLoveCall(const Received& r);
    void OnMessage(const Received& r);
    void OnInfoQuery(const Received& r);
    void OnInfoReply(const Received& r);
    void OnRosterQuery(const Received& r);
    void OnRosterReply(const Received& r);
    void OnHandover(const Received& r);

    MemberUpdate UpdateMember(const Received& r);
    // COMREFRESH: the roster also follows datagrams that are not joins,
    // leaves or room moves.
    void UpdateIfRefreshing(const Received& r);
    void ShowMessage(const Received& r);
    void SendVersionNotice(const DatagramSource& to);
    void SendAwayReply(const DatagramSource& to);
    int ReplyTo(const DatagramSource& to, const Datagram& datagram);
    // True if the limiter lets this answer go to the host now; one withheld
    // is counted.
    bool MayAnswer(CAnswerLimiter& limiter, const DatagramSource& to, WithheldAnswer answer);

    ReceiveParts m;
};
