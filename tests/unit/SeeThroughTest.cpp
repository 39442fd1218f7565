// Where the see-through hole goes over the display, and when there is none.
#include "core/window/SeeThrough.h"

#include <gtest/gtest.h>

namespace {

TEST(SeeThrough, EllipseOverTheDisplay) {
    using window::Rect;
    struct Case {
        const char* name;
        Rect display;
        std::optional<Rect> ellipse;
    };
    const Case cases[] = {
        // 400 by 300 at (4, 70): from (54, 100) to (354, 340), exclusive.
        {"worked example", {4, 70, 400, 300}, Rect{54, 100, 300, 240}},
        {"31 by 31, the least", {0, 0, 31, 31}, Rect{3, 3, 25, 25}},
        {"30 wide", {0, 0, 30, 200}, std::nullopt},
        {"30 high", {0, 0, 200, 30}, std::nullopt},
        {"31 wide, 30 high", {5, 5, 31, 30}, std::nullopt},
        {"empty", {0, 0, 0, 0}, std::nullopt},
        // The margins drop the remainder: 407 / 8 = 50, 309 / 10 = 30.
        {"remainders dropped", {10, 20, 407, 309}, Rect{60, 50, 307, 249}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<Rect> got = window::SeeThroughEllipse(c.display);
        ASSERT_EQ(got.has_value(), c.ellipse.has_value());
        if (got) {
            EXPECT_EQ(*got, *c.ellipse)
                << got->x << "," << got->y << " " << got->width << "x" << got->height;
        }
    }
}

} // namespace
