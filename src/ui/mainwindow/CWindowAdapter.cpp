/*
 * Joins the chat core to the Qt window in both directions: signals from the window, the tray icon
 * and the notifier go to the command router or the core, and the core's calls go on to the window,
 * its panes, the menus and the tray. Answers about the window are read from it or from the menus
 * at the time of the call, so no copy here can go stale. Size changes, from the user or from the
 * settings, meet in FollowSize. Texts from the core are cp932 and pass through ToQt before Qt
 * shows them.
 */
#include "ui/mainwindow/CWindowAdapter.h"

#include "core/ChatApp.h"
#include "ui/mainwindow/CCommandMenus.h"
#include "ui/mainwindow/CCommandRouter.h"
#include "ui/mainwindow/CDisplayFiles.h"
#include "ui/mainwindow/CInputLine.h"
#include "ui/mainwindow/CMainWindow.h"
#include "ui/mainwindow/CMemberModel.h"
#include "ui/mainwindow/CMemberPane.h"
#include "ui/mainwindow/CMessagePane.h"
#include "ui/mainwindow/CNoticeBox.h"
#include "ui/mainwindow/CQtTray.h"
#include "ui/mainwindow/CSeeThroughMask.h"
#include "ui/pictures/Pictures.h"
#include "ui/platform/DBusNotifier.h"
#include "ui/platform/QtText.h"

#include <QMessageBox>
#include <utility>

// The parts are built in the order the header declares them, and each takes references to earlier
// ones: the router needs the window, the files and the mask. Reordering those members would hand
// out references to parts not yet made.
CWindowAdapter::CWindowAdapter(CChatApp& app)
    : m_app(app), m_window(std::make_unique<CMainWindow>(app)),
      m_files(std::make_unique<CDisplayFiles>(app, *m_window)),
      m_mask(std::make_unique<CSeeThroughMask>(*m_window, *m_window->DisplayWidget(),
                                               m_window->Menus())),
      m_router(std::make_unique<CCommandRouter>(app, *m_window, *m_files, *m_mask)) {
    CMainWindow* window = m_window.get();
    CCommandRouter* router = m_router.get();
    QObject::connect(&window->Menus(), &CCommandMenus::triggered, router, &CCommandRouter::Run);
    QObject::connect(window, &CMainWindow::commandRequested, router, &CCommandRouter::Run);
    QObject::connect(window, &CMainWindow::escapePressed, router, &CCommandRouter::Cancel);
    QObject::connect(window, &CMainWindow::closeRequested, router, &CCommandRouter::ClosePath);
    // Enter in the input line, or in the window where no control takes it,
    // sends as enterSends chooses.
    QObject::connect(window, &CMainWindow::enterPressed, router,
                     [router] { router->SendTyped(SendTo::AsEnterSends); });
    QObject::connect(window->InputLine(), &CInputLine::textEntered, router,
                     [router] { router->SendTyped(SendTo::AsEnterSends); });
    // With the window as context object, this connection and the later ones that capture `this`
    // end when the window is destroyed.
    QObject::connect(
        window->DisplayWidget(), &CMessagePane::fileDropped, window,
        [this](const QString& path) { m_files->LoadDropped(path, m_window->DisplayWidget()); });
    QObject::connect(window, &CMainWindow::clientResized, window, [this] { FollowSize(); });
    QObject::connect(window, &CMainWindow::windowStateChanged, window,
                     [this] { m_app.OnWindowSized(); });

    // The tray icon and the notifier are children of the window, which deletes them; the plain
    // pointers kept here own nothing.
    m_tray = new CQtTray(window->ProgramIcon(), window, &window->Menus());
    m_tray->NameAfter(m_app.ProgramTitle());
    QObject::connect(m_tray, &CQtTray::doubleClicked, window, [this] { m_app.RestoreFromTray(); });
    QObject::connect(m_tray, &CQtTray::availabilityChanged, window,
                     [this] { m_app.OnTrayAvailabilityChanged(); });
    m_notifier = new CDBusNotifier(IconPixmap(false, 32).toImage(), window);
    QObject::connect(m_notifier, &CDBusNotifier::activated, window,
                     [this] { m_app.RestoreFromTray(); });
    m_app.SetDesktopNotifier(m_notifier);
}

CWindowAdapter::~CWindowAdapter() {
    // The notifier dies with the window below, so the core has to let go of it first.
    m_app.SetDesktopNotifier(nullptr);
    // The window goes first, so that nothing it reports while it goes
    // reaches a part that is gone.
    m_window.reset();
}

