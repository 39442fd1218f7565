// velto: a serverless chat for the local network.
#include "core/ChatApp.h"
#include "core/ProgramUse.h"
#include "net/InstanceLock.h"
#include "net/SocketStatus.h"
#include "ui/bus/CChatService.h"
#include "ui/mainwindow/Accessibility.h"
#include "ui/mainwindow/CWindowAdapter.h"
#include "ui/platform/DeferredIconStyle.h"
#include "ui/platform/DesktopNames.h"
#include "ui/platform/HeapTrim.h"
#include "ui/platform/QtProfileStore.h"
#include "ui/platform/QtScheduler.h"
#include "ui/platform/QtSound.h"
#include "ui/platform/QtText.h"
#include "ui/platform/QtTranslation.h"
#include "ui/platform/SessionBus.h"
#include "ui/platform/SignalWatcher.h"
#include "ui/platform/StemDarkening.h"
#include "ui/platform/WatchedEndpoints.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDBusConnection>
#include <QFileInfo>
#include <QSessionManager>
#include <QStyleFactory>
#include <QThreadPool>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <memory>
#include <unistd.h>

namespace {

bool FileExists(const std::string& path) {
    return QFileInfo::exists(QString::fromLocal8Bit(path.c_str()));
}

class CAppHost : public IAppHost {
public:
    IMainWindow* CreateMainWindow(CChatApp& app) override {
        window = std::make_unique<CWindowAdapter>(app);
        return window.get();
    }
    void DestroyMainWindow() override { window.reset(); }
    bool PathExists(const std::string& path) override { return FileExists(path); }
    bool ClaimInstance(std::uint16_t receivePort) override {
        return lock.Take(receivePort) != CInstanceLock::Claim::HeldElsewhere;
    }
    std::unique_ptr<CWindowAdapter> window;
    CInstanceLock lock; // for the whole run
};

QString SettingsName(const char* program) {
    return QFileInfo(QString::fromLocal8Bit(program)).completeBaseName();
}

// --diagnose: the report of an instance that never goes online, with what
// an endpoint would use, on standard output. It needs no display, opens no
// window and sends nothing: no port is kept and no group joined.
int PrintDiagnosis(int argc, char* argv[], const CommandLine& line) {
    QCoreApplication application(argc, argv);
    CQtProfileStore store(SettingsName(argv[0]));
    CWatchedEndpointFactory endpoints;
    CQtScheduler scheduler;
    CChatApp app(store, endpoints, scheduler);
    app.LoadSettings();
    app.UsePorts(line.sendPort, line.receivePort);
    const EndpointStatus probe = ProbeEndpoint(line.receivePort, kGroupAddress);
    for (const std::string& report : app.DiagnosticReport(&probe))
        std::printf("%s\n", ToQt(report).toLocal8Bit().constData());
    return std::fflush(stdout) == 0 ? 0 : 1;
}

// The uses without a window are velto-headless's, which links nothing of
// Qt's GUI: this program's libraries are mapped already, but the exec
// leaves them behind before any of them has started. It is looked for
// beside the program (a build tree), else where it is installed, relative
// to the program; argv[0] stays, so the settings are the same file.
int HandToHeadless(char* argv[]) {
    char self[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    std::string dir = length > 0 ? std::string(self, static_cast<std::size_t>(length)) : ".";
    dir.erase(std::min(dir.rfind('/'), dir.size()));
    for (const std::string& helper :
         {dir + "/velto-headless", dir + "/" VELTO_HELPER_DIR "/velto-headless"})
        execv(helper.c_str(), argv);
    std::fprintf(stderr, "velto: %s: %s\n",
                 QString::fromUtf8("velto-headless を起動できません").toLocal8Bit().constData(),
                 std::strerror(errno));
    return 1;
}

} // namespace

int main(int argc, char* argv[]) {
    std::vector<std::string> arguments(argv + 1, argv + argc);
    if (ReadProgramUse(arguments).use != ProgramUse::Window)
        return HandToHeadless(argv);
    const CommandLine line = ParseCommandLine(arguments, FileExists);
    if (line.diagnose)
        return PrintDiagnosis(argc, argv, line);

    // The desktop's session bus or none, never one launched for this run:
    // settled before Qt's platform code first asks for a bus.
    ChooseSessionBus();
    // Under X, a frame goes to the server in the request itself rather than
    // through shared memory: Qt must wait for the server to have read a
    // shared image before it paints into it again, a round trip through its
    // event thread for every frame, and a new line's frame is one row.
    if (!qEnvironmentVariableIsSet("QT_XCB_NO_MITSHM"))
        qputenv("QT_XCB_NO_MITSHM", "1");
    QApplication application(argc, argv);
    // Before any widget measures a text: the engines read it when made.
    TurnOffStemDarkening();
    const std::unique_ptr<QTranslator> qtTexts = InstallQtTranslation();
    QApplication::setQuitOnLastWindowClosed(false);
    InstallAccessibility();
    QGuiApplication::setDesktopFileName(DesktopEntryId()); // the Wayland application id
    // The style the user or the platform chose, with the bars' extension
    // pictures read only when one is drawn.
    QApplication::setStyle(
        new CDeferredIconStyle(QStyleFactory::create(QApplication::style()->name())));
    // Qt's raster painting splits every fill taller than about a hundred
    // lines (the display's background, its scroll bar) into tasks for the
    // global thread pool and waits for them. For the few small widgets here
    // the hand-over costs more than the fill: one worker keeps the wake-ups
    // to one per fill and the thread count (and its memory) small.
    QThreadPool::globalInstance()->setMaxThreadCount(1);

    // Settings are kept per executable name, so differently named copies
    // keep separate settings.
    CQtProfileStore store(SettingsName(argv[0]));
    CWatchedEndpointFactory endpoints;
    // The wave module beside the program (a build tree), else where it is
    // installed, relative to the program.
    const QString programDir = QCoreApplication::applicationDirPath();
    CQtSound sound({programDir, programDir + QStringLiteral("/" VELTO_MODULE_DIR)});
    CQtScheduler scheduler;
    CChatApp app(store, endpoints, scheduler, &sound);
    CAppHost host;

    // The watcher is in place before the start goes online: a signal that
    // comes between the join and the first turn of the event loop waits in
    // its pipe and ends the run with the leave, instead of killing the
    // program with the join unanswered. The end runs once; a second signal
    // during it only writes to the pipe again.
    auto endWithoutAsking = [&host] {
        if (host.window)
            host.window->ExitWithoutConfirmation();
    };
    CSignalWatcher signalWatcher(endWithoutAsking);

    // Interfaces coming, going or changing address, routes coming or going:
    // the core decides whether that concerns the link. Watched before the
    // start goes online, so that a start waiting for the network misses no
    // change.
    CNetworkChangeWatcher networkWatcher([&app] { app.OnNetworkEvent(); });

    // Scripts reach the run through the session bus, where there is one.
    CChatService service(app);

    if (!app.InitInstance(arguments, host))
        return 0;
    service.Offer(QDBusConnection::sessionBus());

    QObject::connect(&application, &QGuiApplication::commitDataRequest, &application,
                     [&](QSessionManager&) { endWithoutAsking(); });

    CHeapTrim heapTrim;
    const int code = QApplication::exec();
    app.DetachWindow();
    host.window.reset();
    return code;
}
