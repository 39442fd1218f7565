#include "ui/mainwindow/CCommandMenus.h"

#include "ui/pictures/Pictures.h"
#include "ui/platform/QtText.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>

namespace {

// The commands whose item carries a check mark, and whose button is shown
// pressed, while their state is on.
constexpr Command kCheckable[] = {Command::ToolBar, Command::Away, Command::EditPermit,
                                  Command::SeeThrough};

bool IsCheckable(Command command) {
    return std::find(std::begin(kCheckable), std::end(kCheckable), command) != std::end(kCheckable);
}

} // namespace

CCommandMenus::CCommandMenus(QObject* parent) : QObject(parent) {}

void CCommandMenus::Connect(QAction* action, Command command) {
    connect(action, &QAction::triggered, this, [this, action, command] {
        // Qt has already flipped the mark; the command sets it from the
        // state it changes, so the click itself must not count.
        if (action->isCheckable())
            action->setChecked(!action->isChecked());
        emit triggered(command);
    });
}

void CCommandMenus::AddItems(QMenu* menu, std::span<const MenuItemEntry> items,
                             QHash<Command, QAction*>* record) {
    for (const MenuItemEntry& item : items) {
        if (item.command == Command::None) {
            menu->addSeparator();
            continue;
        }
        // Qt shows what follows the tab as the shortcut column; the keys
        // themselves are caught by the window's key filter.
        QAction* action = menu->addAction(Tr(item.text));
        if (record) {
            action->setCheckable(IsCheckable(item.command));
            record->insert(item.command, action);
        }
        Connect(action, item.command);
    }
}

void CCommandMenus::BuildMenuBar(QMenuBar* bar) {
    for (const MenuEntry& entry : kMainMenu)
        AddItems(bar->addMenu(Tr(entry.title)),
                 std::span(entry.items, static_cast<std::size_t>(entry.count)), &m_menuActions);
    Apply();
}

void CCommandMenus::BuildToolBar(QToolBar* bar) {
    int image = 0;
    for (const MenuItemEntry& item : kToolBar) {
        if (item.command == Command::None) {
            bar->addSeparator();
            continue;
        }
        QAction* action = bar->addAction(ToolBarImage(image++), QString());
        action->setToolTip(Tr(item.text));
        action->setCheckable(IsCheckable(item.command));
        Connect(action, item.command);
        if (QWidget* button = bar->widgetForAction(action))
            button->setFixedSize(kToolButtonSize);
        m_toolActions.insert(item.command, action);
    }
    Apply();
}

QMenu* CCommandMenus::MakeTrayMenu() {
    auto* menu = new QMenu;
    AddItems(menu, kTrayMenu, nullptr);
    return menu;
}

void CCommandMenus::ExecPopup(const QPoint& globalPosition, QWidget* parent) {
    // Built anew each time, so none of its items is ever greyed.
    QMenu menu(parent);
    AddItems(&menu, kMemberPopup, nullptr);
    menu.exec(globalPosition);
}

void CCommandMenus::SetCoreState(const CoreCommandState& state) {
    m_coreState = state;
    Apply();
}

void CCommandMenus::SetWindowState(const WindowCommandState& state) {
    m_windowState = state;
    Apply();
}

void CCommandMenus::Apply() {
    for (const CommandState& state : ComputeCommandStates(m_coreState, m_windowState)) {
        if (QAction* action = m_menuActions.value(state.command)) {
            action->setEnabled(state.enabled);
            if (action->isCheckable())
                action->setChecked(state.checked);
        }
        if (QAction* action = m_toolActions.value(state.command)) {
            action->setEnabled(state.enabled);
            if (action->isCheckable())
                action->setChecked(state.pressed);
        }
    }
}

bool CCommandMenus::IsEnabled(Command command) const {
    QAction* action = m_menuActions.value(command);
    return action && action->isEnabled();
}

bool CCommandMenus::IsChecked(Command command) const {
    QAction* action = m_menuActions.value(command);
    return action && action->isChecked();
}
