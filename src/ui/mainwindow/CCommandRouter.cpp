/*
 * Carries out a chosen command: Run passes it to the core, to a helper such as the display files
 * or the see-through mask, or to a method here. The tool bar and edit switches live in the window
 * state of CCommandMenus, which is copied, flipped and handed back so that menu and buttons
 * follow. Dialogs are built on the stack for one run, while the help and diagnostics windows are
 * made on first use and kept. The program is left through ClosePath, which may ask first, or
 * directly through ExitProgram.
 */
#include "ui/mainwindow/CCommandRouter.h"

#include "core/ChatApp.h"
#include "core/Commands.h"
#include "ui/dialogs/CAboutDlg.h"
#include "ui/dialogs/CDiagnosticsWindow.h"
#include "ui/dialogs/CLoveCallDlg.h"
#include "ui/dialogs/CRoomDlg.h"
#include "ui/dialogs/CSyncDlg.h"
#include "ui/mainwindow/CCommandMenus.h"
#include "ui/mainwindow/CDisplayFiles.h"
#include "ui/mainwindow/CInputLine.h"
#include "ui/mainwindow/CMainWindow.h"
#include "ui/mainwindow/CMemberPane.h"
#include "ui/mainwindow/CMessagePane.h"
#include "ui/mainwindow/CNoticeBox.h"
#include "ui/mainwindow/CSeeThroughMask.h"
#include "ui/mainwindow/WindowModal.h"
#include "ui/platform/InputMethod.h"
#include "ui/platform/QtText.h"
#include "ui/settings/CSettingsDialog.h"

#include <QTextBrowser>

CCommandRouter::CCommandRouter(CChatApp& app, CMainWindow& window, CDisplayFiles& files,
                               CSeeThroughMask& mask)
    : m_app(app), m_window(window), m_files(files), m_mask(mask) {}

CCommandRouter::~CCommandRouter() {
    // The help window is created without a parent, so it has to be deleted here; the pointer is
    // null if help was never opened.
    delete m_help;
}

void CCommandRouter::SendTyped(SendTo to) {
    // The key list stays empty for Everybody; any other target, AsEnterSends included, carries the
    // member pane's selection, with kMaxSelected passed as its limit.
    Recipients recipients{to, {}};
    if (to != SendTo::Everybody)
        recipients.selected = m_window.MemberPane()->SelectedKeys(CMessages::kMaxSelected);
    CInputLine* input = m_window.InputLine();
    // The core decides whether the line is emptied: on any result but ClearInput the typed text
    // stays.
    if (m_app.Send(input->EditText(), recipients) == AfterSend::ClearInput)
        input->ClearEdit();
}

// Without a default label, a compiler that checks switches can point out a Command added without a
// case. None, which marks separators in the menu tables, does nothing.
void CCommandRouter::Run(Command command) {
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
        m_files.Open(false);
        return;
    case Command::FileAppend:
        m_files.Open(true);
        return;
    case Command::FileSave:
        m_files.Save();
        return;
    case Command::Find:
        m_window.DisplayWidget()->OpenFind();
        return;
    case Command::ClearDisplay:
        m_app.Display().Clear();
        m_window.DisplayWidget()->UpdateCaret();
        return;
    case Command::EditPermit:
        ToggleEditPermission();
        return;
    case Command::SeeThrough:
        m_mask.Toggle();
        return;
    case Command::SendSelected:
        SendTyped(SendTo::Selected);
        return;
    case Command::SendAll:
        SendTyped(SendTo::Everybody);
        return;
    case Command::ClearSelection:
        m_window.MemberPane()->ClearSelection();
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
        CRoomDlg dialog(m_app, &m_window);
        ExecWindowModal(dialog);
        return;
    }
    case Command::LoveCall: {
        CLoveCallDlg dialog(m_app, &m_window);
        ExecWindowModal(dialog);
        return;
    }
    case Command::Properties:
        ShowSettings();
        return;
    case Command::SyncAddresses: {
        CSyncDlg dialog(m_app.Store(), &m_window);
        ExecWindowModal(dialog);
        return;
    }
    case Command::None:
        return;
    }
}

