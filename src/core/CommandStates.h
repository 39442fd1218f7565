#pragma once
// Which commands are greyed, checked in the menu and pressed on the tool
// bar: one pure function of the state that decides them, so that menu,
// tool bar and core can never disagree.

#include "core/Commands.h"

#include <vector>

// What the core owns of that state.
struct CoreCommandState {
    bool online = false;
    bool loveCallSet = false;
    bool away = false;
    bool coolingDown = false; // a member reload or status query was just sent
    bool operator==(const CoreCommandState&) const = default;
};

// What the window owns of it.
struct WindowCommandState {
    bool toolBarShown = true;
    bool editPermitted = false;
    bool seeThrough = false;
    bool operator==(const WindowCommandState&) const = default;
};

struct CommandState {
    Command command;
    bool enabled;
    bool checked; // the menu's check mark
    bool pressed; // the tool bar button's pressed look
};

// The commands whose state changes; every other command is always enabled,
// unchecked and not pressed.
std::vector<CommandState> ComputeCommandStates(const CoreCommandState& core,
                                               const WindowCommandState& window);
