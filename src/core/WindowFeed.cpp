/*
 * Passes the core's events to the attached window and drops them while there is none.
 */
#include "core/WindowFeed.h"

#include "core/Title.h"

void CWindowFeed::StateChanged() {
    if (!m_window)
        return;
    ShowCommandStates();
    m_window->SetTitle(m_title());
}

void CWindowFeed::ShowCommandStates() {
    if (!m_window)
        return;
    const CoreCommandState state = m_state();
    // m_shown holds the states last sent; Attach empties it, so a new window gets them even if
    // unchanged.
    if (m_shown == state)
        return;
    m_shown = state;
    m_window->ShowCommandStates(state);
}

void CWindowFeed::MembersChanged() {
    if (m_window)
        m_window->RefreshMemberList();
}

void CWindowFeed::Notice(const std::string& text) {
    if (m_window)
        m_window->ShowNotice(text, ProgramTitle(m_settings.titleLanguage));
}
