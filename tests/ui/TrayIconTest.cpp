// The tray icon by the name the package installs it under, so that a
// StatusNotifier host draws it from the theme at its own size; where velto
// runs uninstalled, the drawn pixmaps.
#include "IconTheme.h"
#include "core/MainWindow.h"
#include "ui/mainwindow/CQtTray.h"
#include "ui/pictures/Pictures.h"

#include <QSystemTrayIcon>
#include <gtest/gtest.h>

namespace {

QImage Drawn(const QIcon& icon) {
    return icon.pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32);
}

TEST(TrayIcon, InstalledIconsAreShownByTheirNames) {
    const ScopedIconTheme theme(ScopedIconTheme::Holds::PackageIcons);
    ASSERT_TRUE(theme.installed);
    CQtTray tray(NormalIcon(), nullptr);
    tray.SetIcon(TrayOp::Add, TrayPicture::Normal, "velto");
    EXPECT_EQ(tray.Icon()->icon().name(), "velto");
    tray.SetIcon(TrayOp::Modify, TrayPicture::Unread, "velto");
    EXPECT_EQ(tray.Icon()->icon().name(), "velto-unread");
    EXPECT_EQ(Drawn(tray.Icon()->icon()), Drawn(UnreadIcon()));
}

TEST(TrayIcon, UninstalledTheDrawnPixmapsStandIn) {
    const ScopedIconTheme theme(ScopedIconTheme::Holds::Nothing);
    CQtTray tray(NormalIcon(), nullptr);
    tray.SetIcon(TrayOp::Add, TrayPicture::Normal, "velto");
    EXPECT_TRUE(tray.Icon()->icon().name().isEmpty());
    EXPECT_EQ(Drawn(tray.Icon()->icon()), Drawn(NormalIcon()));
    tray.SetIcon(TrayOp::Modify, TrayPicture::Unread, "velto");
    EXPECT_EQ(Drawn(tray.Icon()->icon()), Drawn(UnreadIcon()));
}

} // namespace
