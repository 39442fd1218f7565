// What the main window does with commands, keys, Esc, the close box and
// the context menu.
#include "core/ChatApp.h"
#include "core/Commands.h"
#include "core/window/KeyMap.h"
#include "core/window/WindowText.h"
#include "resources/MenuTables.h"
#include "ui/dialogs/CAboutDlg.h"
#include "ui/dialogs/CDiagnosticsWindow.h"
#include "ui/dialogs/CLoveCallDlg.h"
#include "ui/dialogs/CRoomDlg.h"
#include "ui/dialogs/CSyncDlg.h"
#include "ui/mainwindow/CChatDlg.h"
#include "ui/mainwindow/CInputLine.h"
#include "ui/mainwindow/CMemberPane.h"
#include "ui/mainwindow/CMessagePane.h"
#include "ui/mainwindow/WindowModal.h"
#include "ui/platform/QtText.h"
#include "ui/settings/CSettingsDialog.h"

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
#include <utility>

void CChatDlg::RunCommand(Command command) {
    switch (command) {
    case Command::Exit:
        ClosePath();
        return;
    case Command::HelpContents:
        ShowHelp();
        return;
    case Command::ToolBar:
        ToggleToolBar();
        return;
    case Command::FileOpen:
        OpenFile(false);
        return;
    case Command::FileAppend:
        OpenFile(true);
        return;
    case Command::FileSave:
        SaveFile();
        return;
    case Command::Find:
        m_display->OpenFind();
        return;
    case Command::ClearDisplay:
        m_app.Display().Clear();
        m_display->UpdateCaret();
        return;
    case Command::EditPermit:
        ToggleEditPermission();
        return;
    case Command::SeeThrough:
        ToggleSeeThrough();
        return;
    case Command::SendSelected:
        SendTyped(SendTo::Selected);
        return;
    case Command::SendAll:
        SendTyped(SendTo::Everybody);
        return;
    case Command::ClearSelection:
        m_members->ClearSelection();
        return;
    case Command::Reload:
        m_app.ReloadMembers();
        return;
    case Command::UserInfo:
        m_app.RequestUserInfo();
        return;
    case Command::Away:
        m_app.ToggleAway();
        return;
    case Command::Connect:
        m_app.Connect();
        return;
    case Command::Disconnect:
        m_app.Disconnect();
        return;
    case Command::Restore:
        m_app.RestoreFromTray();
        return;
    case Command::About:
        ShowAbout();
        return;
    case Command::Diagnostics:
        ShowDiagnostics();
        return;
    case Command::RoomMove: {
        CRoomDlg dialog(m_app, this);
        ExecWindowModal(dialog);
        return;
    }
    case Command::LoveCall: {
        CLoveCallDlg dialog(m_app, this);
        ExecWindowModal(dialog);
        return;
    }
    case Command::Properties:
        ShowSettings();
        return;
    case Command::SyncAddresses: {
        CSyncDlg dialog(m_app.Store(), this);
        ExecWindowModal(dialog);
        return;
    }
    case Command::None:
        return;
    }
}

void CChatDlg::ShowAbout() {
    const std::string address = m_app.HostAddressText();
    CAboutDlg about(address, m_normalIcon, this);
    // The tray menu stays usable while the box is open; one copy is enough.
    if (m_aboutOpen)
        return;
    m_aboutOpen = true;
    ExecWindowModal(about);
    m_aboutOpen = false;
}

void CChatDlg::ShowDiagnostics() {
    if (!m_diagnostics)
        m_diagnostics = new CDiagnosticsWindow([this] { return m_app.DiagnosticReport(); }, this);
    m_diagnostics->show();
    m_diagnostics->raise();
    m_diagnostics->activateWindow();
}

void CChatDlg::ShowSettings() {
    // The tray menu stays usable while the sheet is open; one is enough.
    if (!m_app.SettingsSheet().Open())
        return;
    // The sheet tells the application how it ended, which confirms it.
    CSettingsDialog sheet(m_app, m_display->font(), m_app.SettingsSheet().LastPage(), this);
    ExecWindowModal(sheet);
}

void CChatDlg::FollowSettings() {
    OnClientResized();
    ApplyDisplaySettings();
}

void CChatDlg::ToggleToolBar() {
    m_windowState.toolBarShown = !m_windowState.toolBarShown;
    ApplyCommandStates();
    LayOutControls(m_client->width(), m_client->height());
}

