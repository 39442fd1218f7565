// The keys the main window takes from every control, Esc, and the close path.
#include "WindowFixture.h"
#include "ui/mainwindow/CInputLine.h"
#include "ui/mainwindow/CMemberPane.h"
#include "ui/mainwindow/CMessagePane.h"

#include <QLineEdit>
#include <QTest>
#include <QTextBrowser>
#include <arpa/inet.h>

namespace {

// Drives the main window by simulated keys and close requests, then checks the datagrams sent, the
// dialogs noted in modals.seen, the display text and the online state. Keys are clicked either
// straight on a chosen control or on whichever widget has the focus, depending on whether the test
// is about interception or about focus. Settings are written before Start when a test depends on
// them, and the records are cleared right before the action they are to describe. The closing
// tests also call TearDown and Start themselves, so that each way of closing gets a fresh run.
class Keys : public WindowFixture {
protected:
    void SetUp() override {
        Start();
        AddMember("hanako", inet_addr("192.168.1.30"));
        AddMember("jiro", inet_addr("192.168.1.31"));
    }

    // The controls a key may come from.
    std::vector<std::pair<const char*, QWidget*>> Targets() {
        // The combo box and its line edit are separate widgets, and a key clicked on one is not
        // first delivered to the other, so both are listed.
        return {{"combo box", Dlg().InputLine()},
                {"its line edit", Dlg().InputLine()->lineEdit()},
                {"member list", Dlg().MemberPane()},
                {"display", Dlg().DisplayWidget()}};
    }

    QLineEdit* Edit() { return Dlg().InputLine()->lineEdit(); }

