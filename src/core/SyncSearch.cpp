/*
 * Walks outward from the sync address, one probe per timer tick. Tick decides what the caller must
 * do and returns it as a step; it sends nothing itself. m_walkIndex counts the walk's steps,
 * skipped ones included, m_probesSent only the probes, and m_finished ends a walk already begun at
 * its next Tick.
 */
#include "core/SyncSearch.h"

#include <arpa/inet.h>

namespace {

// Offsets 0, +1, -1, +2, -2, ... from the sync address's last number.
int WalkOffset(int step) {
    const int magnitude = (step + 1) / 2;
    return step % 2 == 1 ? magnitude : -magnitude;
}

} // namespace

CSyncSearch::CSyncSearch(IScheduler& scheduler, std::function<void()> onTick)
    : m_timer(scheduler.CreateTimer("sync search", std::move(onTick))) {}

void CSyncSearch::Start() {
    m_timer->Start(kTickMilliseconds);
}

void CSyncSearch::Reset() {
    m_timer->Stop();
    m_finished = true;
    m_walkIndex = 0;
    m_probesSent = 0;
}

void CSyncSearch::Restart() {
    Reset();
    m_finished = false;
    Start();
}

void CSyncSearch::Stop() {
    m_timer->Stop();
    m_finished = true;
}

std::optional<double> CSyncSearch::OnRosterReply() {
    std::optional<double> rate;
    // A reply after the first probe gives (255 - 1) * 100 / 254 = 100, after the 254th about 0.4.
    if (!m_finished)
        rate = (255.0 - m_probesSent) * 100.0 / 254.0;
    m_finished = true;
    return rate;
}

SyncStep CSyncSearch::Tick(const std::string& address, bool fuzzy) {
    SyncStep step;
    in_addr target{};
    if (address.empty() || inet_aton(address.c_str(), &target) == 0 ||
        target.s_addr == INADDR_NONE) {
        Stop();
        return step;
    }
    // Reset leaves m_finished true, so a walk's first tick must clear it, or the check below would
    // stop it unprobed.
    if (m_walkIndex == 0) {
        m_finished = false;
        step.announceStart = true;
    } else if (m_probesSent >= kCandidates) {
        step.announceFailure = true;
    }
    if (m_finished || m_probesSent >= kCandidates) {
        Stop();
        return step;
    }
    // Without fuzzy only step 0 is probed; a later tick reports the failure.
    if (m_walkIndex != 0 && !fuzzy) {
        step.announceFailure = true;
        Stop();
        return step;
    }
    const std::uint32_t hostOrder = ntohl(target.s_addr);
    const int last = static_cast<int>(hostOrder & 0xFF);
    int candidate = last + WalkOffset(m_walkIndex);
    // Passes over 0, 255 and beyond: from 254, step 1 gives 255, step 2 gives 253.
    while (candidate <= 0 || candidate >= 255) {
        ++m_walkIndex;
        candidate = last + WalkOffset(m_walkIndex);
        if (m_walkIndex > 2 * 255) { // no candidate is left at all
            Stop();
            return step;
        }
    }
    step.probe = htonl((hostOrder & 0xFFFFFF00u) | static_cast<std::uint32_t>(candidate));
    ++m_walkIndex;
    ++m_probesSent;
    return step;
}
