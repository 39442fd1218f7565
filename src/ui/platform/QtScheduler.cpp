/*
 * Wraps a QTimer behind the core's timer interface, one for each CreateTimer call; the timer's
 * name is not used.
 */
#include "ui/platform/QtScheduler.h"

#include <QTimer>

namespace {

class CQtTimer : public ITimer {
public:
    explicit CQtTimer(std::function<void()> onTimeout) {
        // The connection ends with m_timer, so destroying the wrapper stops further calls.
        QObject::connect(&m_timer, &QTimer::timeout, std::move(onTimeout));
    }
    // The timer repeats until stopped, and starting it while it runs begins the interval again.
    void Start(int milliseconds) override { m_timer.start(milliseconds); }
    void Stop() override { m_timer.stop(); }
    bool IsActive() const override { return m_timer.isActive(); }

private:
    QTimer m_timer;
};

} // namespace

std::unique_ptr<ITimer> CQtScheduler::CreateTimer(std::string_view /*name*/,
                                                  std::function<void()> onTimeout) {
    return std::make_unique<CQtTimer>(std::move(onTimeout));
}
