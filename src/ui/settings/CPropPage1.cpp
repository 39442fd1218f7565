/*
 * Moves the general settings between m_values and the controls with one explicit call per field.
 * On first showing, EnsureShown calls LoadControls and then OnInitDialog, which sets the enabling;
 * later clicks on two of the boxes take all fields and renew it.
 */
#include "resources/SettingsTemplates.h"
#include "ui/settings/PropPages.h"

#include <QCheckBox>

using namespace page_ids;

CPropPage1::CPropPage1(CChatApp& app)
    : CPropPage(app, SettingsPage::General, settings_templates::kGeneralPage) {
    // Enabling follows the members, so a click first takes (and checks)
    // every field; a failed check leaves the enabling as it was.
    connect(Control<QCheckBox>(kGeneralRestore), &QCheckBox::clicked, this, [this] {
        if (TakeControls())
            Enable({kGeneralNoTrayRestore}, m_values.FUKUGEN != 0);
    });
    connect(Control<QCheckBox>(kGeneralUseNickname), &QCheckBox::clicked, this, [this] {
        if (TakeControls())
            Enable({kGeneralNickname}, m_values.NAMEFLAG != 0);
    });
}

// Sets contents only, not enabling. A field added here needs its counterpart in TakeControls, or
// its edits are lost.
void CPropPage1::LoadControls() {
    LoadNumber(kGeneralHistory, m_values.RIREKINUM);
    // The 15 bytes limit typing here and are checked again in TakeControls; keep the two equal.
    LoadText(kGeneralNickname, m_values.NAMESTR, 15);
    LoadCheck(kGeneralInputMethod, m_values.FEPFLAG);
    LoadCheck(kGeneralRestore, m_values.FUKUGEN);
    LoadCheck(kGeneralUseNickname, m_values.NAMEFLAG);
    LoadCheck(kGeneralSavePlacement, m_values.WINSAVE);
    LoadCheck(kGeneralNoTrayRestore, m_values.EXFUKUGEN);
    LoadCheck(kGeneralTimeStamp, m_values.TIMEVIEW);
    LoadCheck(kGeneralConfirmExit, m_values.ENDCONFIRM);
}

bool CPropPage1::TakeControls() {
    // The fields that can fail come first, and the first failure ends the exchange. A history of 5
    // is below 10, so the nickname is not looked at and no flag is taken. With 50 and a nickname
    // that fails, the 50 is already stored while the flags stay as they were.
    if (!TakeNumber(kGeneralHistory, 10, 100, m_values.RIREKINUM) ||
        !TakeText(kGeneralNickname, 15, m_values.NAMESTR))
        return false;
    m_values.FEPFLAG = TakeCheck(kGeneralInputMethod);
    m_values.FUKUGEN = TakeCheck(kGeneralRestore);
    m_values.NAMEFLAG = TakeCheck(kGeneralUseNickname);
    m_values.WINSAVE = TakeCheck(kGeneralSavePlacement);
    m_values.EXFUKUGEN = TakeCheck(kGeneralNoTrayRestore);
    m_values.TIMEVIEW = TakeCheck(kGeneralTimeStamp);
    m_values.ENDCONFIRM = TakeCheck(kGeneralConfirmExit);
    return true;
}

void CPropPage1::OnInitDialog() {
    Enable({kGeneralNoTrayRestore}, m_values.FUKUGEN != 0);
    Enable({kGeneralNickname}, m_values.NAMEFLAG != 0);
}
