// Widget tests run on Qt's offscreen platform with one QApplication, with
// Qt's texts in Japanese and the accessible interfaces as in the program.
#include "ui/mainwindow/Accessibility.h"
#include "ui/platform/QtTranslation.h"

#include <QApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // No test reaches the desktop's session bus; the bus tests run on a
    // private one that their runner starts and names.
    if (qEnvironmentVariableIsEmpty("VELTO_PRIVATE_BUS"))
        qputenv("DBUS_SESSION_BUS_ADDRESS", "disabled:");
    // Settings written by the tests go to a directory of their own.
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    QApplication application(argc, argv);
    const std::unique_ptr<QTranslator> qtTexts = InstallQtTranslation();
    InstallAccessibility(); // as the program does
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
