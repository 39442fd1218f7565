// The main window: its widgets, their layout, and what its events mean.
#include "ui/mainwindow/CMainWindow.h"

#include "core/ChatApp.h"
#include "core/Commands.h"
#include "core/window/KeyMap.h"
#include "core/window/Layout.h"
#include "core/window/WindowText.h"
#include "ui/dialogs/DialogUnits.h"
#include "ui/mainwindow/CCommandMenus.h"
#include "ui/mainwindow/CInputLine.h"
#include "ui/mainwindow/CMemberPane.h"
#include "ui/mainwindow/CMessagePane.h"
#include "ui/mainwindow/WindowPlacement.h"
#include "ui/pictures/Pictures.h"
#include "ui/platform/InputMethod.h"
#include "ui/platform/LogFont.h"
#include "ui/platform/QtColor.h"
#include "ui/platform/QtText.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLayout>
#include <QLineEdit>
#include <QMenuBar>
#include <QPainter>
#include <QToolBar>
#include <QToolButton>
#include <QWindow>
#include <utility>

namespace {

constexpr QSize kImageSize(16, 15);

// The client area of the main window's template and the room it leaves
// above the display for the closed input line, in dialog units.
constexpr int kTemplateWidth = 330;
constexpr int kTemplateHeight = 254;
constexpr int kTemplateInputHeight = 14;
constexpr int kTemplateMemberWidth = 52;

QRect ToQRect(const window::Rect& r) {
    return QRect(r.x, r.y, r.width, r.height);
}

// The tool bar with a border line along its bottom edge, which sets it off
// from the input line right below.
class CBorderedToolBar : public QToolBar {
public:
    using QToolBar::QToolBar;

protected:
    void paintEvent(QPaintEvent* event) override {
        QToolBar::paintEvent(event);
        QPainter painter(this);
        painter.setPen(palette().color(QPalette::Mid));
        painter.drawLine(0, height() - 1, width() - 1, height() - 1);
    }
};

} // namespace

// The resources live in a static library; nothing would pull them into the
// program unless they are asked for by name.
static void InitResources() {
    Q_INIT_RESOURCE(velto);
}

CMainWindow::CMainWindow(CChatApp& app) : m_app(app) {
    InitResources();
    setWindowTitle(Tr("ポルカミン"));
    m_normalIcon = NormalIcon();
    setWindowIcon(m_normalIcon);
    setFont(TemplateFont());

    m_client = new QWidget(this);
    setCentralWidget(m_client);
    m_client->installEventFilter(this);

    m_menus = new CCommandMenus(this);
    m_menus->BuildMenuBar(menuBar());
    BuildToolBar();
    m_display = new CMessagePane(m_app.Display(), m_client);
    m_members = new CMemberPane(m_client);
    m_members->SetSource(
        m_app.Roster(), [this] { return m_app.Presence().Room(); },
        [this] { return m_app.ReceivePort(); });
    m_input = new CInputLine(m_client);
    auto* inputMethod = new CInputMethodSwitch(this);
    connect(m_input, &CInputLine::focusChanged, this, [this, inputMethod](bool focused) {
        inputMethod->FocusChanged(m_app.Settings().inputMethodOnFocus, focused);
    });
    // Only the user's own choice of members brings the focus back to the
    // input line: a roster refresh or F9 must leave it where the user is.
    connect(m_members, &CMemberPane::userSelectionChanged, this,
            [this] { m_input->setFocus(Qt::OtherFocusReason); });
    connect(m_members, &CMemberPane::memberDoubleClicked, this, &CMainWindow::AddressMember);
    // Right clicks on the list, the tool bar and the background reach the
    // window's popup menu; the edit fields keep their own edit menus.
    m_members->setContextMenuPolicy(Qt::NoContextMenu);
    menuBar()->setContextMenuPolicy(Qt::PreventContextMenu);
    // The order of the template; Tab leaves the display even while it may
    // be edited, so no control keeps the user in it.
    setTabOrder(m_input, m_members);
    setTabOrder(m_members, m_display);

    MeasureTemplate();
    m_placement = new CWindowPlacement(this);
    const DialogUnits units(font());
    resize(units.ToPixelsX(kTemplateWidth),
           units.ToPixelsY(kTemplateHeight) + menuBar()->sizeHint().height());
    RestorePlacement();

    ApplyDisplaySettings();
    m_display->SetReadOnlyState(true);
    qApp->installEventFilter(this);
    LayOutControls(m_client->width(), m_client->height());
    m_input->setFocus(Qt::OtherFocusReason);
}

