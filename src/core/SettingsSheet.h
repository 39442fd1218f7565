#pragma once
// The settings sheet on the core's side: whether one is open, the page it
// was left on, and what happens when it ends. After OK every page that was
// shown is confirmed in tab order (its rules, its keys written in its
// order, what it sets going), then the title, the window's layout, font and
// colours follow, and the others learn the nickname; whatever way it ended,
// the history is trimmed to historyLength.

#include "core/CoreEvents.h"
#include "core/InputHistory.h"
#include "core/Link.h"
#include "core/MainWindow.h"
#include "core/ProfileStore.h"
#include "core/Residence.h"
#include "core/Settings.h"
#include "core/SettingsTable.h"
#include "core/Sync.h"

#include <array>
#include <optional>
#include <string>

// Between the sheet's runs: whether one is open (a second request while it
// is, from the tray menu for instance, does nothing) and the page it was
// left on, where the next one opens. Kept for the run only.
class CSettingsSheetState {
public:
    // False when a sheet is open already.
    bool Open() {
        if (m_open)
            return false;
        m_open = true;
        return true;
    }
    // The sheet closed on `activePage` (OK or Cancel alike).
    void Close(int activePage) {
        m_open = false;
        if (activePage >= 0 && activePage < kSettingsPageCount)
            m_lastPage = activePage;
    }
    bool IsOpen() const { return m_open; }
    int LastPage() const { return m_lastPage; }

private:
    bool m_open = false;
    int m_lastPage = 0;
};

// How a sheet ended.
struct SettingsSheetOutcome {
    bool confirmed = false; // OK; else Cancel, Esc or the close box
    int activePage = -1;    // tab order; -1 when no page was shown
    // By tab index, the values the controls of each page that was shown
    // hold; a page never shown has none and writes nothing.
    std::array<std::optional<CSettings>, kSettingsPageCount> shown;
};

class CSession;

struct SettingsSheetParts {
    CSettings& settings;
    IProfileStore& store;
    CLink& link;
    CSync& sync;
    CResidence& residence;
    CInputHistory& history;
    CSession& session;
    ICoreEvents& events;
};

class CSettingsSheet {
public:
    explicit CSettingsSheet(const SettingsSheetParts& parts) : m(parts) {}
    void Attach(IMainWindow* window) { m_window = window; }

    CSettingsSheetState& State() { return m_state; }
    // New values take effect at once, without the sheet: the nickname, the
    // title and room names, the history's length.
    void Apply(const CSettings& settings);
    // One page that was shown is confirmed with the values its controls
    // hold: its rules decide what is taken, its keys are written in its
    // order, and what the page itself sets going takes effect (the
    // nickname, the sync search, the interface, the silence of the sound
    // test).
    void Confirm(SettingsPage page, const CSettings& values);
    // The sheet ended.
    void Close(const SettingsSheetOutcome& outcome);

private:
    void ConfirmCommunication(const CSettings& values);

    SettingsSheetParts m;
    CSettingsSheetState m_state;
    IMainWindow* m_window = nullptr;
};
