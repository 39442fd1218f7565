#pragma once
// The notification-area icon behind ITray: a QSystemTrayIcon for the whole
// run, its menu, and a watch on whether the desktop has a notification
// area at all (a panel may be restarted while velto runs).

#include "core/MainWindow.h"

#include <QIcon>
#include <QObject>
#include <QString>
#include <QTimer>
#include <string>

class CCommandMenus;
class QMenu;
class QSystemTrayIcon;

class CQtTray : public QObject, public ITray {
    Q_OBJECT
public:
    // The icon's menu comes from `menus`; without them it has none.
    CQtTray(const QIcon& normal, QObject* parent, CCommandMenus* menus = nullptr);
    ~CQtTray() override;

    // As last seen by the watch, so that the core sees every change once.
    bool Available() const override { return m_available; }
    void SetIcon(TrayOp op, TrayPicture picture, const std::string& tip) override;

    // The program's title (cp932), by which a StatusNotifier host lists the
    // item; Qt takes it from the application's name, which it sets.
    void NameAfter(const std::string& title);

    QSystemTrayIcon* Icon() const { return m_icon; }
    // None until the icon is first shown.
    QMenu* Menu() const { return m_menu; }

signals:
    void doubleClicked();
    // The notification area appeared or went away.
    void availabilityChanged();

private:
    void Watch();
    void UpdateVisibility();
    void MakeMenu();

    CCommandMenus* m_menus;
    QIcon m_normal;
    QIcon m_unread; // painted when first shown
    QSystemTrayIcon* m_icon = nullptr;
    QMenu* m_menu = nullptr;
    QTimer m_watch;
    bool m_available = false;
    // Whether the core wants the icon, and what it shows, so that the many
    // calls of a resize drag cost nothing when nothing changes.
    bool m_shown = false;
    TrayPicture m_picture = TrayPicture::Normal;
    std::string m_tip;  // cp932, as asked for
    std::string m_name; // cp932, the title the application is named by
};
