// Feeds arbitrary datagrams through the receive path of an online instance
// with a populated roster: nothing may read or write outside the datagram,
// whatever it claims, in any state the user can put the program in.
//
// Input: three bytes that choose the state, then the datagram.
//   byte 0  the state (FuzzWorld.h)
//   byte 1  the own room and the wrap width (FuzzWorld.h)
//   byte 2  bits 0-1: the sender (stranger, partner, member of another
//           room, this very host); bit 2: sync timer fires afterwards;
//           bit 3: the open question is answered OK afterwards; bit 4: the
//           pacing of roster joins ticks until nothing waits
// Every input starts from a fresh instance, so no recorded call outlives
// the input that made it and memory stays flat over long runs.
#include "FuzzWorld.h"

#include <memory>

using namespace fuzz;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 3 || size - 3 > kReceiveBufferSize)
        return 0;
    const std::uint8_t state = data[0], view = data[1], after = data[2];
    auto w = std::make_unique<World>();
    if (!Arrange(*w, state, view))
        __builtin_trap(); // the arrangement itself must always succeed
    const Sender& from = kSenders[after & 0x03];
    const DatagramSource source = SourceOf(from.address, from.port);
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
