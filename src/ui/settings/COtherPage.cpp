/*
 * Binds the log, reply, notice and Enter key settings to their controls through a table handed to
 * the base class. The log's name field and browse button follow the log check box, and browsing
 * puts the chosen path into the name field.
 */
#include "resources/SettingsTemplates.h"
#include "ui/platform/QtText.h"
#include "ui/settings/Pages.h"

#include <QCheckBox>
#include <QPushButton>

using namespace page_ids;

namespace {

using S = CSettings;

// In the order the fields are checked.
std::span<const Binding> Bindings() {
    static const Binding rows[] = {
        {kOtherLog, &S::keepLog, Bind::Check},
        {kOtherLogName, &S::logPath, Bind::Text},
        {kOtherReply, &S::awayMessage, Bind::Text},
        {kOtherNoNotices, &S::hideSystemLines, Bind::Check},
        {kOtherEnterMode, &S::enterSends, Bind::Radio},
    };
    return rows;
}

} // namespace

COtherPage::COtherPage(CChatApp& app)
    : CSettingsPage(app, SettingsPage::Other, settings_templates::kOtherPage, Bindings()) {
    connect(Control<QCheckBox>(kOtherLog), &QCheckBox::clicked, this, [this] {
        // Taking the controls brings the clicked state into m_values.keepLog, which the enabling
        // then reads.
        if (TakeControls())
            Enable({kOtherLogName, kOtherBrowse}, m_values.keepLog != OnOff::Off);
    });
    connect(Control<QPushButton>(kOtherBrowse), &QPushButton::clicked, this, [this] { Browse(); });
}

// Only ever switches off: it relies on both controls being enabled beforehand when the log is on.
void COtherPage::LoadOwnControls() {
    if (m_values.keepLog == OnOff::Off)
        Enable({kOtherLogName, kOtherBrowse}, false);
}

void COtherPage::Browse() {
    // The answer is ignored, so a failed check does not keep the file dialog from opening.
    TakeControls();
    // The same proposed name every time, whatever the current log is.
    ShowChosenPath(kOtherLogName, ChooseSettingsFile(this, true, QStringLiteral("log"),
                                                     {Tr("ﾛｸﾞﾌｧｲﾙ (*.log)"), Tr("ﾃｷｽﾄﾌｧｲﾙ (*.txt)"),
                                                      Tr("全てのﾌｧｲﾙ (*)")},
                                                     QStringLiteral("Velto.log")));
}
