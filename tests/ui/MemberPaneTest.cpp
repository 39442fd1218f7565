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
    Run(Command::Reload);
    ASSERT_FALSE(Dlg().Menus().IsEnabled(Command::Reload));
    net.Clear();
    modals.menuChoice = "メンバ情報のリロード(&R)";
    SendContextMenu(Dlg().MemberPane(), QContextMenuEvent::Keyboard, QPoint(0, 0));
    EXPECT_EQ(SentWith(CMD_ROSTER_QUERY).size(), 1u);
    EXPECT_EQ(scheduler.Interval(kCooldownTimer), 10000);
}

// The middle of a list entry, in the coordinates of the list's viewport.
QPoint EntryCentre(const CMemberPane& list, int row) {
    return list.visualRect(list.model()->index(row, 0)).center();
}

int Count(const CMemberPane& list) {
    return list.model()->rowCount();
}

QStringList Names(const CMemberPane& list) {
    QStringList names;
    for (int row = 0; row < Count(list); ++row)
        names << list.model()->index(row, 0).data().toString();
    return names;
}

std::vector<int> SelectedRows(const CMemberPane& list) {
    std::vector<int> rows;
    for (int row = 0; row < Count(list); ++row)
        if (list.selectionModel()->isSelected(list.model()->index(row, 0)))
            rows.push_back(row);
    return rows;
}

QStringList SelectedNames(const CMemberPane& list) {
    QStringList names;
    for (int row : SelectedRows(list))
        names << list.model()->index(row, 0).data().toString();
    return names;
}

// Counts what the list's model announces to its view while it lives.
class CModelEdits {
public:
    explicit CModelEdits(QAbstractItemModel* model) {
        QObject::connect(model, &QAbstractItemModel::modelReset, &m_alive, [this] { ++resets; });
        QObject::connect(model, &QAbstractItemModel::rowsInserted, &m_alive,
                         [this] { ++inserted; });
        QObject::connect(model, &QAbstractItemModel::rowsRemoved, &m_alive, [this] { ++removed; });
    }
    int resets = 0, inserted = 0, removed = 0;

private:
    QObject m_alive;
};

TEST_F(MemberPane, DoubleClickAddressesTheEntryClicked) {
    AddMember("Taro", inet_addr("192.168.1.30"));
    AddMember("Jiro", inet_addr("192.168.1.31"));
    AddMember("Saburo", inet_addr("192.168.1.32"), 3); // another room: not listed
    CMemberPane& list = *Dlg().MemberPane();
    QLineEdit* edit = Dlg().InputLine()->lineEdit();
    ASSERT_EQ(Count(list), 2);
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

// A nickname's control bytes show as blanks, so that its row is one line;
// the row still stands for its member, whose name is left as it came.
TEST_F(MemberPane, ARowShowsAPeersNicknameOnOneLine) {
    AddMember("a\r\nb", inet_addr("192.168.1.30"));
    AddMember("\x1b[2Jc\td", inet_addr("192.168.1.31"));
    CMemberPane& list = *Dlg().MemberPane();
    EXPECT_EQ(Names(list), (QStringList{"a  b", " [2Jc d"}));
    EXPECT_EQ(app->Roster().GetAt(0)->Name(), "a\r\nb");

    QLineEdit* edit = Dlg().InputLine()->lineEdit();
    QTest::keyClicks(edit, "hi");
    DoubleClickAt(list.viewport(), EntryCentre(list, 0));
    EXPECT_EQ(edit->text().toStdString(), "hi　>a  bさん");
    net.Clear();
    QTest::keyClick(edit, Qt::Key_F5);
    const std::vector<SentDatagram> sent = SentWith(CMD_MESSAGE);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].address, "192.168.1.30");
}

