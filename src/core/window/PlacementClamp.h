#pragma once
// Where a stored window placement may put the window. The stored values
// come from a settings file that anything may have written: a width of 0
// leaves a window that is never shown (and is stored again at the exit), a
// width of 60,000 costs gigabytes for the window's pixels, a position far
// away puts it where nobody can reach it.
//
// A placement names the top-left corner of the window's frame (the title
// bar and borders a window manager puts around it) and the size of the
// window inside that frame, as the window system's own placement hints do:
// the corner is where the user sees the window begin, and the inside is what
// the program lays out, whatever frame a window manager draws around it.

#include <vector>

struct PlacementRect {
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const PlacementRect&) const = default;
};

// What the frame adds on each side of the window's inside; all 0 without a
// window manager, or before it has framed the window.
struct FrameMargins {
    int left = 0, top = 0, right = 0, bottom = 0;
};

// The placement to use for `stored` (the frame's corner and the inside's
// size): an inside of at least minWidth x minHeight (and at least 1 x 1), a
// frame no larger than the free area of its screen unless the minimum asks
// for more, and the whole frame inside that area. Its screen is the one of
// `screens` (free areas, the primary first) that the frame overlaps most,
// else the nearest one. Without any screen only the minimum is applied.
PlacementRect ClampPlacement(const PlacementRect& stored, const FrameMargins& frame, int minWidth,
                             int minHeight, const std::vector<PlacementRect>& screens);
