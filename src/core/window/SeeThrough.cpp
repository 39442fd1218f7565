/*
 * Insets a display rectangle with margins from integer division, so a 100 x 50 display gives a 76
 * x 40 hole.
 */
#include "core/window/SeeThrough.h"

namespace window {

std::optional<Rect> SeeThroughEllipse(const Rect& display) {
    constexpr int kLeast = 30;
    if (display.width <= kLeast || display.height <= kLeast)
        return std::nullopt;
    const int mx = display.width / 8;
    const int my = display.height / 10;
    return Rect{display.x + mx, display.y + my, display.width - 2 * mx, display.height - 2 * my};
}

} // namespace window
