#pragma once
// Time as the core sees it: timers that call back on the main thread. The
// program passes Qt timers; tests pass a fake whose timers fire on demand.

#include <functional>
#include <memory>
#include <string_view>

class ITimer {
public:
    virtual ~ITimer() = default;
    // Fires every `milliseconds` until stopped; a running timer restarts.
    virtual void Start(int milliseconds) = 0;
    virtual void Stop() = 0;
    virtual bool IsActive() const = 0;
};

class IScheduler {
public:
    virtual ~IScheduler() = default;
    // The callback never runs after the timer is destroyed. The name says
    // what the timer is for, for tests and diagnostics.
    virtual std::unique_ptr<ITimer> CreateTimer(std::string_view name,
                                                std::function<void()> onTimeout) = 0;
};
