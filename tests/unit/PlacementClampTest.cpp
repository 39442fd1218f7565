// Stored window placements and where the window is put for them.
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

TEST(PlacementClamp, StoredPlacementsBecomeUsablePlacesOnAScreen) {
    struct Case {
        PlacementRect stored;
        int minWidth, minHeight;
        PlacementRect expected;
    };
    const Case cases[] = {
        // A sound placement is kept as it is.
        {{100, 100, 800, 600}, 200, 150, {100, 100, 800, 600}},
        {{1920, 0, 1280, 1024}, 200, 150, {1920, 0, 1280, 1024}},
        // Too small: the minimum, moved below the panel.
        {{0, 0, 0, 0}, 200, 150, {0, 32, 200, 150}},
        {{50, 50, -40, -300}, 200, 150, {50, 50, 200, 150}},
        {{10, 10, 1, 1}, 200, 150, {10, 32, 200, 150}},
        // No minimum still leaves a pixel.
        {{0, 0, 0, 0}, 0, -5, {0, 32, 1, 1}},
        // Too large: the free area of the screen it lies on most.
        {{0, 0, 60000, 60000}, 200, 150, {0, 32, 1920, 1008}},
        {{INT_MAX, INT_MAX, INT_MAX, INT_MAX}, 200, 150, {1920, 0, 1280, 1024}},
        // Partly off a screen: moved in, onto the screen it overlaps most.
        {{100, 900, 400, 300}, 200, 150, {100, 740, 400, 300}},
        {{1800, 100, 400, 300}, 200, 150, {1920, 100, 400, 300}},
        {{1700, 100, 400, 300}, 200, 150, {1520, 100, 400, 300}},
        // Off every screen: onto the nearest one.
        {{30000, 30000, 400, 300}, 200, 150, {2800, 724, 400, 300}},
        {{-30000, -20000, 400, 300}, 200, 150, {0, 32, 400, 300}},
        {{INT_MIN, INT_MIN, 500, 400}, 200, 150, {0, 32, 500, 400}},
        // A minimum larger than the screen wins, from the screen's corner.
        {{100, 100, 0, 0}, 2500, 1200, {0, 32, 2500, 1200}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.stored << ", minimum " << c.minWidth << "x" << c.minHeight);
        EXPECT_EQ(ClampPlacement(c.stored, c.minWidth, c.minHeight, kScreens), c.expected);
    }
}

TEST(PlacementClamp, WithoutScreensOnlyTheMinimumApplies) {
    EXPECT_EQ(ClampPlacement({5, 5, 0, -3}, 200, 150, {}), (PlacementRect{5, 5, 200, 150}));
    EXPECT_EQ(ClampPlacement({-5, 5, 900, 700}, 200, 150, {}), (PlacementRect{-5, 5, 900, 700}));
}

} // namespace
