#include "ui/mainwindow/CQtTray.h"

#include "ui/mainwindow/CCommandMenus.h"
#include "ui/pictures/Pictures.h"
#include "ui/platform/DesktopNames.h"
#include "ui/platform/QtText.h"

#include <QCoreApplication>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QWindow>

namespace {

// Qt tells nobody when a notification area comes or goes; asking is cheap
// (the X connection keeps the tray's selection owner), so it is asked now
// and then.
constexpr int kWatchIntervalMs = 2000;

} // namespace

// The installed icons by name, so that a StatusNotifier host draws them from
// the theme at its own size (and tells the item apart by its IconName);
// uninstalled, the drawn pixmaps.
CQtTray::CQtTray(const QIcon& normal, QObject* parent, CCommandMenus* menus)
    : QObject(parent), m_menus(menus), m_normal(QIcon::fromTheme(IconName(), normal)) {
    m_icon = new QSystemTrayIcon(m_normal, this);
    connect(m_icon, &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason reason) {
                if (reason == QSystemTrayIcon::DoubleClick)
                    emit doubleClicked();
            });
    m_available = QSystemTrayIcon::isSystemTrayAvailable();
    connect(&m_watch, &QTimer::timeout, this, [this] { Watch(); });
    m_watch.start(kWatchIntervalMs);
}

// The menu is made when the icon is first shown: without a notification
// area, or with the icon unused, nobody can open it.
void CQtTray::MakeMenu() {
    if (!m_menus)
        return;
    m_menu = m_menus->MakeTrayMenu();
    m_icon->setContextMenu(m_menu);
}

CQtTray::~CQtTray() {
    delete m_menu;
}

void CQtTray::Watch() {
    const bool available = QSystemTrayIcon::isSystemTrayAvailable();
    if (available == m_available)
        return;
    m_available = available;
    // An area that went away took the icon with it; a new one gets it.
    m_icon->hide();
    UpdateVisibility();
    emit availabilityChanged();
}

void CQtTray::SetIcon(TrayOp op, TrayPicture picture, const std::string& tip) {
    if (op == TrayOp::Delete) {
        m_shown = false;
        UpdateVisibility();
        return;
    }
    // Every shown message asks for the icon; the same again costs nothing.
    if (m_shown && picture == m_picture && tip == m_tip)
        return;
    const QString shownTip = ToQt(tip);
    m_picture = picture;
    m_tip = tip;
    // The unread picture is painted the first time it is shown.
    if (picture == TrayPicture::Unread && m_unread.isNull())
        m_unread = QIcon::fromTheme(UnreadIconName(), UnreadIcon());
    m_icon->setIcon(picture == TrayPicture::Unread ? m_unread : m_normal);
    m_icon->setToolTip(shownTip);
    m_shown = true;
    UpdateVisibility();
}

void CQtTray::NameAfter(const std::string& title) {
    if (title.empty() || title == m_name)
        return;
    // X gives every window the class its first one got from that name; the
    // desktop matches the windows with the desktop entry by it. A window
    // made (never shown) before the first rename keeps it for all.
    if (m_name.empty()) {
        QWindow probe;
        probe.create();
    }
    m_name = title;
    QCoreApplication::setApplicationName(ToQt(title));
}

void CQtTray::UpdateVisibility() {
    // Shown only into an area that is there: Qt would otherwise wait for
    // one on its own, which only some platforms can.
    const bool visible = m_shown && m_available;
    if (visible && !m_menu && m_menus)
        MakeMenu();
    m_icon->setVisible(visible);
}
