#include "ui/mainwindow/FrameThrottle.h"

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
        QMetaObject::invokeMethod(m_context, run, Qt::QueuedConnection);
    else
        QTimer::singleShot(wait, Qt::PreciseTimer, m_context, run);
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