    // The texts of the chat datagrams sent so far, in order.
    std::vector<std::string> SentTexts() const {
        std::vector<std::string> texts;
        for (const SentDatagram& d : SentWith(CMD_MESSAGE))
            texts.emplace_back(TextAt(d.bytes.data(), d.bytes.size(), kTextOffset));
        return texts;
    }
};

TEST_F(Keys, EveryInterceptedKeyWorksFromEveryControl) {
    struct Case {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        // Runs after the key. An ASSERT that fails inside it leaves only this function, so the
        // remaining keys are still tried.
        std::function<void()> check;
    };
    auto fileDialog = [this](QFileDialog::AcceptMode mode) {
        // Captures mode by value because the outer lambda has returned long before the check runs.
        return [this, mode] {
            ASSERT_EQ(modals.seen.size(), 1u);
            EXPECT_EQ(modals.seen[0].kind, "file");
            EXPECT_EQ(modals.seen[0].acceptMode, mode);
        };
    };
    const Case cases[] = {
        {"Ctrl+O", Qt::Key_O, Qt::ControlModifier, fileDialog(QFileDialog::AcceptOpen)},
        {"Ctrl+A", Qt::Key_A, Qt::ControlModifier, fileDialog(QFileDialog::AcceptOpen)},
        {"Ctrl+S", Qt::Key_S, Qt::ControlModifier, fileDialog(QFileDialog::AcceptSave)},
        {"F2", Qt::Key_F2, Qt::NoModifier, [this] { EXPECT_EQ(app->Display().Text(), ""); }},
        {"F5", Qt::Key_F5, Qt::NoModifier,
         [this] {
             const auto sent = SentWith(CMD_MESSAGE);
             ASSERT_EQ(sent.size(), 1u);
             EXPECT_EQ(sent[0].address, "192.168.1.31");
         }},
        {"F6", Qt::Key_F6, Qt::NoModifier,
         [this] {
             const auto sent = SentWith(CMD_MESSAGE);
             ASSERT_EQ(sent.size(), 1u);
             EXPECT_TRUE(sent[0].toGroup);
         }},
        {"F9", Qt::Key_F9, Qt::NoModifier,
         [this] { EXPECT_EQ(Dlg().MemberPane()->SelectedCount(), 0u); }},
        {"F1", Qt::Key_F1, Qt::NoModifier,
         [this] {
             // The router may have no help window yet, so the pointer is checked before it is
             // used.
             ASSERT_TRUE(host.window->Router().HelpWindow());
             EXPECT_TRUE(host.window->Router().HelpWindow()->isVisible());
         }},
    };
    for (const Case& c : cases) {
        // Eight keys from four controls make 32 rounds in one run of the window, so each round
        // must undo what the last one left behind.
        for (auto [targetName, target] : Targets()) {
            SCOPED_TRACE(testing::Message() << c.name << " from the " << targetName);
            // A known state before every key: a line shown, text typed,
            // the second member selected, nothing sent, no help.
            app->Transcript().PrintLine("line");
            Edit()->setText(QStringLiteral("hello"));
            CMemberPane* pane = Dlg().MemberPane();
            pane->selectionModel()->select(pane->model()->index(1, 0), QItemSelectionModel::Select);
            // Cleared after the setup and just before the key, so the counts of exactly one in the
            // checks belong to this key alone.
            net.Clear();
            modals.seen.clear();
            if (host.window->Router().HelpWindow())
                host.window->Router().HelpWindow()->hide();

            QTest::keyClick(target, c.key, c.modifiers);
            c.check();
            if (c.modifiers == Qt::ControlModifier) {
                // setText leaves nothing selected, while a line edit's own Ctrl+A would select
                // "hello". An empty selection shows that the key stopped at the window.
                EXPECT_EQ(Edit()->selectedText(), "") << "the control acted on the key too";
            }
        }
    }
}

TEST_F(Keys, LettersWithoutCtrlAreTyping) {
    Edit()->clear();
    for (Qt::Key key : {Qt::Key_O, Qt::Key_A, Qt::Key_S})
        QTest::keyClick(Edit(), key);
    EXPECT_EQ(Edit()->text(), "oas");
    EXPECT_TRUE(modals.seen.empty());
}

TEST_F(Keys, EnterSendsOnlyWhatWasTyped) {
    // The history must not complete a prefix into an earlier message.
    QTest::keyClicks(Edit(), "hello world");
    QTest::keyClick(Edit(), Qt::Key_Return);
    // With "hello world" already sent, "he" and "hello" are prefixes of it, "HELLO" matches only
    // when case is ignored, and "hello world" is a plain repeat.
    for (const char* typed : {"he", "HELLO", "hello world", "hello"}) {
        SCOPED_TRACE(typed);
        net.Clear();
        QTest::keyClicks(Edit(), typed);
        // Checked before Enter, since inline completion would already show here: "he" would have
        // become "hello world".
        EXPECT_EQ(Edit()->text().toStdString(), typed);
        QTest::keyClick(Edit(), Qt::Key_Return);
        EXPECT_EQ(SentTexts(), std::vector<std::string>{typed});
    }
}

TEST_F(Keys, EnterFromTheMemberListRunsTheEnterAction) {
    QTest::keyClicks(Edit(), "hello");
    Dlg().MemberPane()->setFocus(Qt::OtherFocusReason);
    ASSERT_TRUE(Dlg().MemberPane()->hasFocus());
    // The click goes to the focused widget instead of the line edit, so the typed text is sent
    // although the key never reaches the input line.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(SentTexts(), std::vector<std::string>{"hello"});
    EXPECT_TRUE(app->Display().Text().ends_with("\r\n(taro) hello\r\n"));
    EXPECT_EQ(Edit()->text(), "");
}

TEST_F(Keys, EnterInTheDisplaySendsNothing) {
    for (bool editable : {false, true}) {
        SCOPED_TRACE(editable ? "editable" : "read-only");
        // The command toggles the permission, so it runs only in the second round; the first one
        // sees the display as it started.
        if (editable)
            Run(Command::EditPermit);
        Edit()->setText(QStringLiteral("hello"));
        Dlg().DisplayWidget()->setFocus(Qt::OtherFocusReason);
        ASSERT_TRUE(Dlg().DisplayWidget()->hasFocus());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return); // where the key goes
        EXPECT_TRUE(SentWith(CMD_MESSAGE).empty());
        EXPECT_EQ(Edit()->text(), "hello");
    }
}

