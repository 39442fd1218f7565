#pragma once
// The main window: menu bar, and a client area holding the tool bar, the
// display, the member list and the input line, placed by LayOutControls.
// It holds the widgets and their layout, and reports what the user does
// with it by signals: the commands of its menus, tool bar and keys, Enter,
// Esc and the close box. CWindowAdapter gives it to the core.

#include "core/MainWindow.h"

#include <QIcon>
#include <QMainWindow>

class CChatApp;
class CCommandMenus;
class CMessagePane;
class CInputLine;
class CMemberPane;
class CWindowPlacement;
class QToolBar;

class CMainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit CMainWindow(CChatApp& app);
    ~CMainWindow() override;

    // Places tool bar, display, member list and input line for a client
    // area of cx by cy pixels.
    void LayOutControls(int cx, int cy);
    // The same for the client area as it is.
    void LayOut();
    // The display's colours, and its font when one is stored.
    void ApplyDisplaySettings();
    // Brings the window back for the user or for a message (IMainWindow).
    void BringForward(RestoreCause cause);
    WindowRect RestoredRect() const;
    // Closes the window for the end of the run; the close box asks first.
    void CloseForExit();
    bool Exiting() const { return m_exiting; }

    CCommandMenus& Menus() const { return *m_menus; }
    CMessagePane* DisplayWidget() const { return m_display; }
    CInputLine* InputLine() const { return m_input; }
    CMemberPane* MemberPane() const { return m_members; }
    QToolBar* ToolBarWidget() const { return m_toolBar; }
    QWidget* ClientArea() const { return m_client; }
    const QIcon& ProgramIcon() const { return m_normalIcon; }
    int InputLineHeight() const { return m_inputHeight; }
    int MemberListWidth() const { return m_memberWidth; }

signals:
    // A command by one of the keys the window takes before any control.
    void commandRequested(Command command);
    // Enter that no control took.
    void enterPressed();
    // Esc that no open find bar took.
    void escapePressed();
    // The close box, unless the run is ending.
    void closeRequested();
    // The client area changed size; the controls are placed anew already.
    void clientResized();
    // Minimized, maximized, restored.
    void windowStateChanged();

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void BuildToolBar();
    void MeasureTemplate();
    void RestorePlacement();
    bool FilterKey(QWidget* widget, QKeyEvent* key);
    // Appends the address of the named member to the input line; an empty
    // name (a double click below the entries) only gives it the focus.
    void AddressMember(const QString& name);
    // The urgency hint for a message the user is not looking at.
    void AskForAttention();
    void OnActiveChanged();

    CChatApp& m_app;
    CCommandMenus* m_menus = nullptr;
    QWidget* m_client = nullptr;
    QToolBar* m_toolBar = nullptr;
    CMessagePane* m_display = nullptr;
    CMemberPane* m_members = nullptr;
    CInputLine* m_input = nullptr;
    CWindowPlacement* m_placement = nullptr;
    QIcon m_normalIcon;
    int m_inputHeight = 0;
    int m_memberWidth = 0;
    bool m_exiting = false;
    bool m_foregroundAsked = false;   // since the window's state last changed
    bool m_attentionDeferred = false; // until Qt lets go of the activation
};
