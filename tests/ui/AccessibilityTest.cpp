// The window as an assistive tool (a screen reader) reads it: the painted
// display's text, its selection and its new lines through the text
// interface, and a name for every control.
#include "WindowFixture.h"
#include "resources/DialogTemplates.h"
#include "resources/SettingsTemplates.h"
#include "ui/dialogs/CDiagnosticsWindow.h"
#include "ui/dialogs/DialogTemplate.h"
#include "ui/mainwindow/CFindBar.h"
#include "ui/mainwindow/CInputLine.h"
#include "ui/mainwindow/CMessageEdit.h"
#include "ui/mainwindow/CMessagePane.h"
#include "ui/mainwindow/CMessageView.h"
#include "ui/platform/QtText.h"
#include "wire/Packet.h"

#include <QAccessible>
#include <QClipboard>
#include <QDialog>
#include <QFontMetrics>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QToolBar>
#include <QToolButton>

namespace {

QString NameOf(QObject* object) {
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(object);
    return iface ? iface->text(QAccessible::Name) : QString();
}

class Accessibility : public WindowFixture {
protected:
    void SetUp() override {
        Start();
        Run(Command::ClearDisplay);
        app->Transcript().PrintLine("alpha beta");
        app->Transcript().PrintLine("%s", text::Sjis("日本語の行").c_str());
        View()->Flush();
        Settle();
        ASSERT_NE(Text(), nullptr) << "the display offers no text";
    }
    CMessageView* View() { return Dlg().DisplayWidget()->View(); }
    QAccessibleTextInterface* Text() {
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(View());
        return iface ? iface->textInterface() : nullptr;
    }
    QString All() { return Text()->text(0, Text()->characterCount()); }
    QPoint Row(int row, int x) {
        const int height = QFontMetrics(View()->font()).height();
        return {x, 4 + row * height + height / 2};
    }
};

TEST_F(Accessibility, TheDisplayReadsAsItsLines) {
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(View());
    ASSERT_NE(iface, nullptr);
    ASSERT_NE(iface->textInterface(), nullptr);
    EXPECT_EQ(iface->role(), QAccessible::EditableText);
    EXPECT_TRUE(iface->state().readOnly);
    EXPECT_FALSE(iface->text(QAccessible::Name).isEmpty());
    EXPECT_EQ(All(), QStringLiteral("alpha beta\n日本語の行\n"));
    EXPECT_EQ(Text()->text(11, 14), QStringLiteral("日本語"));
    int start = 0, end = 0;
    EXPECT_EQ(Text()->textAtOffset(12, QAccessible::LineBoundary, &start, &end),
              QStringLiteral("日本語の行\n"));
    EXPECT_EQ(start, 11);
    // The tool asks where a character is drawn and which one is under a point.
    const QRect box = Text()->characterRect(11);
    ASSERT_FALSE(box.isEmpty());
    EXPECT_EQ(Text()->offsetAtPoint(box.center()), 11);
}

// The mouse's selection is the tool's, and the tool's selection is what
// Ctrl+C copies.
TEST_F(Accessibility, TheSelectionGoesBothWays) {
    const int alpha = QFontMetrics(View()->font()).horizontalAdvance(QStringLiteral("alpha"));
    QWidget* viewport = View()->viewport();
    QTest::mousePress(viewport, Qt::LeftButton, {}, Row(0, 4 + alpha));
    QTest::mouseMove(viewport, Row(1, 4));
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, Row(1, 4));
    ASSERT_EQ(Text()->selectionCount(), 1);
    int start = 0, end = 0;
    Text()->selection(0, &start, &end);
    EXPECT_EQ(Text()->text(start, end), QStringLiteral(" beta\n"));

