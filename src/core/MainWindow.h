#pragma once
// What the core asks of the main window. The Qt window implements it; tests
// pass a fake that records the calls. Texts are cp932.
//
// No operation waits for the user: a notice is shown and forgotten, and a
// question answers through its continuation once the user has chosen, so
// the core is never inside a window call while other events are handled.

#include "core/CommandStates.h"
#include "core/MemberList.h"
#include "core/Sound.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

enum class TrayOp { Add, Modify, Delete };
enum class TrayPicture { Normal, Unread };

// The icon in the desktop's notification area. The core decides what it
// shows (CResidence); the Qt side puts a QSystemTrayIcon behind it.
class ITray {
public:
    virtual ~ITray() = default;
    // Whether the desktop has a notification area now. It may come and go
    // while the program runs (a panel restarted); the window reports that
    // through CChatApp::OnTrayAvailabilityChanged.
    virtual bool Available() const = 0;
    // Add and Modify show the icon with this picture and tip (already cut
    // to what a tip holds); an icon added while there is no notification
    // area appears once one does. Delete removes it; the picture and tip
    // are not used.
    virtual void SetIcon(TrayOp op, TrayPicture picture, const std::string& tip) = 0;
};
enum class BoxIcon { Warning, Information };
enum class BoxButtons { YesNo, OkCancel };
enum class BoxResult { Ok, Cancel, Yes, No };

// The restored placement: the top-left corner of the window's frame (the
// window manager's decoration around it; none without one) in screen
// coordinates, and the size of the window inside that frame.
struct WindowRect {
    int x = 0, y = 0, width = 0, height = 0;
};

// Who brings the window back. The user, by an action of his own (the tray
// icon, the restore command, a click on a notification, a second start),
// wants to type in it. A message may come while he types in another
// application: it must not take the keyboard from there.
enum class RestoreCause { User, Message };

// Who wrote the start of a display line. The program's own notices are
// drawn apart from every other line, so that no text a peer sends, however
// it is padded or wrapped, can pass for one.
enum class LineOrigin : std::uint8_t { Text, Notice };

// A place in the display's text: a line by its number (see CDisplayModel)
// and a byte of it.
struct DisplayPlace {
    std::int64_t line = 0;
    std::size_t byte = 0;
    auto operator<=>(const DisplayPlace&) const = default;
};

class CDisplayModel;

// The display control as the print path drives it: the core keeps the
// text, its one copy, with the rules (wrapping, line and byte bounds, each
// line's origin) in a CDisplayModel and tells the view what changed; the
// view reads the lines from there by number, and keeps only what it makes
// of them (converted, laid out) for the lines that did not change.
class IDisplayView {
public:
    virtual ~IDisplayView() = default;
    // Text went on at the end, from `from` (where the text ended, on the
    // line that was last); show the end. That line may have grown and
    // taken another origin; the lines after it are new.
    virtual void Appended(const CDisplayModel& display, DisplayPlace from) = 0;
    // Lines left the top (the line bound, or the older half of the text);
    // the others keep their numbers. With `firstCut` the line now first
    // lost its start as well.
    virtual void TopRemoved(const CDisplayModel& display, bool firstCut) = 0;
    // A new text: its lines have numbers never used before.
    virtual void Replaced(const CDisplayModel& display) = 0;
};

// The input line's history list below its edit field. The typed text is
// the window's, which hands it to CChatApp::Send.
class IInputLine {
public:
    virtual ~IInputLine() = default;
    // The history list, newest first.
    virtual void SetHistory(const std::vector<std::string>& entries) = 0;
};

// The window is the roster's watcher (IRosterWatcher): its member list
// follows each change of the roster as one edit of one row.
class IMainWindow : public IRosterWatcher {
public:
    ~IMainWindow() override = default;

    // The caption of the window.
    virtual void SetTitle(const std::string& title) = 0;

    // The core's part of the command states changed: the window recomputes
    // greyed, checked and pressed states with ComputeCommandStates.
    virtual void ShowCommandStates(const CoreCommandState& state) = 0;

    // Window state.
    virtual bool IsMinimized() const = 0;
    virtual bool IsVisible() const = 0;
    virtual void ShowNormal() = 0;
    virtual void ShowMinimized() = 0;
    // Takes the window off the screen and the task bar; only the tray icon
    // leads back (CResidence minimizes instead where there is no tray).
    virtual void Hide() = 0;
    // Shows the window normally (a minimized, hidden or maximized one at
    // its normal size) and puts it in front of the other windows. For the
    // user it takes the keyboard focus; for a message it leaves the focus
    // where it is and asks for attention instead (the urgency hint, which
    // the task bar shows).
    virtual void Restore(RestoreCause cause) = 0;
    // Whether the window has the keyboard focus of the desktop.
    virtual bool IsActive() const = 0;
    // The restored (normal) placement, also while minimized, maximized or
    // hidden.
    virtual WindowRect RestoredRect() const = 0;
    virtual bool ToolBarShown() const = 0;

    virtual ITray& Tray() = 0;

    // A warning box owned by the main window; returns at once.
    virtual void ShowNotice(const std::string& text, const std::string& caption) = 0;
    // A question owned by the main window; returns at once, and `answered`
    // runs with the user's choice later (never if the window goes first).
    virtual void Ask(const std::string& text, const std::string& caption, BoxIcon icon,
                     BoxButtons buttons, std::function<void(BoxResult)> answered) = 0;

    // The own room changed: rebuild the member list from the application's
    // roster (members of the own room). Only the user's own actions call it;
    // datagrams reach the list through the roster's changes.
    virtual void RefreshMemberList() = 0;

    // The settings sheet was confirmed: the layout follows inputPlace and
    // memberList (with the see-through shape and the tray tip), the display
    // its font (when one is stored) and its colours.
    virtual void FollowSettings() = 0;

    virtual IDisplayView& Display() = 0;
    virtual IInputLine& Input() = 0;

    // Close the help window if one is open, and end the main loop.
    virtual void CloseHelp() = 0;
    virtual void Quit() = 0;
};
