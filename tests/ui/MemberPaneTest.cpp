// The popup menu of the member pane, addressing by double click, and help.
#include "WindowFixture.h"
#include "ui/mainwindow/CInputLine.h"
#include "ui/mainwindow/CMemberPane.h"
#include "ui/mainwindow/CMessagePane.h"

#include <QContextMenuEvent>
#include <QHelpEvent>
#include <QLineEdit>
#include <QTest>
#include <QTextBrowser>
#include <QToolBar>
#include <QToolTip>
#include <arpa/inet.h>

namespace {

const QStringList kPopupItems = {
    "選択している人に送信(&S)\tF5", "全ての人に送信(&A)\tF6",   "-", "選択状態の解除(&C)\tF9", "-",
    "ユーザ固有情報の取得(&U)",     "メンバ情報のリロード(&R)", "-", "プロパティ(&P)..."};

class MemberPane : public WindowFixture {
protected:
    void SetUp() override { Start(); }

    void SendContextMenu(QWidget* target, QContextMenuEvent::Reason reason, QPoint local) {
        QContextMenuEvent event(reason, local, target->mapToGlobal(local));
        QApplication::sendEvent(target, &event);
    }
};

TEST_F(MemberPane, RightClickOpensThePopupWhereClicked) {
    const std::pair<const char*, QWidget*> targets[] = {
        {"member list", Dlg().MemberPane()->viewport()},
        {"tool bar", Dlg().ToolBarWidget()},
        {"background", Dlg().ClientArea()},
    };
    for (auto [name, target] : targets) {
        SCOPED_TRACE(name);
        modals.seen.clear();
        SendContextMenu(target, QContextMenuEvent::Mouse, QPoint(3, 4));
        ASSERT_EQ(modals.seen.size(), 1u);
        EXPECT_EQ(modals.seen[0].items, kPopupItems);
        EXPECT_EQ(modals.seen[0].position, target->mapToGlobal(QPoint(3, 4)));
    }
}

TEST_F(MemberPane, KeyboardPopupOpensBesideTheClientCorner) {
    SendContextMenu(Dlg().MemberPane(), QContextMenuEvent::Keyboard, QPoint(0, 0));
    ASSERT_EQ(modals.seen.size(), 1u);
    EXPECT_EQ(modals.seen[0].position, Dlg().ClientArea()->mapToGlobal(QPoint(5, 5)));
}

TEST_F(MemberPane, EditFieldsKeepTheirOwnMenus) {
    for (QWidget* target : {static_cast<QWidget*>(Dlg().DisplayWidget()->viewport()),
                            static_cast<QWidget*>(Dlg().InputLine()->lineEdit())}) {
        modals.seen.clear();
        SendContextMenu(target, QContextMenuEvent::Mouse, QPoint(3, 4));
        // Their menus open without a loop of their own: one pass finds the
        // menu, the next answers it.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        ASSERT_EQ(modals.seen.size(), 1u);
        EXPECT_NE(modals.seen[0].items, kPopupItems);
    }
}

TEST_F(MemberPane, PopupItemsStayUsableDuringTheCooldown) {
    Dlg().RunCommand(Command::Reload);
    ASSERT_FALSE(Dlg().IsCommandEnabled(Command::Reload));
    net.Clear();
    modals.menuChoice = "メンバ情報のリロード(&R)";
    SendContextMenu(Dlg().MemberPane(), QContextMenuEvent::Keyboard, QPoint(0, 0));
    EXPECT_EQ(SentWith(CMD_ROSTER_QUERY).size(), 1u);
    EXPECT_EQ(scheduler.Interval(kCooldownTimer), 10000);
}

// The middle of a list entry, in the coordinates of the list's viewport.
QPoint EntryCentre(CMemberPane& list, int row) {
    return list.visualItemRect(list.item(row)).center();
}

std::vector<int> SelectedRows(const CMemberPane& list) {
    std::vector<int> rows;
    for (int row = 0; row < list.count(); ++row)
        if (list.item(row)->isSelected())
            rows.push_back(row);
    return rows;
}

TEST_F(MemberPane, DoubleClickAddressesTheEntryClicked) {
    AddMember("Taro", inet_addr("192.168.1.30"));
    AddMember("Jiro", inet_addr("192.168.1.31"));
    AddMember("Saburo", inet_addr("192.168.1.32"), 3); // another room: not listed
    CMemberPane& list = *Dlg().MemberPane();
    QLineEdit* edit = Dlg().InputLine()->lineEdit();
    ASSERT_EQ(list.count(), 2);
    // Each press of a double click toggles the entry, as a click does; the
    // double click leaves the entry selected whatever the second press did,
    // and the rest of the selection as the user made it.
    struct Case {
        std::vector<int> selectedBefore;
        int clicked;
        const char* expected;
        std::vector<int> selectedAfter;
    };
    const Case cases[] = {
        {{}, 0, "hello　>Taroさん", {0}},
        {{0}, 0, "hello　>Taroさん", {0}},
        {{1}, 0, "hello　>Taroさん", {0, 1}},
        {{0, 1}, 1, "hello　>Jiroさん", {0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        QTest::keyClick(edit, Qt::Key_F9);
        for (int row : c.selectedBefore)
            ClickAt(list.viewport(), EntryCentre(list, row));
        ASSERT_EQ(SelectedRows(list), c.selectedBefore);
        edit->clear();
        QTest::keyClicks(edit, "hello");
        DoubleClickAt(list.viewport(), EntryCentre(list, c.clicked));
        EXPECT_EQ(edit->text().toStdString(), c.expected);
        EXPECT_EQ(SelectedRows(list), c.selectedAfter);
        EXPECT_TRUE(edit->hasFocus());
    }

    // Below the last entry there is nobody to address.
    edit->clear();
    QTest::keyClicks(edit, "hello");
    list.setFocus(Qt::OtherFocusReason);
    DoubleClickAt(list.viewport(), QPoint(5, list.viewport()->height() - 3));
    EXPECT_EQ(edit->text().toStdString(), "hello");
    EXPECT_TRUE(edit->hasFocus());
}

// Members of one name are told apart by the tool tip of their entry: the
// address, and the port where it is not the receive port.
TEST_F(MemberPane, ToolTipsTellMembersOfOneNameApart) {
    Join(net, "taro", "192.168.1.30", kDefaultPort);
    Join(net, "taro", "192.168.1.31", kDefaultPort);
    Join(net, "taro", "192.168.1.30", 30001);
    QCoreApplication::processEvents();
    CMemberPane& list = *Dlg().MemberPane();
    ASSERT_EQ(list.count(), 3);
    QStringList tips;
    for (int row = 0; row < list.count(); ++row) {
        EXPECT_EQ(list.item(row)->text(), QStringLiteral("taro"));
        const QPoint at = EntryCentre(list, row);
        QTest::mouseMove(list.viewport(), at);
        // What Qt sends once the mouse rests there.
        QHelpEvent rest(QEvent::ToolTip, at, list.viewport()->mapToGlobal(at));
        QApplication::sendEvent(list.viewport(), &rest);
        tips << (QToolTip::isVisible() ? QToolTip::text() : QString());
        QToolTip::hideText();
    }
    EXPECT_EQ(tips, (QStringList{"192.168.1.30", "192.168.1.31", "192.168.1.30:30001"}));
}

TEST_F(MemberPane, OnlyTheUsersOwnSelectionMovesTheFocus) {
    AddMember("Taro", inet_addr("192.168.1.30"));
    AddMember("Jiro", inet_addr("192.168.1.31"));
    CMemberPane& list = *Dlg().MemberPane();
    CMessagePane* display = Dlg().DisplayWidget();
    Dlg().RunCommand(Command::EditPermit); // the user is editing the display
    auto selectThenGoToTheDisplay = [&] {
        ClickAt(list.viewport(), EntryCentre(list, 0));
        ASSERT_EQ(list.SelectedCount(), 1u);
        ASSERT_TRUE(Dlg().InputLine()->lineEdit()->hasFocus()) << "a click of the user";
        ClickAt(display->viewport(), QPoint(10, 10));
        ASSERT_TRUE(display->hasFocus());
    };

    selectThenGoToTheDisplay();
    Deliver(BuildControl(CMD_JOIN, 0, 0, "Saburo"), "192.168.1.33"); // rebuilds the list
    Settle();
    ASSERT_EQ(list.count(), 3);
    EXPECT_EQ(list.SelectedCount(), 0u);
    EXPECT_TRUE(display->hasFocus()) << "the refresh took the focus";

    selectThenGoToTheDisplay();
    QTest::keyClick(display, Qt::Key_F9);
    EXPECT_EQ(list.SelectedCount(), 0u);
    EXPECT_TRUE(display->hasFocus()) << "F9 took the focus";

    ClickAt(list.viewport(), EntryCentre(list, 1));
    EXPECT_TRUE(Dlg().InputLine()->lineEdit()->hasFocus());
}

TEST_F(MemberPane, EveryRefreshDropsTheSelection) {
    AddMember("Taro", inet_addr("192.168.1.30"));
    Dlg().MemberPane()->item(0)->setSelected(true);
    AddMember("Jiro", inet_addr("192.168.1.31"));
    EXPECT_EQ(Dlg().MemberPane()->SelectedCount(), 0u);
}

// A flood of joins must not rebuild the list once per datagram: that made
// thousands of joins cost minutes. The datagrams handled in one turn of the
// event loop cost one rebuild, and a read of the list in between sees it
// current.
TEST_F(MemberPane, JoinsHandledInOneTurnRebuildTheListOnce) {
    CMemberPane& list = *Dlg().MemberPane();
    int rebuilds = 0;
    QObject::connect(list.model(), &QAbstractItemModel::modelReset, [&] { ++rebuilds; });
    char address[32];
    for (int i = 0; i < 300; ++i) {
        std::snprintf(address, sizeof address, "10.1.%d.%d", i / 200, 1 + i % 200);
        Deliver(BuildControl(CMD_JOIN, 0, 0, "member"), address);
    }
    EXPECT_EQ(rebuilds, 0);
    Settle();
    EXPECT_EQ(rebuilds, 1);
    EXPECT_EQ(list.count(), 300);

    Deliver(BuildControl(CMD_LEAVE, 0, 0, "member"), "10.1.0.1");
    EXPECT_EQ(list.SelectedCount(), 0u);
    EXPECT_EQ(list.count(), 299) << "a read of the list sees the roster as it is";
    Settle();
    EXPECT_EQ(rebuilds, 2);
}

TEST_F(MemberPane, HelpContentsAndEveryPageTheyLinkToExist) {
    QTextBrowser browser;
    browser.setSource(QUrl(QStringLiteral("qrc:/help/index.html")));
    ASSERT_FALSE(browser.toPlainText().isEmpty()) << "the help is not built into the program";
    const QString html = browser.toHtml();
    QStringList pages;
    for (qsizetype at = 0; (at = html.indexOf(QStringLiteral("href=\""), at)) >= 0;) {
        at += 6;
        pages << html.mid(at, html.indexOf(u'"', at) - at);
    }
    EXPECT_GE(pages.size(), 5);
    for (const QString& page : pages) {
        SCOPED_TRACE(page.toStdString());
        QTextBrowser topic;
        topic.setSource(QUrl(QStringLiteral("qrc:/help/") + page));
        EXPECT_FALSE(topic.documentTitle().isEmpty());
        EXPECT_TRUE(topic.toPlainText().contains(QStringLiteral("目次")));
    }
}

TEST_F(MemberPane, HelpAlwaysOpensAtTheContents) {
    Dlg().RunCommand(Command::HelpContents);
    QTextBrowser* help = Dlg().HelpWindow();
    ASSERT_TRUE(help);
    help->setSource(QUrl(QStringLiteral("qrc:/help/keys.html")));
    Dlg().RunCommand(Command::HelpContents);
    EXPECT_EQ(help->source(), QUrl(QStringLiteral("qrc:/help/index.html")));
    EXPECT_TRUE(help->isVisible());
}

} // namespace
