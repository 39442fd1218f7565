#pragma once
// A real main window on a CChatApp with in-memory settings and the fake
// endpoint, started the way the program starts. Modal boxes, file dialogs
// and popup menus that open meanwhile are answered by CModalAnswerer.

#include "Arrange.h"
#include "CommandPrinting.h"
#include "FakeEndpoint.h"
#include "FakeScheduler.h"
#include "core/ChatApp.h"
#include "core/Commands.h"
#include "core/MemoryProfileStore.h"
#include "ui/mainwindow/CCommandMenus.h"
#include "ui/mainwindow/CCommandRouter.h"
#include "ui/mainwindow/CMainWindow.h"
#include "ui/mainwindow/CMemberPane.h"
#include "ui/mainwindow/CWindowAdapter.h"
#include "wire/Cp932.h"

#include <QApplication>
#include <QFileDialog>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <arpa/inet.h>
#include <cstdio>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <utility>
#include <vector>

// Watches for modal windows and popup menus while an inner event loop runs
// (QDialog::exec, QMenu::exec) and answers each one once.
class CModalAnswerer {
public:
    struct Seen {
        QString kind; // "box", "file", "menu" or the class name
        QString title;
        QString text;
        QPoint position;          // menus: where they opened
        QStringList items;        // menus: the item texts, "-" for separators
        QMessageBox::Icon icon{}; // boxes
        QStringList lines;        // boxes: the text as its label breaks it into lines
        QMessageBox::StandardButtons buttons{};
        QFileDialog::AcceptMode acceptMode{};
    };

    // How to answer; the defaults decline: No, Cancel, or close.
    QMessageBox::StandardButton boxAnswer = QMessageBox::NoButton;
    std::function<void(QFileDialog*)> fileAnswer;
    QString menuChoice; // the text of a menu item to choose, else close
    // Drives any other modal window (a dialog of the program) instead of
    // closing it; it is recorded all the same.
    std::function<void(QWidget*)> dialogAnswer;
    std::vector<Seen> seen;

    CModalAnswerer() {
        QObject::connect(&m_timer, &QTimer::timeout, [this] { Poll(); });
        m_timer.start(0);
    }

private:
    void Poll();
    void Answer(QMessageBox* box);
    void Answer(QFileDialog* dialog);
    void Answer(QMenu* menu);

    QTimer m_timer;
    QPointer<QWidget> m_last;
};

// Types the path into a file dialog's name field and accepts it, as a user
// would; selectFile() leaves a focused name field alone.
void AcceptFile(QFileDialog* dialog, const QString& path);
// Types the path into the name field key by key and presses Enter, so that
// the dialog's own checks run (the question before a file is replaced).
void TypeFileAndEnter(QFileDialog* dialog, const QString& path);

class CTestHost : public IAppHost {
public:
    IMainWindow* CreateMainWindow(CChatApp& app) override {
        window = std::make_unique<CWindowAdapter>(app);
        return window.get();
    }
    void DestroyMainWindow() override { window.reset(); }
    bool PathExists(const std::string&) override { return false; }
    std::unique_ptr<CWindowAdapter> window;
};

class WindowFixture : public ::testing::Test {
protected:
    CMemoryProfileStore store;
    FakeNetwork net;
    CFakeEndpointFactory factory{net};
    CFakeScheduler scheduler;
    std::unique_ptr<CChatApp> app;
    CTestHost host;
    CModalAnswerer modals;
    int loopEnds = 0; // how often the window asked to end the main loop
    // The application's clock; a test may hold it still.
    CAnswerLimiter::Clock clock = [] { return std::chrono::steady_clock::now(); };

    // Settings of section Velto_Conf (or another one) stored before start.
    void Set(const char* key, int value, const char* section = kSectionConf) {
        store.WriteProfileInt(section, key, value);
    }

    // Starts as the program does: settings, window, online, shown.
    void Start() {
        app = std::make_unique<CChatApp>(store, factory, scheduler, nullptr, clock);
        ASSERT_TRUE(app->InitInstance({}, host));
        ASSERT_TRUE(host.window);
        loopEnds = 0;
        host.window->endLoop = [this](int) { ++loopEnds; };
        net.Clear();
        // A shown window is made active as a window manager would, so that
        // the focus and what follows it (the completer of the input line)
        // work as on a screen.
        if (Dlg().isVisible()) {
            Dlg().activateWindow();
            QCoreApplication::processEvents();
        }
    }

    void TearDown() override {
        if (app)
            app->DetachWindow();
        host.window.reset(); // it reads the settings of the app while it goes
        app.reset();
    }

    CMainWindow& Dlg() { return host.window->Window(); }
    // Runs a command as its menu item, button, key or tray item does.
    void Run(Command command) { host.window->Router().Run(command); }

    // Lets the event loop run until the boxes a command opened have been
    // answered: questions no longer wait inside the command.
    void Settle() {
        for (int round = 0; round < 20; ++round)
            QCoreApplication::processEvents();
    }

    // A member of the own room, shown in the list at once (the list takes
    // the roster's changes a few times a second on its own).
    void AddMember(const char* name, std::uint32_t address, std::uint32_t room = 0) {
        in_addr from{address};
        const std::vector<SentDatagram> sent = net.sent;
        Join(net, name, inet_ntoa(from), kDefaultPort, static_cast<std::uint16_t>(room));
        net.sent = sent;
        QCoreApplication::processEvents();
        Dlg().MemberPane()->EnsureCurrent();
    }

    // A datagram from a peer, delivered through the callback the app gave
    // its endpoint.
    void Deliver(const std::vector<std::uint8_t>& bytes, const char* address) {
        DatagramSource source;
        source.address = inet_addr(address);
        source.port = kDefaultPort;
        std::snprintf(source.text, sizeof source.text, "%s", address);
        ASSERT_TRUE(net.callback) << "not online";
        std::vector<std::uint8_t> buffer = bytes;
        net.callback(buffer.data(), buffer.size(), source);
    }

    // Mouse clicks as the window system reports them, at a point of a child
    // widget: Qt itself then gives the focus, and turns a second press in
    // time into a double click (after its press, as on a real screen).
    QPoint InWindow(QWidget* widget, QPoint local) {
        return Dlg().windowHandle()->mapFromGlobal(widget->mapToGlobal(local));
    }
    void ClickAt(QWidget* widget, QPoint local) {
        QTest::mouseClick(Dlg().windowHandle(), Qt::LeftButton, {}, InWindow(widget, local));
    }
    void DoubleClickAt(QWidget* widget, QPoint local) {
        QTest::mouseDClick(Dlg().windowHandle(), Qt::LeftButton, {}, InWindow(widget, local));
    }

    // The sends whose command field is `command`.
    std::vector<SentDatagram> SentWith(std::uint16_t command) const {
        std::vector<SentDatagram> found;
        for (const SentDatagram& d : net.sent)
            if (d.bytes.size() >= 6 && (d.bytes[4] | d.bytes[5] << 8) == command)
                found.push_back(d);
        return found;
    }
};
