#pragma once
// The love call: at most one partner, set and released only here, so that
// "no partner" can never carry a stale address, port or name.

#include "core/MemberList.h"

#include <optional>
#include <string>

struct LoveCallPartner {
    MemberKey key;
    std::string name;
};

class CLoveCall {
public:
    bool IsSet() const { return m_partner.has_value(); }
    const std::optional<LoveCallPartner>& Partner() const { return m_partner; }
    bool IsPartner(std::uint32_t address, std::uint32_t port) const {
        return m_partner && m_partner->key == MemberKey{address, port};
    }
    // The partner's address as the information reply reports it; 0 without.
    std::uint32_t PartnerAddress() const { return m_partner ? m_partner->key.address : 0; }

    void Set(LoveCallPartner partner) { m_partner = std::move(partner); }
    void Release() { m_partner.reset(); }

private:
    std::optional<LoveCallPartner> m_partner;
};
