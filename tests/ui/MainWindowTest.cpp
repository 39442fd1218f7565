// Layout, tool bar, command states and window placement of the main window.
#include "WindowFixture.h"
#include "core/window/Layout.h"
#include "resources/MenuTables.h"
#include "ui/dialogs/DialogUnits.h"
#include "ui/mainwindow/CInputLine.h"
#include "ui/mainwindow/CMemberPane.h"
#include "ui/mainwindow/CMessagePane.h"

#include <QMenu>
#include <QScreen>
#include <QTextBrowser>
#include <QToolBar>
#include <QToolButton>
#include <memory>
#include <tuple>

namespace {

QRect ToQRect(const window::Rect& r) {
    return QRect(r.x, r.y, r.width, r.height);
}

// The controls stand where the layout rules put them for the client area's
// size, and only the controls with a size are shown.
void ExpectLayout(CMainWindow& dlg, const window::Layout& e) {
    EXPECT_EQ(dlg.ToolBarWidget()->geometry(), ToQRect(e.toolBar));
    EXPECT_EQ(dlg.DisplayWidget()->geometry(), ToQRect(e.display));
    EXPECT_EQ(dlg.MemberPane()->geometry(), ToQRect(e.members));
    EXPECT_EQ(dlg.InputLine()->geometry(), ToQRect(e.input));
    EXPECT_EQ(dlg.ToolBarWidget()->isVisible(), e.toolBarVisible);
    EXPECT_EQ(dlg.MemberPane()->isVisible(), e.membersVisible);
}

// EDITPOS, MEMBERVIEW, tool bar shown.
class Layout : public WindowFixture,
               public ::testing::WithParamInterface<std::tuple<int, int, bool>> {};

TEST_P(Layout, ControlsFollowTheSettingsAtEverySize) {
    const auto [editPos, memberView, toolBarShown] = GetParam();
    Set("EDITPOS", editPos);
    Set("MEMBERVIEW", memberView);
    Start();
    if (!toolBarShown)
        Run(Command::ToolBar);
    EXPECT_EQ(Dlg().Menus().IsChecked(Command::ToolBar), toolBarShown);

    for (QSize size : {QSize(640, 480), QSize(331, 207), QSize(60, 40)}) {
        SCOPED_TRACE(testing::Message() << size.width() << "x" << size.height());
        Dlg().resize(size);
        window::LayoutInput in;
        in.clientWidth = Dlg().ClientArea()->width();
        in.clientHeight = Dlg().ClientArea()->height();
        in.inputHeight = Dlg().InputLineHeight();
        in.memberWidth = Dlg().MemberListWidth();
        in.inputPlace = static_cast<InputPlace>(editPos);
        in.memberList = static_cast<OnOff>(memberView);
        in.toolBarShown = toolBarShown;
        ExpectLayout(Dlg(), window::LayOutControls(in));
    }
}

INSTANTIATE_TEST_SUITE_P(EditPosMemberViewToolBar, Layout,
                         ::testing::Combine(::testing::Values(0, 1), ::testing::Values(0, 1),
                                            ::testing::Bool()));

class MainWindow : public WindowFixture {};

TEST_F(MainWindow, TemplateMeasuresComeFromDialogUnits) {
    Start();
    const DialogUnits units(Dlg().font());
    EXPECT_EQ(Dlg().MemberListWidth(), units.ToPixelsX(52));
    EXPECT_GE(Dlg().InputLineHeight(), units.ToPixelsY(14));
    EXPECT_GE(Dlg().InputLineHeight(), Dlg().InputLine()->minimumSizeHint().height());
    // The client area starts at the template's 330 x 254 units.
    EXPECT_EQ(Dlg().ClientArea()->size(), QSize(units.ToPixelsX(330), units.ToPixelsY(254)));
}

TEST_F(MainWindow, SettingChangeBringsTheListBackAtItsWidth) {
    Set("MEMBERVIEW", 0);
    Start();
    EXPECT_FALSE(Dlg().MemberPane()->isVisible());
    SetSetting(*app, &CSettings::memberList,
               1); // what OK of the settings does, then it lays out again
    const QSize client = Dlg().ClientArea()->size();
    Dlg().LayOutControls(client.width(), client.height());
    EXPECT_TRUE(Dlg().MemberPane()->isVisible());
    EXPECT_EQ(Dlg().MemberPane()->width(), Dlg().MemberListWidth());
    EXPECT_EQ(Dlg().DisplayWidget()->width(), client.width() - Dlg().MemberListWidth());
}

TEST_F(MainWindow, ToolBarToggleMovesEverythingBy28AndBack) {
    Start();
    const QRect display = Dlg().DisplayWidget()->geometry();
    const QRect input = Dlg().InputLine()->geometry();
    Dlg().Menus().MenuAction(Command::ToolBar)->trigger();
    EXPECT_FALSE(Dlg().Menus().IsChecked(Command::ToolBar));
    EXPECT_FALSE(host.window->ToolBarShown());
    EXPECT_EQ(Dlg().DisplayWidget()->geometry(), display.adjusted(0, -28, 0, 0));
    EXPECT_EQ(Dlg().InputLine()->geometry(), input.translated(0, -28));
    Dlg().Menus().MenuAction(Command::ToolBar)->trigger();
    EXPECT_TRUE(Dlg().Menus().IsChecked(Command::ToolBar));
    EXPECT_EQ(Dlg().DisplayWidget()->geometry(), display);
}

TEST_F(MainWindow, ToolBarHasTheButtonsInOrderWithTheirTooltips) {
    Start();
    const QList<QAction*> actions = Dlg().ToolBarWidget()->actions();
    ASSERT_EQ(actions.size(), static_cast<qsizetype>(std::size(kToolBar)));
    for (std::size_t i = 0; i < std::size(kToolBar); ++i) {
        SCOPED_TRACE(i);
        QAction* action = actions[static_cast<qsizetype>(i)];
        if (kToolBar[i].command == Command::None) {
            EXPECT_TRUE(action->isSeparator());
            continue;
        }
        EXPECT_EQ(action, Dlg().Menus().ToolAction(kToolBar[i].command));
        EXPECT_EQ(action->toolTip(), QString::fromUtf8(kToolBar[i].text));
        QWidget* button = Dlg().ToolBarWidget()->widgetForAction(action);
        ASSERT_TRUE(button);
        EXPECT_EQ(button->size(), QSize(23, 22));
        EXPECT_EQ(Dlg().ToolBarWidget()->iconSize(), QSize(16, 15));
    }
}

// The tray icon's menu comes from the builder of every other menu: its
// items in order, and a click on one runs its command in the window.
TEST_F(MainWindow, TrayMenuItemsRunTheirCommands) {
    Start();
    const std::unique_ptr<QMenu> menu(Dlg().Menus().MakeTrayMenu());
    QStringList items;
    for (QAction* action : menu->actions())
        items << (action->isSeparator() ? QStringLiteral("-") : action->text());
    EXPECT_EQ(items, QStringList({"ウインドウの復元(&F)", "プロパティ(&P)...", "-",
                                  "ヘルプ目次(&M)...", "バージョン情報(&A)...", "-", "終了(&E)"}));
    const auto choose = [&menu](const QString& text) {
        menu->popup(QPoint(20, 20));
        QCoreApplication::processEvents();
        for (QAction* action : menu->actions())
            if (action->text() == text)
                QTest::mouseClick(menu.get(), Qt::LeftButton, {},
                                  menu->actionGeometry(action).center());
        QCoreApplication::processEvents();
    };
    app->HideIntoTray(); // minimized, as there is no notification area
    ASSERT_TRUE(Dlg().isMinimized());
    choose("ウインドウの復元(&F)");
    EXPECT_FALSE(Dlg().isMinimized());
    choose("ヘルプ目次(&M)...");
    ASSERT_TRUE(host.window->Router().HelpWindow());
    EXPECT_TRUE(host.window->Router().HelpWindow()->isVisible());
    host.window->Router().HelpWindow()->hide();
}

TEST_F(MainWindow, CommandStatesFollowOnlineAndOffline) {
    Start(); // online at start
    struct Row {
        Command command;
        bool online;
    };
    const Row rows[] = {{Command::Connect, false}, {Command::Disconnect, true},
                        {Command::UserInfo, true}, {Command::Reload, true},
                        {Command::RoomMove, true}, {Command::LoveCall, true},
                        {Command::Away, true}};
    auto expectStates = [&](bool online) {
        for (const Row& row : rows) {
            SCOPED_TRACE(row.command);
            EXPECT_EQ(Dlg().Menus().MenuAction(row.command)->isEnabled(), row.online == online);
            EXPECT_EQ(Dlg().Menus().ToolAction(row.command)->isEnabled(), row.online == online);
        }
    };
    expectStates(true);
    modals.boxAnswer = QMessageBox::Ok;
    Run(Command::Disconnect);
    expectStates(true); // nothing changes until the question is answered
    Settle();
    expectStates(false);
    Run(Command::Connect);
    expectStates(true);
}

TEST_F(MainWindow, ReloadGreysBothCommandsForTenSeconds) {
    Start();
    Dlg().Menus().ToolAction(Command::Reload)->trigger();
    for (Command command : {Command::Reload, Command::UserInfo}) {
        EXPECT_FALSE(Dlg().Menus().MenuAction(command)->isEnabled()) << command;
        EXPECT_FALSE(Dlg().Menus().ToolAction(command)->isEnabled()) << command;
    }
    EXPECT_EQ(scheduler.Interval(kCooldownTimer), 10000);
    scheduler.Fire(kCooldownTimer); // what the timer does when it fires
    EXPECT_EQ(scheduler.Interval(kCooldownTimer), 0);
    for (Command command : {Command::Reload, Command::UserInfo})
        EXPECT_TRUE(Dlg().Menus().ToolAction(command)->isEnabled()) << command;
}

// A click on a checkable item must not flip its mark by itself: the mark
// shows the state that the command leaves behind.
TEST_F(MainWindow, PressedButtonsAndMarksFollowTheState) {
    Start();
    Dlg().Menus().ToolAction(Command::Away)->trigger();
    EXPECT_EQ(app->Presence().IsAway(), 1);
    EXPECT_TRUE(Dlg().Menus().ToolAction(Command::Away)->isChecked());
    EXPECT_TRUE(Dlg().Menus().MenuAction(Command::Away)->isChecked());
    Dlg().Menus().MenuAction(Command::Away)->trigger();
    EXPECT_EQ(app->Presence().IsAway(), 0);
    EXPECT_FALSE(Dlg().Menus().ToolAction(Command::Away)->isChecked());
    EXPECT_FALSE(Dlg().Menus().MenuAction(Command::Away)->isChecked());

    Dlg().Menus().ToolAction(Command::EditPermit)->trigger();
    EXPECT_FALSE(Dlg().DisplayWidget()->isReadOnly());
    EXPECT_TRUE(Dlg().Menus().ToolAction(Command::EditPermit)->isChecked());
    EXPECT_TRUE(Dlg().Menus().MenuAction(Command::EditPermit)->isChecked());
    Dlg().Menus().ToolAction(Command::EditPermit)->trigger();
    EXPECT_TRUE(Dlg().DisplayWidget()->isReadOnly());
    EXPECT_FALSE(Dlg().Menus().ToolAction(Command::EditPermit)->isChecked());

    // A command that changes nothing leaves its mark as it was: a display
    // this small gets no see-through hole.
    Dlg().resize(60, 40);
    ASSERT_LE(Dlg().DisplayWidget()->height(), 30);
    Dlg().Menus().MenuAction(Command::SeeThrough)->trigger();
    EXPECT_FALSE(Dlg().Menus().MenuAction(Command::SeeThrough)->isChecked());
    EXPECT_FALSE(Dlg().Menus().ToolAction(Command::SeeThrough)->isChecked());
}

// "[*]" in a window title is Qt's mark for unsaved changes and would vanish
// from a nickname.
TEST_F(MainWindow, TitleShowsANicknameWithTheModifiedMarkAsTyped) {
    Set("TITLEMODE", 1);
    Set("NAMEFLAG", 1);
    for (const char* nickname : {"a[*]b", "[*][*]", "x[*]", "[[*]]"}) {
        SCOPED_TRACE(nickname);
        TearDown();
        store.WriteProfileString(kSectionConf, "NAMESTR", nickname);
        Start();
        ASSERT_TRUE(Dlg().windowHandle());
        const QString shown = Dlg().windowHandle()->title();
        EXPECT_TRUE(shown.startsWith(QStringLiteral("Velto for Win32 - %1 - [").arg(nickname)))
            << shown.toStdString();
        Dlg().setWindowModified(true);
        EXPECT_EQ(Dlg().windowHandle()->title(), shown);
    }
}

class Placement : public WindowFixture {
protected:
    void StoreRect(int x, int y, int w, int h, int toolView) {
        Set("WIN_X", x, kSectionWin);
        Set("WIN_Y", y, kSectionWin);
        Set("WIN_W", w, kSectionWin);
        Set("WIN_H", h, kSectionWin);
        Set("TOOLVIEW", toolView, kSectionWin);
    }
    QRect Stored() {
        return QRect(store.GetProfileInt(kSectionWin, "WIN_X", -1),
                     store.GetProfileInt(kSectionWin, "WIN_Y", -1),
                     store.GetProfileInt(kSectionWin, "WIN_W", -1),
                     store.GetProfileInt(kSectionWin, "WIN_H", -1));
    }
};

TEST_F(Placement, StoredPlaceAndToolBarAreRestored) {
    Set("WINSAVE", 1);
    StoreRect(40, 30, 500, 400, 0);
    Start();
    // The frame's corner where it was (the offscreen platform draws a frame
    // of 2 pixels), the inside of the stored size.
    EXPECT_EQ(Dlg().frameGeometry().topLeft(), QPoint(40, 30));
    EXPECT_EQ(Dlg().size(), QSize(500, 400));
    EXPECT_FALSE(host.window->ToolBarShown());
    EXPECT_FALSE(Dlg().Menus().IsChecked(Command::ToolBar));
    EXPECT_EQ(Dlg().DisplayWidget()->y(), Dlg().InputLineHeight());
}

// A stored placement that is too small, too large or off every screen still
// gives a window the user can see and use, and what the exit stores again is
// sane too.
TEST_F(Placement, StoredPlacementIsKeptUsableAndOnTheScreen) {
    const QRect stored[] = {
        {0, 0, 0, 0},
        {100, 100, 0, 23},
        {50, 50, -40, -300},
        {0, 0, 60000, 60000},
        {30000, 30000, 400, 300},
        {-30000, -20000, 400, 300},
        {2147470000, 0, 9999, 10},
        {0, 0, 1, 1},
    };
    for (const QRect& rect : stored) {
        SCOPED_TRACE(testing::Message()
                     << rect.x() << "," << rect.y() << " " << rect.width() << "x" << rect.height());
        TearDown();
        Set("WINSAVE", 1);
        Set("ENDCONFIRM", 0);
        StoreRect(rect.x(), rect.y(), rect.width(), rect.height(), 1);
        Start();
        ASSERT_TRUE(Dlg().windowHandle());
        EXPECT_TRUE(Dlg().windowHandle()->isVisible()) << "the window was never mapped";
        // The whole frame on the screen, title bar and far borders too.
        const QRect screen = Dlg().screen()->availableGeometry();
        const QRect frame = Dlg().frameGeometry();
        EXPECT_NE(frame, Dlg().geometry()) << "no frame to keep on the screen";
        EXPECT_TRUE(screen.contains(frame))
            << frame.x() << "," << frame.y() << " " << frame.width() << "x" << frame.height();
        // Room for the tool bar, the input line, a display and the list.
        const QSize client = Dlg().ClientArea()->size();
        EXPECT_GT(client.height(), 28 + Dlg().InputLineHeight() * 2);
        EXPECT_GT(client.width(), Dlg().MemberListWidth() * 2 - 1);
        EXPECT_GT(Dlg().DisplayWidget()->height(), 0);

        // What the exit stores gives the same window at the next start.
        const QRect placed(frame.topLeft(), Dlg().size());
        Run(Command::Exit);
        EXPECT_EQ(Stored(), placed);
        TearDown();
        Start();
        EXPECT_EQ(QRect(Dlg().frameGeometry().topLeft(), Dlg().size()), placed);
    }
}

TEST_F(Placement, TheRestoredRectangleIsSavedWhateverTheState) {
    enum class State { Normal, Maximized, Minimized };
    for (State state : {State::Normal, State::Maximized, State::Minimized}) {
        SCOPED_TRACE(static_cast<int>(state));
        TearDown();
        Set("WINSAVE", 1);
        Set("ENDCONFIRM", 0);
        StoreRect(40, 30, 500, 400, 1);
        Start();
        Dlg().move(60, 70); // the frame's corner
        Dlg().resize(520, 410);
        Run(Command::ToolBar);
        if (state == State::Maximized)
            Dlg().showMaximized();
        if (state == State::Minimized)
            Dlg().showMinimized();
        Run(Command::Exit);
        EXPECT_EQ(Stored(), QRect(60, 70, 520, 410));
        EXPECT_EQ(store.GetProfileInt(kSectionWin, "TOOLVIEW", -1), 0);
        EXPECT_EQ(app->IsOnline(), 0);
    }
}

// A message brings a window that lies behind another application's to the
// front without making it the active one, which would take the keyboard
// from the other; the user's own restore makes it active.
TEST_F(MainWindow, AMessageRaisesWithoutActivatingTheUserRestoreActivates) {
    Start();
    ASSERT_TRUE(Dlg().isActiveWindow());
    QWidget other;
    other.setWindowTitle(QStringLiteral("typing here"));
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));

    Deliver(BuildMessage(0, 0, "hanako", "hi"), "192.168.1.30");
    QCoreApplication::processEvents();
    EXPECT_TRUE(Dlg().isVisible());
    EXPECT_TRUE(other.isActiveWindow()) << "the message took the keyboard";
    EXPECT_FALSE(Dlg().isActiveWindow());

    Run(Command::Restore);
    EXPECT_TRUE(QTest::qWaitForWindowActive(&Dlg()));
}

TEST_F(Placement, WithoutWinsaveNothingIsReadOrWritten) {
    StoreRect(40, 30, 500, 400, 0);
    Start();
    EXPECT_NE(Dlg().geometry(), QRect(40, 30, 500, 400));
    EXPECT_TRUE(host.window->ToolBarShown());
    Dlg().setGeometry(60, 70, 520, 410);
    Set("ENDCONFIRM", 0);
    SetSetting(*app, &CSettings::confirmExit, 0);
    Run(Command::Exit);
    EXPECT_EQ(Stored(), QRect(40, 30, 500, 400));
}

} // namespace
