#include "core/window/PlacementClamp.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace {

// Stored values may be anywhere in the int range; sums are taken in 64 bits.
using Wide = std::int64_t;

// The extent of [start, start + length) shared with [areaStart, areaStart + areaLength).
Wide Shared(Wide start, Wide length, Wide areaStart, Wide areaLength) {
    const Wide from = std::max(start, areaStart);
    const Wide to = std::min(start + length, areaStart + areaLength);
    return std::max<Wide>(0, to - from);
}

// How far [start, start + length) lies outside [areaStart, areaStart + areaLength).
Wide Gap(Wide start, Wide length, Wide areaStart, Wide areaLength) {
    if (start + length <= areaStart)
        return areaStart - (start + length);
    if (start >= areaStart + areaLength)
        return start - (areaStart + areaLength);
    return 0;
}

// The screen a frame of the given size at the stored corner belongs to.
const PlacementRect& ScreenOf(const PlacementRect& stored, Wide width, Wide height,
                              const std::vector<PlacementRect>& screens) {
    const PlacementRect* best = &screens.front();
    Wide bestOverlap = 0;
    for (const PlacementRect& screen : screens) {
        const Wide overlap = Shared(stored.x, width, screen.x, screen.width) *
                             Shared(stored.y, height, screen.y, screen.height);
        if (overlap > bestOverlap) {
            bestOverlap = overlap;
            best = &screen;
        }
    }
    if (bestOverlap > 0)
        return *best;
    // Off every screen: the nearest one, by the sum of the two gaps.
    Wide bestDistance = std::numeric_limits<Wide>::max();
    for (const PlacementRect& screen : screens) {
        const Wide distance = Gap(stored.x, width, screen.x, screen.width) +
                              Gap(stored.y, height, screen.y, screen.height);
        if (distance < bestDistance) {
            bestDistance = distance;
            best = &screen;
        }
    }
    return *best;
}

// The start that keeps [start, start + length) inside the area, or the
// area's start when it is too small for the length.
int KeepInside(int start, Wide length, int areaStart, int areaLength) {
    const Wide last = Wide{areaStart} + areaLength - length;
    if (last <= areaStart)
        return areaStart;
    return static_cast<int>(std::clamp<Wide>(start, areaStart, last));
}

// A length of at most `room`, but never less than `least`.
int FitInside(int length, int least, Wide room) {
    return static_cast<int>(std::max<Wide>(std::min<Wide>(length, room), least));
}

} // namespace

PlacementRect ClampPlacement(const PlacementRect& stored, const FrameMargins& frame, int minWidth,
                             int minHeight, const std::vector<PlacementRect>& screens) {
    const int leastWidth = std::max(1, minWidth);
    const int leastHeight = std::max(1, minHeight);
    // What the frame adds across and down; a frame never takes room away.
    const Wide addedWidth = Wide{std::max(0, frame.left)} + std::max(0, frame.right);
    const Wide addedHeight = Wide{std::max(0, frame.top)} + std::max(0, frame.bottom);
    PlacementRect placed = stored;
    placed.width = std::max(stored.width, leastWidth);
    placed.height = std::max(stored.height, leastHeight);
    if (screens.empty())
        return placed;
    const PlacementRect& screen =
        ScreenOf(stored, placed.width + addedWidth, placed.height + addedHeight, screens);
    // The minimum wins over a screen too small for it: the window cannot
    // be smaller anyway.
    placed.width = FitInside(placed.width, leastWidth, screen.width - addedWidth);
    placed.height = FitInside(placed.height, leastHeight, screen.height - addedHeight);
    placed.x = KeepInside(stored.x, placed.width + addedWidth, screen.x, screen.width);
    placed.y = KeepInside(stored.y, placed.height + addedHeight, screen.y, screen.height);
    return placed;
}
