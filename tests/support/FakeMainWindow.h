#pragma once
// A main window that records what the core asks of it.

#include "CommandPrinting.h"
#include "core/DisplayModel.h"
#include "core/MainWindow.h"
#include "core/MemberList.h"
#include "wire/Address.h"

#include <algorithm>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

inline std::ostream& operator<<(std::ostream& out, RestoreCause cause) {
    return out << (cause == RestoreCause::User ? "by the user" : "by a message");
}

// Records what the display was told, and keeps each line as a view keeps
// what it makes of one: read from the display once, and again only when
// told that it changed. StaleLine() finds a kept line the display no longer
// holds as kept: a change the view was not told of.
class CFakeDisplayView : public IDisplayView {
public:
    struct Kept {
        std::string bytes;
        LineOrigin origin = LineOrigin::Text;
        bool operator==(const Kept&) const = default;
    };
    struct Removal {
        std::int64_t first = 0; // the number of the first line after it
        bool firstCut = false;
    };

    void Appended(const CDisplayModel& display, DisplayPlace from) override {
        appended.emplace_back(display.TextFrom(from));
        appendedOrigins.push_back(display.Origin(Index(display, from.line)));
        kept.erase(kept.lower_bound(from.line), kept.end());
        Keep(display);
    }
    void TopRemoved(const CDisplayModel& display, bool firstCut) override {
        removals.push_back({display.FirstNumber(), firstCut});
        if (firstCut)
            kept.erase(display.FirstNumber());
        Keep(display);
    }
    void Replaced(const CDisplayModel& display) override {
        replaced.push_back(display.Text());
        kept.clear();
        Keep(display);
    }

    // The number of a kept line that is not the display's line of that
    // number, if there is one.
    std::optional<std::int64_t> StaleLine(const CDisplayModel& display) const {
        for (const auto& [number, line] : kept) {
            if (number < display.FirstNumber() ||
                number >= display.FirstNumber() + static_cast<std::int64_t>(display.LineCount()))
                continue; // left the display: never shown again
            if (line != Read(display, Index(display, number)))
                return number;
        }
        return std::nullopt;
    }

    std::vector<std::string> appended;
    std::vector<LineOrigin> appendedOrigins; // of the line each append continued
    std::vector<std::string> replaced;
    std::vector<Removal> removals;
    std::map<std::int64_t, Kept> kept; // by number

private:
    static std::size_t Index(const CDisplayModel& display, std::int64_t number) {
        return static_cast<std::size_t>(number - display.FirstNumber());
    }
    static Kept Read(const CDisplayModel& display, std::size_t index) {
        return {std::string(display.Line(index)), display.Origin(index)};
    }
    // Reads the lines not kept yet, as a view reads a line it shows, and
    // forgets those that left. The kept lines are one run of numbers.
    void Keep(const CDisplayModel& display) {
        const std::int64_t first = display.FirstNumber();
        const std::int64_t end = first + static_cast<std::int64_t>(display.LineCount());
        kept.erase(kept.begin(), kept.lower_bound(first));
        const std::int64_t runStart = kept.empty() ? end : std::min(kept.begin()->first, end);
        for (std::int64_t n = first; n < runStart; ++n)
            kept.emplace(n, Read(display, Index(display, n)));
        for (std::int64_t n = kept.rbegin()->first + 1; n < end; ++n)
            kept.emplace_hint(kept.end(), n, Read(display, Index(display, n)));
    }
};

// The edit field's text is the test's, as it is the real window's.
class CFakeInputLine : public IInputLine {
public:
    void SetHistory(const std::vector<std::string>& entries) override { history = entries; }
    std::string text;
    std::vector<std::string> history;
};

// A notification area that may be there or not, recording every call.
class CFakeTray : public ITray {
public:
    struct Call {
        TrayOp op;
        TrayPicture picture;
        std::string tip;
    };
    bool Available() const override { return available; }
    void SetIcon(TrayOp op, TrayPicture picture, const std::string& tip) override {
        calls.push_back({op, picture, tip});
    }
    bool available = true;
    std::vector<Call> calls;
};

