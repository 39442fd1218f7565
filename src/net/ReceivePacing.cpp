#include "net/ReceivePacing.h"

#include <algorithm>

std::optional<CReceivePacing::Clock::duration> CReceivePacing::PauseAfter(const ReceiveTurn& turn,
                                                                          Clock::time_point now) {
    if (turn.datagrams == 0 || turn.answered) {
        m_pausedAt.reset();
        m_readSince = 0;
        return std::nullopt;
    }
    m_readSince += turn.datagrams;
    if (!turn.drained)
        return std::nullopt;
    const std::optional<Clock::time_point> previous = m_pausedAt;
    const long long read = m_readSince;
    m_pausedAt = now;
    m_readSince = 0;
    if (!previous)
        return kFirstPause;
    // What was read since the previous pause came at this pace: the time
    // for kLinesPerTurn of it.
    const Clock::duration pause = (now - *previous) * kLinesPerTurn / read;
    return std::clamp<Clock::duration>(pause, kShortestPause, kLongestPause);
}
