#pragma once
// When the socket is read next while chat lines stream in. A wake-up of the
// main loop costs more than taking a line (several times more on a virtual
// machine), so a steady stream of a few thousand lines a second, read as
// each arrives, spends most of its time waking up. After a turn that took
// lines and emptied the socket, the socket is left alone for a pause, and
// the next turn takes what came meanwhile in one go.
//
// The pause follows the pace: long enough for about kLinesPerTurn lines to
// gather, never longer than kLongestPause. So what waits in the socket's
// queue stays a small share of even an unprivileged user's buffer (a few
// hundred kilobytes) at any pace, and a turn stays well inside its bound.
//
// No pause where it would cost somebody time: a datagram after a quiet spell
// is read at once; a turn that answered a peer (an information query, a
// join) is followed by none, because that peer may be waiting for the answer
// before it sends again; and a turn that stopped at its bound leaves data
// waiting, which is read on the next turn of the loop.

#include <chrono>
#include <optional>

struct ReceiveTurn {
    int datagrams = 0;     // read in the turn, the dropped ones included
    bool drained = true;   // nothing was left waiting when the turn ended
    bool answered = false; // something was sent during the turn
};

class CReceivePacing {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr int kLinesPerTurn = 48;
    // Short against what a user notices: the display draws at most every
    // 80 ms anyway.
    static constexpr std::chrono::milliseconds kLongestPause{40};
    static constexpr std::chrono::microseconds kShortestPause{500};
    // After the first turn of a stream, before its pace is known: short,
    // since the stream may be fast.
    static constexpr std::chrono::milliseconds kFirstPause{1};

    // How long the socket is left alone after the turn that ended at `now`;
    // none: read it as soon as it is readable.
    std::optional<Clock::duration> PauseAfter(const ReceiveTurn& turn, Clock::time_point now);

private:
    std::optional<Clock::time_point> m_pausedAt; // when the last pause of the stream began
    long long m_readSince = 0;                   // datagrams read since then
};
