/*
 * Exchanges the log, reply, notice and Enter key settings with their controls, and lets the user
 * browse for the log file. Browsing first takes the fields, then stores the chosen path and
 * reloads all controls from m_values. The file dialog itself is a free function that takes its
 * owner, filters and proposed name from the caller.
 */
#include "resources/SettingsTemplates.h"
#include "ui/platform/QtText.h"
#include "ui/settings/PropPages.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>

using namespace page_ids;

CPropPage3::CPropPage3(CChatApp& app)
    : CPropPage(app, SettingsPage::Other, settings_templates::kOtherPage) {
    connect(Control<QCheckBox>(kOtherLog), &QCheckBox::clicked, this, [this] {
        if (TakeControls())
            Enable({kOtherLogName, kOtherBrowse}, m_values.LOGFLAG != 0);
    });
    connect(Control<QPushButton>(kOtherBrowse), &QPushButton::clicked, this, [this] { Browse(); });
}

void CPropPage3::LoadControls() {
    LoadCheck(kOtherLog, m_values.LOGFLAG);
    // These byte limits, 250 and 128, appear again in TakeControls and have to match.
    LoadText(kOtherLogName, m_values.LOGNAME, 250);
    LoadText(kOtherReply, m_values.RESMESSAGE, 128);
    LoadCheck(kOtherNoNotices, m_values.NOSYSTEMMES);
    LoadRadio(kOtherEnterMode, m_values.NOENTER);
}

bool CPropPage3::TakeControls() {
    // Taken before the texts, so the log flag is updated even when a text then fails; the two
    // members after the texts keep their old values in that case.
    m_values.LOGFLAG = TakeCheck(kOtherLog);
    if (!TakeText(kOtherLogName, 250, m_values.LOGNAME) ||
        !TakeText(kOtherReply, 128, m_values.RESMESSAGE))
        return false;
    m_values.NOSYSTEMMES = TakeCheck(kOtherNoNotices);
    m_values.NOENTER = TakeRadio(kOtherEnterMode);
    return true;
}

void CPropPage3::OnInitDialog() {
    if (m_values.LOGFLAG == 0)
        Enable({kOtherLogName, kOtherBrowse}, false);
}

void CPropPage3::Browse() {
    // LoadControls below rewrites every field from the members, so edits not taken here would be
    // lost when a path is chosen.
    TakeControls();
    // The same proposed name every time, whatever the current log is.
    const QString path =
        ChooseSettingsFile(this, true, QStringLiteral("log"),
                           {Tr("ﾛｸﾞﾌｧｲﾙ (*.log)"), Tr("ﾃｷｽﾄﾌｧｲﾙ (*.txt)"), Tr("全てのﾌｧｲﾙ (*)")},
                           QStringLiteral("Velto.log"));
    // An empty path means the dialog was cancelled; the fields stay as they are.
    if (path.isEmpty())
        return;
    // Gives no value when the path holds a character cp932 lacks, so the member is set only to a
    // name that converts exactly.
    if (const std::optional<std::string> exact = FromQtExact(path)) {
        m_values.LOGNAME = *exact;
        LoadControls();
    } else {
        // Shown as chosen; leaving the page says which character cannot be kept.
        Control<QLineEdit>(kOtherLogName)->setText(path);
    }
}

// Runs a modal file dialog and returns the chosen path, or an empty string if it was cancelled or
// nothing was selected. For appending, the file need not exist yet; otherwise only an existing one
// can be chosen.
QString ChooseSettingsFile(QWidget* owner, bool forAppending, const QString& suffix,
                           const QStringList& filters, const QString& proposedName) {
    QFileDialog dialog(owner);
    dialog.setAcceptMode(forAppending ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(forAppending ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    // The question whether to replace an existing file would be untrue.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, forAppending);
    dialog.setNameFilters(filters);
    // Added to a name typed without an extension: with the suffix log, "chat" becomes "chat.log".
    dialog.setDefaultSuffix(suffix);
    if (!proposedName.isEmpty())
        dialog.selectFile(proposedName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().first();
}
