#pragma once
// Where the main window's controls go in its client area: the tool bar
// across the top, the input line above or below the display, and the member
// list at the display's right edge. Everything in pixels.

#include "core/Settings.h"

namespace window {

// The tool bar's height while it is shown.
constexpr int kToolBarHeight = 28;

struct Rect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool operator==(const Rect&) const = default;
};

struct LayoutInput {
    int clientWidth = 0;
    int clientHeight = 0;
    int inputHeight = 0; // the input line, as measured from the template
    int memberWidth = 0; // the member list while it is shown
    // Top: the input line above the display, anything else below it.
    InputPlace inputPlace = InputPlace::Top;
    // On: the member list shown, anything else: width 0.
    OnOff memberList = OnOff::On;
    bool toolBarShown = true;
};

struct Layout {
    Rect toolBar;
    Rect display;
    Rect members;
    Rect input;
    // A control of no height or width is hidden; a hidden member list keeps
    // its entries but leaves the Tab order.
    bool toolBarVisible = true;
    bool membersVisible = true;
    bool operator==(const Layout&) const = default;
};

// A client area too small for the fixed parts gives the display and the
// member list a width or height of 0, never a negative one; positions are
// not clamped.
Layout LayOutControls(const LayoutInput& in);

} // namespace window
