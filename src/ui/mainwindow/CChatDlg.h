#pragma once
// The main window: menu bar, and a client area holding the tool bar, the
// display, the member list and the input line, placed by LayOutControls.
// It carries out what the core asks (IMainWindow) and turns every user
// action into a command.

#include "core/MainWindow.h"

#include <QApplication>
#include <QHash>
#include <QIcon>
#include <QMainWindow>
#include <functional>

class CChatApp;
class CMessagePane;
class CInputLine;
class CMemberPane;
class QAction;
class QListWidget;
class QMenu;
class CQtTray;
class CDBusNotifier;
class QTimer;
class QToolBar;
class QTextBrowser;
class CDiagnosticsWindow;
class CWindowPlacement;
enum class SendTo;

class CChatDlg : public QMainWindow, public IMainWindow {
    Q_OBJECT
public:
    explicit CChatDlg(CChatApp& app);
    ~CChatDlg() override;

    // IMainWindow
    void SetTitle(const std::string& title) override;
    void ShowCommandStates(const CoreCommandState& state) override;
    bool IsMinimized() const override;
    bool IsVisible() const override;
    bool IsActive() const override;
    void ShowNormal() override;
    void ShowMinimized() override;
    void Hide() override;
    void Restore(RestoreCause cause) override;
    WindowRect RestoredRect() const override;
    bool ToolBarShown() const override { return m_windowState.toolBarShown; }
    ITray& Tray() override;
    void ShowNotice(const std::string& text, const std::string& caption) override;
    void Ask(const std::string& text, const std::string& caption, BoxIcon icon, BoxButtons buttons,
             std::function<void(BoxResult)> answered) override;
    void RefreshMemberList() override;
    void MemberAdded(const MemberRecord& member) override;
    void MemberChanged(const MemberRecord& member) override;
    void MemberRemoved(const MemberKey& key) override;
    void RosterCleared() override;
    void FollowSettings() override;
    IDisplayView& Display() override;
    IInputLine& Input() override;
    void CloseHelp() override;
    void Quit() override;

    // Places tool bar, display, member list and input line for a client
    // area of cx by cy pixels.
    void LayOutControls(int cx, int cy);
    // Runs a command by number, as the menu, tool bar, keys and tray do.
    void RunCommand(Command command);
    void ExitProgram();
    // The end of the run without asking: signals and the session manager.
    void ExitWithoutConfirmation();

    // Ends the main loop with the given code once the run is over; a test
    // replaces it, as an ended loop would end every later dialog at once.
    std::function<void(int)> endLoop = [](int code) { QApplication::exit(code); };

    CMessagePane* DisplayWidget() const { return m_display; }
    CInputLine* InputLine() const { return m_input; }
    CMemberPane* MemberPane() const { return m_members; }
    QToolBar* ToolBarWidget() const { return m_toolBar; }
    QWidget* ClientArea() const { return m_client; }
    QTextBrowser* HelpWindow() const { return m_help; }
    CQtTray* TrayIcon() const { return m_tray; }
    // The menu item and the tool bar button of a command, or nullptr.
    QAction* MenuAction(Command command) const { return m_menuActions.value(command); }
    QAction* ToolAction(Command command) const { return m_toolActions.value(command); }
    bool IsCommandEnabled(Command command) const;
    bool IsCommandChecked(Command command) const;
    int InputLineHeight() const { return m_inputHeight; }
    int MemberListWidth() const { return m_memberWidth; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    // Greyed, checked and pressed states from the core's part and the
    // window's own.
    void ApplyCommandStates();
    void BuildMenus();
    void BuildToolBar();
    void BuildTray();
    void ApplyDisplaySettings();
    // The input line's text to the core, emptied when the core says so.
    void SendTyped(SendTo to);
    void MeasureTemplate();
    void RestorePlacement();
    void InstallKeyFilter(QWidget* widget);
    bool HandleInterceptedKey(int key, Qt::KeyboardModifiers modifiers);
    void CancelAction();
    void ClosePath();
    void ToggleToolBar();
    void ToggleEditPermission();
    void ToggleSeeThrough();
    void ShowHelp();
    void ShowSettings();
    void ShowAbout();
    void ShowDiagnostics();
    void ConnectCommand(QAction* action, Command command);
    void LoadDroppedFile(const QString& path);
    void OpenFile(bool append);
    void SaveFile();
    void ShowLoadFailure(QWidget* owner);
    void ShowMemberPopup(const QPoint& globalPosition);
    // Appends the address of the named member to the input line; an empty
    // name (a double click below the entries) only gives it the focus.
    void AddressMember(const QString& name);
    void OnClientResized();

    CChatApp& m_app;
    QWidget* m_client = nullptr;
    QToolBar* m_toolBar = nullptr;
    CMessagePane* m_display = nullptr;
    CMemberPane* m_members = nullptr;
    CInputLine* m_input = nullptr;
    QHash<Command, QAction*> m_menuActions;
    QHash<Command, QAction*> m_toolActions;
    CQtTray* m_tray = nullptr;
    CWindowPlacement* m_placement = nullptr;
    CDBusNotifier* m_notifier = nullptr;
    QIcon m_normalIcon;
    QTextBrowser* m_help = nullptr;
    CDiagnosticsWindow* m_diagnostics = nullptr; // made when first asked for
    int m_inputHeight = 0;
    int m_memberWidth = 0;
    CoreCommandState m_coreState;
    WindowCommandState m_windowState;
    bool m_exiting = false;
    bool m_askingToExit = false;
    bool m_aboutOpen = false;
    bool m_foregroundAsked = false; // since the window's state last changed
};
