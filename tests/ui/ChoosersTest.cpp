// Qt's own choosers as the program opens them: in Japanese like the rest of
// the program, the log taken without the question for a file that would be
// replaced, and the font chooser at the Japanese script.
#include "WindowFixture.h"
#include "resources/SettingsTemplates.h"
#include "ui/mainwindow/CMessagePane.h"
#include "ui/settings/CSettingsDialog.h"
#include "ui/settings/CSettingsPage.h"

#include <QAbstractFileIconProvider>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QFontDialog>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTemporaryDir>

using namespace page_ids;

namespace {

class Choosers : public WindowFixture {
protected:
    // The paths are typed key by key: an ASCII folder, whatever the
    // application's name (the program's title, once a window is made).
    QTemporaryDir dir{QDir::tempPath() + QStringLiteral("/velto-choosers-XXXXXX")};
    std::unique_ptr<CSettingsDialog> sheet;

    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        Start();
    }
    void TearDown() override {
        sheet.reset(); // before the window that owns it
        WindowFixture::TearDown();
    }

    QString Existing(const char* name) {
        QString path = dir.filePath(QString::fromLatin1(name));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("kept\r\n");
        return path;
    }

    // The settings sheet at a page, and a click on a button of that page.
    void OpenSheet(int page) {
        sheet =
            std::make_unique<CSettingsDialog>(*app, Dlg().DisplayWidget()->font(), page, &Dlg());
        sheet->show();
        QCoreApplication::processEvents();
    }
    template <class T> T* On(int page, int id) { return sheet->Page(page)->Control<T>(id); }
    static void Click(QAbstractButton* button, QPoint at = {}) {
        QTest::mouseClick(button, Qt::LeftButton, {}, at.isNull() ? button->rect().center() : at);
        QCoreApplication::processEvents();
    }

    // The next file dialog gets the path typed into its name field and Enter,
    // once: should it stay open (a question answered No), it is cancelled.
    // Its button texts are kept in `buttons`.
    QStringList buttons;
    void TypeIntoNextFileDialog(const QString& path) {
        auto answered = std::make_shared<bool>(false);
        modals.fileAnswer = [this, path, answered](QFileDialog* dialog) {
            if (std::exchange(*answered, true)) {
                dialog->reject();
                return;
            }
            for (QAbstractButton* b : dialog->findChild<QDialogButtonBox*>()->buttons())
                buttons << b->text();
            TypeFileAndEnter(dialog, path);
        };
    }
};

// The display's choosers have Japanese buttons, and saving over an existing
// file asks first, in Japanese: that file is replaced.
TEST_F(Choosers, DisplayChoosersAreJapaneseAndSavingAsksBeforeReplacing) {
    const QString old = Existing("old.txt");
    modals.boxAnswer = QMessageBox::Yes;
    TypeIntoNextFileDialog(old);
    Run(Command::FileSave);
    Settle();
    EXPECT_EQ(buttons, QStringList({"保存(&S)", "キャンセル"}));
    ASSERT_EQ(modals.seen.size(), 2u);
    EXPECT_EQ(modals.seen[1].kind, "box");
    EXPECT_EQ(
        modals.seen[1].text,
        QCoreApplication::translate("QFileDialog", "%1 already exists.\nDo you want to replace it?")
            .arg(QStringLiteral("old.txt")));
    EXPECT_TRUE(modals.seen[1].text.contains(QString::fromUtf8("既に存在します")))
        << modals.seen[1].text.toStdString();

    for (Command command : {Command::FileOpen, Command::FileAppend}) {
        buttons.clear();
        TypeIntoNextFileDialog(old);
        Run(command);
        Settle();
        EXPECT_EQ(buttons, QStringList({"開く(&O)", "キャンセル"})) << command;
    }
}

// The file chooser's Type column names what is not a file in Japanese too,
// as Qt's own icon provider asks for it; Qt's catalogue lacks these.
TEST(FileKinds, AreJapanese) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString dangling = dir.filePath(QStringLiteral("link"));
    ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("gone")), dangling));
    const struct {
        QString path;
        const char* kind;
    } rows[] = {
        {QStringLiteral("/"), "ドライブ"},
        {dir.path(), "フォルダー"},
        {dangling, "ショートカット"},
        {dir.filePath(QStringLiteral("gone")), "不明"},
    };
    const QAbstractFileIconProvider provider;
    for (const auto& row : rows)
        EXPECT_EQ(provider.type(QFileInfo(row.path)), QString::fromUtf8(row.kind))
            << row.path.toStdString();
}

// The log is appended to: an existing file is taken as it is, with Enter,
// and no question whether to replace it.
TEST_F(Choosers, LogChooserTakesAnExistingFileWithoutAQuestion) {
    const QString log = Existing("chat.log");
    OpenSheet(4);
    Click(On<QCheckBox>(4, kOtherLog), QPoint(6, 6));
    TypeIntoNextFileDialog(log);
    Click(On<QPushButton>(4, kOtherBrowse));
    Settle();
    ASSERT_EQ(modals.seen.size(), 1u) << modals.seen.back().text.toStdString();
    EXPECT_EQ(modals.seen[0].kind, "file");
    EXPECT_EQ(On<QLineEdit>(4, kOtherLogName)->text(), log);
    QFile file(log);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("kept\r\n"));
}

// The font chooser opens at the Japanese script: its list holds only fonts
// that can write Japanese, the display's font among them, still chosen.
TEST_F(Choosers, FontChooserStartsAtTheJapaneseScript) {
    const QStringList japanese = QFontDatabase::families(QFontDatabase::Japanese);
    ASSERT_FALSE(japanese.isEmpty()) << "no Japanese font installed";
    ASSERT_LT(japanese.size(), QFontDatabase::families().size());
    QString script, chosen;
    QStringList listed;
    modals.dialogAnswer = [&](QWidget* open) {
        auto* dialog = qobject_cast<QFontDialog*>(open);
        ASSERT_TRUE(dialog);
        for (QComboBox* box : dialog->findChildren<QComboBox*>())
            script += box->currentText();
        chosen = dialog->currentFont().family();
        for (QListView* list : dialog->findChildren<QListView*>()) {
            QStringList rows;
            for (int row = 0; row < list->model()->rowCount(); ++row)
                rows << list->model()->index(row, 0).data().toString();
            if (rows.contains(chosen))
                listed = rows; // the families, not the styles or sizes
        }
        dialog->reject();
    };
    OpenSheet(1);
    const QString display = QFontInfo(Dlg().DisplayWidget()->font()).family();
    Click(On<QPushButton>(1, kScreenFontButton));
    Settle();
    EXPECT_EQ(script, QString::fromUtf8("日本")); // Qt's Japanese name of the script
    ASSERT_FALSE(listed.isEmpty());
    for (const QString& family : listed)
        EXPECT_TRUE(japanese.contains(family)) << family.toStdString();
    EXPECT_TRUE(japanese.contains(display)) << display.toStdString();
    EXPECT_EQ(chosen, display);
}

} // namespace
