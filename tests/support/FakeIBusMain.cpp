// ibus-daemon as far as Qt's IBus plugin and velto use it, for the test on
// a private session bus (dbus-run-session). It serves org.freedesktop.IBus on
// that bus, then runs the command it is given with what makes Qt's plugin
// take it for the running daemon (an address file naming this bus and this
// process, an ibus-daemon on the PATH, QT_IM_MODULE=ibus), and ends with the
// command's exit status. The bus object and its input context, which
// record what they are asked, are in FakeIBus.h.
//   velto_fake_ibus COMMAND ARGS...
#include "FakeIBus.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: velto_fake_ibus COMMAND ARGS...\n");
        return 2;
    }
    CFakeIBusState state;
    CFakeIBus ibus(state);
    CFakeInputContext context(state);
    CFakeIBusControl control(state);
    QDBusConnection bus = QDBusConnection::sessionBus();
    const auto all = QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllProperties;
    if (!bus.registerObject(QStringLiteral("/org/freedesktop/IBus"), &ibus, all) ||
        !bus.registerObject(kFakeContextPath, &context, all) ||
        !bus.registerObject(QStringLiteral("/control"), &control, all) ||
        !bus.registerService(QStringLiteral("org.freedesktop.IBus"))) {
        std::fprintf(stderr, "velto_fake_ibus: no session bus, or the name is taken\n");
        return 1;
    }
    // Qt's plugin looks for ibus-daemon on the PATH and reads the address
    // file; the process it names must be alive.
    const QTemporaryDir dir;
    QFile daemon(dir.filePath(QStringLiteral("ibus-daemon")));
    QFile address(dir.filePath(QStringLiteral("address")));
    if (!dir.isValid() || !daemon.open(QIODevice::WriteOnly) || !address.open(QIODevice::WriteOnly))
        return 1;
    daemon.write("#!/bin/sh\nexit 1\n");
    daemon.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    daemon.close();
    address.write("IBUS_ADDRESS=" + qgetenv("DBUS_SESSION_BUS_ADDRESS") + "\nIBUS_DAEMON_PID=" +
                  QByteArray::number(QCoreApplication::applicationPid()) + "\n");
    address.close();

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("PATH"),
                       dir.path() + QLatin1Char(':') + environment.value(QStringLiteral("PATH")));
    environment.insert(QStringLiteral("IBUS_ADDRESS_FILE"), address.fileName());
    environment.insert(QStringLiteral("QT_IM_MODULE"), QStringLiteral("ibus"));
    environment.insert(QStringLiteral("VELTO_FAKE_IBUS"), QStringLiteral("1"));
    QProcess command;
    command.setProcessEnvironment(environment);
    command.setProcessChannelMode(QProcess::ForwardedChannels);
    QStringList arguments;
    for (int i = 2; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    QObject::connect(&command, &QProcess::finished, &application,
                     [](int code, QProcess::ExitStatus status) {
                         QCoreApplication::exit(status == QProcess::NormalExit ? code : 1);
                     });
    QObject::connect(&command, &QProcess::errorOccurred, &application,
                     [](QProcess::ProcessError error) {
                         if (error == QProcess::FailedToStart)
                             QCoreApplication::exit(1);
                     });
    command.start(QString::fromLocal8Bit(argv[1]), arguments);
    return QCoreApplication::exec();
}
