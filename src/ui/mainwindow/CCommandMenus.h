#pragma once
// Every place a command can be chosen from, made from the tables of
// resources/MenuTables.h by one builder: the menu bar, the tool bar, the
// window's popup menu and the tray icon's menu. Whatever is chosen comes
// out as one signal, and the greyed, checked and pressed states are shown
// here from the core's part and the window's own.

#include "core/CommandStates.h"
#include "resources/MenuTables.h"

#include <QHash>
#include <QObject>
#include <QSize>
#include <span>

class QAction;
class QMenu;
class QMenuBar;
class QPoint;
class QToolBar;
class QWidget;

// The size of a tool bar button.
inline constexpr QSize kToolButtonSize(23, 22);

class CCommandMenus : public QObject {
    Q_OBJECT
public:
    explicit CCommandMenus(QObject* parent);

    // The main menu into the window's menu bar.
    void BuildMenuBar(QMenuBar* bar);
    // The buttons, with the images of the strip, into the tool bar.
    void BuildToolBar(QToolBar* bar);
    // A menu of its own (no parent: a window that a dialog blocking the
    // main window leaves usable), for the tray icon.
    QMenu* MakeTrayMenu();
    // The popup menu at a screen point, until the user chose or left it.
    void ExecPopup(const QPoint& globalPosition, QWidget* parent);

    void SetCoreState(const CoreCommandState& state);
    void SetWindowState(const WindowCommandState& state);
    const WindowCommandState& WindowState() const { return m_windowState; }

    // The menu item and the tool bar button of a command, or nullptr.
    QAction* MenuAction(Command command) const { return m_menuActions.value(command); }
    QAction* ToolAction(Command command) const { return m_toolActions.value(command); }
    bool IsEnabled(Command command) const;
    bool IsChecked(Command command) const;

signals:
    void triggered(Command command);

private:
    // The items of a table into a menu; the record, if any, keeps them.
    void AddItems(QMenu* menu, std::span<const MenuItemEntry> items,
                  QHash<Command, QAction*>* record);
    void Connect(QAction* action, Command command);
    void Apply();

    QHash<Command, QAction*> m_menuActions;
    QHash<Command, QAction*> m_toolActions;
    CoreCommandState m_coreState;
    WindowCommandState m_windowState;
};
