#pragma once
// The network endpoint as the core sees it. CChatSocket implements it on
// POSIX sockets; tests use a fake that records every send.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

constexpr const char* kGroupAddress = "224.0.0.199";
constexpr std::uint16_t kDefaultPort = 29969;
constexpr std::size_t kReceiveBufferSize = 8192;
// Set on the socket before every send to the group.
constexpr int kMulticastTtl = 7;

// How the own address was found.
enum class AddressSource { Unknown, RouteToGroup, HostName };

// What an endpoint can say about itself, for the diagnostics report. Texts
// are ASCII; -1 means not known.
struct EndpointStatus {
    std::string ownAddress; // dotted
    AddressSource addressSource = AddressSource::Unknown;
    std::string interfaceName; // the interface holding the own address
    std::string group;
    std::string membershipInterface; // dotted; 0.0.0.0 leaves it to the routing table
    bool joined = false;
    std::uint16_t port = 0; // bound
    int multicastLoop = -1;
    int multicastTtl = -1;
    std::uint64_t ownEchoDropped = 0;
    int portBusy = -1; // 1 when another socket holds the port (probe only)
};

// Why an endpoint could not be opened.
enum class OpenFailure {
    None,
    NoAddress,    // no own address: the host (or the chosen interface) has none
    PortInUse,    // another socket holds the port
    NoGroupRoute, // the host has an address, but no route for the group
    Other,
};

// The source of a received datagram: address in network byte order, port,
// and the address as dotted text.
struct DatagramSource {
    std::uint32_t address = 0;
    std::uint16_t port = 0;
    char text[16] = {};
};

// Called for every accepted datagram, on the main thread. The buffer is the
// endpoint's receive buffer; the callee may normalise it in place. The
// endpoint goes on reading once the callback returns, so the callback must
// not destroy the endpoint (nor open it again, which replaces the callback
// while it runs): the core defers any such teardown until the callback has
// returned.
using ReceiveCallback =
    std::function<void(std::uint8_t* buffer, std::size_t length, const DatagramSource& source)>;
// Called after the datagrams an endpoint read in one go have all been
// handed to the receive callback, so that work they have in common (one
// write of the log for all their lines) is done once.
using BatchEndCallback = std::function<void()>;

class IEndpoint {
public:
    virtual ~IEndpoint() = default;

    // Opens once: finds the own address and login name, binds the port on
    // every local address, joins the group, then sets address reuse. False
    // leaves the endpoint unusable; its owner destroys it.
    virtual bool Open(ReceiveCallback callback) = 0;
    // Why Open answered false, asked only after it did. The default cannot
    // tell.
    virtual OpenFailure Failure() const { return OpenFailure::Other; }
    // False where the endpoint hands datagrams over one at a time and never
    // calls back at the end of a batch. Taken by value: an endpoint that
    // calls back keeps it.
    // NOLINTNEXTLINE(performance-unnecessary-value-param)
    virtual bool SetBatchEndCallback(BatchEndCallback /*callback*/) { return false; }

    // Byte count sent, or -1. Port 0 means the endpoint's own port. Both
    // refuse (-1) before a successful Open.
    virtual int SendToHost(const void* buffer, std::size_t length, std::uint16_t port,
                           std::string_view address) = 0;
    virtual int SendToGroup(const void* buffer, std::size_t length, std::uint16_t port) = 0;

    virtual std::uint32_t GetHostAddress() const = 0; // network order, 0 before Open
    virtual std::uint32_t GetHostAddressText(std::string& out) const = 0;
    virtual void GetLoginName(std::string& out) const = 0;

    // Whether the address (network order) is this host: any address of its
    // interfaces, found once at Open. False before a successful Open. The
    // core asks it so as never to join itself. The default knows only the
    // own address.
    virtual bool IsOwnAddress(std::uint32_t networkOrderAddress) const {
        return networkOrderAddress != 0 && networkOrderAddress == GetHostAddress();
    }

    // Whether the address (network order) is the broadcast address of the
    // segment of one of this host's interfaces, found once at Open: a
    // datagram sent there reaches every host of the segment. The default
    // knows none.
    virtual bool IsBroadcastAddress(std::uint32_t networkOrderAddress) const {
        static_cast<void>(networkOrderAddress);
        return false;
    }

    // The state for the diagnostics report. The default knows only the own
    // address.
    virtual EndpointStatus Status() const {
        EndpointStatus status;
        GetHostAddressText(status.ownAddress);
        return status;
    }
};

// Makes endpoints for going online and for the hand-over. The program's
// factory also hooks the socket into the main loop.
class IEndpointFactory {
public:
    virtual ~IEndpointFactory() = default;
    virtual std::unique_ptr<IEndpoint> Make(std::uint16_t port, const std::string& group) = 0;

    // The interface the endpoints made from now on use for the group: its
    // name or one of its addresses; empty lets the routing table choose.
    virtual void ChooseInterface(const std::string& choice) { static_cast<void>(choice); }
    // The own address an endpoint made now would find (network order), so
    // that a change of the network can be told from an event that changed
    // nothing. 0 when there is none, or when the factory cannot tell.
    virtual std::uint32_t CurrentOwnAddress(const std::string& group) const {
        static_cast<void>(group);
        return 0;
    }
};
