#pragma once
// An online instance with a populated roster, in a state the user can put
// the program in, for the receive-path fuzz targets.
//
// The state byte: bit 0 love call with a member    bit 4 member list refreshed
//                 bit 1 away                       bit 5 time stamps shown
//                 bit 2 sync search running        bit 6 user's own room set
//                 bit 3 disconnect question open   bit 7 a proven list is stored
// The view byte: low nibble the own room; high nibble the wrap width, taken
// as a settings file may hold it (out of range too); bit 7 also turns the
// fuzzy sync search on.
#include "Arrange.h"
#include "FakeEndpoint.h"
#include "FakeMainWindow.h"
#include "FakeScheduler.h"
#include "core/ChatApp.h"
#include "core/MemoryProfileStore.h"
#include "core/SyncLists.h"
#include "wire/Packet.h"

#include <arpa/inet.h>
#include <cstdio>
#include <memory>
#include <string>

namespace fuzz {

struct Sender {
    const char* address;
    std::uint16_t port;
};
// The members every input starts with (and a third, saburo at 10.0.0.5),
// and who may send a datagram.
constexpr Sender kPartner{"192.168.1.31", 29969};
constexpr Sender kOtherRoom{"192.168.1.32", 30001};
// Stored widths are used as they are, so the odd ones are tried as well.
constexpr int kWraps[16] = {-5, 0, 1, 2, 3, 30, 31, 40, 61, 80, 99, 120, 141, 159, 160, 100000};
constexpr Sender kSenders[] = {
    {"192.168.1.30", 29969}, kPartner, kOtherRoom, {"192.168.1.20", 29969} // the own host
};

class CHost : public IAppHost {
public:
    explicit CHost(IMainWindow& window) : m_window(window) {}
    IMainWindow* CreateMainWindow(CChatApp&) override { return &m_window; }
    void DestroyMainWindow() override {}
    bool PathExists(const std::string&) override { return false; }

private:
    IMainWindow& m_window;
};

struct World {
    CMemoryProfileStore store;
    FakeNetwork net;
    CFakeEndpointFactory factory{net};
    CFakeScheduler scheduler;
    CFakeSound sound;
    CChatApp app{store, factory, scheduler, &sound,
                 [] { return std::chrono::steady_clock::time_point{}; }};
    CFakeMainWindow window;
};

inline void StoreProvenList(IProfileStore& store) {
    CProvenList list;
    list.Record(inet_addr("10.0.0.5"), "jiro");
    list.Record(inet_addr(kPartner.address), "hanako");
    store.WriteProfileBinary(kSectionCom, kProvenKey, list.ToStored());
}

// The settings are in the store before the start, as a user's file would
// have them.
inline bool Arrange(World& w, std::uint8_t state, std::uint8_t view) {
    IProfileStore& store = w.store;
    store.WriteProfileInt(kSectionCom, "COMREFRESH", state & 0x10 ? 1 : 0);
    store.WriteProfileInt(kSectionConf, "TIMEVIEW", state & 0x20 ? 1 : 0);
    store.WriteProfileInt(kSectionConf, "ORIKAESI", kWraps[view >> 4]);
    if (state & 0x04) {
        store.WriteProfileInt(kSectionCom, "COMLIMIT", 1);
        store.WriteProfileInt(kSectionCom, "COMCOMP", 1);
        store.WriteProfileInt(kSectionCom, "COMFUZZY", view & 0x80 ? 1 : 0);
        store.WriteProfileString(kSectionCom, "COMADDR", "192.168.1.40");
    }
    if (state & 0x80)
        StoreProvenList(store);
    CHost host(w.window);
    if (!w.app.InitInstance({}, host) || !w.app.IsOnline())
        return false;
    if (state & 0x40)
        w.app.MoveToRoom((view & 0x0F) % kRoomCount);
    const std::uint16_t room = static_cast<std::uint16_t>(w.app.Presence().Room());
    Join(w.net, "hanako", kPartner.address, kPartner.port, room);
    Join(w.net, "jiro", kOtherRoom.address, kOtherRoom.port, room == 3 ? 4 : 3);
    Join(w.net, "saburo", "10.0.0.5", 29969, room);
    if (state & 0x01)
        w.app.SetLoveCall({inet_addr(kPartner.address), kPartner.port});
    if (state & 0x02)
        w.app.SetAway(true);
    if (state & 0x04)
        w.scheduler.Fire(kSyncTimer);
    if (state & 0x08)
        w.app.Disconnect();
    return true;
}

// The sender as the endpoint names it.
inline DatagramSource SourceOf(const char* address, std::uint16_t port) {
    DatagramSource source;
    source.address = inet_addr(address);
    source.port = port;
    std::snprintf(source.text, sizeof source.text, "%s", address);
    return source;
}

} // namespace fuzz
