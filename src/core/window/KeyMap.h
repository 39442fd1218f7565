#pragma once
// The keys that the main window takes before any of its controls sees them,
// and the command each one runs. The window translates its toolkit's key
// into a WindowKey and runs what comes back; Command::None leaves the key to
// the control.

#include "core/Commands.h"

namespace window {

// The keys that can run a command; every other key is Other.
enum class WindowKey { Other, A, F, O, S, F1, F2, F5, F6, F9 };

struct KeyPress {
    WindowKey key = WindowKey::Other;
    bool ctrl = false; // Ctrl held down, whatever else is
};

Command InterceptedCommand(KeyPress press);

} // namespace window
