/*
 * Builds the chat window and carries out what the core asks of it. Menu, toolbar and tray choices
 * go through RunCommand, while Enter, display edits, timers and tray double clicks go to m_app; in
 * return the core calls the methods below the IMainWindow divider. Menu and toolbar actions are
 * kept in two maps keyed by command id, through which later state changes find them. The
 * construction order matters: controls exist before they are measured, and the tray before its
 * icon is set.
 */
#include "mainwindow/CChatDlg.h"

#include "app/ChatApp.h"
#include "app/ColorTable.h"
#include "app/Commands.h"
#include "app/TextFileLoad.h"
#include "mainwindow/CInputLine.h"
#include "mainwindow/CMemberPane.h"
#include "mainwindow/CMessageEdit.h"
#include "mainwindow/DialogUnits.h"
#include "mainwindow/Pictures.h"
#include "platform/InputMethod.h"
#include "platform/LogFont.h"
#include "platform/QtText.h"
#include "resources/MenuTables.h"

#include <QAction>
#include <QApplication>
#include <QMenuBar>
#include <QMessageBox>
#include <QScreen>
#include <QTextBrowser>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QWindow>

namespace {
// In pixels, not dialog units, so the bar keeps this height whatever the font.
constexpr int kToolBarHeight = 28;
}

CChatDlg::CChatDlg(CChatApp& app) : m_app(app) {
    setWindowTitle(Tr("ポルカミン"));
    m_normalIcon = NormalIcon();
    m_unreadIcon = UnreadIcon();
    setWindowIcon(m_normalIcon);

    m_client = new QWidget(this);
    setCentralWidget(m_client);
    m_client->installEventFilter(this);

    BuildMenus();
    BuildToolBar();
    m_display = new CMessageEdit(m_client);
    m_display->onFileDropped = [this](const QString& path) { LoadDroppedFile(path); };
    // An edit changes the widget first; this passes the text on to the core's display object.
    m_display->onUserEdit = [this](const std::string& text) { m_app.Display().Reset(text); };
    m_members = new CMemberPane(m_client);
    m_input = new CInputLine(m_client);
    m_input->onEnter = [this] { m_app.EnterAction(); };
    // FEPFLAG is read at each focus change, so a changed setting applies from the next one without
    // reconnecting.
    m_input->onFocusChanged = [this](bool focused) { SetInputMethodOpen(m_app.FEPFLAG, focused); };
    // Returns the focus to the input line so that typing can go on. The signal also comes when
    // code changes the selection, not just on a click.
    connect(m_members, &QListWidget::itemSelectionChanged, this,
            [this] { m_input->setFocus(Qt::OtherFocusReason); });
    connect(m_members, &QListWidget::itemDoubleClicked, this, [this] { AddressSelectedMember(); });
    m_members->setContextMenuPolicy(Qt::NoContextMenu); // the window's popup menu serves it

    // The font is set before the measuring: MeasureTemplate converts with font(), and a later
    // change would leave its sizes stale.
    QFont templateFont = TemplateFont();
    setFont(templateFont);
    MeasureTemplate();
    const DialogUnits units(templateFont);
    resize(units.ToPixelsX(330), units.ToPixelsY(254));

    RestorePlacement();
    // RestorePlacement may have replaced m_toolBarFlag, so the check mark set in BuildMenus is
    // brought into line. setChecked does not emit triggered, so no command runs.
    m_menuActions.value(ID_TOOLBAR)->setChecked(m_toolBarFlag != 0);
    BuildTray();
    SetTrayIcon(TrayOp::Add, TrayPicture::Normal, m_app.ProgramTitle());
    ApplyDisplaySettings();
    // The display starts read-only and empty.
    m_display->SetReadOnlyState(true);

    if (!m_app.fileArgument.empty()) {
        if (auto text = ReadTextForDisplay(m_app.fileArgument, CDisplayModel::kCapacity))
            m_app.Display().Replace(*text);
    }
    // On the application object the filter sees the events of all objects in the GUI thread, so
    // the destructor has to take it off again.
    qApp->installEventFilter(this);
    // Laid out by hand once, so the controls have their places before any resize event arrives.
    LayOutControls(m_client->width(), m_client->height());
    m_input->setFocus(Qt::OtherFocusReason);
}

CChatDlg::~CChatDlg() {
    qApp->removeEventFilter(this);
    // May be null, which delete accepts.
    delete m_help;
}

