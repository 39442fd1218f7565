#pragma once
// Runs an action soon after it is asked for, but not more often than once
// in an interval: after a quiet spell at the end of the event loop's pass
// that asked, while requests keep coming once per interval, taking all of
// them.

#include <QElapsedTimer>
#include <QObject>
#include <functional>

class CFrameThrottle {
public:
    CFrameThrottle(QObject* context, qint64 intervalMs, std::function<void()> action)
        : m_context(context), m_intervalMs(intervalMs), m_action(std::move(action)) {}

    void Request();
    // The owner ran the action itself, or is about to: the next one is due
    // an interval from now, and a waiting request is taken with this one.
    void Ran();

private:
    void Run();
    void RunAfterThisPass(std::function<void()> run);

    QObject* m_context;
    qint64 m_intervalMs;
    std::function<void()> m_action;
    bool m_scheduled = false;
    int m_generation = 0; // a run made outside ends the waiting one
    QElapsedTimer m_last;
};
