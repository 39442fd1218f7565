// Saving the display, opening and append-opening text files.
#include "WindowFixture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

// Each test runs a file command in the started window, answers its file dialog from code, and
// compares bytes on disk with the text on display. Test input comes from the transcript or from
// Write, the dialog's answer from Choose, and the result is read back through Read, the display
// text and the dialogs recorded in modals.seen. The answer has to be set before Run, because the
// dialog opens and is answered during that call.
class Files : public WindowFixture {
protected:
    QTemporaryDir dir;

    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        Start();
        // The tests compare the whole display text, so they start from an empty one whatever Start
        // printed.
        app->Display().Clear();
    }

    QString PathOf(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }

    // The next file dialog gets this path and is accepted.
    void Choose(const QString& path) {
        // The path is captured by value, since the handler runs after Choose has returned. The
        // handler stays set, so one Choose can serve several commands.
        modals.fileAnswer = [path](QFileDialog* dialog) { AcceptFile(dialog, path); };
    }

    static QByteArray Read(const QString& path) {
        QFile file(path);
        // The marker keeps a file that isn't there apart from an empty one, which
        // SavingAnEmptyDisplayEmptiesTheFile expects.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
    }

    static void Write(const QString& path, const QByteArray& bytes) {
        QFile file(path);
        // A failed ASSERT leaves only this helper, and the test goes on. The file is closed when
        // the helper returns, so the bytes are on disk before a command reads them.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
};

TEST_F(Files, SaveWritesEveryLineWithCrLfAndNoEmptyLastLine) {
    app->Transcript().PrintLine("one");
    app->Transcript().PrintLine("two");
    app->Transcript().PrintLine("%s", text::Sjis("三").c_str());
    Choose(PathOf("saved.txt"));
    Run(Command::FileSave);
    ASSERT_EQ(modals.seen.size(), 1u);
    EXPECT_EQ(modals.seen[0].acceptMode, QFileDialog::AcceptSave);
    EXPECT_TRUE(modals.seen[0].text.endsWith(QStringLiteral("Velto.txt")));
    EXPECT_EQ(Read(PathOf("saved.txt")),
              QByteArray("one\r\ntwo\r\n") + QByteArray::fromStdString(text::Sjis("三")) + "\r\n");
}

TEST_F(Files, SavingAnEmptyDisplayEmptiesTheFile) {
    Write(PathOf("old.txt"), "old text\r\n");
    modals.boxAnswer = QMessageBox::Yes; // the file dialog asks before replacing
    Choose(PathOf("old.txt"));
    Run(Command::FileSave);
    EXPECT_EQ(Read(PathOf("old.txt")), QByteArray());
}

TEST_F(Files, NameWithoutExtensionGetsTxt) {
    app->Transcript().PrintLine("x");
    Choose(PathOf("plain"));
    Run(Command::FileSave);
    EXPECT_EQ(Read(PathOf("plain.txt")), QByteArray("x\r\n"));
}

TEST_F(Files, LongLinesAreSavedCutAt4094Bytes) {
    // Of the 5000 bytes in the first line, 906 are dropped by the time it is saved. They don't
    // wrap onto a line of their own, and "b" stays the second line.
    Write(PathOf("long.txt"), QByteArray(5000, 'a') + "\nb\n");
    Choose(PathOf("long.txt"));
    Run(Command::FileOpen);
    Choose(PathOf("out.txt"));
    Run(Command::FileSave);
    EXPECT_EQ(Read(PathOf("out.txt")), QByteArray(4094, 'a') + "\r\nb\r\n");
}

