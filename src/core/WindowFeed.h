#pragma once
// The core's events as the main window receives them: the title composed
// anew, the command states shown when they changed, the member list
// rebuilt, a notice under the program's title.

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
        m_shown.reset();
    }

    IMainWindow* Window() const { return m_window; }

    void StateChanged() override;
    void MembersChanged() override;
    void Notice(const std::string& text) override;

private:
    void ShowCommandStates();

    const CSettings& m_settings;
    std::function<CoreCommandState()> m_state;
    std::function<std::string()> m_title;
    IMainWindow* m_window = nullptr;
    std::optional<CoreCommandState> m_shown;
};
