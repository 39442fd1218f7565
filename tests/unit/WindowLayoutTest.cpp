// Where the main window's controls go: tool bar, display, member list and
// input line for each client size and setting, as literal rectangles.
#include "core/window/Layout.h"

#include <gtest/gtest.h>
#include <ostream>

namespace window {
void PrintTo(const Rect& r, std::ostream* os) {
    *os << "(" << r.x << ", " << r.y << ", " << r.width << " x " << r.height << ")";
}
} // namespace window

namespace {

using window::LayOutControls;
using window::LayoutInput;
using window::Rect;

// An input line 30 pixels high and a member list 91 pixels wide, as the
// template font measures them.
constexpr int kH = 30;
constexpr int kL = 91;

struct Case {
    const char* name;
    int cx, cy;
    int editPos, memberView;
    bool toolBar;
    Rect toolBarRect, display, members, input;
    bool toolBarVisible, membersVisible;
};

const Case kCases[] = {
    // Input line on top, under the tool bar; display and list below it.
    {"top, list, tool bar",
     640,
     480,
     0,
     1,
     true,
     {0, 0, 640, 28},
     {0, 58, 549, 422},
     {549, 58, 91, 422},
     {0, 28, 640, 30},
     true,
     true},
    // Input line at the bottom edge; display and list from the tool bar to it.
    {"bottom, list, tool bar",
     640,
     480,
     1,
     1,
     true,
     {0, 0, 640, 28},
     {0, 28, 549, 422},
     {549, 28, 91, 422},
     {0, 450, 640, 30},
     true,
     true},
    // Without the tool bar everything moves up by 28 pixels.
    {"top, list, no tool bar",
     640,
     480,
     0,
     1,
     false,
     {0, 0, 640, 0},
     {0, 30, 549, 450},
     {549, 30, 91, 450},
     {0, 0, 640, 30},
     false,
     true},
    {"bottom, list, no tool bar",
     640,
     480,
     1,
     1,
     false,
     {0, 0, 640, 0},
     {0, 0, 549, 450},
     {549, 0, 91, 450},
     {0, 450, 640, 30},
     false,
     true},
    // Without the list the display spans the full width; the list stays at
    // the right edge with width 0.
    {"top, no list, tool bar",
     640,
     480,
     0,
     0,
     true,
     {0, 0, 640, 28},
     {0, 58, 640, 422},
     {640, 58, 0, 422},
     {0, 28, 640, 30},
     true,
     false},
    {"bottom, no list, no tool bar",
     640,
     480,
     1,
     0,
     false,
     {0, 0, 640, 0},
     {0, 0, 640, 450},
     {640, 0, 0, 450},
     {0, 450, 640, 30},
     false,
     false},
    // Any EDITPOS but 0 puts the input line at the bottom; any MEMBERVIEW but
    // 1 hides the list.
    {"EDITPOS 2, MEMBERVIEW 2",
     331,
     207,
     2,
     2,
     true,
     {0, 0, 331, 28},
     {0, 28, 331, 149},
     {331, 28, 0, 149},
     {0, 177, 331, 30},
     true,
     false},
    {"EDITPOS -1, MEMBERVIEW -1",
     331,
     207,
     -1,
     -1,
     false,
     {0, 0, 331, 0},
     {0, 0, 331, 177},
     {331, 0, 0, 177},
     {0, 177, 331, 30},
     false,
     false},
    // Exactly room for the fixed parts: the display has no size left.
    {"just the fixed parts",
     91,
     58,
     0,
     1,
     true,
     {0, 0, 91, 28},
     {0, 58, 0, 0},
     {0, 58, 91, 0},
     {0, 28, 91, 30},
     true,
     true},
    // Too small: widths and heights stop at 0; positions are left as they
    // come, so the list starts left of the client area.
    {"too small, top",
     60,
     40,
     0,
     1,
     true,
     {0, 0, 60, 28},
     {0, 58, 0, 0},
     {-31, 58, 91, 0},
     {0, 28, 60, 30},
     true,
     true},
    {"too small, bottom",
     60,
     40,
     1,
     1,
     true,
     {0, 0, 60, 28},
     {0, 28, 0, 0},
     {-31, 28, 91, 0},
     {0, 10, 60, 30},
     true,
     true},
    // A minimized window reports a client area of nothing.
    {"nothing, bottom",
     0,
     0,
     1,
     1,
     false,
     {0, 0, 0, 0},
     {0, 0, 0, 0},
     {-91, 0, 91, 0},
     {0, -30, 0, 30},
     false,
     true},
};

TEST(WindowLayout, ControlsGoWhereTheSettingsSay) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        LayoutInput in;
        in.clientWidth = c.cx;
        in.clientHeight = c.cy;
        in.inputHeight = kH;
        in.memberWidth = kL;
        in.inputPlace = static_cast<InputPlace>(c.editPos);
        in.memberList = static_cast<OnOff>(c.memberView);
        in.toolBarShown = c.toolBar;
        const window::Layout layout = LayOutControls(in);
        EXPECT_EQ(layout.toolBar, c.toolBarRect);
        EXPECT_EQ(layout.display, c.display);
        EXPECT_EQ(layout.members, c.members);
        EXPECT_EQ(layout.input, c.input);
        EXPECT_EQ(layout.toolBarVisible, c.toolBarVisible);
        EXPECT_EQ(layout.membersVisible, c.membersVisible);
    }
}

// The measured sizes come from the font, so they are not fixed: the same
// client area with a taller input line and a narrower list.
TEST(WindowLayout, FollowsTheMeasuredSizes) {
    LayoutInput in;
    in.clientWidth = 500;
    in.clientHeight = 300;
    in.inputHeight = 41;
    in.memberWidth = 52;
    in.inputPlace = InputPlace::Bottom;
    const window::Layout layout = LayOutControls(in);
    EXPECT_EQ(layout.display, (Rect{0, 28, 448, 231}));
    EXPECT_EQ(layout.members, (Rect{448, 28, 52, 231}));
    EXPECT_EQ(layout.input, (Rect{0, 259, 500, 41}));
}

} // namespace
