#pragma once
// What the features of the core tell the window side: one small interface
// that every feature is given, so that none of them needs to know who
// shows the title, the command states or the member list, or who listens
// beside the window.

#include "core/ChatObserver.h"

#include <string>

class ICoreEvents {
public:
    virtual ~ICoreEvents() = default;
    // What the title or the command states show may have changed.
    virtual void StateChanged() = 0;
    // The own room changed: the member list is made anew from the roster.
    virtual void MembersChanged() = 0;
    // A warning box with the program's title, shown and forgotten (cp932).
    virtual void Notice(const std::string& text) = 0;
    // A chat line was shown: a peer's, or the user's own once sent.
    virtual void LineShown(const ShownLine& line) = 0;
};
