// The fake notification service as a program of its own, for the end-to-end
// run on a private session bus: every Notify call goes to standard output as
// one line, and a line "click ID" in the command fifo named by the argument
// clicks that bubble. (A program started in the background of a script has
// /dev/null for its standard input, hence the fifo.)
#include "FakeNotifications.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <cstdio>
#include <fcntl.h>
#include <string>
#include <unistd.h>

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    CFakeNotifications service;
    if (!service.Register()) {
        std::fprintf(stderr, "fake-notifications: the name is taken or there is no bus\n");
        return 1;
    }
    service.onCall = [](const CFakeNotifications::Call& call) {
        std::printf("notify replaces=%u summary=%s body=%s\n", call.replaces,
                    call.summary.toUtf8().constData(), call.body.toUtf8().constData());
        std::fflush(stdout);
    };
    // Opened for writing too, so that it never reads an end of file.
    const int commands = argc > 1 ? open(argv[1], O_RDWR | O_NONBLOCK) : -1;
    if (argc > 1 && commands < 0) {
        std::perror(argv[1]);
        return 1;
    }
    std::string pending;
    QSocketNotifier input(commands, QSocketNotifier::Read);
    input.setEnabled(commands >= 0);
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        char buffer[256];
        const ssize_t n = read(commands, buffer, sizeof buffer);
        if (n <= 0)
            return;
        pending.append(buffer, static_cast<std::size_t>(n));
        for (std::size_t end; (end = pending.find('\n')) != std::string::npos;) {
            const std::string line = pending.substr(0, end);
            pending.erase(0, end + 1);
            if (line.rfind("click ", 0) == 0) {
                service.Click(static_cast<uint>(std::stoul(line.substr(6))));
                std::printf("clicked %s\n", line.substr(6).c_str());
                std::fflush(stdout);
            }
        }
    });
    std::printf("ready\n");
    std::fflush(stdout);
    return QCoreApplication::exec();
}
