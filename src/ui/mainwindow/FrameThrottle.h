#pragma once
// Runs an action soon after it is asked for, but not more often than once
// in an interval: after a quiet spell at the end of the event loop's pass
// that asked, while requests keep coming once per interval, taking all of
// them.
//
// A run that would redo all that the last one did (a page of new lines,
// every row of the view painted again) may be spaced further apart: it
// shows nothing less, since whatever came meanwhile is in it, and costs as
// much as any. A run that redoes only part (a line at a time) is never
// later than the interval.

#include <QObject>
#include <QtGlobal>
#include <functional>
#include <optional>

class CFrameThrottle {
public:
    // The clock (milliseconds, steady) and the waits of the event loop;
    // the program's are Qt's, a test passes its own.
    struct Timing {
        std::function<qint64()> now;
        // Calls back after `ms` milliseconds; 0: at the end of this pass.
        std::function<void(qint64 ms, std::function<void()>)> after;
    };

    CFrameThrottle(QObject* context, qint64 intervalMs, std::function<void()> action);
    CFrameThrottle(Timing timing, qint64 intervalMs, std::function<void()> action);

    // Runs that `redoesAll` says would redo everything come at most once
    // in `longerMs`.
    void SpaceWholeRuns(qint64 longerMs, std::function<bool()> redoesAll);

    void Request();
    // A request for an action that costs least when taken along with work
    // the caller is about to do (a frame it paints anyway): once the
    // interval has passed, it runs now, inside the call; before, it waits
    // for a later request to find it due, or runs `slackMs` after it is due
    // if none comes. (Runs that redo all are not spaced further here.)
    void RequestAlong(qint64 slackMs);
    // The owner ran the action itself, or is about to: the next one is due
    // an interval from now, and a waiting request is taken with this one.
    void Ran();

private:
    void Wait(qint64 ms);
    void Due(int generation);
    void Run();

    Timing m_timing;
    qint64 m_intervalMs;
    std::function<void()> m_action;
    qint64 m_longerMs = 0;
    std::function<bool()> m_redoesAll;
    bool m_scheduled = false;
    int m_generation = 0; // a run made outside ends the waiting one
    std::optional<qint64> m_last;
};