void CChatDlg::ToggleEditPermission() {
    m_windowState.editPermitted = !m_windowState.editPermitted;
    ApplyCommandStates();
    m_display->SetReadOnlyState(!m_windowState.editPermitted);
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

void CChatDlg::AddressMember(const QString& name) {
    if (!name.isEmpty()) {
        QLineEdit* edit = m_input->lineEdit();
        edit->setText(ToQt(window::AddressedText(FromQt(edit->text()), FromQt(name))));
    }
    m_input->setFocus(Qt::OtherFocusReason);
}

void CChatDlg::ShowMemberPopup(const QPoint& globalPosition) {
    // Built anew each time, so none of its items is ever greyed.
    QMenu menu(this);
    for (const MenuItemEntry& item : kMemberPopup) {
        if (item.command == Command::None) {
            menu.addSeparator();
            continue;
        }
        const Command command = item.command;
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

// Qt's keys that the window's key map knows.
constexpr std::pair<int, window::WindowKey> kWindowKeys[] = {
    {Qt::Key_O, window::WindowKey::O},   {Qt::Key_A, window::WindowKey::A},
    {Qt::Key_S, window::WindowKey::S},   {Qt::Key_F, window::WindowKey::F},
    {Qt::Key_F1, window::WindowKey::F1}, {Qt::Key_F2, window::WindowKey::F2},
    {Qt::Key_F5, window::WindowKey::F5}, {Qt::Key_F6, window::WindowKey::F6},
    {Qt::Key_F9, window::WindowKey::F9},
};

// The command of a key that the window takes before any control sees it.
Command InterceptedCommand(const QKeyEvent& key) {
    window::KeyPress press;
    press.ctrl = key.modifiers() & Qt::ControlModifier;
    for (const auto& [qtKey, windowKey] : kWindowKeys)
        if (key.key() == qtKey)
            press.key = windowKey;
    return window::InterceptedCommand(press);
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
    const Command command = InterceptedCommand(*key);
    if (command == Command::None && !escape)
        return QMainWindow::eventFilter(watched, event);
    if (type == QEvent::ShortcutOverride) {
        // Claim the key, so that no control's own shortcut (Ctrl+A selects
        // all) takes it; the key press then comes here.
        event->accept();
        return true;
    }
    // An open find bar takes Esc first; Esc's own meaning needs it closed.
    if (escape) {
        if (!m_display->CloseFind())
            CancelAction();
    } else {
        RunCommand(command);
    }
    return true;
}

void CChatDlg::keyPressEvent(QKeyEvent* event) {
    // An Enter that no control took (the member list passes it on, and so
    // does a window with no control focused) is the window's Enter action,
    // as it is in the input line. The display keeps its own.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        SendTyped(SendTo::AsEnterSends);
        event->accept();
        return;
    }
    QMainWindow::keyPressEvent(event);
}

void CChatDlg::CancelAction() {
    switch (m_app.Settings().escAction) {
    case EscAction::Minimize:
        showMinimized();
        break;
    case EscAction::Tray:
        m_app.HideIntoTray();
        break;
    case EscAction::Exit:
        ExitProgram();
        break;
    default:
        break;
    }
}

void CChatDlg::ClosePath() {
    if (m_app.Settings().confirmExit != OnOff::On) {
        ExitProgram();
        return;
    }
    // One question at a time; the window stays usable while it is open.
    if (m_askingToExit)
        return;
    m_askingToExit = true;
    Ask(std::string(text::Sjis("本当に終了してよろしいですか？")), m_app.ProgramTitle(),
        BoxIcon::Warning, BoxButtons::YesNo, [this](BoxResult answer) {
            m_askingToExit = false;
            if (answer == BoxResult::Yes)
                ExitProgram();
        });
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
    // The window closes only when the run ends, which the close path may
    // decide now or after asking; the nested close() of an end decided now
    // is refused while this event is being handled.
    ClosePath();
    event->setAccepted(m_exiting);
}

void CChatDlg::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    // Bringing the window to the front is worth asking again once its
    // state changed: the user or the window manager did something.
    if (event->type() == QEvent::WindowStateChange || event->type() == QEvent::ActivationChange)
        m_foregroundAsked = false;
    if (event->type() == QEvent::WindowStateChange)
        m_app.OnWindowSized();
}
