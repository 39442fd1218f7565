#include "ui/mainwindow/FrameThrottle.h"

#include <QAbstractEventDispatcher>
#include <QTimer>
#include <chrono>

namespace {
// A request after a quiet spell runs once the loop has handled what woke it
// (the datagrams of this turn, say), in the same wake-up: the dispatcher
// says it is awake after each pass over what was ready, and at the start of
// a pass that does not wait. A posted call would cost the loop a pass of its
// own, a wake-up and an event, for every line that comes alone.
void RunAfterThisPass(QObject* context, std::function<void()> run) {
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance(context->thread());
    if (dispatcher == nullptr) {
        QMetaObject::invokeMethod(context, std::move(run), Qt::QueuedConnection);
        return;
    }
    QObject::connect(dispatcher, &QAbstractEventDispatcher::awake, context, std::move(run),
                     Qt::SingleShotConnection);
}

CFrameThrottle::Timing QtTiming(QObject* context) {
    return {[] {
                return static_cast<qint64>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                               std::chrono::steady_clock::now().time_since_epoch())
                                               .count());
            },
            [context](qint64 ms, std::function<void()> call) {
                if (ms <= 0)
                    RunAfterThisPass(context, std::move(call));
                else
                    QTimer::singleShot(ms, Qt::PreciseTimer, context, std::move(call));
            }};
}
} // namespace

CFrameThrottle::CFrameThrottle(QObject* context, qint64 intervalMs, std::function<void()> action)
    : CFrameThrottle(QtTiming(context), intervalMs, std::move(action)) {}

CFrameThrottle::CFrameThrottle(Timing timing, qint64 intervalMs, std::function<void()> action)
    : m_timing(std::move(timing)), m_intervalMs(intervalMs), m_action(std::move(action)) {}

void CFrameThrottle::SpaceWholeRuns(qint64 longerMs, std::function<bool()> redoesAll) {
    m_longerMs = longerMs;
    m_redoesAll = std::move(redoesAll);
}

void CFrameThrottle::Request() {
    if (m_scheduled)
        return;
    m_scheduled = true;
    Wait(m_last ? m_intervalMs - (m_timing.now() - *m_last) : 0);
}

void CFrameThrottle::RequestAlong(qint64 slackMs) {
    const qint64 wait = m_last ? m_intervalMs - (m_timing.now() - *m_last) : 0;
    if (wait <= 0) {
        Run();
        return;
    }
    if (m_scheduled)
        return;
    m_scheduled = true;
    Wait(wait + slackMs);
}

void CFrameThrottle::Wait(qint64 ms) {
    const int generation = m_generation;
    m_timing.after(ms, [this, generation] { Due(generation); });
}

void CFrameThrottle::Due(int generation) {
    if (generation != m_generation)
        return;
    // Whether the run redoes everything is judged when it is due, from all
    // that waits for it by then.
    if (m_last && m_redoesAll) {
        const qint64 since = m_timing.now() - *m_last;
        if (since < m_longerMs && m_redoesAll()) {
            Wait(m_longerMs - since);
            return;
        }
    }
    Run();
}

void CFrameThrottle::Ran() {
    ++m_generation;
    m_scheduled = false;
    m_last = m_timing.now();
}

void CFrameThrottle::Run() {
    Ran();
    m_action();
}
