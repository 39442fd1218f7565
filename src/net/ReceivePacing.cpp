/*
 * Scales the average gap between one turn's arrivals into the next pause.
 */
#include "net/ReceivePacing.h"

#include <algorithm>

std::optional<CReceivePacing::Clock::duration> CReceivePacing::PauseAfter(const ReceiveTurn& turn) {
    if (turn.datagrams == 0 || turn.answered || !turn.drained || turn.stamped < 2)
        return std::nullopt;
    // Stamps enclose one gap fewer than their count: 11 stamps over 1 ms give 100 us, hence a 4.8
    // ms pause.
    const std::chrono::nanoseconds spacing =
        std::max(turn.lastArrival - turn.firstArrival, std::chrono::nanoseconds{0}) /
        (turn.stamped - 1);
    if (spacing > kSlowestStream)
        return std::nullopt;
    const Clock::duration pause =
        std::chrono::duration_cast<Clock::duration>(spacing * kLinesPerTurn);
    return std::clamp<Clock::duration>(pause, kShortestPause, kLongestPause);
}