// Turns the kMainMenu table into menus; a command of 0 stands for a separator and gets no entry in
// m_menuActions.
void CChatDlg::BuildMenus() {
    for (const MenuEntry& entry : kMainMenu) {
        QMenu* menu = menuBar()->addMenu(Tr(entry.title));
        for (int i = 0; i < entry.count; ++i) {
            const MenuItemEntry& item = entry.items[i];
            if (item.command == 0) {
                menu->addSeparator();
                continue;
            }
            // Qt shows what follows the tab as the shortcut column; the keys
            // themselves are caught by the window's key filter.
            QAction* action = menu->addAction(Tr(item.text));
            const int command = item.command;
            connect(action, &QAction::triggered, this, [this, command] { RunCommand(command); });
            m_menuActions.insert(command, action);
        }
    }
    // These four ids must stay in kMainMenu, since the result of the lookup is used without a null
    // test.
    for (int command : {ID_TOOLBAR, ID_AWAY, ID_EDIT_PERMIT, ID_SEE_THROUGH})
        m_menuActions.value(command)->setCheckable(true);
    m_menuActions.value(ID_TOOLBAR)->setChecked(true);
}

void CChatDlg::BuildToolBar() {
    // A plain child of the client area, not docked in the main window, so LayOutControls has to
    // place it.
    m_toolBar = new QToolBar(m_client);
    m_toolBar->setIconSize(QSize(16, 15));
    m_toolBar->setMovable(false);
    m_toolBar->setFloatable(false);
    m_toolBar->setContextMenuPolicy(Qt::PreventContextMenu);
    // Counts pictures, not table rows: for a button, a separator and a button, the two buttons
    // take images 0 and 1.
    int image = 0;
    for (const MenuItemEntry& item : kToolBar) {
        if (item.command == 0) {
            m_toolBar->addSeparator();
            continue;
        }
        QAction* action = m_toolBar->addAction(ToolBarImage(image++), QString());
        action->setToolTip(Tr(item.text));
        const int command = item.command;
        if (command == ID_AWAY || command == ID_EDIT_PERMIT)
            action->setCheckable(true); // shown pressed while on
        // Qt flips a checkable action before triggered arrives: one that was off is on here, is
        // set back to off, and goes on when PressButton says so.
        connect(action, &QAction::triggered, this, [this, command, action] {
            // The pressed look follows the state, not the click.
            if (action->isCheckable())
                action->setChecked(!action->isChecked());
            RunCommand(command);
        });
        if (QWidget* button = m_toolBar->widgetForAction(action))
            button->setFixedSize(23, 22);
        m_toolActions.insert(command, action);
    }
}

// Without a notification area m_tray is not created; SetTrayIcon then does nothing and Hide
// minimizes.
void CChatDlg::BuildTray() {
    if (!QSystemTrayIcon::isSystemTrayAvailable())
        return;
    m_tray = new QSystemTrayIcon(m_normalIcon, this);
    // Parented to the window because setContextMenu does not take ownership of the menu.
    auto* menu = new QMenu(this);
    for (const MenuItemEntry& item : kTrayMenu) {
        if (item.command == 0) {
            menu->addSeparator();
            continue;
        }
        const int command = item.command;
        connect(menu->addAction(Tr(item.text)), &QAction::triggered, this,
                [this, command] { RunCommand(command); });
    }
    m_tray->setContextMenu(menu);
    connect(m_tray, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::DoubleClick)
            m_app.RestoreFromTray();
    });
}

void CChatDlg::ApplyDisplaySettings() {
    m_display->SetColors(ColorTable[m_app.ForeColorIndex()], ColorTable[m_app.BackColorIndex()]);
    // The fallback is set explicitly, so a font chosen earlier does not linger when LFLOGF no
    // longer yields one.
    if (auto chosen = FontFromLogFont(m_app.LFLOGF))
        m_display->setFont(*chosen);
    else
        m_display->setFont(TemplateFont());
}

// Needs m_input to exist. The results take effect at the next LayOutControls.
void CChatDlg::MeasureTemplate() {
    const DialogUnits units(font());
    m_memberWidth = units.ToPixelsX(52);
    m_inputHeight = m_input->sizeHint().height();
}

// Unless WINSAVE is 1, the default size and toolbar flag stay. The rectangle is the window without
// its frame, the same kind RestoredRect reports.
void CChatDlg::RestorePlacement() {
    if (m_app.WINSAVE != 1)
        return;
    m_toolBarFlag = m_app.TOOLVIEW;
    setGeometry(m_app.WIN_X, m_app.WIN_Y, m_app.WIN_W, m_app.WIN_H);
}

