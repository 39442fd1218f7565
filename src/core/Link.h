#pragma once
// The link to the others: the endpoint on the receive port, which exists
// exactly while online, the two ports, and the sends that every part of the
// program makes through it.

#include "core/MemberList.h"
#include "core/TrafficCounters.h"
#include "net/Endpoint.h"
#include "wire/Packet.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

// How a send to everybody went: one send to the group, or one per member.
struct SendOutcome {
    int sent = 0;
    int failed = 0;
    // Nothing could go out although something was to be sent: the endpoint
    // itself is at fault.
    bool AllFailed() const { return failed > 0 && sent == 0; }
};

class CLink {
public:
    // Every send through the link is counted in `traffic` when given.
    explicit CLink(IEndpointFactory& endpoints, CTrafficCounters* traffic = nullptr)
        : m_endpoints(endpoints), m_traffic(traffic) {}

    void SetPorts(std::uint16_t sendPort, std::uint16_t receivePort) {
        m_sendPort = sendPort;
        m_receivePort = receivePort;
    }
    std::uint16_t SendPort() const { return m_sendPort; }
    std::uint16_t ReceivePort() const { return m_receivePort; }

    bool IsOnline() const { return m_endpoint != nullptr; }
    // Opens the endpoint on the receive port; false when it cannot be opened
    // (another program holds the port, or there is no network), and
    // LastFailure() says which.
    bool Open(ReceiveCallback onDatagram, BatchEndCallback onBatchEnd = {});
    OpenFailure LastFailure() const { return m_lastFailure; }
    // Whether the endpoint opened last ends each batch of datagrams with
    // the batch-end call.
    bool DeliversBatches() const { return m_batches; }
    void Close() {
        m_endpoint.reset();
        m_joinedAddress = 0;
    }
    // The interface for the group, for every endpoint opened from now on.
    void ChooseInterface(const std::string& choice) {
        m_interface = choice;
        m_endpoints.ChooseInterface(choice);
    }
    const std::string& Interface() const { return m_interface; }
    // The own address the link was opened with, 0 while offline, and the
    // one it would find if it were opened now.
    std::uint32_t JoinedAddress() const { return m_joinedAddress; }
    std::uint32_t CurrentOwnAddress() const { return m_endpoints.CurrentOwnAddress(kGroupAddress); }

    // Everybody: the group, or in the wide range each roster member by
    // unicast (only those of `room` when it is given).
    SendOutcome SendToEveryone(const Datagram& datagram, bool wideRange, const CMemberList& roster,
                               const int* room);
    // Byte count or -1; -1 also while offline. Port 0 means the receive port.
    int SendToHost(const Datagram& datagram, std::uint16_t port, std::string_view address);
    int SendToMember(const Datagram& datagram, const MemberKey& member);
    int SendToGroup(const Datagram& datagram);

    // Whether another instance of the program ran on this host for the
    // receive port when this one started: only then does a failed going
    // online mean that the port is the other instance's.
    void SetOtherInstance(bool runs) { m_otherInstance = runs; }
    bool OtherInstanceRuns() const { return m_otherInstance; }
    // Tells the instance on this host that holds the receive port to come to
    // the front (and link with `address` when one is given). False when not
    // even a temporary endpoint could be made.
    bool HandOver(const std::string& address);

    // 0 while offline.
    std::uint32_t HostAddress() const;
    std::string HostAddressText() const;
    std::string LoginName() const;
    // Whether an address is one of this host's own.
    bool IsOwnAddress(std::uint32_t address) const;
    // Whether a datagram to the address would go to every host of a segment
    // (255.255.255.255, or the broadcast address of an own interface's
    // segment). Offline only the first is known.
    bool IsBroadcastAddress(std::uint32_t address) const;
    // What the endpoint says of itself; empty while offline.
    EndpointStatus Status() const;

private:
    int Counted(const Datagram& datagram, int result);

    IEndpointFactory& m_endpoints;
    CTrafficCounters* m_traffic;
    std::unique_ptr<IEndpoint> m_endpoint;
    bool m_batches = false;
    OpenFailure m_lastFailure = OpenFailure::None;
    bool m_otherInstance = false;
    std::uint32_t m_joinedAddress = 0;
    std::string m_interface;
    std::uint16_t m_sendPort = kDefaultPort;
    std::uint16_t m_receivePort = kDefaultPort;
};
