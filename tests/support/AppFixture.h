#pragma once
// A CChatApp wired to fakes: in-memory settings, a recording endpoint, main
// window and scheduler. State is arranged the way the program reaches it:
// through settings, commands and datagrams.

#include "Arrange.h"
#include "FakeEndpoint.h"
#include "FakeMainWindow.h"
#include "FakeScheduler.h"
#include "core/ChatApp.h"
#include "core/MemoryProfileStore.h"
#include "wire/Cp932.h"

#include <arpa/inet.h>
#include <chrono>
#include <gtest/gtest.h>

class AppFixture : public ::testing::Test {
protected:
    CMemoryProfileStore store;
    FakeNetwork net;
    CFakeEndpointFactory factory{net};
    CFakeSound sound;
    CFakeScheduler scheduler;
    std::chrono::steady_clock::time_point now{};
    CChatApp app{store, factory, scheduler, &sound, [this] { return now; }};
    CFakeMainWindow window;

    // The window as start-up makes it, without going online.
    class CHost : public IAppHost {
    public:
        explicit CHost(CFakeMainWindow& w) : window(w) {}
        IMainWindow* CreateMainWindow(CChatApp&) override { return &window; }
        void DestroyMainWindow() override {}
        bool PathExists(const std::string&) override { return false; }
        bool ClaimInstance(std::uint16_t) override { return !otherInstance; }
        CFakeMainWindow& window;
        bool otherInstance = false; // another instance holds the claim
    };

    void SetUp() override {
        // Offline start: the window is attached, nothing is sent.
        store.WriteProfileInt(kSectionCom, "COMSTLINE", 0);
        CHost host(window);
        ASSERT_TRUE(app.InitInstance({}, host));
        store.DeleteValue(kSectionCom, "COMSTLINE");
        SetSetting(app, &CSettings::startOnline, 1);
        app.Display().Reset({}); // without the welcome line
        ForgetArrangement();
    }

    template <class T, class V> void Set(T CSettings::*field, V value) {
        SetSetting(app, field, value);
    }

    void GoOnline() {
        ASSERT_TRUE(app.GoOnline());
        net.Clear();
    }

    // The window's send: the typed text and the selection to the core, and
    // the input line emptied when the core says so.
    void SendTyped(SendTo to) {
        const Recipients recipients{to, window.SelectedMembers(CMessages::kMaxSelected)};
        if (app.Send(window.input.text, recipients) == AfterSend::ClearInput)
            window.input.text.clear();
    }

    void Deliver(std::vector<std::uint8_t> bytes, const char* address = "192.168.1.30",
                 std::uint16_t port = 29969) {
        DeliverTo(net, std::move(bytes), address, port);
    }

    // Runs an arrangement without leaving traces in what the test checks:
    // the sends and the lines shown.
    template <class F> void Quietly(F arrange) {
        const std::vector<SentDatagram> sent = net.sent;
        const std::vector<std::string> lines = window.display.appended;
        const std::vector<LineOrigin> origins = window.display.appendedOrigins;
        const int refreshes = window.refreshes;
        const std::vector<std::string> memberEvents = window.memberEvents;
        arrange();
        net.sent = sent;
        window.display.appended = lines;
        window.display.appendedOrigins = origins;
        window.refreshes = refreshes;
        window.memberEvents = memberEvents;
    }

    // A member known from its join.
    MemberKey AddMember(const char* address, std::uint16_t port, const char* name,
                        std::uint16_t room = 0) {
        Quietly([&] { Join(net, name, address, port, room); });
        return {inet_addr(address), port};
    }

    // A love call with a member, which is known from its join first.
    void SetPartner(const char* address, std::uint16_t port, const char* name,
                    std::uint16_t room = 0) {
        AddMember(address, port, name, room);
        Quietly([&] { ASSERT_TRUE(app.SetLoveCall({inet_addr(address), port})); });
    }

    void MoveTo(int room) {
        Quietly([&] { app.MoveToRoom(room); });
    }

    // Forgets what the arrangement did to the window and the network.
    void ForgetArrangement() {
        net.Clear();
        window.display.appended.clear();
        window.display.appendedOrigins.clear();
        window.boxes.clear();
        window.boxCaptions.clear();
        window.refreshes = 0;
        window.memberEvents.clear();
        window.tray.calls.clear();
        window.shownNormal = 0;
        window.restores.clear();
    }

    // The lines shown, each without its CR LF, in UTF-8 for readable checks.
    std::vector<std::string> Lines() const {
        std::vector<std::string> lines;
        for (const std::string& appended : window.display.appended) {
            std::string line = appended.substr(0, appended.size() - 2);
            lines.push_back(text::Cp932ToUtf8(line));
        }
        return lines;
    }
};
