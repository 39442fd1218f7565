/*
 * Binds the general settings to their controls through a table handed to the base class, and adds
 * two enabling rules of its own. Each rule ties one control to a check box, and is applied both on
 * loading and after a click whose values passed the checks.
 */
#include "resources/SettingsTemplates.h"
#include "ui/settings/Pages.h"

#include <QCheckBox>

using namespace page_ids;

namespace {

using S = CSettings;

// In the order the fields are checked.
std::span<const Binding> Bindings() {
    // Must outlive the call, as the span refers to it. The history length comes first, so it is
    // checked ahead of the nickname.
    static const Binding rows[] = {
        {kGeneralHistory, &S::historyLength, Bind::Number},
        {kGeneralNickname, &S::nickname, Bind::Text},
        {kGeneralInputMethod, &S::inputMethodOnFocus, Bind::Check},
        {kGeneralRestore, &S::restoreOnMessage, Bind::Check},
        {kGeneralUseNickname, &S::ownNickname, Bind::Check},
        {kGeneralSavePlacement, &S::savePlacement, Bind::Check},
        {kGeneralNoTrayRestore, &S::stayInTray, Bind::Check},
        {kGeneralTimeStamp, &S::timeStamps, Bind::Check},
        {kGeneralConfirmExit, &S::confirmExit, Bind::Check},
    };
    return rows;
}

} // namespace

CGeneralPage::CGeneralPage(CChatApp& app)
    : CSettingsPage(app, SettingsPage::General, settings_templates::kGeneralPage, Bindings()) {
    // Enabling follows the members, so a click first takes (and checks)
    // every field; a failed check leaves the enabling as it was.
    connect(Control<QCheckBox>(kGeneralRestore), &QCheckBox::clicked, this, [this] {
        // The click has changed only the box; m_values holds the former state until the controls
        // are taken.
        if (TakeControls())
            Enable({kGeneralNoTrayRestore}, m_values.restoreOnMessage != OnOff::Off);
    });
    connect(Control<QCheckBox>(kGeneralUseNickname), &QCheckBox::clicked, this, [this] {
        if (TakeControls())
            Enable({kGeneralNickname}, m_values.ownNickname != OnOff::Off);
    });
}

// The same two conditions stand in the click handlers, so a change to one has to be made in both
// places.
void CGeneralPage::LoadOwnControls() {
    Enable({kGeneralNoTrayRestore}, m_values.restoreOnMessage != OnOff::Off);
    Enable({kGeneralNickname}, m_values.ownNickname != OnOff::Off);
}
