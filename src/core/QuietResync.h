#pragma once
// The quiet re-sync: while the reach goes beyond the routers and a sync
// address is chosen, the roster query goes to that address again every so
// often, so that members who came or moved there since the search are
// joined. Where the search found a neighbour of the address instead (the
// fuzzy walk), the neighbour is asked: the address itself may not be there. It speaks only when
// something changes: once when the address stops answering, once when it answers again.

#include "core/Scheduler.h"

#include <cstdint>
#include <functional>
#include <memory>

class CQuietResync {
public:
    // How long a query waits for its reply before it counts as unanswered.
    static constexpr int kAnswerMilliseconds = 5000;
    // Hosts that searched at the same moment are missing from each other's
    // replies, as the sync address heard of neither yet: the first query
    // after a search comes this soon, the others a period apart.
    static constexpr int kAfterSearchMilliseconds = 10000;

    // `onDue` runs every period while started; `onUnanswered` when a query's
    // reply did not come in time and the address had answered until then.
    CQuietResync(IScheduler& scheduler, std::function<void()> onDue,
                 std::function<void()> onUnanswered);

    // Asks every `seconds` from now on; 0 stops it. The failing state is
    // kept: it ends only with a reply.
    void Start(int seconds);
    // Going offline: no query, no wait, nothing failing.
    void Reset();
    int Period() const { return m_periodSeconds; }

    // The search was answered by `address` (network order): the host to ask
    // from now on, until going offline; the next query comes soon.
    void Found(std::uint32_t address);
    std::uint32_t FoundAddress() const { return m_found; }
    // A query went to `address` (network order); its reply is waited for.
    void Sent(std::uint32_t address);
    // A roster reply came from `address`. True when the address had stopped
    // answering and this reply is the first since: the user is told.
    bool OnRosterReply(std::uint32_t address);
    bool Failing() const { return m_failing; }

private:
    void OnDue();
    void OnAnswerTimeout();

    std::unique_ptr<ITimer> m_timer;
    std::unique_ptr<ITimer> m_answer;
    std::function<void()> m_onDue;
    std::function<void()> m_onUnanswered;
    int m_periodSeconds = 0;
    std::uint32_t m_awaited = 0; // the address a query waits for, 0: none
    std::uint32_t m_found = 0;   // the host that answered the search, 0: none yet
    bool m_soon = false;         // the timer runs for the query after a search
    bool m_failing = false;
};
