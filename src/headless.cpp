// velto-headless: the uses of velto without a window. velto hands them
// here before it starts anything of Qt, so that this process maps no GUI
// library: a run for a machine without a screen or a service that keeps a
// room's log (--headless), and the requests to the instance that runs
// (--send, --members).
#include "core/ChatApp.h"
#include "core/ProgramUse.h"
#include "net/InstanceLock.h"
#include "ui/bus/BusClient.h"
#include "ui/bus/CChatService.h"
#include "ui/headless/CHeadlessWindow.h"
#include "ui/platform/QtProfileStore.h"
#include "ui/platform/QtScheduler.h"
#include "ui/platform/QtText.h"
#include "ui/platform/SessionBus.h"
#include "ui/platform/SignalWatcher.h"
#include "ui/platform/WatchedEndpoints.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QFileInfo>
#include <cstdio>
#include <memory>

namespace {

class CHeadlessHost : public IAppHost {
public:
    IMainWindow* CreateMainWindow(CChatApp& app) override {
        window = std::make_unique<CHeadlessWindow>(app);
        return window.get();
    }
    void DestroyMainWindow() override { window.reset(); }
    bool PathExists(const std::string& path) override {
        return QFileInfo::exists(QString::fromLocal8Bit(path.c_str()));
    }
    bool ClaimInstance(std::uint16_t receivePort) override {
        return lock.Take(receivePort) != CInstanceLock::Claim::HeldElsewhere;
    }
    std::unique_ptr<CHeadlessWindow> window;
    CInstanceLock lock; // for the whole run
};

QStringList FromLocal(const std::vector<std::string>& texts) {
    QStringList list;
    for (const std::string& t : texts)
        list.push_back(QString::fromLocal8Bit(t.c_str()));
    return list;
}

// The run: the core as the window's run has it, with the stand-in.
int RunHeadless(const char* program, const std::vector<std::string>& arguments) {
    // The settings of the program the user named: velto execs this one
    // under its own name.
    CQtProfileStore store(QFileInfo(QString::fromLocal8Bit(program)).completeBaseName());
    CWatchedEndpointFactory endpoints;
    CQtScheduler scheduler;
    CChatApp app(store, endpoints, scheduler);
    CHeadlessHost host;
    CChatService service(app);

    // Watched before the start goes online, as the window's run does: a
    // signal between the join and the event loop still ends the run with
    // the leave.
    bool ending = false;
    CSignalWatcher signalWatcher([&app, &ending] {
        if (!ending) {
            ending = true;
            app.ExitProgram();
        }
    });
    CNetworkChangeWatcher networkWatcher([&app] { app.OnNetworkEvent(); });

    if (!app.InitInstance(arguments, host))
        return 0;
    service.Offer(QDBusConnection::sessionBus());
    const int code = QCoreApplication::exec();
    app.DetachWindow();
    host.window.reset();
    return code;
}

} // namespace

int main(int argc, char* argv[]) {
    const ProgramRequest request = ReadProgramUse(std::vector<std::string>(argv + 1, argv + argc));
    if (request.use == ProgramUse::Invalid) {
        std::fprintf(stderr, "velto: %s\n", ToQt(request.problem).toLocal8Bit().constData());
        return 1;
    }
    // The desktop's session bus or none, never one launched for this run.
    ChooseSessionBus();
    QCoreApplication application(argc, argv);
    switch (request.use) {
    case ProgramUse::Send:
        return SendThroughInstance(QString::fromLocal8Bit(request.text.c_str()),
                                   FromLocal(request.to));
    case ProgramUse::Members:
        return PrintInstanceMembers();
    default:
        return RunHeadless(argv[0], request.rest);
    }
}
