#include "core/RosterJoins.h"

#include "wire/Address.h"
#include "wire/Packet.h"

#include <arpa/inet.h>

bool CanBeMemberAddress(std::uint32_t networkOrder) {
    const std::uint32_t address = ntohl(networkOrder);
    const std::uint32_t first = address >> 24;
    const bool multicast = (first & 0xF0u) == 0xE0u;
    return address != INADDR_ANY && address != INADDR_BROADCAST && first != 127 && !multicast;
}

CRosterJoins::CRosterJoins(IScheduler& scheduler, CLink& link, const CMemberList& roster,
                           const CPresence& presence)
    : m_link(link), m_roster(roster), m_presence(presence),
      m_timer(scheduler.CreateTimer("roster joins", [this] { OnTick(); })) {}

bool CRosterJoins::Wanted(std::uint32_t address) const {
    // A join to one of this host's addresses reaches this program itself,
    // or whatever else listens on the send port here; neither is a member.
    return !m_roster.HasAddress(address) && !m_link.IsOwnAddress(address);
}

void CRosterJoins::Offer(const std::vector<std::uint32_t>& addresses) {
    if (!m_link.IsOnline())
        return;
    for (std::uint32_t address : addresses) {
        if (m_queue.size() >= kQueueBound)
            break;
        if (!CanBeMemberAddress(address) || m_link.IsBroadcastAddress(address) ||
            !Wanted(address) || !m_queued.insert(address).second)
            continue;
        m_queue.push_back(address);
    }
    SendSome();
    if (!m_timer->IsActive() && m_budget < kJoinsPerTick)
        m_timer->Start(kTickMilliseconds);
}

void CRosterJoins::Clear() {
    m_timer->Stop();
    m_queue.clear();
    m_queued.clear();
    m_budget = kJoinsPerTick;
}

void CRosterJoins::OnTick() {
    // Stopped only after a whole tick without a join: an offer right after
    // a busy tick must not put a tick's share on top of it.
    const bool idle = m_budget == kJoinsPerTick;
    m_budget = kJoinsPerTick;
    if (!m_link.IsOnline() || (idle && m_queue.empty())) {
        Clear();
        return;
    }
    SendSome();
}

void CRosterJoins::SendSome() {
    const Datagram join = BuildControl(CMD_JOIN, m_presence.WireRoom(), 0, m_presence.Nickname());
    while (m_budget > 0 && !m_queue.empty()) {
        const std::uint32_t address = m_queue.front();
        m_queue.pop_front();
        m_queued.erase(address);
        // It may have answered an earlier join meanwhile.
        if (!Wanted(address))
            continue;
        m_link.SendToHost(join, m_link.SendPort(), DottedAddress(address));
        --m_budget;
    }
}
