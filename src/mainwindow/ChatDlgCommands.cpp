// What the main window does with commands, keys, Esc, the close box and
// the context menu.
#include "app/ChatApp.h"
#include "app/Commands.h"
#include "dialogs/CAboutDlg.h"
#include "mainwindow/CChatDlg.h"
#include "mainwindow/CInputLine.h"
#include "mainwindow/CMemberPane.h"
#include "mainwindow/CMessageEdit.h"
#include "platform/QtText.h"
#include "resources/MenuTables.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QTextBrowser>

void CChatDlg::RunCommand(int command) {
    switch (command) {
    case ID_EXIT:
        ClosePath();
        return;
    case ID_HELP_CONTENTS:
        ShowHelp();
        return;
    case ID_TOOLBAR:
        ToggleToolBar();
        return;
    case ID_FILE_OPEN:
        OpenFile(false);
        return;
    case ID_FILE_APPEND:
        OpenFile(true);
        return;
    case ID_FILE_SAVE:
        SaveFile();
        return;
    case ID_CLEAR_DISPLAY:
        m_app.Display().Clear();
        m_display->UpdateCaret();
        return;
    case ID_EDIT_PERMIT:
        ToggleEditPermission();
        return;
    case ID_SEND_SELECTED:
        m_app.SendToSelected();
        return;
    case ID_SEND_ALL:
        m_app.SendToAll();
        return;
    case ID_CLEAR_SELECTION:
        m_members->ClearSelection();
        return;
    case ID_RELOAD:
        m_app.ReloadMembers();
        return;
    case ID_USER_INFO:
        m_app.RequestUserInfo();
        return;
    case ID_AWAY:
        m_app.ToggleAway();
        return;
    case ID_CONNECT:
        m_app.Connect();
        return;
    case ID_DISCONNECT:
        m_app.Disconnect();
        return;
    case ID_RESTORE:
        m_app.RestoreFromTray();
        return;
    case ID_ABOUT:
        ShowAbout();
        return;
    default:
        ShowPlaceholder(command);
        return;
    }
}

void CChatDlg::ShowAbout() {
    std::string address;
    if (m_app.endpoint)
        m_app.endpoint->GetHostAddressText(address);
    CAboutDlg about(address, m_normalIcon, this);
    // The tray menu stays usable while the box is open; one copy is enough.
    if (m_aboutOpen)
        return;
    m_aboutOpen = true;
    about.exec();
    m_aboutOpen = false;
}

void CChatDlg::ShowPlaceholder(int command) {
    QString name;
    for (const MenuItemEntry& item : kToolBar)
        if (item.command == command)
            name = Tr(item.text);
    QMessageBox::information(
        this, ToQt(m_app.ProgramTitle()),
        Tr("「%1」はまだありません。").arg(name.isEmpty() ? QString::number(command) : name));
}

void CChatDlg::ToggleToolBar() {
    m_toolBarFlag = 1 - m_toolBarFlag;
    m_menuActions.value(ID_TOOLBAR)->setChecked(m_toolBarFlag == 1);
    LayOutControls(m_client->width(), m_client->height());
}

void CChatDlg::ToggleEditPermission() {
    m_readOnlyFlag = 1 - m_readOnlyFlag;
    const bool editable = m_readOnlyFlag == 0;
    CheckCommand(ID_EDIT_PERMIT, editable);
    PressButton(ID_EDIT_PERMIT, editable);
    m_display->SetReadOnlyState(!editable);
}

void CChatDlg::ShowHelp() {
    if (!m_help) {
        m_help = new QTextBrowser;
        m_help->setWindowTitle(ToQt(m_app.ProgramTitle()) + Tr(" ヘルプ"));
        m_help->setWindowIcon(m_normalIcon);
        m_help->setOpenExternalLinks(false);
        m_help->resize(600, 520);
    }
    // Every help request opens the contents, whatever page was shown last.
    m_help->setSource(QUrl(QStringLiteral("qrc:/help/index.html")));
    m_help->show();
    m_help->raise();
    m_help->activateWindow();
}

