#pragma once
// Noticing that the network under the link changed: interfaces came, went
// or changed address, routes came or went. Events come in bursts (an
// address removed and added, a link going down and up), so they settle for
// a second before the own address is looked at again; only a changed
// address, or one that was away and is back, asks for a new join.
//
// It also keeps why going online waits when it failed without the user's
// doing (no address, no route for the group, the port held by another
// program): every settled burst looks again, and for what no event
// announces, a timer does every few seconds.

#include "core/Scheduler.h"
#include "net/Endpoint.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class CNetworkChange {
public:
    static constexpr int kSettleMilliseconds = 1000;
    // How often going online is tried again while the port is held, or the
    // endpoint failed for a reason the network events do not tell the end
    // of.
    static constexpr int kRetryMilliseconds = 3000;

    // `onSettled` runs once the events stopped for kSettleMilliseconds, and
    // on every retry while going online waits.
    CNetworkChange(IScheduler& scheduler, std::function<void()> onSettled);

    // An event arrived: the settling starts again.
    void OnEvent();
    // The link was opened afresh or closed: what was away is forgotten, and
    // so is a wish to go online.
    void Reset();
    // Going online failed for `cause` and waits until it is gone.
    void AwaitJoin(OpenFailure cause);
    bool WaitingToJoin() const { return m_waitingFor != OpenFailure::None; }
    // What going online waits for to go away; None while it does not wait.
    OpenFailure WaitingFor() const { return m_waitingFor; }
    // Whether the link must join again, given the own address it joined
    // with and the one the host would find now (0: none at the moment).
    // An address that went away is remembered, so that its return counts
    // even when it is the same address: the group membership went with it.
    bool NeedsRejoin(std::uint32_t joinedAddress, std::uint32_t currentAddress);

private:
    std::unique_ptr<ITimer> m_timer;
    std::unique_ptr<ITimer> m_retry;
    std::function<void()> m_onSettled;
    bool m_away = false;
    OpenFailure m_waitingFor = OpenFailure::None;
};

// The line (cp932) that tells why going online waits: `interfaceChoice` is
// the chosen interface (empty: the routing table chooses), `receivePort` the
// port that could not be bound.
std::string JoinWaitLine(OpenFailure cause, const std::string& interfaceChoice,
                         std::uint16_t receivePort);
// The line (cp932) that tells that going online worked after it waited for
// `cause`.
std::string JoinedLine(OpenFailure cause);