// Members of one name are told apart by the tool tip of their entry: the
// address, and the port where it is not the receive port.
TEST_F(MemberPane, ToolTipsTellMembersOfOneNameApart) {
    Join(net, "taro", "192.168.1.30", kDefaultPort);
    Join(net, "taro", "192.168.1.31", kDefaultPort);
    Join(net, "taro", "192.168.1.30", 30001);
    CMemberPane& list = *Dlg().MemberPane();
    list.EnsureCurrent();
    ASSERT_EQ(Names(list), (QStringList{"taro", "taro", "taro"}));
    QStringList tips;
    for (int row = 0; row < Count(list); ++row) {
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
    Run(Command::EditPermit); // the user is editing the display
    auto selectThenGoToTheDisplay = [&] {
        QTest::keyClick(display, Qt::Key_F9);
        ClickAt(list.viewport(), EntryCentre(list, 0));
        ASSERT_EQ(list.SelectedCount(), 1u);
        ASSERT_TRUE(Dlg().InputLine()->lineEdit()->hasFocus()) << "a click of the user";
        ClickAt(display->viewport(), QPoint(10, 10));
        ASSERT_TRUE(display->hasFocus());
    };

    selectThenGoToTheDisplay();
    Deliver(BuildControl(CMD_JOIN, 0, 0, "Saburo"), "192.168.1.33");
    Deliver(BuildControl(CMD_LEAVE, 0, 0, "Jiro"), "192.168.1.31");
    ASSERT_TRUE(QTest::qWaitFor([&] { return Names(list) == QStringList{"Taro", "Saburo"}; }));
    EXPECT_EQ(SelectedNames(list), QStringList{"Taro"});
    EXPECT_TRUE(display->hasFocus()) << "the roster's changes took the focus";

    selectThenGoToTheDisplay();
    QTest::keyClick(display, Qt::Key_F9);
    EXPECT_EQ(list.SelectedCount(), 0u);
    EXPECT_TRUE(display->hasFocus()) << "F9 took the focus";

    ClickAt(list.viewport(), EntryCentre(list, 1));
    EXPECT_TRUE(Dlg().InputLine()->lineEdit()->hasFocus());
}

// Members come, go, rename and change rooms around the ones the user
// selected: each change is one row in or out, and the selection and the
// keyboard's current entry stay with the members they were on.
TEST_F(MemberPane, TheSelectionStaysWithItsMembersWhileOthersComeAndGo) {
    AddMember("Taro", inet_addr("192.168.1.30"));
    AddMember("Shiro", inet_addr("192.168.1.34"), 3); // heard second, elsewhere
    AddMember("Jiro", inet_addr("192.168.1.31"));
    AddMember("Saburo", inet_addr("192.168.1.32"));
    AddMember("Goro", inet_addr("192.168.1.35"));
    CMemberPane& list = *Dlg().MemberPane();
    ASSERT_EQ(Names(list), (QStringList{"Taro", "Jiro", "Saburo", "Goro"}));
    ClickAt(list.viewport(), EntryCentre(list, 3));
    ClickAt(list.viewport(), EntryCentre(list, 1)); // the keyboard's current entry now
    ASSERT_EQ(SelectedNames(list), (QStringList{"Jiro", "Goro"}));

    const CModelEdits edits(list.model());

    struct Step {
        const char* what;
        Datagram datagram;
        const char* from;
        QStringList names;
        QStringList selected;
    };
    const Step steps[] = {
        {"a newcomer goes to the end",
         BuildControl(CMD_JOIN, 0, 0, "Rokuro"),
         "192.168.1.36",
         {"Taro", "Jiro", "Saburo", "Goro", "Rokuro"},
         {"Jiro", "Goro"}},
        {"the first one leaves",
         BuildControl(CMD_LEAVE, 0, 0, "Taro"),
         "192.168.1.30",
         {"Jiro", "Saburo", "Goro", "Rokuro"},
         {"Jiro", "Goro"}},
        {"one heard before comes into the room: in first-heard order",
         BuildControl(CMD_ROOM_MOVE, 0, 3, "Shiro"),
         "192.168.1.34",
         {"Shiro", "Jiro", "Saburo", "Goro", "Rokuro"},
         {"Jiro", "Goro"}},
        {"a selected one is renamed",
         BuildControl(CMD_PROFILE, 0, 0, "Jirochan"),
         "192.168.1.31",
         {"Shiro", "Jirochan", "Saburo", "Goro", "Rokuro"},
         {"Jirochan", "Goro"}},
        {"a selected one moves away",
         BuildControl(CMD_ROOM_MOVE, 5, 0, "Goro"),
         "192.168.1.35",
         {"Shiro", "Jirochan", "Saburo", "Rokuro"},
         {"Jirochan"}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        Deliver(step.datagram, step.from);
        // The list takes the change on its own, soon.
        EXPECT_TRUE(QTest::qWaitFor([&] { return Names(list) == step.names; }))
            << Names(list).join(' ').toStdString();
        EXPECT_EQ(SelectedNames(list), step.selected);
    }
    EXPECT_EQ(edits.resets, 0);
    EXPECT_EQ(edits.inserted, 2);
    EXPECT_EQ(edits.removed, 2);

    // The keyboard goes on from the entry last clicked: Down and Space
    // select the one below it.
    list.setFocus(Qt::TabFocusReason);
    QTest::keyClick(&list, Qt::Key_Down);
    QTest::keyClick(&list, Qt::Key_Space);
    EXPECT_EQ(SelectedNames(list), (QStringList{"Jirochan", "Saburo"}));

    // What the user sends to goes to the selected members as they are now.
    EXPECT_EQ(list.SelectedKeys(10),
              (std::vector<MemberKey>{{inet_addr("192.168.1.31"), kDefaultPort},
                                      {inet_addr("192.168.1.32"), kDefaultPort}}));
}

// A flood of joins must cost one small edit each, not a rebuild of the
// list: rebuilding made thousands of joins cost minutes. The edits reach
// the view together, a few times a second at most, and a read of the list
// (here the count of the selection) sees it current at once. Only the
// user's own room move builds the list anew.
TEST_F(MemberPane, JoinsAndLeavesEditTheListRowByRow) {
    CMemberPane& list = *Dlg().MemberPane();
    const CModelEdits edits(list.model());
    char address[32];
    for (int i = 0; i < 300; ++i) {
        std::snprintf(address, sizeof address, "10.1.%d.%d", i / 200, 1 + i % 200);
        Deliver(BuildControl(CMD_JOIN, 0, 0, "member"), address);
    }
    EXPECT_EQ(list.SelectedCount(), 0u);
    EXPECT_EQ(Count(list), 300);
    Deliver(BuildControl(CMD_JOIN, 4, 0, "elsewhere"), "10.2.0.1");
    Deliver(BuildControl(CMD_LEAVE, 0, 0, "member"), "10.1.0.1");
    EXPECT_TRUE(QTest::qWaitFor([&] { return Count(list) == 299; }));
    EXPECT_EQ(edits.inserted, 300);
    EXPECT_EQ(edits.removed, 1);
    EXPECT_EQ(edits.resets, 0);

    app->MoveToRoom(4);
    EXPECT_EQ(Names(list), QStringList{"elsewhere"});
    EXPECT_EQ(edits.resets, 1);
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
    Run(Command::HelpContents);
    QTextBrowser* help = host.window->Router().HelpWindow();
    ASSERT_TRUE(help);
    help->setSource(QUrl(QStringLiteral("qrc:/help/keys.html")));
    Run(Command::HelpContents);
    EXPECT_EQ(help->source(), QUrl(QStringLiteral("qrc:/help/index.html")));
    EXPECT_TRUE(help->isVisible());
}

} // namespace
