// The tray icon by the name the package installs it under, so that a
// StatusNotifier host draws it from the theme at its own size; where velto
// runs uninstalled, the drawn pixmaps.
#include "TempDir.h"
#include "core/MainWindow.h"
#include "ui/mainwindow/CQtTray.h"
#include "ui/mainwindow/Pictures.h"

#include <QDir>
#include <QSystemTrayIcon>
#include <gtest/gtest.h>

namespace {

QImage Drawn(const QIcon& icon) {
    return icon.pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32);
}

class TrayIcon : public ::testing::Test {
protected:
    void SetUp() override {
        searchPaths = QIcon::themeSearchPaths();
        themeName = QIcon::themeName();
        QIcon::setThemeName(QStringLiteral("hicolor"));
    }
    void TearDown() override {
        QIcon::setThemeSearchPaths(searchPaths);
        QIcon::setThemeName(themeName);
    }

    // A hicolor theme holding what the package installs at 16 pixels.
    void InstallTheme() {
        const QString root = QString::fromStdString(themes.path.string());
        const QString apps = root + QStringLiteral("/hicolor/16x16/apps");
        ASSERT_TRUE(QDir().mkpath(apps));
        WriteBytes(themes.path / "hicolor/index.theme",
                   "[Icon Theme]\nName=hicolor\nDirectories=16x16/apps\n\n"
                   "[16x16/apps]\nSize=16\nType=Fixed\n");
        ASSERT_TRUE(IconPixmap(false, 16).save(apps + QStringLiteral("/velto.png")));
        ASSERT_TRUE(IconPixmap(true, 16).save(apps + QStringLiteral("/velto-unread.png")));
        QIcon::setThemeSearchPaths({root});
    }

    TempDir themes;
    QStringList searchPaths;
    QString themeName;
};

TEST_F(TrayIcon, InstalledIconsAreShownByTheirNames) {
    InstallTheme();
    CQtTray tray(NormalIcon(), UnreadIcon(), nullptr);
    tray.SetIcon(TrayOp::Add, TrayPicture::Normal, "velto");
    EXPECT_EQ(tray.Icon()->icon().name(), "velto");
    tray.SetIcon(TrayOp::Modify, TrayPicture::Unread, "velto");
    EXPECT_EQ(tray.Icon()->icon().name(), "velto-unread");
    EXPECT_EQ(Drawn(tray.Icon()->icon()), Drawn(UnreadIcon()));
}

TEST_F(TrayIcon, UninstalledTheDrawnPixmapsStandIn) {
    QIcon::setThemeSearchPaths({QString::fromStdString(themes.path.string())});
    CQtTray tray(NormalIcon(), UnreadIcon(), nullptr);
    tray.SetIcon(TrayOp::Add, TrayPicture::Normal, "velto");
    EXPECT_TRUE(tray.Icon()->icon().name().isEmpty());
    EXPECT_EQ(Drawn(tray.Icon()->icon()), Drawn(NormalIcon()));
    tray.SetIcon(TrayOp::Modify, TrayPicture::Unread, "velto");
    EXPECT_EQ(Drawn(tray.Icon()->icon()), Drawn(UnreadIcon()));
}

} // namespace
