// Feeds arbitrary datagrams through the receive path of an online instance:
// nothing may read or write outside the datagram, whatever it claims.
#include "Arrange.h"
#include "FakeEndpoint.h"
#include "FakeMainWindow.h"
#include "FakeScheduler.h"
#include "core/ChatApp.h"
#include "core/MemoryProfileStore.h"

#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static CMemoryProfileStore store;
    static FakeNetwork net;
    static CFakeEndpointFactory factory(net);
    static CFakeScheduler scheduler;
    static CChatApp app(store, factory, scheduler);
    static CFakeMainWindow window;
    static bool online = [] {
        struct Host : IAppHost {
            IMainWindow* CreateMainWindow(CChatApp&) override { return &window; }
            void DestroyMainWindow() override {}
            bool PathExists(const std::string&) override { return false; }
        } host;
        store.WriteProfileInt(kSectionCom, "COMREFRESH", 1);
        return app.InitInstance({}, host) && app.IsOnline();
    }();
    if (!online || size > kReceiveBufferSize)
        return 0;
    // The endpoint hands over a buffer of exactly the received length here,
    // so the sanitizer sees every byte read beyond it.
    std::vector<std::uint8_t> datagram(data, data + size);
    DatagramSource source;
    source.address = 0x1E01A8C0; // 192.168.1.30
    source.port = 29969;
    std::strcpy(source.text, "192.168.1.30");
    net.callback(datagram.data(), datagram.size(), source);
    net.sent.clear();
    window.display.appended.clear();
    window.boxes.clear();
    window.tray.calls.clear();
    return 0;
}
