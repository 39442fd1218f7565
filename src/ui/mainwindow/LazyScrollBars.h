#pragma once
// The scroll bars of a view whose text grows while the user reads it. A
// bar's drawing costs several times what a new line's rows do, so while
// lines stream the bars follow at most once an interval, and a bar only
// where its handle would look different: in a flood the handle sits at its
// least length at the end and does not move. A bar the user reaches for
// (a click, the wheel, a key, its menu) first takes the values it was
// spared, so that what the user does starts from where the text really is.

#include "ui/mainwindow/FrameThrottle.h"

#include <QObject>
#include <functional>

class QAbstractScrollArea;
class QScrollBar;

class CLazyScrollBars : public QObject {
public:
    // What the bars are to hold now; with toEnd the vertical one goes to
    // its end.
    struct Ranges {
        int verticalMaximum = 0;
        int verticalPage = 1;
        bool toEnd = false;
        int horizontalMaximum = 0;
        int horizontalPage = 1;
    };

    CLazyScrollBars(QAbstractScrollArea* area, qint64 intervalMs, std::function<Ranges()> ranges);

    // The bars take the ranges now, whatever they look like (a resize, a
    // find); a follow that waits is taken with it.
    void Update();
    // The text changed, and a frame is about to be painted: once the
    // interval has passed, the bars take the new ranges now, so that the
    // frame paints and sends them along; else with a later frame, or a
    // moment after the interval if none comes.
    void Follow();
    // The bars follow on the next turn of the event loop (a wider line was
    // drawn), where it would be seen.
    void FollowSoon();
    // Before the user acts on the text's position (the wheel, keys, a drag
    // from the view): the bars take what they were spared.
    void CatchUp();
    // While true, the bars move because they take new ranges, not because
    // the user moved them.
    bool Applying() const { return m_applying; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Apply(bool onlyIfSeen);
    void Set(QScrollBar* bar, int maximum, int page, bool toEnd, bool onlyIfSeen);

    QAbstractScrollArea* m_area;
    std::function<Ranges()> m_ranges;
    qint64 m_slackMs; // how long after the interval the bars wait for a frame
    CFrameThrottle m_throttle;
    bool m_behind = false; // a bar holds older values than the text has
    bool m_applying = false;
};
