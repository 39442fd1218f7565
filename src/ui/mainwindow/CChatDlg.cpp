// Building the main window and placing its controls.
#include "ui/mainwindow/CChatDlg.h"

#include "core/ChatApp.h"
#include "core/ColorTable.h"
#include "core/Commands.h"
#include "core/window/Layout.h"
#include "resources/MenuTables.h"
#include "ui/dialogs/DialogUnits.h"
#include "ui/mainwindow/CInputLine.h"
#include "ui/mainwindow/CMemberPane.h"
#include "ui/mainwindow/CMessagePane.h"
#include "ui/mainwindow/CQtTray.h"
#include "ui/mainwindow/WindowPlacement.h"
#include "ui/pictures/Pictures.h"
#include "ui/platform/DBusNotifier.h"
#include "ui/platform/InputMethod.h"
#include "ui/platform/LogFont.h"
#include "ui/platform/QtText.h"

#include <QAction>
#include <QApplication>
#include <QLayout>
#include <QMenuBar>
#include <QPainter>
#include <QTextBrowser>
#include <QToolBar>
#include <QToolButton>

namespace {

constexpr QSize kButtonSize(23, 22);
constexpr QSize kImageSize(16, 15);

// The client area of the main window's template and the room it leaves above the display
// for the closed input line, in dialog units.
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

CChatDlg::CChatDlg(CChatApp& app) : m_app(app) {
    InitResources();
    setWindowTitle(Tr("ポルカミン"));
    m_normalIcon = NormalIcon();
    setWindowIcon(m_normalIcon);
    setFont(TemplateFont());

    m_client = new QWidget(this);
    setCentralWidget(m_client);
    m_client->installEventFilter(this);

    BuildMenus();
    BuildToolBar();
    m_display = new CMessagePane(m_app.Display(), m_client);
    m_display->onFileDropped = [this](const QString& path) { LoadDroppedFile(path); };
    m_members = new CMemberPane(m_client);
    m_members->SetSource(
        m_app.Roster(), [this] { return m_app.Presence().Room(); },
        [this] { return m_app.ReceivePort(); });
    m_input = new CInputLine(m_client);
    m_input->onEnter = [this] { SendTyped(SendTo::AsEnterSends); };
    m_input->onFocusChanged = [this](bool focused) {
        SetInputMethodOpen(m_app.Settings().inputMethodOnFocus, focused);
    };
    // Only the user's own choice of members brings the focus back to the
    // input line: a roster refresh or F9 must leave it where the user is.
    m_members->onUserSelectionChanged = [this] { m_input->setFocus(Qt::OtherFocusReason); };
    m_members->onDoubleClicked = [this](const QString& name) { AddressMember(name); };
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
    ApplyCommandStates();

    BuildTray();
    m_display->setFont(TemplateFont());
    ApplyDisplaySettings();
    m_display->SetReadOnlyState(true);
    qApp->installEventFilter(this);
    LayOutControls(m_client->width(), m_client->height());
    m_input->setFocus(Qt::OtherFocusReason);
}

CChatDlg::~CChatDlg() {
    qApp->removeEventFilter(this);
    m_app.SetDesktopNotifier(nullptr);
    delete m_help;
}

void CChatDlg::ConnectCommand(QAction* action, Command command) {
    connect(action, &QAction::triggered, this, [this, action, command] {
        // Qt has already flipped the mark; the command sets it from the
        // state it changes, so the click itself must not count.
        if (action->isCheckable())
            action->setChecked(!action->isChecked());
        RunCommand(command);
    });
}

void CChatDlg::BuildMenus() {
    for (const MenuEntry& entry : kMainMenu) {
        QMenu* menu = menuBar()->addMenu(Tr(entry.title));
        for (int i = 0; i < entry.count; ++i) {
            const MenuItemEntry& item = entry.items[i];
            if (item.command == Command::None) {
                menu->addSeparator();
                continue;
            }
            // Qt shows what follows the tab as the shortcut column; the keys
            // themselves are caught by the window's key filter.
            QAction* action = menu->addAction(Tr(item.text));
            ConnectCommand(action, item.command);
            m_menuActions.insert(item.command, action);
        }
    }
    for (Command command :
         {Command::ToolBar, Command::Away, Command::EditPermit, Command::SeeThrough})
        m_menuActions.value(command)->setCheckable(true);
}

void CChatDlg::BuildToolBar() {
    m_toolBar = new CBorderedToolBar(m_client);
    m_toolBar->setIconSize(kImageSize);
    m_toolBar->setMovable(false);
    m_toolBar->setFloatable(false);
    m_toolBar->setContextMenuPolicy(Qt::NoContextMenu);
    const int margin = (window::kToolBarHeight - kButtonSize.height()) / 2;
    m_toolBar->layout()->setContentsMargins(margin, margin, margin, margin);
    m_toolBar->layout()->setSpacing(0);
    int image = 0;
    for (const MenuItemEntry& item : kToolBar) {
        if (item.command == Command::None) {
            m_toolBar->addSeparator();
            continue;
        }
        QAction* action = m_toolBar->addAction(ToolBarImage(image++), QString());
        action->setToolTip(Tr(item.text));
        // These are shown pressed while their state is on.
        if (item.command == Command::Away || item.command == Command::EditPermit ||
            item.command == Command::SeeThrough)
            action->setCheckable(true);
        ConnectCommand(action, item.command);
        if (QWidget* button = m_toolBar->widgetForAction(action))
            button->setFixedSize(kButtonSize);
        m_toolActions.insert(item.command, action);
    }
}

void CChatDlg::BuildTray() {
    m_tray = new CQtTray(m_normalIcon, this);
    m_tray->onDoubleClick = [this] { m_app.RestoreFromTray(); };
    m_tray->onCommand = [this](Command command) { RunCommand(command); };
    m_tray->onAvailabilityChanged = [this] { m_app.OnTrayAvailabilityChanged(); };
    m_notifier = new CDBusNotifier(IconPixmap(false, 32).toImage(), this);
    m_notifier->onActivated = [this] { m_app.RestoreFromTray(); };
    m_app.SetDesktopNotifier(m_notifier);
}

void CChatDlg::ApplyDisplaySettings() {
    const int fore = m_app.Settings().ForeColorIndex();
    const int back = m_app.Settings().BackColorIndex();
    m_display->SetColors(ColorTable[fore], ColorTable[back],
                         ColorTable[NoticeColorIndex(fore, back)]);
    // Without a chosen font the display keeps the one it has.
    if (auto chosen = FontFromLogFont(m_app.Settings().logFont))
        m_display->setFont(*chosen);
}

void CChatDlg::MeasureTemplate() {
    const DialogUnits units(font());
    m_memberWidth = units.ToPixelsX(kTemplateMemberWidth);
    // A font whose combo box needs more than the template's room gets it.
    m_inputHeight =
        std::max(units.ToPixelsY(kTemplateInputHeight), m_input->minimumSizeHint().height());
}

void CChatDlg::RestorePlacement() {
    const CSettings& s = m_app.Settings();
    if (s.savePlacement != OnOff::On)
        return;
    m_windowState.toolBarShown = s.toolBarShown != OnOff::Off;
    // The user may make the window as small as he likes while it runs; a
    // stored placement must still give one he can see and reach: room for
    // the menu bar, the tool bar, the input line and a display as wide as
    // the member list beside it, within the free area of a screen.
    const QSize least = QSize(2 * m_memberWidth, menuBar()->sizeHint().height() +
                                                     window::kToolBarHeight + 3 * m_inputHeight)
                            .expandedTo(minimumSizeHint());
    m_placement->Place({s.windowX, s.windowY, s.windowWidth, s.windowHeight}, least);
}

void CChatDlg::LayOutControls(int cx, int cy) {
    window::LayoutInput in;
    in.clientWidth = cx;
    in.clientHeight = cy;
    in.inputHeight = m_inputHeight;
    in.memberWidth = m_memberWidth;
    in.inputPlace = m_app.Settings().inputPlace;
    in.memberList = m_app.Settings().memberList;
    in.toolBarShown = m_windowState.toolBarShown;
    const window::Layout layout = window::LayOutControls(in);
    m_toolBar->setGeometry(ToQRect(layout.toolBar));
    m_toolBar->setVisible(layout.toolBarVisible);
    m_display->setGeometry(ToQRect(layout.display));
    m_members->setGeometry(ToQRect(layout.members));
    m_input->setGeometry(ToQRect(layout.input));
    m_members->setVisible(layout.membersVisible);
}

void CChatDlg::OnClientResized() {
    LayOutControls(m_client->width(), m_client->height());
    if (isMinimized())
        return;
    if (m_windowState.seeThrough) {
        RunCommand(Command::SeeThrough);
        RunCommand(Command::SeeThrough);
    }
    m_app.OnWindowSized();
}