void CCommandRouter::ShowAbout() {
    const std::string address = m_app.HostAddressText();
    CAboutDlg about(address, m_window.ProgramIcon(), &m_window);
    // The tray menu stays usable while the box is open; one copy is enough.
    if (m_aboutOpen)
        return;
    m_aboutOpen = true;
    ExecWindowModal(about);
    m_aboutOpen = false;
}

void CCommandRouter::ShowDiagnostics() {
    // Made once, then only shown and raised again. It receives a function instead of finished
    // text, so each call of that function gathers the report afresh.
    if (!m_diagnostics)
        m_diagnostics = new CDiagnosticsWindow(
            [this] {
                std::vector<std::string> lines = m_app.DiagnosticReport();
                // The input method's report, set off by an empty line, is added only if the main
                // window has such a switch among its children.
                if (const auto* inputMethod = m_window.findChild<CInputMethodSwitch*>()) {
                    lines.emplace_back();
                    lines.push_back(FromQt(inputMethod->Report()));
                }
                return lines;
            },
            &m_window);
    m_diagnostics->show();
    m_diagnostics->raise();
    m_diagnostics->activateWindow();
}

void CCommandRouter::ShowSettings() {
    // The tray menu stays usable while the sheet is open; one is enough.
    if (!m_app.SettingsSheet().Open())
        return;
    // The sheet tells the application how it ended, which confirms it.
    CSettingsDialog sheet(m_app, m_window.DisplayWidget()->font(), m_app.SettingsSheet().LastPage(),
                          &m_window);
    ExecWindowModal(sheet);
}

// Handing the changed copy to SetWindowState is what updates the check mark, as the click's own
// flip was undone before the command was sent. The layout comes last, once the new state is in
// place.
void CCommandRouter::ToggleToolBar() {
    WindowCommandState state = m_window.Menus().WindowState();
    state.toolBarShown = !state.toolBarShown;
    m_window.Menus().SetWindowState(state);
    m_window.LayOut();
}

void CCommandRouter::ToggleEditPermission() {
    WindowCommandState state = m_window.Menus().WindowState();
    state.editPermitted = !state.editPermitted;
    m_window.Menus().SetWindowState(state);
    // Permission and read-only are opposites: editPermitted going from false to true passes false
    // here.
    m_window.DisplayWidget()->SetReadOnlyState(!state.editPermitted);
}

void CCommandRouter::ShowHelp() {
    if (!m_help) {
        m_help = new QTextBrowser;
        m_help->setWindowTitle(ToQt(m_app.ProgramTitle()) + Tr(" ヘルプ"));
        m_help->setWindowIcon(m_window.ProgramIcon());
        m_help->setOpenExternalLinks(false);
        m_help->resize(600, 520);
    }
    // Every help request opens the contents, whatever page was shown last.
    m_help->setSource(QUrl(QStringLiteral("qrc:/help/index.html")));
    m_help->show();
    m_help->raise();
    m_help->activateWindow();
}

// Closing only hides the window, as delete-on-close is not set, so m_help stays valid and ShowHelp
// can reuse it.
void CCommandRouter::CloseHelp() {
    if (m_help)
        m_help->close();
}

// Exit goes straight to ExitProgram here, skipping the question ClosePath may ask; a setting
// without a case does nothing.
void CCommandRouter::Cancel() {
    switch (m_app.Settings().escAction) {
    case EscAction::Minimize:
        m_window.showMinimized();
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

void CCommandRouter::ClosePath() {
    if (m_app.Settings().confirmExit != OnOff::On) {
        ExitProgram();
        return;
    }
    // One question at a time; the window stays usable while it is open.
    if (m_askingToExit)
        return;
    m_askingToExit = true;
    AskQuestion(&m_window, std::string(text::Sjis("本当に終了してよろしいですか？")),
                m_app.ProgramTitle(), BoxIcon::Warning, BoxButtons::YesNo,
                [this](BoxResult answer) {
                    // Cleared for either answer, so that after a No the next Exit command can ask
                    // again.
                    m_askingToExit = false;
                    if (answer == BoxResult::Yes)
                        ExitProgram();
                });
}

void CCommandRouter::ExitProgram() {
    // Esc, the exit command and an answered question can all lead here; once the window reports
    // that it is exiting, further requests are dropped.
    if (m_window.Exiting())
        return;
    m_app.ExitProgram();
}
