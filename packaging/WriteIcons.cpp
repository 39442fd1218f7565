// Writes the program's icon, as the window draws it, into a hicolor theme
// tree (DIR/<size>x<size>/apps/velto.png) for installation: the pictures
// exist only as drawing code, so the files are made at build time.
#include "ui/pictures/Pictures.h"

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
    for (int size : {16, 32}) {
        const QString dir =
            QStringLiteral("%1/%2x%2/apps").arg(QString::fromLocal8Bit(argv[1])).arg(size);
        if (!QDir().mkpath(dir) ||
            !IconPixmap(false, size).save(dir + QStringLiteral("/velto.png"))) {
            std::fprintf(stderr, "velto_icons: cannot write %s\n", qPrintable(dir));
            return 1;
        }
    }
    return 0;
}