CMainWindow::~CMainWindow() {
    qApp->removeEventFilter(this);
}

void CMainWindow::BuildToolBar() {
    m_toolBar = new CBorderedToolBar(m_client);
    m_toolBar->setIconSize(kImageSize);
    m_toolBar->setMovable(false);
    m_toolBar->setFloatable(false);
    m_toolBar->setContextMenuPolicy(Qt::NoContextMenu);
    const int margin = (window::kToolBarHeight - kToolButtonSize.height()) / 2;
    m_toolBar->layout()->setContentsMargins(margin, margin, margin, margin);
    m_toolBar->layout()->setSpacing(0);
    m_menus->BuildToolBar(m_toolBar);
}

void CMainWindow::ApplyDisplaySettings() {
    // What the user has not chosen follows the desktop: its palette's text
    // colours and its font.
    const DisplayColors colors = DisplayColorsOf(m_app.Settings(), QApplication::palette());
    m_display->SetColors(colors.text, colors.background, colors.notice);
    m_display->setFont(FontFromLogFont(m_app.Settings().logFont)
                           .value_or(DesktopDisplayFont(QApplication::font())));
}

void CMainWindow::MeasureTemplate() {
    const DialogUnits units(font());
    m_memberWidth = units.ToPixelsX(kTemplateMemberWidth);
    // A font whose combo box needs more than the template's room gets it.
    m_inputHeight =
        std::max(units.ToPixelsY(kTemplateInputHeight), m_input->minimumSizeHint().height());
}

void CMainWindow::RestorePlacement() {
    const CSettings& s = m_app.Settings();
    if (s.savePlacement != OnOff::On)
        return;
    WindowCommandState state = m_menus->WindowState();
    state.toolBarShown = s.toolBarShown != OnOff::Off;
    m_menus->SetWindowState(state);
    // The user may make the window as small as he likes while it runs; a
    // stored placement must still give one he can see and reach: room for
    // the menu bar, the tool bar, the input line and a display as wide as
    // the member list beside it, within the free area of a screen.
    const QSize least = QSize(2 * m_memberWidth, menuBar()->sizeHint().height() +
                                                     window::kToolBarHeight + 3 * m_inputHeight)
                            .expandedTo(minimumSizeHint());
    m_placement->Place({s.windowX, s.windowY, s.windowWidth, s.windowHeight}, least);
}

void CMainWindow::LayOutControls(int cx, int cy) {
    window::LayoutInput in;
    in.clientWidth = cx;
    in.clientHeight = cy;
    in.inputHeight = m_inputHeight;
    in.memberWidth = m_memberWidth;
    in.inputPlace = m_app.Settings().inputPlace;
    in.memberList = m_app.Settings().memberList;
    in.toolBarShown = m_menus->WindowState().toolBarShown;
    const window::Layout layout = window::LayOutControls(in);
    m_toolBar->setGeometry(ToQRect(layout.toolBar));
    m_toolBar->setVisible(layout.toolBarVisible);
    m_display->setGeometry(ToQRect(layout.display));
    m_members->setGeometry(ToQRect(layout.members));
    m_input->setGeometry(ToQRect(layout.input));
    m_members->setVisible(layout.membersVisible);
}

void CMainWindow::LayOut() {
    LayOutControls(m_client->width(), m_client->height());
}

void CMainWindow::AddressMember(const QString& name) {
    if (!name.isEmpty()) {
        QLineEdit* edit = m_input->lineEdit();
        edit->setText(ToQt(window::AddressedText(FromQt(edit->text()), FromQt(name))));
    }
    m_input->setFocus(Qt::OtherFocusReason);
}

