// Feeds arbitrary datagrams through the receive path of an online instance
// with a populated roster: nothing may read or write outside the datagram,
// whatever it claims, in any state the user can put the program in.
//
// Input: three bytes that choose the state, then the datagram.
//   byte 0  bit 0 love call with a member    bit 4 member list refreshed
//           bit 1 away                       bit 5 time stamps shown
//           bit 2 sync search running        bit 6 user's own room set
//           bit 3 disconnect question open   bit 7 a proven list is stored
//   byte 1  low nibble: the own room; high nibble: the wrap width, taken
//           as a settings file may hold it (out of range too); bit 7 also
//           turns the fuzzy sync search on
//   byte 2  bits 0-1: the sender (stranger, partner, member of another
//           room, this very host); bit 2: sync timer fires afterwards;
//           bit 3: the open question is answered OK afterwards; bit 4: the
//           pacing of roster joins ticks until nothing waits
// Every input starts from a fresh instance, so no recorded call outlives
// the input that made it and memory stays flat over long runs.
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

namespace {

struct Sender {
    const char* address;
    std::uint16_t port;
};
// The members every input starts with, and who may send the datagram.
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

void StoreProvenList(IProfileStore& store) {
    CProvenList list;
    list.Record(inet_addr("10.0.0.5"), "jiro");
    list.Record(inet_addr(kPartner.address), "hanako");
    store.WriteProfileBinary(kSectionCom, kProvenKey, list.ToStored());
}

// The settings are in the store before the start, as a user's file would
// have them.
bool Arrange(World& w, std::uint8_t state, std::uint8_t view) {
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

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 3 || size - 3 > kReceiveBufferSize)
        return 0;
    const std::uint8_t state = data[0], view = data[1], after = data[2];
    auto w = std::make_unique<World>();
    if (!Arrange(*w, state, view))
        __builtin_trap(); // the arrangement itself must always succeed
    const Sender& from = kSenders[after & 0x03];
    DatagramSource source;
    source.address = inet_addr(from.address);
    source.port = from.port;
    std::snprintf(source.text, sizeof source.text, "%s", from.address);
    // A buffer of exactly the received length, so the sanitizer sees every
    // byte read beyond it.
    std::vector<std::uint8_t> datagram(data + 3, data + size);
    w->net.callback(datagram.data(), datagram.size(), source);
    if (after & 0x04)
        w->scheduler.Fire(kSyncTimer);
    if (after & 0x08)
        w->window.Answer(BoxResult::Ok);
    // The joins a roster reply left waiting go out at the ticks.
    if (after & 0x10)
        while (w->scheduler.Fire(kRosterJoinsTimer)) {
        }
    return 0;
}
