#include "core/SettingsSheet.h"

#include "core/Session.h"
#include "core/SettingsPages.h"
#include "wire/Cp932.h"

void CSettingsSheet::Confirm(SettingsPage page, const CSettings& values) {
    if (page == SettingsPage::Communication) {
        ConfirmCommunication(values);
        return;
    }
    if (page == SettingsPage::Sound)
        m.residence.StopSound();
    StoreSettings(m.store, m.settings, TakeSettingsPage(page, values, m.settings));
    if (page != SettingsPage::General)
        return;
    m.session.TakeNickname();
}

void CSettingsSheet::Apply(const CSettings& settings) {
    m.settings = settings;
    m.session.TakeNickname();
    m.history.Trim(m.settings.historyLength);
    m.events.StateChanged();
}

void CSettingsSheet::ConfirmCommunication(const CSettings& values) {
    // Against the values in effect until now.
    const SyncChange change = DecideSyncChange(m.settings, values);
    if (change.narrowed) {
        m.events.Notice(text::Sjis("通信環境の設定変更により、これよりセグメント内"
                                   "での通信のみ可能となります"));
        m.sync.Stop();
    }
    if (change.restart)
        m.sync.Restart();
    const bool interfaceChanged = values.interfaceChoice != m.settings.interfaceChoice;
    const std::vector<const SettingKey*> keys =
        TakeSettingsPage(SettingsPage::Communication, values, m.settings);
    if (interfaceChanged) {
        m.link.ChooseInterface(m.settings.interfaceChoice);
        m.session.InterfaceChosen();
    }
    StoreSettings(m.store, m.settings, keys);
}

void CSettingsSheet::Close(const SettingsSheetOutcome& outcome) {
    if (outcome.confirmed) {
        for (int i = 0; i < kSettingsPageCount; ++i)
            if (const std::optional<CSettings>& values = outcome.shown[static_cast<std::size_t>(i)])
                Confirm(static_cast<SettingsPage>(i), *values);
    } else if (outcome.shown[static_cast<std::size_t>(SettingsPage::Sound)]) {
        // The sound test stops with the sheet, as it does on OK.
        m.residence.StopSound();
    }
    m_state.Close(outcome.activePage);
    if (outcome.confirmed) {
        // What the pages changed takes effect at once: the title, the
        // layout with the see-through shape and the tray tip, the font and
        // colours; and the others learn the nickname.
        m.events.StateChanged();
        if (m_window)
            m_window->FollowSettings();
        m.session.AnnounceProfile();
    }
    m.history.Trim(m.settings.historyLength);
    if (m_window)
        m_window->Input().SetHistory(m.history.Entries());
}