// What was saved comes back as it was: cp932 on disk, byte for byte,
// including a second byte that is a backslash (表) and half-width kana.
TEST_F(Files, SavedConversationReloadsIdentically) {
    const std::string lines[] = {text::Sjis("(hanako) 表示のテスト　ﾃｽﾄ"),
                                 text::Sjis("<支配人> ようこそ！！"), "plain ascii"};
    for (const std::string& line : lines)
        app->Transcript().PrintLine("%s", line.c_str());
    const std::string shown = app->Display().Text();
    Choose(PathOf("round.txt"));
    Run(Command::FileSave);
    EXPECT_EQ(Read(PathOf("round.txt")), QByteArray::fromStdString(shown));
    // Comparing file and display alone would pass if both were wrong in the same way, so the text
    // is also checked against the lines printed.
    ASSERT_EQ(shown, lines[0] + "\r\n" + lines[1] + "\r\n" + lines[2] + "\r\n");

    // Without this, an open that did nothing would leave the old text and still pass.
    app->Display().Clear();
    Choose(PathOf("round.txt"));
    Run(Command::FileOpen);
    EXPECT_EQ(app->Display().Text(), shown);
}

TEST_F(Files, OpenReplacesAndAppendAddsBehind) {
    app->Transcript().PrintLine("before");
    Write(PathOf("in.txt"), "first\nsecond\r\n");
    Choose(PathOf("in.txt"));
    Run(Command::FileOpen);
    EXPECT_EQ(app->Display().Text(), "first\r\nsecond\r\n");
    // The answer from Choose still holds, so one open and two appends give three copies of the
    // file and three dialogs.
    Run(Command::FileAppend);
    Run(Command::FileAppend);
    EXPECT_EQ(app->Display().Text(), "first\r\nsecond\r\nfirst\r\nsecond\r\nfirst\r\nsecond\r\n");
    EXPECT_EQ(modals.seen.size(), 3u);
    for (const auto& seen : modals.seen) {
        EXPECT_EQ(seen.acceptMode, QFileDialog::AcceptOpen);
        EXPECT_EQ(seen.items, QStringList({"ﾃｷｽﾄﾌｧｲﾙ (*.txt)", "全てのﾌｧｲﾙ (*)"}));
    }
}

TEST_F(Files, TooLargeOrVanishedFileShowsTheMessageAndKeepsTheDisplay) {
    app->Transcript().PrintLine("kept");
    Write(PathOf("big.txt"), QByteArray(30001, 'x'));
    Write(PathOf("gone.txt"), "soon gone");
    const std::pair<const char*, Command> cases[] = {{"big.txt", Command::FileOpen},
                                                     {"big.txt", Command::FileAppend},
                                                     {"gone.txt", Command::FileOpen}};
    for (auto [name, command] : cases) {
        SCOPED_TRACE(testing::Message() << name << " " << command);
        // The count below is for this case alone: the file dialog first, then the message box.
        modals.seen.clear();
        const QString path = PathOf(name);
        modals.fileAnswer = [path](QFileDialog* dialog) {
            // The dialog is accepted while the file still exists; only then is it removed, so the
            // failure comes from reading and not from choosing.
            AcceptFile(dialog, path);
            if (path.endsWith(QStringLiteral("gone.txt")))
                QFile::remove(path); // between choosing and reading
        };
        Run(command);
        ASSERT_EQ(modals.seen.size(), 2u);
        EXPECT_EQ(modals.seen[1].kind, "box");
        EXPECT_EQ(modals.seen[1].text, "ファイルの読み込みに失敗しました\n"
                                       "ファイルサイズが制限値を超えている可能性があります");
        EXPECT_EQ(modals.seen[1].icon, QMessageBox::Warning);
        EXPECT_EQ(app->Display().Text(), "kept\r\n");
    }
}

TEST_F(Files, CancelDoesNothing) {
    app->Transcript().PrintLine("kept");
    for (Command command : {Command::FileOpen, Command::FileAppend, Command::FileSave})
        Run(command);
    // No answer is set here, so the dialogs end without a file. Three entries mean one dialog for
    // each command and no message box after it.
    EXPECT_EQ(modals.seen.size(), 3u);
    EXPECT_EQ(app->Display().Text(), "kept\r\n");
    EXPECT_TRUE(QDir(dir.path()).isEmpty());
}

} // namespace
