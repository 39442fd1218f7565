#pragma once
// The love call: at most one partner, set and released only here, so that
// "no partner" can never carry a stale address, port or name. The user
// sets and releases it, the partner hears of both; a peer's love call is
// shown; it ends when the partner leaves, moves away or stops answering,
// and with the session. While it lasts the user's lines go to the partner
// alone and only the partner's lines are shown.

#include "core/CoreEvents.h"
#include "core/Link.h"
#include "core/MemberList.h"
#include "core/Presence.h"
#include "core/ReceiveDispatcher.h"
#include "core/SessionPart.h"
#include "core/Transcript.h"

#include <optional>
#include <string>
#include <vector>

struct LoveCallPartner {
    MemberKey key;
    std::string name;
};

// Why the partner is gone.
enum class PartnerGone { Left, MovedAway, Silent };

struct LoveCallParts {
    CLink& link;
    const CMemberList& roster;
    const CPresence& presence;
    CTranscript& transcript;
    CReceiveDispatcher& dispatcher;
    ICoreEvents& events;
};

class CLoveCall : public ISessionPart {
public:
    explicit CLoveCall(const LoveCallParts& parts);

    bool IsSet() const { return m_partner.has_value(); }
    const std::optional<LoveCallPartner>& Partner() const { return m_partner; }
    bool IsPartner(std::uint32_t address, std::uint32_t port) const {
        return m_partner && m_partner->key == MemberKey{address, port};
    }
    // The partner's address as the information reply reports it; 0 without.
    std::uint32_t PartnerAddress() const { return m_partner ? m_partner->key.address : 0; }
    // Whether a line from the member is shown: from everybody without a
    // partner, else from the partner only.
    bool Hears(const MemberKey& key) const { return !m_partner || m_partner->key == key; }

    // The members the user may choose: those of the own room, in roster
    // order.
    std::vector<const MemberRecord*> Candidates() const {
        return m.roster.InRoom(m.presence.Room());
    }
    // The user's love call with a member of the own room; false if it has
    // left.
    bool Set(const MemberKey& key);
    // The user ends the love call; the partner is told.
    void Release();
    // The member is gone for the reason given: when it is the partner, the
    // love call ends with a notice saying why.
    void EndIfPartner(const MemberKey& key, PartnerGone why);

    void OnSessionEnd() override { m_partner.reset(); }

private:
    void OnLoveCall(const Received& r);
    void Send(std::uint16_t arg, const MemberKey& to);

    LoveCallParts m;
    std::optional<LoveCallPartner> m_partner;
};
