#include "core/NoticeLimiter.h"

#include <iterator>

namespace {
// Beyond this many sources the entries that have served their time go; a
// flood of spoofed sources cannot grow the table without bound.
constexpr std::size_t kTableBound = 4096;
} // namespace

bool CNoticeLimiter::Allow(std::uint32_t address, std::uint16_t port) {
    const auto now = m_clock();
    const std::uint64_t key = (static_cast<std::uint64_t>(address) << 16) | port;
    auto found = m_lastSent.find(key);
    if (found != m_lastSent.end() && now - found->second < kInterval)
        return false;
    if (found == m_lastSent.end() && m_lastSent.size() >= kTableBound) {
        for (auto it = m_lastSent.begin(); it != m_lastSent.end();)
            it = now - it->second >= kInterval ? m_lastSent.erase(it) : std::next(it);
        if (m_lastSent.size() >= kTableBound)
            return false;
    }
    m_lastSent[key] = now;
    return true;
}
