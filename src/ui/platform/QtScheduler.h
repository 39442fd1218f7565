#pragma once
// The core's timers as QTimers on the main thread.

#include "core/Scheduler.h"

class CQtScheduler : public IScheduler {
public:
    std::unique_ptr<ITimer> CreateTimer(std::string_view name,
                                        std::function<void()> onTimeout) override;
};
