/*
 * Runs two timers: one calls onDue each period, the other limits the wait that Sent begins. A
 * reply from the awaited address or the timeout ends the wait, and m_failing carries a miss over
 * to later queries, so onUnanswered runs only for the first of a row.
 */
#include "core/QuietResync.h"

CQuietResync::CQuietResync(IScheduler& scheduler, std::function<void()> onDue,
                           std::function<void()> onUnanswered)
    : m_timer(scheduler.CreateTimer("quiet resync", [this] { OnDue(); })),
      m_answer(scheduler.CreateTimer("quiet resync answer", [this] { OnAnswerTimeout(); })),
      m_onDue(std::move(onDue)), m_onUnanswered(std::move(onUnanswered)) {}

void CQuietResync::Start(int seconds) {
    m_periodSeconds = seconds > 0 ? seconds : 0;
    m_soon = false;
    if (m_periodSeconds == 0)
        m_timer->Stop();
    else
        m_timer->Start(m_periodSeconds * 1000);
}

void CQuietResync::Reset() {
    m_timer->Stop();
    m_answer->Stop();
    m_periodSeconds = 0;
    m_awaited = 0;
    m_found = 0;
    m_soon = false;
    m_failing = false;
}

void CQuietResync::Found(std::uint32_t address) {
    m_found = address;
    if (m_periodSeconds == 0)
        return;
    m_soon = true;
    m_timer->Start(kAfterSearchMilliseconds);
}

void CQuietResync::OnDue() {
    // With a period of 300 s, a search answered at 0 s gives queries at about 10, 310 and 610 s.
    // The period is restarted before m_onDue runs, so a Start or Reset made from there stands.
    if (m_soon) {
        m_soon = false;
        m_timer->Start(m_periodSeconds * 1000);
    }
    m_onDue();
}

void CQuietResync::Sent(std::uint32_t address) {
    m_awaited = address;
    m_answer->Start(kAnswerMilliseconds);
}

bool CQuietResync::OnRosterReply(std::uint32_t address) {
    // A reply that comes after the timeout finds m_awaited at 0 and changes nothing.
    if (m_awaited == 0 || address != m_awaited)
        return false;
    m_awaited = 0;
    m_answer->Stop();
    const bool healed = m_failing;
    m_failing = false;
    return healed;
}

void CQuietResync::OnAnswerTimeout() {
    m_answer->Stop();
    if (m_awaited == 0)
        return;
    m_awaited = 0;
    if (m_failing)
        return;
    m_failing = true;
    m_onUnanswered();
}
