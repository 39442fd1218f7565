#pragma once
// Where a stored window placement may put the window. The stored values
// come from a settings file that anything may have written: a width of 0
// leaves a window that is never shown (and is stored again at the exit), a
// width of 60,000 costs gigabytes for the window's pixels, a position far
// away puts it where nobody can reach it.

#include <vector>

struct PlacementRect {
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const PlacementRect&) const = default;
};

// The placement to use for `stored`: at least minWidth x minHeight (and at
// least 1 x 1), no larger than the free area of its screen unless the
// minimum asks for more, and inside that area. Its screen is the one of
// `screens` (free areas, the primary first) that it overlaps most, else the
// nearest one. Without any screen only the minimum is applied.
PlacementRect ClampPlacement(const PlacementRect& stored, int minWidth, int minHeight,
                             const std::vector<PlacementRect>& screens);
