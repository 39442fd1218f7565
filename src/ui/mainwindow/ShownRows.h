#pragma once
// What the message view's screen shows (or will, once the updates asked for
// are painted): the top row's line and the last line, by number. From it a
// frame after lines were printed knows how far what is on screen can move
// up (a blit, as Qt's own views do) and which rows are new; unknown until a
// whole view has been painted.

#include <cstdint>

class CShownRows {
public:
    // What a frame does: the whole view painted, or what is there moved up
    // by `shift` rows and the rows `firstRow` to `lastRow` painted.
    struct Frame {
        bool whole = true;
        int shift = 0;
        int firstRow = 0;
        int lastRow = 0;
    };

    // The frame that brings the screen to the view with `top` at the top
    // row of `rows` and `last` the last line; the screen shows that after.
    Frame Next(std::int64_t top, std::int64_t last, int rows);
    // A paint of the whole view shows its lines.
    void PaintedWhole(std::int64_t top, std::int64_t last) { m_shown = {true, top, last}; }
    // Part of the view was drawn with lines the rest does not show, or a
    // line on screen changed: the next frame cannot move what is there.
    void Forget() { m_shown.known = false; }

private:
    struct {
        bool known = false;
        std::int64_t top = 0;
        std::int64_t last = 0;
    } m_shown;
};
