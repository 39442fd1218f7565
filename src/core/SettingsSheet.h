#pragma once
// The settings sheet between its runs: whether one is open (a second
// request while it is, from the tray menu for instance, does nothing) and
// the page it was left on, where the next one opens. Kept for the run only.

#include "core/SettingsPages.h"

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