class CFakeMainWindow : public IMainWindow {
public:
    void SetTitle(const std::string& t) override {
        title = t;
        if (onTitle)
            onTitle();
    }
    std::function<void()> onTitle; // for order checks
    // The states as the real window would show them, with the window's own
    // part at its start-up values.
    void ShowCommandStates(const CoreCommandState& state) override {
        ++stateUpdates;
        for (const CommandState& s : ComputeCommandStates(state, WindowCommandState{})) {
            enabled[s.command] = s.enabled;
            checked[s.command] = s.checked;
            pressed[s.command] = s.pressed;
        }
    }
    bool IsMinimized() const override { return minimized; }
    bool IsVisible() const override { return visible; }
    bool IsActive() const override { return active && visible && !minimized; }
    void ShowNormal() override {
        ++shownNormal;
        minimized = false;
        visible = true;
    }
    void ShowMinimized() override {
        minimized = true;
        visible = true;
    }
    void Hide() override { visible = false; }
    void Restore(RestoreCause cause) override {
        restores.push_back(cause);
        minimized = false;
        visible = true;
    }
    WindowRect RestoredRect() const override { return rect; }
    bool ToolBarShown() const override { return toolBar; }
    ITray& Tray() override { return tray; }
    void ShowNotice(const std::string& text, const std::string& caption) override {
        boxes.push_back(text);
        boxCaptions.push_back(caption);
    }
    void Ask(const std::string& text, const std::string& caption, BoxIcon, BoxButtons,
             std::function<void(BoxResult)> answered) override {
        boxes.push_back(text);
        boxCaptions.push_back(caption);
        questions.push_back(std::move(answered));
    }
    // Answers the oldest open question; false if none is open.
    bool Answer(BoxResult result) {
        if (questions.empty())
            return false;
        auto answered = std::move(questions.front());
        questions.pop_front();
        answered(result);
        return true;
    }
    void RefreshMemberList() override { ++refreshes; }
    // The roster's changes, as "added 192.168.1.30:29969", "changed ...",
    // "removed ..." and "cleared".
    void MemberAdded(const MemberRecord& member) override { Note("added", member.Key()); }
    void MemberChanged(const MemberRecord& member) override { Note("changed", member.Key()); }
    void MemberRemoved(const MemberKey& key) override { Note("removed", key); }
    void RosterCleared() override { memberEvents.emplace_back("cleared"); }
    void FollowSettings() override {
        ++settingsFollowed;
        if (onFollowSettings)
            onFollowSettings();
    }
    std::function<void()> onFollowSettings; // for order checks
    // The selection as the member list gives it: in list order, at most
    // `limit`.
    std::vector<MemberKey> SelectedMembers(std::size_t limit) const {
        std::vector<MemberKey> out(selected.begin(), selected.end());
        if (out.size() > limit)
            out.resize(limit);
        return out;
    }
    IDisplayView& Display() override { return display; }
    IInputLine& Input() override { return input; }
    void CloseHelp() override { ++helpClosed; }
    void Quit() override { ++quit; }

    std::string title;
    std::map<Command, bool> enabled, checked, pressed;
    int stateUpdates = 0;
    bool minimized = false;
    bool visible = true;
    bool active = true;
    int shownNormal = 0;
    std::vector<RestoreCause> restores;
    WindowRect rect{10, 20, 330, 250};
    bool toolBar = true;
    CFakeTray tray;
    std::vector<std::string> boxes, boxCaptions;
    std::deque<std::function<void(BoxResult)>> questions;
    int refreshes = 0;
    std::vector<std::string> memberEvents;
    int settingsFollowed = 0;
    std::vector<MemberKey> selected;
    CFakeDisplayView display;
    CFakeInputLine input;
    int helpClosed = 0;
    int quit = 0;

private:
    void Note(const char* what, const MemberKey& key) {
        memberEvents.push_back(std::string(what) + " " + DottedAddress(key.address) + ":" +
                               std::to_string(key.port));
    }
};

class CFakeSound : public ISound {
public:
    void Stop() override { ++stops; }
    void Beep() override { ++beeps; }
    void PlayWave(const std::string& path) override { waves.push_back(path); }
    int Plays() const { return beeps + static_cast<int>(waves.size()); }
    int stops = 0;
    int beeps = 0;
    std::vector<std::string> waves;
};
