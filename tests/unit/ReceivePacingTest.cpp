// The pause after a turn of the socket, against streams of several paces.
#include "net/ReceivePacing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

using Clock = CReceivePacing::Clock;
using std::chrono::duration_cast;
using std::chrono::microseconds;

constexpr int kBound = 64; // what one turn reads at most

// A stream at `perSecond` lines for a second, read as the pacing says: the
// largest number that waited in the socket at a turn, and the pause it
// settled at.
struct Outcome {
    long long mostWaiting = 0;
    Clock::duration lastPause{};
};

Outcome Stream(double perSecond) {
    CReceivePacing pacing;
    Outcome out;
    const Clock::time_point start{};
    Clock::time_point now = start + std::chrono::milliseconds(1);
    double arrived = 1; // the line that starts the stream
    long long read = 0;
    while (now - start < std::chrono::seconds(1)) {
        const long long waiting = static_cast<long long>(arrived) - read;
        out.mostWaiting = std::max(out.mostWaiting, waiting);
        ReceiveTurn turn;
        turn.datagrams = static_cast<int>(std::min<long long>(waiting, kBound));
        turn.drained = waiting < kBound;
        read += turn.datagrams;
        const std::optional<Clock::duration> pause = pacing.PauseAfter(turn, now);
        // Without a pause the socket is read again as soon as a line is there.
        const Clock::duration next =
            pause ? *pause
                  : std::max<Clock::duration>(microseconds(50),
                                              duration_cast<Clock::duration>(
                                                  std::chrono::duration<double>(1 / perSecond)));
        if (pause)
            out.lastPause = *pause;
        now += next;
        arrived += perSecond * std::chrono::duration<double>(next).count();
    }
    return out;
}

TEST(ReceivePacing, PauseFollowsThePaceAndKeepsTheQueueShort) {
    const struct {
        double perSecond;
        microseconds expectedPause; // where it settles, within 15 %
    } cases[] = {
        {200, CReceivePacing::kLongestPause},  // slow: the longest pause
        {1000, CReceivePacing::kLongestPause}, // still: 40 lines a turn
        {5000, microseconds(9600)},            // 48 lines a turn
        {50000, microseconds(960)},
        {200000, CReceivePacing::kShortestPause},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.perSecond);
        const Outcome out = Stream(c.perSecond);
        const double settled = std::chrono::duration<double, std::micro>(out.lastPause).count();
        EXPECT_NEAR(settled, static_cast<double>(c.expectedPause.count()),
                    0.15 * static_cast<double>(c.expectedPause.count()));
        // What waits is about a turn's worth at any pace (or what the first,
        // short pause of a fast stream gathers), far below what even a
        // small socket buffer holds; past the bound, turns follow each
        // other without pauses.
        const double first = std::chrono::duration<double>(CReceivePacing::kFirstPause).count();
        EXPECT_LE(out.mostWaiting, std::max<long long>(2 * CReceivePacing::kLinesPerTurn,
                                                       std::llround(c.perSecond * first)));
    }
}

TEST(ReceivePacing, NoPauseWhereSomebodyWaits) {
    const Clock::time_point t{};
    const ReceiveTurn lines{3, true, false};
    struct Case {
        const char* what;
        ReceiveTurn turn;
    };
    const Case cases[] = {
        {"nothing came", {0, true, false}},
        {"a peer was answered", {3, true, true}},
        {"the turn stopped at its bound", {kBound, false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CReceivePacing pacing;
        EXPECT_FALSE(pacing.PauseAfter(c.turn, t));
    }
    // The first turn of a stream pauses briefly; an answer ends the stream,
    // and the next lines start a new one.
    CReceivePacing pacing;
    EXPECT_EQ(pacing.PauseAfter(lines, t), Clock::duration(CReceivePacing::kFirstPause));
    EXPECT_TRUE(pacing.PauseAfter(lines, t + std::chrono::milliseconds(2)));
    EXPECT_FALSE(pacing.PauseAfter({1, true, true}, t + std::chrono::milliseconds(3)));
    EXPECT_EQ(pacing.PauseAfter(lines, t + std::chrono::milliseconds(4)),
              Clock::duration(CReceivePacing::kFirstPause));
}

} // namespace
