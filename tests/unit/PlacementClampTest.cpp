// Stored window placements and where the window is put for them: the
// frame's top-left corner and the size of the inside, the whole frame kept
// on a screen.
#include "core/window/PlacementClamp.h"

#include <climits>
#include <gtest/gtest.h>
#include <ostream>

static std::ostream& operator<<(std::ostream& out, const PlacementRect& r) {
    return out << r.x << "," << r.y << " " << r.width << "x" << r.height;
}

namespace {

// A primary screen with a panel along its top, and a second screen to its
// right; the free areas as the window system reports them.
const std::vector<PlacementRect> kScreens = {{0, 32, 1920, 1008}, {1920, 0, 1280, 1024}};

// No window manager: no frame. A window manager's: a border of 1 pixel, a
// title bar of 20 and a bottom edge of 5 (2 across and 25 down in all).
constexpr FrameMargins kNone{};
constexpr FrameMargins kFramed{1, 20, 1, 5};

TEST(PlacementClamp, StoredPlacementsBecomeUsablePlacesOnAScreen) {
    struct Case {
        PlacementRect stored;
        FrameMargins frame;
        int minWidth, minHeight;
        PlacementRect expected;
    };
    const Case cases[] = {
        // A sound placement is kept as it is, with a frame or without.
        {{100, 100, 800, 600}, kNone, 200, 150, {100, 100, 800, 600}},
        {{100, 100, 800, 600}, kFramed, 200, 150, {100, 100, 800, 600}},
        {{1920, 0, 1280, 1024}, kNone, 200, 150, {1920, 0, 1280, 1024}},
        // The frame's corner in the corner of the free area: the title bar
        // is the first thing on the screen, and the placement stays.
        {{1920, 0, 400, 300}, kFramed, 200, 150, {1920, 0, 400, 300}},
        {{0, 32, 400, 300}, kFramed, 200, 150, {0, 32, 400, 300}},
        // A frame whose top lies under the panel comes down below it.
        {{0, 0, 400, 300}, kFramed, 200, 150, {0, 32, 400, 300}},
        // Too small: the minimum, moved below the panel.
        {{0, 0, 0, 0}, kNone, 200, 150, {0, 32, 200, 150}},
        {{50, 50, -40, -300}, kNone, 200, 150, {50, 50, 200, 150}},
        {{10, 10, 1, 1}, kFramed, 200, 150, {10, 32, 200, 150}},
        // No minimum still leaves a pixel.
        {{0, 0, 0, 0}, kNone, 0, -5, {0, 32, 1, 1}},
        // Too large: the inside shrinks until the whole frame fits the
        // free area of the screen it lies on most.
        {{0, 0, 60000, 60000}, kNone, 200, 150, {0, 32, 1920, 1008}},
        {{0, 0, 60000, 60000}, kFramed, 200, 150, {0, 32, 1918, 983}},
        {{INT_MAX, INT_MAX, INT_MAX, INT_MAX}, kFramed, 200, 150, {1920, 0, 1278, 999}},
        // Partly off a screen: moved in until the frame's right and bottom
        // edges are on it too, onto the screen the frame overlaps most.
        {{100, 900, 400, 300}, kNone, 200, 150, {100, 740, 400, 300}},
        {{100, 900, 400, 300}, kFramed, 200, 150, {100, 715, 400, 300}},
        {{1800, 100, 400, 300}, kFramed, 200, 150, {1920, 100, 400, 300}},
        {{1700, 100, 400, 300}, kNone, 200, 150, {1520, 100, 400, 300}},
        {{1700, 100, 400, 300}, kFramed, 200, 150, {1518, 100, 400, 300}},
        // Off every screen: the whole frame onto the nearest one.
        {{30000, 30000, 400, 300}, kNone, 200, 150, {2800, 724, 400, 300}},
        {{30000, 30000, 400, 300}, kFramed, 200, 150, {2798, 699, 400, 300}},
        {{-30000, -20000, 400, 300}, kFramed, 200, 150, {0, 32, 400, 300}},
        {{INT_MIN, INT_MIN, 500, 400}, kFramed, 200, 150, {0, 32, 500, 400}},
        // A minimum larger than the screen wins, from the screen's corner.
        {{100, 100, 0, 0}, kFramed, 2500, 1200, {0, 32, 2500, 1200}},
        // A frame that claims more than any screen: the minimum still.
        {{100, 100, 400, 300}, {INT_MAX, INT_MAX, INT_MAX, INT_MAX}, 200, 150, {0, 32, 200, 150}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.stored << ", frame " << c.frame.left << "," << c.frame.top << ","
                     << c.frame.right << "," << c.frame.bottom << ", minimum " << c.minWidth << "x"
                     << c.minHeight);
        EXPECT_EQ(ClampPlacement(c.stored, c.frame, c.minWidth, c.minHeight, kScreens), c.expected);
    }
}

TEST(PlacementClamp, WithoutScreensOnlyTheMinimumApplies) {
    EXPECT_EQ(ClampPlacement({5, 5, 0, -3}, kFramed, 200, 150, {}),
              (PlacementRect{5, 5, 200, 150}));
    EXPECT_EQ(ClampPlacement({-5, 5, 900, 700}, kFramed, 200, 150, {}),
              (PlacementRect{-5, 5, 900, 700}));
}

} // namespace