void CWindowAdapter::FollowSize() {
    // A minimized window keeps its hole, and the core is not told of a size.
    if (m_window->isMinimized())
        return;
    // This can end the see-through mode, when the display has become too small for a hole.
    m_mask->Refresh();
    m_app.OnWindowSized();
}

void CWindowAdapter::SetTitle(const std::string& title) {
    // Qt takes "[*]" in a title for its mark of unsaved changes and drops
    // it; a nickname, ours or a peer's from the network, may hold it. Qt
    // shows "[*][*]" as one literal "[*]".
    QString shown = ToQt(title);
    // The replacement does not look again at what it put in: "a[*]b" becomes "a[*][*]b" and is
    // shown as "a[*]b".
    shown.replace(QStringLiteral("[*]"), QStringLiteral("[*][*]"));
    m_window->setWindowTitle(shown);
    // The program's title changes with the title's language.
    m_tray->NameAfter(m_app.ProgramTitle());
}

void CWindowAdapter::ShowCommandStates(const CoreCommandState& state) {
    m_window->Menus().SetCoreState(state);
}

bool CWindowAdapter::ToolBarShown() const {
    return m_window->Menus().WindowState().toolBarShown;
}

bool CWindowAdapter::IsMinimized() const {
    return m_window->isMinimized();
}

bool CWindowAdapter::IsVisible() const {
    return m_window->isVisible();
}

bool CWindowAdapter::IsActive() const {
    return m_window->isActiveWindow();
}

void CWindowAdapter::ShowNormal() {
    m_window->showNormal();
}

void CWindowAdapter::ShowMinimized() {
    m_window->showMinimized();
}

void CWindowAdapter::Hide() {
    m_window->hide();
}

void CWindowAdapter::Restore(RestoreCause cause) {
    m_window->BringForward(cause);
}

WindowRect CWindowAdapter::RestoredRect() const {
    return m_window->RestoredRect();
}

ITray& CWindowAdapter::Tray() {
    return *m_tray;
}

void CWindowAdapter::ShowNotice(const std::string& text, const std::string& caption) {
    auto* box = new CNoticeBox(QMessageBox::Warning, ToQt(caption), ToQt(text), QMessageBox::Ok,
                               m_window.get());
    // open() does not wait for the user, so the box has to delete itself; otherwise each notice
    // would stay a child of the window until the end.
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}

void CWindowAdapter::Ask(const std::string& text, const std::string& caption, BoxIcon icon,
                         BoxButtons buttons, std::function<void(BoxResult)> answered) {
    AskQuestion(m_window.get(), text, caption, icon, buttons, std::move(answered));
}

// The settings sheet was confirmed: the layout, the see-through hole and
// the core follow the sizes, the display its font and colours.
void CWindowAdapter::FollowSettings() {
    // The layout comes first, because FollowSize cuts the hole from the display's place and size
    // as they are then.
    m_window->LayOut();
    FollowSize();
    m_window->ApplyDisplaySettings();
}

void CWindowAdapter::RefreshMemberList() {
    m_window->MemberPane()->Rebuild();
}

void CWindowAdapter::MemberAdded(const MemberRecord& member) {
    m_window->MemberPane()->Members().MemberAdded(member);
}

void CWindowAdapter::MemberChanged(const MemberRecord& member) {
    m_window->MemberPane()->Members().MemberChanged(member);
}

void CWindowAdapter::MemberRemoved(const MemberKey& key) {
    m_window->MemberPane()->Members().MemberRemoved(key);
}

// Takes the same full rebuild as RefreshMemberList instead of removing members one by one.
void CWindowAdapter::RosterCleared() {
    m_window->MemberPane()->Rebuild();
}

IDisplayView& CWindowAdapter::Display() {
    return *m_window->DisplayWidget();
}

IInputLine& CWindowAdapter::Input() {
    return *m_window->InputLine();
}

void CWindowAdapter::CloseHelp() {
    m_router->CloseHelp();
}

void CWindowAdapter::Quit() {
    m_window->CloseForExit();
    // QApplication::exit only tells the loop to end: control returns here, and the caller still
    // runs to its end.
    endLoop(0);
}

// Goes straight to the router's ExitProgram, not to ClosePath, where the window's close request
// leads.
void CWindowAdapter::ExitWithoutConfirmation() {
    m_router->ExitProgram();
}
