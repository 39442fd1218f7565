#pragma once
// The core's events as the main window receives them: the title composed
// anew, the command states shown when they changed, the member list
// rebuilt, a notice under the program's title. Beside the window a
// listener (the session bus's service) hears the shown lines and, through
// the roster's watcher here, every change of the roster.

#include "core/CommandStates.h"
#include "core/CoreEvents.h"
#include "core/MainWindow.h"
#include "core/Settings.h"

#include <functional>
#include <optional>
#include <string>

class CWindowFeed final : public ICoreEvents {
public:
    // `state` and `title` read what the window shows from the features.
    CWindowFeed(const CSettings& settings, std::function<CoreCommandState()> state,
                std::function<std::string()> title)
        : m_settings(settings), m_state(std::move(state)), m_title(std::move(title)) {}

    // The window to feed, or none; a new one is shown the states afresh.
    void Attach(IMainWindow* window) {
        m_window = window;
        m_roster.SetWindow(window);
        m_shown.reset();
    }
    // The listener beside the window from now on, or none.
    void Observe(IChatObserver* observer) {
        m_observer = observer;
        m_roster.SetObserver(observer);
    }

    IMainWindow* Window() const { return m_window; }
    // The roster's one watcher: it tells the window and the listener.
    IRosterWatcher& RosterWatcher() { return m_roster; }

    void StateChanged() override;
    void MembersChanged() override;
    void Notice(const std::string& text) override;
    void LineShown(const ShownLine& line) override {
        if (m_observer)
            m_observer->LineShown(line);
    }

private:
    void ShowCommandStates();

    const CSettings& m_settings;
    std::function<CoreCommandState()> m_state;
    std::function<std::string()> m_title;
    IMainWindow* m_window = nullptr;
    IChatObserver* m_observer = nullptr;
    CRosterTee m_roster;
    std::optional<CoreCommandState> m_shown;
};
