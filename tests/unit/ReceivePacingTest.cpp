// The pause after a turn of the socket, against streams of several paces
// and against senders that wait for each line.
#include "net/ReceivePacing.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>

namespace {

using Clock = CReceivePacing::Clock;
using std::chrono::microseconds;
using std::chrono::nanoseconds;

constexpr int kBound = 64; // what one turn reads at most

// What a turn costs the loop, and a frame drawn now and then: while it is
// drawn nothing is read, so a fast stream piles up behind it.
constexpr microseconds kTurnCost{30};
constexpr microseconds kLineCost{2};
constexpr microseconds kFrameCost{3000};
constexpr microseconds kFrameEvery{80000};

struct Outcome {
    long long mostWaiting = 0; // the most lines that waited at a turn
    Clock::duration lastPause{};
    int pauses = 0;
};

// A stream of evenly spaced lines for a second, read as the pacing says.
Outcome Stream(double perSecond) {
    Outcome out;
    const nanoseconds spacing{static_cast<long long>(1e9 / perSecond)};
    auto arrival = [&](long long line) { return nanoseconds(spacing * line); };
    nanoseconds now{0};
    nanoseconds nextFrame = kFrameEvery;
    long long read = 0;
    while (now < std::chrono::seconds(1)) {
        const long long arrived = now / spacing + 1;
        const long long waiting = arrived - read;
        out.mostWaiting = std::max(out.mostWaiting, waiting);
        ReceiveTurn turn;
        turn.datagrams = static_cast<int>(std::min<long long>(waiting, kBound));
        turn.drained = waiting <= kBound;
        turn.stamped = turn.datagrams;
        turn.firstArrival = arrival(read);
        turn.lastArrival = arrival(read + turn.datagrams - 1);
        read += turn.datagrams;
        now += kTurnCost + kLineCost * turn.datagrams;
        if (now >= nextFrame) {
            now += kFrameCost;
            nextFrame += kFrameEvery;
        }
        if (const auto pause = CReceivePacing::PauseAfter(turn)) {
            out.lastPause = *pause;
            ++out.pauses;
            now += *pause;
        } else if (turn.drained) {
            // Watched: the next turn runs when the next line is there.
            now = std::max(now, arrival(read));
        }
    }
    return out;
}

TEST(ReceivePacing, AStreamPausesAtItsPaceAndKeepsTheQueueShort) {
    const struct {
        double perSecond;
        microseconds expectedPause; // where it settles, within 15 %; 0: never paused
    } cases[] = {
        {200, microseconds(0)},                // read as each line comes
        {400, microseconds(0)},                // still: a frame queues one line behind it at most
        {1000, CReceivePacing::kLongestPause}, // 40 lines a turn
        {5000, microseconds(9600)},            // 48 lines a turn
        {50000, microseconds(960)},
        {200000, CReceivePacing::kShortestPause},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.perSecond);
        const Outcome out = Stream(c.perSecond);
        if (c.expectedPause.count() == 0) {
            EXPECT_EQ(out.pauses, 0);
            continue;
        }
        const double settled = std::chrono::duration<double, std::micro>(out.lastPause).count();
        EXPECT_NEAR(settled, static_cast<double>(c.expectedPause.count()),
                    0.15 * static_cast<double>(c.expectedPause.count()));
        // What waits is about a turn's worth at any pace, with what piles up
        // behind one frame and one pause: far below what even a small socket
        // buffer holds. Past the bound, turns follow each other without
        // pauses.
        const double busy = std::chrono::duration<double>(kFrameCost + out.lastPause).count();
        EXPECT_LE(out.mostWaiting,
                  2LL * CReceivePacing::kLinesPerTurn + std::llround(c.perSecond * busy));
    }
}

TEST(ReceivePacing, NoPauseWhereSomebodyWaitsOrLinesComeApart) {
    auto turn = [](int datagrams, bool drained, bool answered, microseconds apart) {
        ReceiveTurn t;
        t.datagrams = datagrams;
        t.drained = drained;
        t.answered = answered;
        t.stamped = datagrams;
        t.firstArrival = nanoseconds(5'000'000'000);
        t.lastArrival = t.firstArrival + apart * std::max(datagrams - 1, 0);
        return t;
    };
    const microseconds close{20};
    struct Case {
        const char* what;
        ReceiveTurn turn;
    };
    ReceiveTurn unstamped = turn(3, true, false, close);
    unstamped.stamped = 0;
    const Case cases[] = {
        {"nothing came", turn(0, true, false, close)},
        // A sender that waits for each line has one waiting at a time, however
        // quickly it follows the last.
        {"one line", turn(1, true, false, close)},
        {"a peer was answered", turn(3, true, true, close)},
        {"the turn stopped at its bound", turn(kBound, false, false, close)},
        {"two people who happened to speak together", turn(2, true, false, microseconds(4000))},
        {"lines just slower than a stream", turn(5, true, false, microseconds(2100))},
        {"no arrival times", unstamped},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(CReceivePacing::PauseAfter(c.turn));
    }
    EXPECT_EQ(CReceivePacing::PauseAfter(turn(5, true, false, microseconds(400))),
              Clock::duration(microseconds(400 * CReceivePacing::kLinesPerTurn)));
    EXPECT_EQ(CReceivePacing::PauseAfter(turn(5, true, false, microseconds(1500))),
              Clock::duration(CReceivePacing::kLongestPause));
    EXPECT_EQ(CReceivePacing::PauseAfter(turn(64, true, false, microseconds(0))),
              Clock::duration(CReceivePacing::kShortestPause));
}

} // namespace
