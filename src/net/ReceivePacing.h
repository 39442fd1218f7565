#pragma once
// When the socket is read next while chat lines stream in. A wake-up of the
// main loop costs more than taking a line (several times more on a virtual
// machine), so a steady stream of a few thousand lines a second, read as
// each arrives, spends most of its time waking up. After a turn that took
// lines and emptied the socket, the socket is left alone for a short pause
// and the next turn takes what came meanwhile in one go.
//
// No pause where it would cost somebody time: a datagram that arrives after
// a quiet spell is read at once; a turn that answered a peer (an
// information query, a join) is followed by none, because that peer may be
// waiting for the answer before it sends again; and a turn that stopped at
// its bound leaves data waiting, which is read on the next turn of the loop.

#include <chrono>
#include <optional>

struct ReceiveTurn {
    int datagrams = 0;     // read in the turn, the dropped ones included
    bool drained = true;   // nothing was left waiting when the turn ended
    bool answered = false; // something was sent during the turn
};

// Short against what a user notices (the display draws at most every 80 ms)
// and against the socket's buffer at any pace.
inline constexpr std::chrono::milliseconds kStreamPause{10};

// How long the socket is left alone after that turn; none: read it as soon
// as it is readable.
inline std::optional<std::chrono::milliseconds> PauseAfter(const ReceiveTurn& turn) {
    if (turn.datagrams == 0 || !turn.drained || turn.answered)
        return std::nullopt;
    return kStreamPause;
}
