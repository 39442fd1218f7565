#include "core/AnswerLimiter.h"

#include <algorithm>
#include <iterator>

void CAnswerLimiter::ForgetRested(TimePoint now) {
    // Only from the front: the table is then full only when every source in
    // it was answered within one burst of intervals, and each call costs
    // what it forgets.
    while (!m_order.empty() && m_order.front().whole <= now) {
        m_index.erase(m_order.front().address);
        m_order.pop_front();
    }
}

bool CAnswerLimiter::Allow(std::uint32_t address) {
    const TimePoint now = m_clock();
    ForgetRested(now);
    const auto found = m_index.find(address);
    if (found == m_index.end()) {
        // A flood of sources, each answered just now: the newcomer waits
        // rather than pushing a source out that would then be answered
        // afresh.
        if (m_index.size() >= m_bound)
            return false;
        m_order.push_back({address, now + m_pace.interval});
        m_index.emplace(address, std::prev(m_order.end()));
        return true;
    }
    Source& source = *found->second;
    const auto spare = (m_pace.burst - 1) * m_pace.interval;
    if (source.whole - now > spare)
        return false;
    source.whole = std::max(source.whole, now) + m_pace.interval;
    m_order.splice(m_order.end(), m_order, found->second);
    return true;
}
