#pragma once
// Noticing that the network under the link changed: interfaces came, went
// or changed address. Events come in bursts (an address removed and added,
// a link going down and up), so they settle for a second before the own
// address is looked at again; only a changed address, or one that was away
// and is back, asks for a new join.

#include "core/Scheduler.h"

#include <cstdint>
#include <functional>
#include <memory>

class CNetworkChange {
public:
    static constexpr int kSettleMilliseconds = 1000;

    // `onSettled` runs once the events stopped for kSettleMilliseconds.
    CNetworkChange(IScheduler& scheduler, std::function<void()> onSettled);

    // An event arrived: the settling starts again.
    void OnEvent();
    // The link was opened afresh or closed: what was away is forgotten, and
    // so is a wish to go online.
    void Reset();
    // Going online waits until the chosen interface has an address.
    void AwaitInterface() { m_waitingToJoin = true; }
    bool WaitingToJoin() const { return m_waitingToJoin; }
    // Whether the link must join again, given the own address it joined
    // with and the one the host would find now (0: none at the moment).
    // An address that went away is remembered, so that its return counts
    // even when it is the same address: the group membership went with it.
    bool NeedsRejoin(std::uint32_t joinedAddress, std::uint32_t currentAddress);

private:
    std::unique_ptr<ITimer> m_timer;
    std::function<void()> m_onSettled;
    bool m_away = false;
    bool m_waitingToJoin = false;
};
