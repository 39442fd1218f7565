#pragma once
// The session bus of a run, settled before Qt starts. Where the environment
// names no bus, libdbus launches one of its own at the first question
// (dbus-launch, a dbus-daemon, and whatever that bus starts on demand), and
// that bus outlives the program. The questions come from the notifications
// and the input method here, and from Qt itself: the tray's StatusNotifier,
// the platform theme, the accessibility bridge.

#include <optional>
#include <string>

// What DBUS_SESSION_BUS_ADDRESS must hold, given its value (null when unset)
// and XDG_RUNTIME_DIR: nothing when it already names a bus; the user's socket
// of the runtime folder where there is one; else an address that reaches no
// bus, which libdbus refuses at once instead of launching one.
std::optional<std::string> SessionBusAddress(const char* address, const char* runtimeDir);

// Puts that choice into the environment. Called before the QApplication
// exists, since Qt's platform code asks for the bus while it starts.
void ChooseSessionBus();
