#pragma once
// Members that fell silent: one not heard from (any datagram at all) for
// silentSeconds is asked for its information, up to three times a few
// seconds apart; one that answers none leaves the roster.
//
// Nothing here grows with the roster: a cursor walks it a few members a
// tick, at most a bounded number of members are being asked at once, and a
// tick sends at most one question. Ticks are a quarter of a second apart,
// jittered, so the questions of many instances do not line up; a small
// roster of which nobody can fall silent soon is looked at again only when
// somebody could (within a few seconds).

#include "core/MemberList.h"
#include "core/Scheduler.h"
#include "core/Settings.h"

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <random>
#include <unordered_map>

struct SilentParts {
    const CSettings& settings;
    const CMemberList& roster;
    std::function<std::chrono::steady_clock::time_point()> now;
    // Sends the information query to the member.
    std::function<void(const MemberKey&)> ask;
    // The member answered none of the questions: it leaves.
    std::function<void(const MemberKey&)> drop;
};

class CSilentMembers {
public:
    static constexpr int kTickMilliseconds = 250;
    static constexpr int kJitterMilliseconds = 50; // each tick 200 to 300 ms
    static constexpr int kQuestions = 3;
    static constexpr std::chrono::seconds kQuestionSpacing{3};
    static constexpr std::size_t kLookedAtPerTick = 4;
    // Each member being asked needs a question every kQuestionSpacing: this
    // many need fewer questions than the ticks can send, so none waits long.
    static constexpr std::size_t kAskedAtOnce = 8;
    // The longest a check rests while nobody can fall silent sooner.
    static constexpr std::chrono::seconds kLongestRest{5};

    CSilentMembers(IScheduler& scheduler, SilentParts parts);

    // Online: the walk runs while silentSeconds is not 0.
    void Start();
    // Offline: nothing is asked, and what was asked is forgotten.
    void Stop();
    // The user asked everybody himself: the answers are his to see, and
    // each asked member got his question too.
    void Forget() { m_asked.clear(); }
    // An information reply came from `key`: true if it answered a question
    // of this check, which the user did not ask and is not shown.
    bool TakeAnswer(const MemberKey& key);
    std::size_t Asking() const { return m_asked.size(); }

private:
    struct Asked {
        std::chrono::steady_clock::time_point heard; // its last-heard when first asked
        std::chrono::steady_clock::time_point next;  // when to ask again or give up
        int questions = 0;
    };

    void Tick();
    // Asks the member longest due (one question a tick at most), or gives up.
    void FollowUp(std::chrono::steady_clock::time_point now);
    void LookAtNext(std::chrono::steady_clock::time_point now, std::chrono::seconds silence);
    void Rearm(std::chrono::milliseconds rest);
    std::chrono::milliseconds RestAfter(std::chrono::steady_clock::time_point now,
                                        std::chrono::seconds silence) const;

    SilentParts m;
    std::unique_ptr<ITimer> m_timer;
    std::unordered_map<MemberKey, Asked, MemberKeyHash> m_asked;
    std::size_t m_cursor = 0;
    std::minstd_rand m_jitter;
};
