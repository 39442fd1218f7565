#include "core/SilentMembers.h"

#include <algorithm>
#include <vector>

CSilentMembers::CSilentMembers(IScheduler& scheduler, SilentParts parts)
    : m(std::move(parts)), m_timer(scheduler.CreateTimer("silent members", [this] { Tick(); })),
      m_jitter(std::random_device{}()) {}

void CSilentMembers::Start() {
    if (m.settings.silentSeconds > 0)
        Rearm(std::chrono::milliseconds(kTickMilliseconds));
}

void CSilentMembers::Stop() {
    m_timer->Stop();
    m_asked.clear();
}

void CSilentMembers::Rearm(std::chrono::milliseconds rest) {
    std::uniform_int_distribution<int> spread(-kJitterMilliseconds, kJitterMilliseconds);
    m_timer->Start(static_cast<int>(rest.count()) + spread(m_jitter));
}

// While each tick's walk sees the whole roster and nobody is being asked,
// nobody can fall silent before the member heard longest ago does (a member
// who comes later is heard later): the check rests until then rather than
// waking the program four times a second for nothing. It rests at most
// kLongestRest, so that a shorter silence chosen meanwhile soon counts.
std::chrono::milliseconds CSilentMembers::RestAfter(std::chrono::steady_clock::time_point now,
                                                    std::chrono::seconds silence) const {
    constexpr std::chrono::milliseconds tick{kTickMilliseconds};
    const std::size_t count = m.roster.GetCount();
    if (!m_asked.empty() || count > kLookedAtPerTick)
        return tick;
    auto due = now + kLongestRest;
    for (std::size_t i = 0; i < count; ++i)
        due = std::min(due, m.roster.GetAt(i)->lastHeard + silence);
    return std::max(tick, std::chrono::ceil<std::chrono::milliseconds>(due - now));
}

bool CSilentMembers::TakeAnswer(const MemberKey& key) {
    auto it = m_asked.find(key);
    if (it == m_asked.end() || it->second.questions == 0)
        return false;
    m_asked.erase(it);
    return true;
}

void CSilentMembers::Tick() {
    if (m.settings.silentSeconds <= 0) {
        Stop();
        return;
    }
    const auto now = m.now();
    const std::chrono::seconds silence(m.settings.silentSeconds);
    FollowUp(now);
    LookAtNext(now, silence);
    Rearm(RestAfter(now, silence));
}

void CSilentMembers::FollowUp(std::chrono::steady_clock::time_point now) {
    std::vector<MemberKey> gone;
    auto due = m_asked.end();
    for (auto it = m_asked.begin(); it != m_asked.end();) {
        const MemberRecord* member = m.roster.Find(it->first);
        // Gone already, or heard since: any datagram at all says it is there.
        if (!member || member->lastHeard != it->second.heard) {
            it = m_asked.erase(it);
            continue;
        }
        if (now >= it->second.next && it->second.questions >= kQuestions) {
            gone.push_back(it->first);
            it = m_asked.erase(it);
            continue;
        }
        if (now >= it->second.next && (due == m_asked.end() || it->second.next < due->second.next))
            due = it;
        ++it;
    }
    if (due != m_asked.end()) {
        m.ask(due->first);
        ++due->second.questions;
        due->second.next = now + kQuestionSpacing;
    }
    // Last: a drop changes the roster.
    for (const MemberKey& key : gone)
        m.drop(key);
}

void CSilentMembers::LookAtNext(std::chrono::steady_clock::time_point now,
                                std::chrono::seconds silence) {
    for (std::size_t i = 0; i < kLookedAtPerTick && m_asked.size() < kAskedAtOnce; ++i) {
        if (m_cursor >= m.roster.GetCount()) {
            m_cursor = 0;
            if (m.roster.GetCount() == 0)
                return;
        }
        const MemberRecord* member = m.roster.GetAt(m_cursor++);
        if (now - member->lastHeard >= silence)
            m_asked.try_emplace(member->Key(), Asked{member->lastHeard, now, 0});
    }
}
