#pragma once
// What the message view's screen shows (or will, once the updates asked for
// are painted): the top row's line, the last line, by number, and how far
// right any of its lines reaches. From it a frame after lines were printed
// knows how far what is on screen can move up (a blit, as Qt's own views
// do), which rows are new, and that right of the text there is nothing to
// paint; unknown until a whole view has been painted.

#include <cstdint>

class CShownRows {
public:
    // What a frame does: the whole view painted, or what is there moved up
    // by `shift` rows and the rows `firstRow` to `lastRow` painted (all of
    // them when a page or more of lines came).
    struct Frame {
        bool whole = true;
        int shift = 0;
        int firstRow = 0;
        int lastRow = 0;
    };

    // The frame that brings the screen to the view with `top` at the top
    // row of `rows` and `last` the last line; the screen shows that after.
    Frame Next(std::int64_t top, std::int64_t last, int rows);
    // Whether that frame would paint every row with lines not shown yet
    // (two or more of them: one line alone is never a page).
    bool AllNew(std::int64_t top, std::int64_t last, int rows) const {
        return m_shown.known && top - m_shown.top >= rows && last - m_shown.last >= 2;
    }
    // The rows a frame paints reach `right` (pixels in the view): gives how
    // far right the frame is to paint, so that what was there goes too.
    int Reach(int right);
    // A paint of the whole view shows its lines, reaching `right`.
    void PaintedWhole(std::int64_t top, std::int64_t last, int right) {
        m_shown = {true, top, last, right};
    }
    // Part of the view was drawn with lines the rest does not show, or a
    // line on screen changed: the next frame cannot move what is there.
    void Forget() { m_shown.known = false; }
    // The line of that number changed: forgotten if the screen shows it.
    void Changed(std::int64_t line) {
        if (line >= m_shown.top && line <= m_shown.last)
            Forget();
    }

private:
    struct {
        bool known = false;
        std::int64_t top = 0;
        std::int64_t last = 0;
        int right = 0;
    } m_shown;
};
