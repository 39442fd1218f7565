#pragma once
// The receive path's door: every datagram is normalised, counted, answered
// with the foreign notice when it is not of this protocol, and routed by
// its command to the handler that the feature owning the command
// registered. Beside the routing it holds what the features' handlers
// share: the roster following a datagram's sender, and the pace of the
// answers larger than what asks for them.

#include "core/AnswerLimiter.h"
#include "core/Link.h"
#include "core/MemberList.h"
#include "core/Presence.h"
#include "core/Settings.h"
#include "core/TrafficCounters.h"
#include "net/Endpoint.h"
#include "wire/Packet.h"

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

// One datagram of this protocol as its handler sees it.
struct Received {
    const std::uint8_t* buffer;
    std::size_t length;
    const PacketHeader& header;
    const DatagramSource& from;
    bool ownRoom; // it comes from the room the user is in

    MemberKey Key() const { return {from.address, from.port}; }
    // The text after the header (a message, a hand-over's address).
    std::string_view Text() const { return TextAt(buffer, length, kTextOffset); }
};

struct ReceiveParts {
    const CSettings& settings;
    CMemberList& roster;
    CLink& link;
    const CPresence& presence;
    CTrafficCounters& traffic;
    CAnswerLimiter::Clock clock;
};

class CReceiveDispatcher {
public:
    using Handler = std::function<void(const Received&)>;

    explicit CReceiveDispatcher(ReceiveParts parts);

    // The handler of one command; a command has one owner.
    void Register(std::uint16_t command, Handler handler);

    // Every datagram the endpoint accepted, normalised in place and routed.
    void OnDatagram(std::uint8_t* buffer, std::size_t length, const DatagramSource& from);

    // The roster follows the sender: added, or its room and name updated.
    // The window follows the roster's changes on its own.
    MemberUpdate UpdateMember(const Received& r);
    // With refreshRoster on the roster also follows datagrams that are not joins,
    // leaves or room moves.
    void UpdateIfRefreshing(const Received& r);
    // True if the answer may go to the host now, at the pace of its kind;
    // one withheld is counted.
    bool MayAnswer(const DatagramSource& to, WithheldAnswer answer);
    int ReplyTo(const DatagramSource& to, const Datagram& datagram);

private:
    struct Route {
        std::uint16_t command;
        Handler handler;
    };

    void OnForeign(const std::uint8_t* buffer, std::size_t length, const DatagramSource& from);
    CAnswerLimiter& LimiterOf(WithheldAnswer answer);

    ReceiveParts m;
    // The answers' paces per source host: the foreign-protocol notice; the
    // roster reply and the version notice; the information reply and the
    // away reply, which a person's status query or line to the away user
    // draws.
    CAnswerLimiter m_notices;
    CAnswerLimiter m_answers;
    CAnswerLimiter m_personal;
    std::vector<Route> m_routes;
};
