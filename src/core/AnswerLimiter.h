#pragma once
// Every datagram may come from a stranger, and its source may be forged.
// An answer that is larger than what asked for it (the notice to a foreign
// protocol, the roster reply, the version notice) would let anybody aim
// the program at a third host and multiply what they send; two instances
// answering each other's notices would keep a loop going for ever. Such
// answers go to any one source host only at a bounded pace: a burst after
// a quiet while, then one per interval.
//
// A source is a host address: one host can send from as many ports as it
// likes. The table of sources is bounded too, so that a flood of forged
// sources cannot grow it.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <list>
#include <unordered_map>
#include <utility>

class CAnswerLimiter {
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;
    struct Pace {
        int burst;                          // answers at once after a quiet while, at least 1
        std::chrono::milliseconds interval; // then one per interval
    };
    static constexpr std::size_t kDefaultBound = 4096;

    CAnswerLimiter(Clock clock, Pace pace, std::size_t bound = kDefaultBound)
        : m_clock(std::move(clock)), m_pace(pace), m_bound(bound) {}

    // True if an answer may go to this host now; counts it as sent.
    bool Allow(std::uint32_t address);
    // The sources remembered: those answered within the last burst of
    // intervals, never more than the bound.
    std::size_t Size() const { return m_index.size(); }

private:
    using TimePoint = std::chrono::steady_clock::time_point;
    struct Source {
        std::uint32_t address = 0;
        // When this source's burst is whole again; each answer moves it one
        // interval on. A source whose time has come is forgotten.
        TimePoint whole;
    };
    void ForgetRested(TimePoint now);

    Clock m_clock;
    Pace m_pace;
    std::size_t m_bound;
    std::list<Source> m_order; // least recently answered first
    std::unordered_map<std::uint32_t, std::list<Source>::iterator> m_index;
};
