// The fake notification service as a program of its own, for the end-to-end
// run on a private session bus: every Notify call goes to standard output as
// one line, and "click ID" on standard input clicks that bubble.
#include "FakeNotifications.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <cstdio>
#include <iostream>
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
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        std::string line;
        if (!std::getline(std::cin, line)) {
            input.setEnabled(false);
            return;
        }
        if (line.rfind("click ", 0) == 0)
            service.Click(static_cast<uint>(std::stoul(line.substr(6))));
    });
    std::printf("ready\n");
    std::fflush(stdout);
    return application.exec();
}
