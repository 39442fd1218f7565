#pragma once
// The sync search: every 200 ms one roster query to the sync address, or,
// with the fuzzy search, to the addresses around it (its last number +1,
// -1, +2, -2, ...), until a roster reply arrives or every candidate of the
// /24 was probed.

#include "core/Scheduler.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

// What one tick of the search asks for, in this order.
struct SyncStep {
    bool announceStart = false;         // the search begins with this tick
    bool announceFailure = false;       // it ended without a reply
    std::optional<std::uint32_t> probe; // a roster query to this address (network order)
};

class CSyncSearch {
public:
    static constexpr int kTickMilliseconds = 200;
    static constexpr int kCandidates = 254;

    // `onTick` runs every tick while the search runs; it calls Tick with
    // the settings of the moment and carries out the step.
    CSyncSearch(IScheduler& scheduler, std::function<void()> onTick);

    // Starts ticking from the first candidate.
    void Start();
    // Stops and forgets the walk (going offline).
    void Reset();
    // Begins again from the first candidate (the sync settings changed).
    void Restart();
    // Stops where it is (the reach no longer goes beyond the segment).
    void Stop();
    // One tick with the sync address and fuzzy flag as they are now. Stops
    // the timer when the search is over.
    SyncStep Tick(const std::string& address, bool fuzzy);

    // A roster reply arrived: the search, if one was running, succeeded.
    // Gives the success figure the user is shown, in percent.
    std::optional<double> OnRosterReply();
    bool Running() const { return !m_finished; }

private:
    std::unique_ptr<ITimer> m_timer;
    bool m_finished = true;
    int m_walkIndex = 0;
    int m_probesSent = 0;
};