QWidget* CChatDlg::ToolBarWidget() const {
    return m_toolBar;
}

// Input line above the display when EDITPOS is 0, else below it. With cx 400, cy 300, a 28 pixel
// bar, h 20 and l 80, the first case puts the input at y 28 and the display at y 48, 320 x 252;
// the second puts the display at y 28 and the input at y 280.
void CChatDlg::LayOutControls(int cx, int cy) {
    const int t = m_toolBarFlag != 0 ? kToolBarHeight : 0;
    const int h = m_inputHeight;
    const int l = m_app.MEMBERVIEW == 1 ? m_memberWidth : 0;
    // Keeps sizes from going negative in a tiny window: cy 40 with t 28 and h 20 would give -8,
    // and becomes 0.
    auto clamp = [](int v) { return v < 0 ? 0 : v; };
    m_toolBar->setGeometry(0, 0, cx, t);
    m_toolBar->setVisible(t > 0);
    if (m_app.EDITPOS == 0) {
        m_display->setGeometry(0, t + h, clamp(cx - l), clamp(cy - t - h));
        m_members->setGeometry(cx - l, t + h, l, clamp(cy - t - h));
        m_input->setGeometry(0, t, cx, h);
    } else {
        m_display->setGeometry(0, t, clamp(cx - l), clamp(cy - t - h));
        m_members->setGeometry(cx - l, t, l, clamp(cy - t - h));
        m_input->setGeometry(0, cy - h, cx, h);
    }
    m_members->setVisible(l > 0);
}

void CChatDlg::OnClientResized() {
    LayOutControls(m_client->width(), m_client->height());
    // A minimized window keeps its tray picture, so an unread mark survives; any other resize puts
    // back the normal picture and the program title.
    if (isMinimized())
        return;
    SetTrayIcon(TrayOp::Modify, TrayPicture::Normal, m_app.ProgramTitle());
}

// ---- IMainWindow --------------------------------------------------------

void CChatDlg::SetTitle(const std::string& title) {
    setWindowTitle(ToQt(title));
}

// A command may be in the menu, on the toolbar, in both or in neither. Tray menu actions are in no
// map, so they are not affected.
void CChatDlg::EnableCommand(int command, bool enabled) {
    if (QAction* action = m_menuActions.value(command))
        action->setEnabled(enabled);
    if (QAction* action = m_toolActions.value(command))
        action->setEnabled(enabled);
}

void CChatDlg::CheckCommand(int command, bool checked) {
    if (QAction* action = m_menuActions.value(command)) {
        // A check mark shows only on a checkable action, and BuildMenus prepares just four of
        // them.
        action->setCheckable(true);
        action->setChecked(checked);
    }
}

void CChatDlg::PressButton(int command, bool pressed) {
    if (QAction* action = m_toolActions.value(command))
        action->setChecked(pressed);
}

// The menu alone decides: a command without a menu item counts as disabled, even if it has a
// toolbar button.
bool CChatDlg::IsCommandEnabled(int command) const {
    QAction* action = m_menuActions.value(command);
    return action && action->isEnabled();
}

bool CChatDlg::IsCommandChecked(int command) const {
    QAction* action = m_menuActions.value(command);
    return action && action->isChecked();
}

// Timers are made at first use and kept for reuse. They repeat until StopTimer, and starting a
// running one restarts it with the new interval.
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
    raise();
    activateWindow();
}

WindowRect CChatDlg::RestoredRect() const {
    // Gives the unminimized, unmaximized place; where Qt has none yet, the current geometry
    // serves.
    QRect rect = normalGeometry();
    if (!rect.isValid())
        rect = geometry();
    return {rect.x(), rect.y(), rect.width(), rect.height()};
}

void CChatDlg::SetTrayIcon(TrayOp op, TrayPicture picture, const std::string& tip) {
    if (!m_tray)
        return;
    // Hides the icon but keeps the object, so a later Add can show it again. Modify never shows a
    // hidden icon.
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
    // exec runs its own event loop, so timers and other events still reach the app while the box
    // is open; callers must expect state to change across this call.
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
    // Set first, because close() delivers the close event before it returns.
    m_exiting = true;
    close();
    // Ends the event loop whether or not the close was accepted.
    QApplication::exit(0);
}
