#pragma once
// What the core asks of the main window. The Qt window implements it; tests
// pass a fake that records the calls. Texts are cp932.

#include "core/Commands.h"

#include <cstddef>
#include <string>
#include <vector>

enum class TrayOp { Add, Modify, Delete };
enum class TrayPicture { Normal, Unread };
enum class BoxIcon { Warning, Information };
enum class BoxButtons { Ok, YesNo, OkCancel };
enum class BoxResult { Ok, Cancel, Yes, No };

struct WindowRect {
    int x = 0, y = 0, width = 0, height = 0;
};

// The display control as the print path drives it: the core keeps the
// rules (wrapping, line and byte bounds) and tells the view what changed.
class IDisplayView {
public:
    virtual ~IDisplayView() = default;
    // Append at the end (text may hold CR LF) and scroll to it.
    virtual void AppendText(const std::string& text) = 0;
    // Remove the first line and its line break.
    virtual void RemoveFirstLine() = 0;
    // Replace the whole text.
    virtual void ReplaceText(const std::string& text) = 0;
};

// The input line: the edit field and the history list below it.
class IInputLine {
public:
    virtual ~IInputLine() = default;
    virtual std::string EditText() const = 0;
    virtual void ClearEdit() = 0;
    // The history list, newest first.
    virtual void SetHistory(const std::vector<std::string>& entries) = 0;
};

struct MemberRecord;

class IMainWindow {
public:
    virtual ~IMainWindow() = default;

    // The caption of the window.
    virtual void SetTitle(const std::string& title) = 0;

    // Command states of the main menu and the tool bar: greyed, check mark,
    // and the pressed look of a tool bar button.
    virtual void EnableCommand(Command command, bool enabled) = 0;
    virtual void CheckCommand(Command command, bool checked) = 0;
    virtual void PressButton(Command command, bool pressed) = 0;

    // Window timers by number; a running timer is restarted.
    virtual void StartTimer(int id, int milliseconds) = 0;
    virtual void StopTimer(int id) = 0;

    // Window state.
    virtual bool IsMinimized() const = 0;
    virtual bool IsVisible() const = 0;
    virtual void ShowNormal() = 0;
    virtual void ShowMinimized() = 0;
    virtual void Hide() = 0;
    virtual void BringToForeground() = 0;
    // The restored (normal) rectangle, also while minimized or maximized.
    virtual WindowRect RestoredRect() const = 0;
    virtual bool ToolBarShown() const = 0;

    virtual void SetTrayIcon(TrayOp op, TrayPicture picture, const std::string& tip) = 0;

    // A modal box owned by the main window; datagrams keep being handled
    // while it is open.
    virtual BoxResult MessageBox(const std::string& text, const std::string& caption, BoxIcon icon,
                                 BoxButtons buttons) = 0;

    // Rebuild the member list from the roster (members of the own room).
    virtual void RefreshMemberList() = 0;

    // The records attached to the selected member entries, in list order,
    // at most `limit`; a record may have left the roster since.
    virtual std::vector<const MemberRecord*> SelectedMembers(std::size_t limit) const = 0;
    virtual std::size_t SelectedCount() const = 0;

    virtual IDisplayView& Display() = 0;
    virtual IInputLine& Input() = 0;

    // Close the help window if one is open, and end the main loop.
    virtual void CloseHelp() = 0;
    virtual void Quit() = 0;
};

// Sound for incoming messages.
class ISound {
public:
    virtual ~ISound() = default;
    virtual void Stop() = 0;
    virtual void Beep() = 0;
    // Plays asynchronously; a file that cannot be played gives the beep.
    virtual void PlayWave(const std::string& path) = 0;
};