void CMainWindow::BringForward(RestoreCause cause) {
    if (cause == RestoreCause::User) {
        m_attentionDeferred = false;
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
    // A hidden or minimized window is not the one the user types in, though
    // Qt may still call it active for a moment after the focus left it.
    const bool typedIn = isVisible() && !isMinimized() && isActiveWindow();
    if (typedIn) {
        if (shownAnew)
            showNormal(); // from maximized
        // Nothing to ask for either until the state changes again.
        m_foregroundAsked = true;
        return;
    }
    m_placement->ShowWithoutFocus();
    AskForAttention();
    m_foregroundAsked = true; // after the state change of coming back
}

void CMainWindow::AskForAttention() {
    QWindow* shown = windowHandle();
    if (!shown)
        return;
    // Qt keeps a window active for a moment after the focus left it (hidden
    // into the tray, say), waiting for the focus to come to another of its
    // windows, and its alert does nothing for an active window. A message in
    // that moment asks once Qt has let go. The widgets may have been told of
    // the deactivation already (a hidden window is no longer the active
    // one), so only the window's own signal says when.
    if (shown->isActive()) {
        m_attentionDeferred = true;
        connect(shown, &QWindow::activeChanged, this, &CMainWindow::OnActiveChanged,
                Qt::UniqueConnection);
        return;
    }
    m_attentionDeferred = false;
    shown->alert(0);
}

void CMainWindow::OnActiveChanged() {
    if (!m_attentionDeferred)
        return;
    // Still or again active: the user is at the window, which ends the
    // urgency anyway.
    if (windowHandle()->isActive()) {
        m_attentionDeferred = false;
        return;
    }
    AskForAttention();
    // Qt hands the window's requests to the display when its loop next
    // turns for the display or for posted events, and the deactivation came
    // from Qt's own timer, after this turn's hand-over: the request would
    // wait for the display's next event, which may be long in coming. An
    // empty posted call turns the loop once more.
    QMetaObject::invokeMethod(
        this, [] {}, Qt::QueuedConnection);
}

WindowRect CMainWindow::RestoredRect() const {
    return m_placement->Restored();
}

void CMainWindow::CloseForExit() {
    m_exiting = true;
    close();
}

void CMainWindow::contextMenuEvent(QContextMenuEvent* event) {
    QPoint position = event->globalPos();
    if (event->reason() == QContextMenuEvent::Keyboard)
        position = m_client->mapToGlobal(QPoint(5, 5));
    m_menus->ExecPopup(position, this);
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

bool CMainWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_client && event->type() == QEvent::Resize) {
        LayOut();
        emit clientResized();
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
            emit escapePressed();
    } else {
        emit commandRequested(command);
    }
    return true;
}

void CMainWindow::keyPressEvent(QKeyEvent* event) {
    // An Enter that no control took (the member list passes it on, and so
    // does a window with no control focused) is the window's Enter action,
    // as it is in the input line. The display keeps its own.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        emit enterPressed();
        event->accept();
        return;
    }
    QMainWindow::keyPressEvent(event);
}

void CMainWindow::closeEvent(QCloseEvent* event) {
    if (m_exiting) {
        event->accept();
        return;
    }
    // The window closes only when the run ends, which the close path may
    // decide now or after asking; the nested close() of an end decided now
    // is refused while this event is being handled.
    emit closeRequested();
    event->setAccepted(m_exiting);
}

void CMainWindow::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    // Bringing the window to the front is worth asking again once its
    // state changed: the user or the window manager did something.
    if (event->type() == QEvent::WindowStateChange || event->type() == QEvent::ActivationChange)
        m_foregroundAsked = false;
    if (event->type() == QEvent::WindowStateChange)
        emit windowStateChanged();
    // What the user has not chosen follows the desktop as it changes (the
    // window's palette is the application's).
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ApplicationFontChange)
        ApplyDisplaySettings();
}
