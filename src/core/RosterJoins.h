#pragma once
// The joins that a roster reply asks for. A reply names hosts, and may come
// from anybody: an address in it that cannot be a member (a group, a
// broadcast, nobody, this host) gets nothing, and every other one not yet
// in the roster gets one join however often the reply names it. The joins
// leave at a pace, through a queue that a timer drains, so that one reply
// of two thousand addresses is no burst on the network while the members
// of a large segment are still all joined within a few seconds.

#include "core/Link.h"
#include "core/MemberList.h"
#include "core/Presence.h"
#include "core/Scheduler.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <unordered_set>
#include <vector>

// Whether an address of a roster reply can stand for one host at all:
// neither 0.0.0.0, a loopback address (127/8), a multicast group (224/4),
// nor the broadcast to all (255.255.255.255). Network order.
bool CanBeMemberAddress(std::uint32_t networkOrder);

class CRosterJoins {
public:
    static constexpr int kTickMilliseconds = 20;
    static constexpr int kJoinsPerTick = 5; // at most 250 a second
    // Four full replies' worth; what comes while the queue is full is
    // dropped, to be joined at the next reply that names it.
    static constexpr std::size_t kQueueBound = 2048;

    CRosterJoins(IScheduler& scheduler, CLink& link, const CMemberList& roster,
                 const CPresence& presence);

    // The addresses of one reply, in its order. Joins go at once while the
    // tick's share allows, the rest at the next ticks.
    void Offer(const std::vector<std::uint32_t>& addresses);
    // Going offline: nothing waiting is sent.
    void Clear();

private:
    bool Wanted(std::uint32_t address) const;
    void OnTick();
    void SendSome();

    CLink& m_link;
    const CMemberList& m_roster;
    const CPresence& m_presence;
    std::unique_ptr<ITimer> m_timer;
    std::deque<std::uint32_t> m_queue;
    std::unordered_set<std::uint32_t> m_queued;
    int m_budget = kJoinsPerTick; // joins that may still go before the next tick
};
