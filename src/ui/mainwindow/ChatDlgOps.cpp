// What the core asks of the main window.
#include "core/ChatApp.h"
#include "ui/mainwindow/CChatDlg.h"
#include "ui/mainwindow/CInputLine.h"
#include "ui/mainwindow/CMemberPane.h"
#include "ui/mainwindow/CMessageEdit.h"
#include "ui/platform/QtText.h"

#include <QAction>
#include <QApplication>
#include <QMessageBox>
#include <QSystemTrayIcon>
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

void CChatDlg::EnableCommand(Command command, bool enabled) {
    if (QAction* action = m_menuActions.value(command))
        action->setEnabled(enabled);
    if (QAction* action = m_toolActions.value(command))
        action->setEnabled(enabled);
}

void CChatDlg::CheckCommand(Command command, bool checked) {
    if (QAction* action = m_menuActions.value(command)) {
        action->setCheckable(true);
        action->setChecked(checked);
    }
}

void CChatDlg::PressButton(Command command, bool pressed) {
    if (QAction* action = m_toolActions.value(command)) {
        action->setCheckable(true);
        action->setChecked(pressed);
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

void CChatDlg::StartTimer(int id, int milliseconds) {
    QTimer* timer = m_timers.value(id);
    if (!timer) {
        timer = new QTimer(this);
        connect(timer, &QTimer::timeout, this, [this, id] { m_app.OnTimer(id); });
        m_timers.insert(id, timer);
    }
    timer->start(milliseconds);
}

void CChatDlg::StopTimer(int id) {
    if (QTimer* timer = m_timers.value(id))
        timer->stop();
}

int CChatDlg::TimerInterval(int id) const {
    QTimer* timer = m_timers.value(id);
    return timer && timer->isActive() ? timer->interval() : 0;
}

bool CChatDlg::IsMinimized() const {
    return isMinimized();
}

bool CChatDlg::IsVisible() const {
    return isVisible();
}

void CChatDlg::ShowNormal() {
    showNormal();
}

void CChatDlg::ShowMinimized() {
    showMinimized();
}

void CChatDlg::Hide() {
    // Without a notification area the window would be lost: minimize instead.
    if (m_tray)
        hide();
    else
        showMinimized();
}

void CChatDlg::BringToForeground() {
    // Every shown message asks for this. The window that has the focus is
    // already in front; asking the window system again would cost a round
    // of requests for every datagram of a busy room.
    if (isActiveWindow())
        return;
    raise();
    activateWindow();
}

WindowRect CChatDlg::RestoredRect() const {
    // Qt keeps the normal geometry of a maximized window; a minimized one
    // keeps its geometry as it is.
    QRect rect = normalGeometry();
    if (!rect.isValid())
        rect = geometry();
    return {rect.x(), rect.y(), rect.width(), rect.height()};
}

void CChatDlg::SetTrayIcon(TrayOp op, TrayPicture picture, const std::string& tip) {
    if (!m_tray)
        return;
    if (op == TrayOp::Delete) {
        m_tray->hide();
        return;
    }
    m_tray->setIcon(picture == TrayPicture::Unread ? m_unreadIcon : m_normalIcon);
    m_tray->setToolTip(ToQt(tip.substr(0, 63)));
    if (op == TrayOp::Add)
        m_tray->show();
}

BoxResult CChatDlg::MessageBox(const std::string& text, const std::string& caption, BoxIcon icon,
                               BoxButtons buttons) {
    QMessageBox::StandardButtons standard = QMessageBox::Ok;
    if (buttons == BoxButtons::YesNo)
        standard = QMessageBox::Yes | QMessageBox::No;
    else if (buttons == BoxButtons::OkCancel)
        standard = QMessageBox::Ok | QMessageBox::Cancel;
    QMessageBox box(icon == BoxIcon::Warning ? QMessageBox::Warning : QMessageBox::Information,
                    ToQt(caption), ToQt(text), standard, this);
    switch (box.exec()) {
    case QMessageBox::Yes:
        return BoxResult::Yes;
    case QMessageBox::No:
        return BoxResult::No;
    case QMessageBox::Cancel:
        return BoxResult::Cancel;
    default:
        return BoxResult::Ok;
    }
}

void CChatDlg::RefreshMemberList() {
    m_members->Refresh(m_app.roster, m_app.room);
}

std::vector<const MemberRecord*> CChatDlg::SelectedMembers(std::size_t limit) const {
    return m_members->SelectedRecords(limit);
}

std::size_t CChatDlg::SelectedCount() const {
    return m_members->SelectedCount();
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
