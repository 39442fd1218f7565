#pragma once
// The see-through mode's hole: an ellipse over the message display, through
// which the user sees and clicks what lies below the window.

#include "core/window/Layout.h"

#include <optional>

namespace window {

// The rectangle the ellipse is inscribed in, for a display at `display`
// (both in the coordinates of the window the mask applies to). The margins
// are an eighth of the width and a tenth of the height; a display of 30
// pixels or less either way gets no hole (nullopt).
std::optional<Rect> SeeThroughEllipse(const Rect& display);

} // namespace window