TEST_F(Keys, TabWalksInputLineMemberListDisplay) {
    for (bool editable : {false, true}) {
        SCOPED_TRACE(editable ? "editing allowed" : "read-only");
        if (editable)
            Run(Command::EditPermit);
        const std::string shown = app->Display().Text();
        Edit()->setFocus(Qt::OtherFocusReason);
        auto walk = [](Qt::Key key, std::initializer_list<QWidget*> order) {
            for (QWidget* next : order) {
                // Qt reports Shift+Tab as Key_Backtab with Shift still held, so the modifier is
                // passed along with that key.
                QTest::keyClick(QApplication::focusWidget(), key,
                                key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
                EXPECT_TRUE(next->hasFocus())
                    << "focus in " << QApplication::focusWidget()->metaObject()->className()
                    << ", not in " << next->metaObject()->className();
            }
        };
        // Focus starts in the line edit, so three steps go once round the ring and end where the
        // backward walk begins.
        walk(Qt::Key_Tab, {Dlg().MemberPane(), Dlg().DisplayWidget(), Edit()});
        walk(Qt::Key_Backtab, {Dlg().DisplayWidget(), Dlg().MemberPane(), Edit()});
        // Flushed before the text is compared, so that an edit still pending in the widget would
        // count too.
        Dlg().DisplayWidget()->Flush();
        EXPECT_EQ(app->Display().Text(), shown) << "Tab went into the display as a character";
    }
}

class Escape : public WindowFixture, public ::testing::WithParamInterface<int> {};

TEST_P(Escape, DoesWhatEscModeSays) {
    const int mode = GetParam();
    Set("ESCMODE", mode);
    // Confirmation is switched on so that the empty modals.seen at the end means something: mode 2
    // ends the run without the question.
    Set("ENDCONFIRM", 1);
    Start();
    QTest::keyClick(Dlg().InputLine()->lineEdit(), Qt::Key_Escape);

    // No tray under the offscreen platform, so hiding minimizes instead.
    EXPECT_EQ(Dlg().isMinimized(), mode == 0 || mode == 1);
    EXPECT_EQ(app->HiddenInTray(), mode == 1 ? 1 : 0);
    EXPECT_EQ(app->IsOnline(), mode == 2 ? 0 : 1);
    EXPECT_EQ(SentWith(CMD_LEAVE).size(), mode == 2 ? 1u : 0u);
    // Qt counts a minimized window as visible, so modes 0 and 1 expect true here as well.
    EXPECT_EQ(Dlg().isVisible(), mode != 2);
    EXPECT_EQ(loopEnds, mode == 2 ? 1 : 0);
    EXPECT_TRUE(modals.seen.empty()) << "Esc never asks";
}

// Modes 0 and 1 minimize, 2 ends the run, and 3 and 4 must leave the window up and online.
INSTANTIATE_TEST_SUITE_P(EscModes, Escape, ::testing::Values(0, 1, 2, 3, 4));

// The close box and the exit command take the same path.
class Closing : public WindowFixture {
protected:
    using Trigger = std::function<void(CWindowAdapter&)>;
    // Each trigger takes the adapter as an argument, because the list is built before TearDown and
    // Start; a captured window could be one from an earlier run.
    std::vector<std::pair<const char*, Trigger>> Triggers() {
        return {{"close box", [](CWindowAdapter& ui) { ui.Window().close(); }},
                {"exit command", [](CWindowAdapter& ui) { ui.Router().Run(Command::Exit); }},
                {"tool bar", [](CWindowAdapter& ui) {
                     ui.Window().Menus().ToolAction(Command::Exit)->trigger();
                 }}};
    }
};

TEST_F(Closing, ConfirmationAnsweredNoKeepsRunningAndOnline) {
    for (auto [name, trigger] : Triggers()) {
        SCOPED_TRACE(name);
        TearDown();
        Start();
        modals.seen.clear();
        modals.boxAnswer = QMessageBox::No;
        trigger(*host.window);
        // The question is answered while events settle, so boxAnswer must be set before the
        // trigger and the results read after this.
        Settle();
        ASSERT_EQ(modals.seen.size(), 1u);
        const CModalAnswerer::Seen& box = modals.seen[0];
        EXPECT_EQ(box.text, "本当に終了してよろしいですか？");
        EXPECT_EQ(box.title, "ポルカミン");
        EXPECT_EQ(box.icon, QMessageBox::Warning);
        EXPECT_EQ(box.buttons, QMessageBox::Yes | QMessageBox::No);
        EXPECT_TRUE(Dlg().isVisible());
        EXPECT_EQ(app->IsOnline(), 1);
        // Looks at every datagram, not just CMD_LEAVE: a refused exit must send nothing at all.
        EXPECT_TRUE(net.sent.empty());
        EXPECT_EQ(loopEnds, 0);
    }
}

TEST_F(Closing, YesOrNoConfirmationEndsTheRun) {
    for (int confirm : {1, 0}) {
        for (auto [name, trigger] : Triggers()) {
            SCOPED_TRACE(testing::Message() << name << ", ENDCONFIRM " << confirm);
            TearDown();
            // Written between TearDown and Start so that the new run begins with this value.
            Set("ENDCONFIRM", confirm);
            Start();
            modals.seen.clear();
            modals.boxAnswer = QMessageBox::Yes;
            trigger(*host.window);
            Settle();
            // With ENDCONFIRM 0 no box may appear, and the Yes set above goes unused.
            EXPECT_EQ(modals.seen.size(), confirm == 1 ? 1u : 0u);
            EXPECT_FALSE(Dlg().isVisible());
            EXPECT_EQ(app->IsOnline(), 0);
            // Exactly one leave and one loop end, so a close request that passed through the exit
            // path twice would fail.
            EXPECT_EQ(SentWith(CMD_LEAVE).size(), 1u);
            EXPECT_EQ(loopEnds, 1);
        }
    }
}

TEST_F(Closing, EndingClosesTheHelpWindow) {
    Set("ENDCONFIRM", 0);
    Start();
    Run(Command::HelpContents);
    ASSERT_TRUE(host.window->Router().HelpWindow()->isVisible());
    Run(Command::Exit);
    // The help window is still reached through the router after the exit, so ending must hide it
    // and not leave a dangling pointer.
    EXPECT_FALSE(host.window->Router().HelpWindow()->isVisible());
}

} // namespace
