#pragma once
// When the socket is read next while chat lines stream in. A wake-up of the
// main loop costs more than taking a line (several times more on a virtual
// machine), so a steady stream of thousands of lines a second, read as each
// arrives, spends most of its time waking up. After a turn that took a
// stream's lines and emptied the socket, the socket is left alone for a
// pause, and the next turn takes what came meanwhile in one go.
//
// Whether lines stream is judged by when the kernel queued the lines of one
// turn, never by when the turns ran: a sender that waits for each line
// before it sends the next (a person, a script, a question and its answer)
// has one line waiting at a time, whatever the pace of the turns, so it is
// never held back. Only several lines queued close together in one turn
// (faster than kSlowestStream apart) start or continue a pause; such a
// stream is one that outruns the turns whenever the loop is busy for a
// moment (a frame drawn), so it meets the pause within a frame or two.
//
// The pause follows the pace: long enough for about kLinesPerTurn lines to
// gather, within [kShortestPause, kLongestPause]. So what waits in the
// socket's queue stays a small share of even an unprivileged user's buffer
// (a few hundred kilobytes) at any pace, and a turn stays well inside its
// bound.
//
// No pause either after a turn that answered a peer (an information query,
// a join), because that peer may be waiting for the answer before it sends
// again, nor after a turn that stopped at its bound: the rest is read on
// the next turn of the loop.

#include <chrono>
#include <optional>

struct ReceiveTurn {
    int datagrams = 0;     // read in the turn, the dropped ones included
    bool drained = true;   // nothing was left waiting when the turn ended
    bool answered = false; // something was sent during the turn
    // When the kernel queued the turn's first and last datagram, on its own
    // clock; meaningful where `stamped` (how many carried a time) is 2 or more.
    std::chrono::nanoseconds firstArrival{};
    std::chrono::nanoseconds lastArrival{};
    int stamped = 0;
};

class CReceivePacing {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr int kLinesPerTurn = 48;
    // Lines further apart than this are read as they come: 500 a second. A
    // wake-up costs the program more than a line does (a bare receiver that
    // wakes for each datagram spends 20 to 40 us on each at 1,000 a second
    // here), so from a few hundred lines a second a turn that takes several
    // pays, and a pause of kLongestPause still delivers every line before the
    // display's next frame.
    static constexpr std::chrono::microseconds kSlowestStream{2000};
    // Short against what a user notices: the display draws at most every
    // 80 ms anyway.
    static constexpr std::chrono::milliseconds kLongestPause{40};
    static constexpr std::chrono::microseconds kShortestPause{500};

    // How long the socket is left alone after `turn`; none: read it as soon
    // as it is readable.
    static std::optional<Clock::duration> PauseAfter(const ReceiveTurn& turn);
};
