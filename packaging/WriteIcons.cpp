// Writes the program's icons, as the window draws them, into a hicolor theme
// tree (DIR/<size>x<size>/apps/velto.png and velto-unread.png) for
// installation: the pictures exist only as drawing code, so the files are
// made at build time, at the sizes of panels (16 to 24) and of the
// application grids (48 to 256).
#include "ui/pictures/Pictures.h"
#include "ui/platform/DesktopNames.h"

#include <QDir>
#include <QGuiApplication>
#include <QPixmap>
#include <cstdio>

int main(int argc, char* argv[]) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: velto_icons DIR\n");
        return 2;
    }
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        const QString dir =
            QStringLiteral("%1/%2x%2/apps").arg(QString::fromLocal8Bit(argv[1])).arg(size);
        if (!QDir().mkpath(dir)) {
            std::fprintf(stderr, "velto_icons: cannot make %s\n", qPrintable(dir));
            return 1;
        }
        for (bool unread : {false, true}) {
            const QString file =
                QStringLiteral("%1/%2.png").arg(dir, unread ? UnreadIconName() : IconName());
            if (!IconPixmap(unread, size).save(file)) {
                std::fprintf(stderr, "velto_icons: cannot write %s\n", qPrintable(file));
                return 1;
            }
        }
    }
    return 0;
}
