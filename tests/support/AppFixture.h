#pragma once
// A CChatApp wired to fakes: in-memory settings, a recording endpoint and
// main window. Online() brings it online the way start-up does.

#include "FakeEndpoint.h"
#include "FakeMainWindow.h"
#include "core/ChatApp.h"
#include "core/MemoryProfileStore.h"
#include "wire/Cp932.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>

class AppFixture : public ::testing::Test {
protected:
    CMemoryProfileStore store;
    FakeNetwork net;
    CFakeEndpointFactory factory{net};
    CFakeSound sound;
    CChatApp app{store, factory, &sound};
    CFakeMainWindow window;

    void SetUp() override {
        app.mainWindow = &window;
        app.Display().SetView(&window.display);
    }

    void GoOnline() {
        ASSERT_TRUE(app.GoOnline());
        net.Clear();
    }

    // A datagram from a peer, delivered through the callback the app gave
    // its endpoint.
    void Deliver(std::vector<std::uint8_t> bytes, const char* address = "192.168.1.30",
                 std::uint16_t port = 29969) {
        DatagramSource source;
        source.address = inet_addr(address);
        source.port = port;
        std::snprintf(source.text, sizeof source.text, "%s", address);
        ASSERT_TRUE(net.callback) << "not online";
        net.callback(bytes.data(), bytes.size(), source);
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
