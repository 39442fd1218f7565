// What the main window does with commands, keys, Esc, the close box and
// the context menu.
#include "app/ChatApp.h"
#include "app/Commands.h"
#include "app/TextFileLoad.h"
#include "mainwindow/CChatDlg.h"
#include "mainwindow/CInputLine.h"
#include "mainwindow/CMemberPane.h"
#include "mainwindow/CMessageEdit.h"
#include "platform/QtText.h"
#include "resources/MenuTables.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QAbstractItemView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QTextBrowser>
#include <QToolBar>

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
    default:
        ShowPlaceholder(command);
        return;
    }
}

void CChatDlg::ShowPlaceholder(int command) {
    QString name;
    for (const MenuItemEntry& item : kToolBar)
        if (item.command == command)
            name = Tr(item.text);
    QMessageBox::information(this, ToQt(m_app.ProgramTitle()),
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
        m_help->setWindowTitle(Tr("ヘルプ目次"));
        m_help->setOpenExternalLinks(false);
        m_help->resize(560, 480);
    }
    // Every help request opens the contents.
    m_help->setSource(QUrl(QStringLiteral("qrc:/help/index.html")));
    m_help->show();
    m_help->raise();
    m_help->activateWindow();
}

void CChatDlg::LoadDroppedFile(const QString& path) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    auto text = ReadTextForDisplay(FromQt(path), CDisplayModel::kCapacity);
    if (text)
        m_app.Display().Replace(*text);
    QApplication::restoreOverrideCursor();
    if (!text)
        QMessageBox::warning(m_display, ToQt(m_app.ProgramTitle()),
                             Tr("ファイルの読み込みに失敗しました\nファイルサイズが制限値を超えている可能性があります"));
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
    // The display and the input line keep their own edit menus.
    QPoint position = event->globalPos();
    if (event->reason() == QContextMenuEvent::Keyboard)
        position = m_client->mapToGlobal(QPoint(5, 5));
    ShowMemberPopup(position);
}

bool CChatDlg::HandleInterceptedKey(int key, Qt::KeyboardModifiers modifiers) {
    const bool ctrl = modifiers & Qt::ControlModifier;
    int command = 0;
    if (ctrl && key == Qt::Key_O)
        command = ID_FILE_OPEN;
    else if (ctrl && key == Qt::Key_A)
        command = ID_FILE_APPEND;
    else if (ctrl && key == Qt::Key_S)
        command = ID_FILE_SAVE;
    else if (key == Qt::Key_F2)
        command = ID_CLEAR_DISPLAY;
    else if (key == Qt::Key_F5)
        command = ID_SEND_SELECTED;
    else if (key == Qt::Key_F6)
        command = ID_SEND_ALL;
    else if (key == Qt::Key_F9)
        command = ID_CLEAR_SELECTION;
    if (command == 0)
        return false;
    RunCommand(command);
    return true;
}

bool CChatDlg::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_client && event->type() == QEvent::Resize) {
        OnClientResized();
        return false;
    }
    const QEvent::Type type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::ShortcutOverride)
        return QMainWindow::eventFilter(watched, event);
    auto* widget = qobject_cast<QWidget*>(watched);
    // Only keys meant for this window's own controls; menus and dialogs
    // keep theirs.
    if (!widget || widget->window() != this)
        return QMainWindow::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    const bool intercepted = [&] {
        const int k = key->key();
        const bool ctrl = key->modifiers() & Qt::ControlModifier;
        return (ctrl && (k == Qt::Key_O || k == Qt::Key_A || k == Qt::Key_S)) || k == Qt::Key_F2 ||
               k == Qt::Key_F5 || k == Qt::Key_F6 || k == Qt::Key_F9 || k == Qt::Key_F1 ||
               k == Qt::Key_Escape;
    }();
    if (!intercepted)
        return QMainWindow::eventFilter(watched, event);
    if (type == QEvent::ShortcutOverride) {
        // Claim the key so that no control's own shortcut (select all) takes it.
        event->accept();
        return true;
    }
    if (key->key() == Qt::Key_Escape) {
        if (m_input->view()->isVisible())
            return QMainWindow::eventFilter(watched, event);
        CancelAction();
        return true;
    }
    if (key->key() == Qt::Key_F1) {
        ShowHelp();
        return true;
    }
    return HandleInterceptedKey(key->key(), key->modifiers());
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
    event->ignore();
    ClosePath();
}

void CChatDlg::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange && !isMinimized())
        SetTrayIcon(TrayOp::Modify, TrayPicture::Normal, m_app.ProgramTitle());
}
