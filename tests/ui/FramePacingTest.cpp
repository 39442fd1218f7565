// How often the display's frames come, on a clock the test moves: a line
// after a quiet spell at once, while lines keep coming once an interval,
// and a frame that would paint a page of lines not shown yet, which shows
// nothing less for coming a little later, spaced further apart.
#include "ui/mainwindow/FrameThrottle.h"
#include "ui/mainwindow/ShownRows.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <map>
#include <vector>

namespace {

// A clock and an event loop that move only when the test says.
struct CFakeLoop {
    qint64 now = 1000;
    std::multimap<qint64, std::function<void()>> waiting;

    CFrameThrottle::Timing Timing() {
        return {[this] { return now; },
                [this](qint64 ms, std::function<void()> call) {
                    waiting.emplace(now + std::max<qint64>(ms, 0), std::move(call));
                }};
    }
    // Runs what falls due up to `until`, the clock at each one's time.
    void RunUntil(qint64 until) {
        while (!waiting.empty() && waiting.begin()->first <= until) {
            auto next = waiting.extract(waiting.begin());
            now = std::max(now, next.key());
            next.mapped()();
        }
        now = std::max(now, until);
    }
};

TEST(FramePacing, AFrameThatRepaintsAPageAnywayWaitsLonger) {
    // When the next frame is asked for, after the last one; whether it
    // repaints everything by the time it is due; when it runs.
    const struct {
        const char* what;
        qint64 askedAt;
        bool page;
        qint64 runsAt;
    } cases[] = {
        {"a line after a quiet spell", 300, false, 300},
        {"a page after a quiet spell", 300, true, 300},
        {"a line while lines come", 10, false, 80},
        {"a page while lines come", 10, true, 95},
        {"a line asked for between the two", 85, false, 85},
        {"a page asked for between the two", 85, true, 95},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CFakeLoop loop;
        std::vector<qint64> runs;
        bool page = false;
        CFrameThrottle frames(loop.Timing(), 80, [&] { runs.push_back(loop.now); });
        frames.SpaceWholeRuns(95, [&] { return page; });
        frames.Request();
        loop.RunUntil(loop.now);
        ASSERT_EQ(runs.size(), 1u) << "the first frame waits";
        loop.RunUntil(runs[0] + c.askedAt);
        frames.Request();
        // What a frame repaints is judged when it is due, from all the lines
        // that came by then.
        page = c.page;
        loop.RunUntil(runs[0] + 1000);
        ASSERT_EQ(runs.size(), 2u);
        EXPECT_EQ(runs[1] - runs[0], c.runsAt);
    }
}

TEST(FramePacing, OnlyAPageOfLinesNotShownYetIsAPage) {
    // The screen showed lines 100 to 126 in 27 rows (or line 126 alone in
    // one row); the next frame shows `top` to `last`.
    const struct {
        const char* what;
        int rows;
        std::int64_t top, last;
        bool page;
    } cases[] = {
        {"a line at a time", 27, 101, 127, false},
        {"fewer lines than rows", 27, 120, 146, false},
        {"as many lines as rows", 27, 127, 153, true},
        {"many pages of lines", 27, 900, 926, true},
        {"the user scrolled up: the rows stay", 27, 100, 926, false},
        {"one line in a view of one row", 1, 127, 127, false},
        {"two lines in a view of one row", 1, 128, 128, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CShownRows shown;
        const std::int64_t shownTop = c.rows == 1 ? 126 : 100;
        EXPECT_FALSE(shown.AllNew(c.top, c.last, c.rows)) << "nothing known is shown";
        shown.PaintedWhole(shownTop, 126, 0);
        EXPECT_EQ(shown.AllNew(c.top, c.last, c.rows), c.page);
    }
}

// The scroll bars ride on frames: once their interval has passed, a request
// runs inside the call that makes it, just before the frame is painted;
// before, it waits for a later request, or the slack past the interval.
TEST(FramePacing, ARunTakenAlongComesWithARequestOnceDueElseAfterTheSlack) {
    CFakeLoop loop;
    std::vector<qint64> runs;
    CFrameThrottle bars(loop.Timing(), 1000, [&] { runs.push_back(loop.now); });
    const auto askAt = [&](qint64 at) {
        loop.RunUntil(at);
        bars.RequestAlong(250);
    };
    askAt(1000);
    EXPECT_EQ(runs, std::vector<qint64>{1000}) << "the first waits";
    askAt(1500);
    askAt(2100);
    EXPECT_EQ(runs, (std::vector<qint64>{1000, 2100})) << "a due run waited for a pass";
    loop.RunUntil(2900);
    EXPECT_EQ(runs.size(), 2U) << "the run taken along ran again";
    askAt(3000);
    loop.RunUntil(2100 + 1000 + 249);
    EXPECT_EQ(runs.size(), 2U);
    loop.RunUntil(5000);
    EXPECT_EQ(runs, (std::vector<qint64>{1000, 2100, 2100 + 1000 + 250}))
        << "with no request after the interval, the run comes with the slack";
}

} // namespace
