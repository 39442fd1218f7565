/*
 * Moves text between the display model and files on disk. Save and Open get their path from
 * ChooseFile, where an empty path ends the command before anything is touched; LoadDropped is
 * handed its path and skips the dialog. Both loading ways read through ReadTextForDisplay with the
 * model's capacity as the limit, and change the display only when a text came back.
 */
#include "ui/mainwindow/CDisplayFiles.h"

#include "core/ChatApp.h"
#include "core/TextFileLoad.h"
#include "core/window/WindowText.h"
#include "ui/mainwindow/WindowModal.h"
#include "ui/platform/QtText.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>

namespace {

QStringList FileFilters() {
    return {Tr("ﾃｷｽﾄﾌｧｲﾙ (*.txt)"), Tr("全てのﾌｧｲﾙ (*)")};
}

// The path of the chosen file, or empty after Cancel.
QString ChooseFile(QWidget* owner, QFileDialog::AcceptMode mode) {
    QFileDialog dialog(owner);
    dialog.setAcceptMode(mode);
    dialog.setFileMode(mode == QFileDialog::AcceptSave ? QFileDialog::AnyFile
                                                       : QFileDialog::ExistingFile);
    dialog.setNameFilters(FileFilters());
    // Completes a name typed without an extension: "log" comes back as "log.txt".
    dialog.setDefaultSuffix(QStringLiteral("txt"));
    if (mode == QFileDialog::AcceptSave)
        dialog.selectFile(QStringLiteral("Velto.txt"));
    // An accepted dialog with no file selected counts as Cancel, so first() below never meets an
    // empty list.
    if (ExecWindowModal(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().first();
}

} // namespace

CDisplayFiles::CDisplayFiles(CChatApp& app, QWidget& owner) : m_app(app), m_owner(owner) {}

void CDisplayFiles::Save() {
    const QString path = ChooseFile(&m_owner, QFileDialog::AcceptSave);
    if (path.isEmpty())
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QFile file(path);
    // A target that cannot be written is left alone without a word.
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        // The length is passed along with the data, so the write does not stop at a zero byte.
        const std::string saved = window::SavedFileText(m_app.Display().Text());
        file.write(saved.data(), static_cast<qint64>(saved.size()));
    }
    QApplication::restoreOverrideCursor();
}

void CDisplayFiles::Open(bool append) {
    const QString path = ChooseFile(&m_owner, QFileDialog::AcceptOpen);
    if (path.isEmpty())
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const auto text =
        ReadTextForDisplay(QFile::encodeName(path).toStdString(), CDisplayModel::kCapacity);
    if (text && append)
        m_app.Display().AppendText(*text);
    else if (text)
        m_app.Display().Replace(*text);
    // Restored before the message box opens, which would otherwise sit under the wait cursor until
    // answered. Each setOverrideCursor needs its one restore, since Qt stacks them.
    QApplication::restoreOverrideCursor();
    if (!text)
        ShowLoadFailure(&m_owner);
}

void CDisplayFiles::LoadDropped(const QString& path, QWidget* at) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // File names are the system's bytes, not cp932.
    const auto text =
        ReadTextForDisplay(QFile::encodeName(path).toStdString(), CDisplayModel::kCapacity);
    // Without a text the display keeps what it had, and the notice below is all that happens.
    if (text)
        m_app.Display().Replace(*text);
    QApplication::restoreOverrideCursor();
    if (!text)
        ShowLoadFailure(at);
}

void CDisplayFiles::ShowLoadFailure(QWidget* owner) {
    QMessageBox::warning(owner, ToQt(m_app.ProgramTitle()),
                         Tr("ファイルの読み込みに失敗しました\n"
                            "ファイルサイズが制限値を超えている可能性があります"));
}
