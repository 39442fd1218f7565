// What the core asks of the main window.
#include "core/ChatApp.h"
#include "core/window/WindowText.h"
#include "ui/mainwindow/CChatDlg.h"
#include "ui/mainwindow/CInputLine.h"
#include "ui/mainwindow/CMemberModel.h"
#include "ui/mainwindow/CMemberPane.h"
#include "ui/mainwindow/CMessagePane.h"
#include "ui/mainwindow/CNoticeBox.h"
#include "ui/mainwindow/CQtTray.h"
#include "ui/mainwindow/WindowPlacement.h"
#include "ui/platform/QtText.h"

#include <QAction>
#include <QApplication>
#include <QMessageBox>
#include <QTextBrowser>
#include <QTimer>

void CChatDlg::SetTitle(const std::string& title) {
    // Qt takes "[*]" in a title for its mark of unsaved changes and drops
    // it; a nickname, ours or a peer's from the network, may hold it. Qt
    // shows "[*][*]" as one literal "[*]".
    QString shown = ToQt(title);
    shown.replace(QStringLiteral("[*]"), QStringLiteral("[*][*]"));
    setWindowTitle(shown);
}

void CChatDlg::ShowCommandStates(const CoreCommandState& state) {
    m_coreState = state;
    ApplyCommandStates();
}

void CChatDlg::ApplyCommandStates() {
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

bool CChatDlg::IsCommandEnabled(Command command) const {
    QAction* action = m_menuActions.value(command);
    return action && action->isEnabled();
}

bool CChatDlg::IsCommandChecked(Command command) const {
    QAction* action = m_menuActions.value(command);
    return action && action->isChecked();
}

bool CChatDlg::IsMinimized() const {
    return isMinimized();
}

bool CChatDlg::IsVisible() const {
    return isVisible();
}

bool CChatDlg::IsActive() const {
    return isActiveWindow();
}

void CChatDlg::ShowNormal() {
    showNormal();
}

void CChatDlg::ShowMinimized() {
    showMinimized();
}

void CChatDlg::Hide() {
    hide();
}

void CChatDlg::Restore(RestoreCause cause) {
    if (cause == RestoreCause::User) {
        m_placement->AcceptFocus();
        showNormal();
        raise();
        activateWindow();
        // Where the window system keeps the focus where it is (Wayland
        // compositors, focus-stealing prevention), the window at least asks
        // for attention: the urgency hint, shown by the task bar.
        QApplication::alert(this);
        return;
    }
    // A message: the window comes to the front, the keyboard stays with the
    // application the user types in, and the task bar shows the urgency.
    const bool shownAnew = !isVisible() || windowState() != Qt::WindowNoState;
    // Every shown message asks for this. A window shown normally was raised
    // by an earlier one, and asks for attention until the user comes to it,
    // unless the user or the window manager did something since: ask once
    // per change of the window's state (its activation included), not for
    // every datagram of a busy room, each of which costs requests and events
    // going to and from the display server. Asked before whether the window
    // is active, which takes Qt a walk over windows and the platform's
    // answer: the common case of a stream costs nothing then.
    if (!shownAnew && m_foregroundAsked)
        return;
    if (isActiveWindow()) {
        if (shownAnew)
            showNormal(); // from maximized
        // Nothing to ask for either until the state changes again.
        m_foregroundAsked = true;
        return;
    }
    m_placement->ShowWithoutFocus();
    QApplication::alert(this);
    m_foregroundAsked = true; // after the state change of coming back
}

WindowRect CChatDlg::RestoredRect() const {
    return m_placement->Restored();
}

ITray& CChatDlg::Tray() {
    return *m_tray;
}

void CChatDlg::ShowNotice(const std::string& text, const std::string& caption) {
    auto* box =
        new CNoticeBox(QMessageBox::Warning, ToQt(caption), ToQt(text), QMessageBox::Ok, this);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}

void CChatDlg::Ask(const std::string& text, const std::string& caption, BoxIcon icon,
                   BoxButtons buttons, std::function<void(BoxResult)> answered) {
    const QMessageBox::StandardButtons standard = buttons == BoxButtons::YesNo
                                                      ? QMessageBox::Yes | QMessageBox::No
                                                      : QMessageBox::Ok | QMessageBox::Cancel;
    auto* box =
        new CNoticeBox(icon == BoxIcon::Warning ? QMessageBox::Warning : QMessageBox::Information,
                       ToQt(caption), ToQt(text), standard, this);
    box->setAttribute(Qt::WA_DeleteOnClose);
    connect(box, &QMessageBox::finished, this,
            [buttons, answered = std::move(answered)](int button) {
                switch (button) {
                case QMessageBox::Yes:
                    answered(BoxResult::Yes);
                    return;
                case QMessageBox::No:
                    answered(BoxResult::No);
                    return;
                case QMessageBox::Ok:
                    answered(BoxResult::Ok);
                    return;
                default: // Cancel, Esc or the close box
                    answered(buttons == BoxButtons::YesNo ? BoxResult::No : BoxResult::Cancel);
                    return;
                }
            });
    box->open();
}

void CChatDlg::RefreshMemberList() {
    m_members->Rebuild();
}

void CChatDlg::MemberAdded(const MemberRecord& member) {
    m_members->Members().MemberAdded(member);
}

void CChatDlg::MemberChanged(const MemberRecord& member) {
    m_members->Members().MemberChanged(member);
}

void CChatDlg::MemberRemoved(const MemberKey& key) {
    m_members->Members().MemberRemoved(key);
}

void CChatDlg::RosterCleared() {
    m_members->Rebuild();
}

void CChatDlg::SendTyped(SendTo to) {
    Recipients recipients{to, {}};
    if (to != SendTo::Everybody)
        recipients.selected = m_members->SelectedKeys(CMessages::kMaxSelected);
    if (m_app.Send(m_input->EditText(), recipients) == AfterSend::ClearInput)
        m_input->ClearEdit();
}

IDisplayView& CChatDlg::Display() {
    return *m_display;
}

IInputLine& CChatDlg::Input() {
    return *m_input;
}

void CChatDlg::CloseHelp() {
    if (m_help)
        m_help->close();
}

void CChatDlg::Quit() {
    m_exiting = true;
    close();
    endLoop(0);
}