void CChatDlg::AddressSelectedMember() {
    const QString name = m_members->SingleSelectedName();
    if (!name.isEmpty()) {
        QLineEdit* edit = m_input->lineEdit();
        edit->setText(edit->text() + Tr("　>") + name + Tr("さん"));
    }
    m_input->setFocus(Qt::OtherFocusReason);
}

void CChatDlg::ShowMemberPopup(const QPoint& globalPosition) {
    // Built anew each time, so none of its items is ever greyed.
    QMenu menu(this);
    for (const MenuItemEntry& item : kMemberPopup) {
        if (item.command == 0) {
            menu.addSeparator();
            continue;
        }
        const int command = item.command;
        connect(menu.addAction(Tr(item.text)), &QAction::triggered, this,
                [this, command] { RunCommand(command); });
    }
    menu.exec(globalPosition);
}

void CChatDlg::contextMenuEvent(QContextMenuEvent* event) {
    QPoint position = event->globalPos();
    if (event->reason() == QContextMenuEvent::Keyboard)
        position = m_client->mapToGlobal(QPoint(5, 5));
    ShowMemberPopup(position);
}

namespace {

// The command of a key that the window takes before any control sees it.
int InterceptedCommand(const QKeyEvent& key) {
    const bool ctrl = key.modifiers() & Qt::ControlModifier;
    switch (key.key()) {
    case Qt::Key_O:
        return ctrl ? ID_FILE_OPEN : 0;
    case Qt::Key_A:
        return ctrl ? ID_FILE_APPEND : 0;
    case Qt::Key_S:
        return ctrl ? ID_FILE_SAVE : 0;
    case Qt::Key_F1:
        return ID_HELP_CONTENTS;
    case Qt::Key_F2:
        return ID_CLEAR_DISPLAY;
    case Qt::Key_F5:
        return ID_SEND_SELECTED;
    case Qt::Key_F6:
        return ID_SEND_ALL;
    case Qt::Key_F9:
        return ID_CLEAR_SELECTION;
    default:
        return 0;
    }
}

} // namespace

bool CChatDlg::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_client && event->type() == QEvent::Resize) {
        OnClientResized();
        return false;
    }
    const QEvent::Type type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::ShortcutOverride)
        return QMainWindow::eventFilter(watched, event);
    auto* widget = qobject_cast<QWidget*>(watched);
    // Only keys meant for this window's own controls: menus, the open
    // history list and dialogs keep theirs, and so does the menu bar while
    // the user walks it with the keyboard.
    if (!widget || widget->window() != this || widget == menuBar())
        return QMainWindow::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    const bool escape = key->key() == Qt::Key_Escape;
    const int command = InterceptedCommand(*key);
    if (command == 0 && !escape)
        return QMainWindow::eventFilter(watched, event);
    if (type == QEvent::ShortcutOverride) {
        // Claim the key, so that no control's own shortcut (Ctrl+A selects
        // all) takes it; the key press then comes here.
        event->accept();
        return true;
    }
    if (escape)
        CancelAction();
    else
        RunCommand(command);
    return true;
}

void CChatDlg::CancelAction() {
    switch (m_app.ESCMODE) {
    case 0:
        showMinimized();
        break;
    case 1:
        Hide();
        m_app.hiddenInTray = 1;
        break;
    case 2:
        ExitProgram();
        break;
    default:
        break;
    }
}

void CChatDlg::ClosePath() {
    if (m_app.ENDCONFIRM == 1 &&
        MessageBox(std::string(text::Sjis("本当に終了してよろしいですか？")), m_app.ProgramTitle(),
                   BoxIcon::Warning, BoxButtons::YesNo) != BoxResult::Yes)
        return;
    ExitProgram();
}

void CChatDlg::ExitProgram() {
    if (m_exiting)
        return;
    m_app.ExitProgram();
}

void CChatDlg::ExitWithoutConfirmation() {
    ExitProgram();
}

void CChatDlg::closeEvent(QCloseEvent* event) {
    if (m_exiting) {
        event->accept();
        return;
    }
    // The window closes only if the close path ended the run; the nested
    // close() of that end is refused while this event is being handled.
    ClosePath();
    event->setAccepted(m_exiting);
}

void CChatDlg::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange && !isMinimized())
        SetTrayIcon(TrayOp::Modify, TrayPicture::Normal, m_app.ProgramTitle());
}
