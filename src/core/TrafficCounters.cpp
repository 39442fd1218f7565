/*
 * Sorts sent datagrams into failures, notices and per-command rows.
 */
#include "core/TrafficCounters.h"

#include "wire/LittleEndian.h"

#include <algorithm>

std::size_t CTrafficCounters::Row(std::uint16_t command) {
    // An unknown command leaves found at end(), whose distance of 12 is kOtherRow, so it needs no
    // branch.
    const auto* found = std::find(kCommands.begin(), kCommands.end(), command);
    return static_cast<std::size_t>(found - kCommands.begin());
}

void CTrafficCounters::CountSent(const Datagram& datagram, bool failed) {
    if (failed) {
        ++m_sendFailures;
        return;
    }
    if (datagram.size() < kHeaderSize || wire::Get16(datagram.data()) != kPacketMagic) {
        ++m_noticesSent;
        return;
    }
    ++m_sent[Row(wire::Get16(datagram.data() + 4))];
}