    Text()->setSelection(0, 13, 16);
    QApplication::clipboard()->clear();
    QTest::keyClick(View(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("語の行"));
    EXPECT_EQ(Text()->cursorPosition(), 16);
    Text()->removeSelection(0);
    EXPECT_EQ(Text()->selectionCount(), 0);
}

// What the tool reads follows the display as lines come and leave the top.
// (That each change is announced takes an assistive tool that listens,
// which Qt's offscreen platform has none of: tests/net/run-a11y-e2e.sh
// hears the announcements through AT-SPI.)
TEST_F(Accessibility, TheTextFollowsTheDisplay) {
    ASSERT_FALSE(QAccessible::isActive());
    AddMember("hanako", inet_addr("192.168.1.30"));
    Deliver(BuildMessage(0, 0, "hanako", text::Sjis("こんにちは")), "192.168.1.30");
    EXPECT_TRUE(All().endsWith(QStringLiteral("こんにちは\n"))) << All().toStdString();
    for (int i = 0; i < 2100; ++i)
        app->Transcript().PrintLine("line %d", i);
    EXPECT_EQ(All(),
              ToQt(app->Display().Text()).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
}

// Every control has a name a screen reader can speak: the tool bar's
// picture buttons their tool tips, the display, the member list and the
// input line names of their own, the find bar's field its label's, the
// diagnostics window's report the window's title.
TEST_F(Accessibility, EveryControlOfTheWindowHasAName) {
    int buttons = 0;
    for (QToolButton* button : Dlg().ToolBarWidget()->findChildren<QToolButton*>()) {
        SCOPED_TRACE(button->objectName().toStdString());
        EXPECT_FALSE(NameOf(button).isEmpty()); // the bar's extension button too
        if (!button->defaultAction())
            continue;
        ++buttons;
        EXPECT_EQ(NameOf(button), button->defaultAction()->toolTip());
    }
    EXPECT_GT(buttons, 0);
    EXPECT_FALSE(NameOf(Dlg().MemberPane()).isEmpty());
    EXPECT_FALSE(NameOf(Dlg().InputLine()).isEmpty());
    EXPECT_FALSE(NameOf(Dlg().InputLine()->lineEdit()).isEmpty());
    QTest::keyClick(Dlg().InputLine()->lineEdit(), Qt::Key_F, Qt::ControlModifier);
    ASSERT_NE(Dlg().DisplayWidget()->FindBar(), nullptr);
    EXPECT_EQ(NameOf(Dlg().DisplayWidget()->FindBar()->Edit()), QStringLiteral("検索:"));
    Dlg().Menus().MenuAction(Command::Diagnostics)->trigger();
    const auto diagnostics = Dlg().findChildren<CDiagnosticsWindow*>();
    ASSERT_EQ(diagnostics.size(), 1);
    const auto reports = diagnostics.front()->findChildren<QPlainTextEdit*>();
    ASSERT_EQ(reports.size(), 1);
    EXPECT_EQ(NameOf(reports.front()), QStringLiteral("通信状態"));
    Run(Command::EditPermit);
    EXPECT_FALSE(NameOf(Dlg().DisplayWidget()->EditView()).isEmpty());
}

// While editing is allowed the text widget shows the display: the tool reads
// the same text there, and the caret where the keys put it.
TEST_F(Accessibility, WhileEditingTheCaretIsTheTextWidgets) {
    Run(Command::EditPermit);
    CMessageEdit* edit = Dlg().DisplayWidget()->EditView();
    ASSERT_NE(edit, nullptr);
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(edit);
    ASSERT_NE(iface, nullptr);
    QAccessibleTextInterface* text = iface->textInterface();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text(0, text->characterCount()), QStringLiteral("alpha beta\n日本語の行\n"));
    edit->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(edit, Qt::Key_Home, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_Down);
    EXPECT_EQ(text->cursorPosition(), 11);
}

// A dialog's controls without a text of their own (edit fields, lists,
// drop-down lists, sliders) take the name of the label before them.
TEST(AccessibleDialogs, EveryControlOfEveryTemplateHasAName) {
    using namespace settings_templates;
    const DialogTemplate* templates[] = {&kRoomDialog,  &kLoveCallDialog,    &kSyncDialog,
                                         &kAboutDialog, &kGeneralPage,       &kScreenPage,
                                         &kOtherPage,   &kCommunicationPage, &kSoundPage};
    for (const DialogTemplate* t : templates) {
        SCOPED_TRACE(t->caption);
        QDialog dialog;
        const CDialogBuilder builder(*t, &dialog);
        for (const DialogControl& control : t->controls) {
            if (control.id == DialogControl::kNoId || control.kind == ControlKind::Icon ||
                control.kind == ControlKind::Label)
                continue;
            QWidget* widget = builder.Find(control.id);
            ASSERT_NE(widget, nullptr);
            EXPECT_FALSE(NameOf(widget).isEmpty()) << "control " << control.id;
        }
    }
}

} // namespace
