#include "resources/SettingsTemplates.h"
#include "ui/settings/Pages.h"

#include <QCheckBox>

using namespace page_ids;

namespace {

using S = CSettings;

// In the order the fields are checked.
std::span<const Binding> Bindings() {
    static const Binding rows[] = {
        {kGeneralHistory, &S::RIREKINUM, Bind::Number},
        {kGeneralNickname, &S::NAMESTR, Bind::Text},
        {kGeneralInputMethod, &S::FEPFLAG, Bind::Check},
        {kGeneralRestore, &S::FUKUGEN, Bind::Check},
        {kGeneralUseNickname, &S::NAMEFLAG, Bind::Check},
        {kGeneralSavePlacement, &S::WINSAVE, Bind::Check},
        {kGeneralNoTrayRestore, &S::EXFUKUGEN, Bind::Check},
        {kGeneralTimeStamp, &S::TIMEVIEW, Bind::Check},
        {kGeneralConfirmExit, &S::ENDCONFIRM, Bind::Check},
    };
    return rows;
}

} // namespace

CGeneralPage::CGeneralPage(CChatApp& app)
    : CSettingsPage(app, SettingsPage::General, settings_templates::kGeneralPage, Bindings()) {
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

void CGeneralPage::LoadOwnControls() {
    Enable({kGeneralNoTrayRestore}, m_values.FUKUGEN != 0);
    Enable({kGeneralNickname}, m_values.NAMEFLAG != 0);
}
