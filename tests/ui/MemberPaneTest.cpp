// The popup menu of the member pane, addressing by double click, and help.
#include "WindowFixture.h"
#include "ui/mainwindow/CInputLine.h"
#include "ui/mainwindow/CMemberPane.h"
#include "ui/mainwindow/CMessageEdit.h"

#include <QContextMenuEvent>
#include <QLineEdit>
#include <QTextBrowser>
#include <QToolBar>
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

TEST_F(MemberPane, DoubleClickAddressesTheOnlySelectedMember) {
    AddMember("Taro", inet_addr("192.168.1.30"));
    AddMember("Jiro", inet_addr("192.168.1.31"));
    AddMember("Saburo", inet_addr("192.168.1.32"), 3); // another room: not listed
    CMemberPane& list = *Dlg().MemberPane();
    ASSERT_EQ(list.count(), 2);
    struct Case {
        std::vector<int> selected;
        const char* expected;
    };
    const Case cases[] = {
        {{0}, "hello　>Taroさん"},
        {{1}, "hello　>Jiroさん"},
        {{}, "hello"},
        {{0, 1}, "hello"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        list.clearSelection();
        for (int row : c.selected)
            list.item(row)->setSelected(true);
        Dlg().InputLine()->lineEdit()->setText(QStringLiteral("hello"));
        emit list.itemDoubleClicked(list.item(0));
        EXPECT_EQ(Dlg().InputLine()->lineEdit()->text(), QString::fromUtf8(c.expected));
    }
}

TEST_F(MemberPane, EveryRefreshDropsTheSelection) {
    AddMember("Taro", inet_addr("192.168.1.30"));
    Dlg().MemberPane()->item(0)->setSelected(true);
    AddMember("Jiro", inet_addr("192.168.1.31"));
    EXPECT_EQ(Dlg().MemberPane()->SelectedCount(), 0u);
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
