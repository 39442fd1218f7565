#pragma once
// The notice that answers a datagram of another protocol goes to any one
// source at most once in a while: two instances answering each other's
// notices, or a spoofed source, would otherwise keep a loop of datagrams
// going for ever, or let the notice reflect traffic at a third host.

#include <chrono>
#include <cstdint>
#include <functional>
#include <unordered_map>

class CNoticeLimiter {
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;
    static constexpr std::chrono::seconds kInterval{5};

    explicit CNoticeLimiter(Clock clock) : m_clock(std::move(clock)) {}

    // True if a notice may go to this source now; counts it as sent.
    bool Allow(std::uint32_t address, std::uint16_t port);

private:
    Clock m_clock;
    std::unordered_map<std::uint64_t, std::chrono::steady_clock::time_point> m_lastSent;
};
