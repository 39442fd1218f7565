#pragma once
// The icon theme a test runs under: a hicolor theme in a scratch folder,
// holding the package's icons at 16 pixels as installed or nothing (velto
// run uninstalled), and the only place Qt looks for icons while it lives.

#include "TempDir.h"
#include "ui/pictures/Pictures.h"

#include <QDir>
#include <QIcon>
#include <QStringList>

class ScopedIconTheme {
public:
    enum class Holds { PackageIcons, Nothing };

    explicit ScopedIconTheme(Holds holds)
        : m_searchPaths(QIcon::themeSearchPaths()), m_name(QIcon::themeName()) {
        const QString root = QString::fromStdString(m_dir.path.string());
        if (holds == Holds::PackageIcons) {
            const QString apps = root + QStringLiteral("/hicolor/16x16/apps");
            QDir().mkpath(apps);
            WriteBytes(m_dir.path / "hicolor/index.theme",
                       "[Icon Theme]\nName=hicolor\nDirectories=16x16/apps\n\n"
                       "[16x16/apps]\nSize=16\nType=Fixed\n");
            installed = IconPixmap(false, 16).save(apps + QStringLiteral("/velto.png")) &&
                        IconPixmap(true, 16).save(apps + QStringLiteral("/velto-unread.png"));
        }
        QIcon::setThemeSearchPaths({root});
        QIcon::setThemeName(QStringLiteral("hicolor"));
    }
    ~ScopedIconTheme() {
        QIcon::setThemeSearchPaths(m_searchPaths);
        QIcon::setThemeName(m_name);
    }
    ScopedIconTheme(const ScopedIconTheme&) = delete;
    ScopedIconTheme& operator=(const ScopedIconTheme&) = delete;

    bool installed = false;

private:
    TempDir m_dir;
    QStringList m_searchPaths;
    QString m_name;
};
