#pragma once
// Timers that fire only when a test says so.

#include "core/Scheduler.h"

#include <algorithm>
#include <string>
#include <vector>

class CFakeScheduler : public IScheduler {
public:
    struct Timer : ITimer {
        std::string name;
        std::function<void()> onTimeout;
        int interval = 0;
        bool active = false;
        CFakeScheduler* owner = nullptr;
        ~Timer() override { std::erase(owner->m_timers, this); }
        void Start(int milliseconds) override {
            interval = milliseconds;
            active = true;
        }
        void Stop() override { active = false; }
        bool IsActive() const override { return active; }
    };

    std::unique_ptr<ITimer> CreateTimer(std::string_view name,
                                        std::function<void()> onTimeout) override {
        auto timer = std::make_unique<Timer>();
        timer->name = name;
        timer->onTimeout = std::move(onTimeout);
        timer->owner = this;
        m_timers.push_back(timer.get());
        return timer;
    }

    // The interval of the running timer of that name, 0 while it is stopped.
    int Interval(std::string_view name) const {
        const Timer* t = Find(name);
        return t && t->active ? t->interval : 0;
    }
    // Fires the timer once if it runs; false if it does not.
    bool Fire(std::string_view name) {
        Timer* t = Find(name);
        if (!t || !t->active)
            return false;
        t->onTimeout();
        return true;
    }

private:
    Timer* Find(std::string_view name) const {
        for (Timer* t : m_timers)
            if (t->name == name)
                return t;
        return nullptr;
    }
    std::vector<Timer*> m_timers;
};

inline constexpr const char* kSyncTimer = "sync search";
inline constexpr const char* kCooldownTimer = "reload cooldown";
inline constexpr const char* kRosterJoinsTimer = "roster joins";
