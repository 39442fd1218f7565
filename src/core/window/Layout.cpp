/*
 * Sets aside the heights of the tool bar and input line, then gives what remains to the display
 * and member list, which share the width.
 */
#include "core/window/Layout.h"

namespace window {

namespace {
int AtLeastZero(int v) {
    return v < 0 ? 0 : v;
}
} // namespace

Layout LayOutControls(const LayoutInput& in) {
    const int cx = in.clientWidth;
    const int cy = in.clientHeight;
    const int t = in.toolBarShown ? kToolBarHeight : 0;
    const int h = in.inputHeight;
    const int l = in.memberList == OnOff::On ? in.memberWidth : 0;
    const int restWidth = AtLeastZero(cx - l);
    const int restHeight = AtLeastZero(cy - t - h);

    Layout out;
    out.toolBar = {0, 0, cx, t};
    if (in.inputPlace == InputPlace::Top) {
        out.input = {0, t, cx, h};
        out.display = {0, t + h, restWidth, restHeight};
        out.members = {cx - l, t + h, l, restHeight};
    } else {
        out.display = {0, t, restWidth, restHeight};
        out.members = {cx - l, t, l, restHeight};
        // Anchored to the bottom edge: with height 400, bar 28 and input 24 the display gets 348
        // and ends at 376, where this starts.
        out.input = {0, cy - h, cx, h};
    }
    out.toolBarVisible = t > 0;
    out.membersVisible = l > 0;
    return out;
}

} // namespace window
