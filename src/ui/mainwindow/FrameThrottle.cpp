#include "ui/mainwindow/FrameThrottle.h"

#include <QAbstractEventDispatcher>
#include <QTimer>

void CFrameThrottle::Request() {
    if (m_scheduled)
        return;
    m_scheduled = true;
    const qint64 wait = m_last.isValid() ? m_intervalMs - m_last.elapsed() : 0;
    const int generation = m_generation;
    auto run = [this, generation] {
        if (generation == m_generation)
            Run();
    };
    if (wait <= 0)
        RunAfterThisPass(std::move(run));
    else
        QTimer::singleShot(wait, Qt::PreciseTimer, m_context, run);
}

// A request after a quiet spell runs once the loop has handled what woke it
// (the datagrams of this turn, say), in the same wake-up: the dispatcher
// says it is awake after each pass over what was ready, and at the start of
// a pass that does not wait. A posted call would cost the loop a pass of its
// own, a wake-up and an event, for every line that comes alone.
void CFrameThrottle::RunAfterThisPass(std::function<void()> run) {
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance(m_context->thread());
    if (dispatcher == nullptr) {
        QMetaObject::invokeMethod(m_context, std::move(run), Qt::QueuedConnection);
        return;
    }
    QObject::connect(dispatcher, &QAbstractEventDispatcher::awake, m_context, std::move(run),
                     Qt::SingleShotConnection);
}

void CFrameThrottle::Ran() {
    ++m_generation;
    m_scheduled = false;
    m_last.start();
}

void CFrameThrottle::Run() {
    Ran();
    m_action();
}
