#include "net/ChatSocket.h"

#include "net/SocketStatus.h"
#include "wire/Address.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <utility>

namespace {

// Bursts (a roster reload answered by a whole segment at once) must not
// overflow the queue between two main-loop turns.
constexpr int kReceiveQueueBytes = 16 * 1024 * 1024;

// Closes on scope exit unless released; keeps the early returns of Open
// from leaking descriptors.
class FdGuard {
public:
    explicit FdGuard(int fd) : m_fd(fd) {}
    ~FdGuard() {
        if (m_fd >= 0) {
            close(m_fd);
        }
    }
    FdGuard(const FdGuard&) = delete;
    FdGuard& operator=(const FdGuard&) = delete;
    int Get() const { return m_fd; }
    int Release() { return std::exchange(m_fd, -1); }

private:
    int m_fd;
};

// A dotted address, else the first IPv4 address the name resolves to.
bool ResolveIpv4(std::string_view text, in_addr& out) {
    const std::string name(text);
    if (inet_aton(name.c_str(), &out) != 0) {
        return true;
    }
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_DGRAM;
    addrinfo* result = nullptr;
    if (name.empty() || getaddrinfo(name.c_str(), nullptr, &hints, &result) != 0) {
        return false;
    }
    out = reinterpret_cast<const sockaddr_in*>(result->ai_addr)->sin_addr;
    freeaddrinfo(result);
    return true;
}

int SendTo(int fd, const void* buffer, std::size_t length, in_addr address, std::uint16_t port) {
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(port);
    to.sin_addr = address;
    const ssize_t sent =
        sendto(fd, buffer, length, 0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
    return sent < 0 ? -1 : static_cast<int>(sent);
}

} // namespace

CChatSocket::CChatSocket(std::uint16_t port, std::string groupAddress, std::string interfaceChoice)
    : m_port(port), m_groupAddress(std::move(groupAddress)),
      m_interfaceChoice(std::move(interfaceChoice)) {}

CChatSocket::~CChatSocket() {
    if (m_fd >= 0) {
        close(m_fd);
    }
}

bool CChatSocket::Open(ReceiveCallback callback) {
    m_callback = std::move(callback);
    if (m_hostAddress != 0) {
        return false;
    }
    m_failure = OpenFailure::Other;
    const std::uint32_t own = FindOwnAddress(m_groupAddress, m_interfaceChoice);
    if (own == 0) {
        m_failure = NetworkMissing();
        return false;
    }
    m_hostAddress = own;
    m_interfaceNet = m_interfaceChoice.empty() ? 0 : own;
    m_loginName = FindLoginName(own);
    if (!OpenSocket()) {
        // A half-made endpoint must never put anything on the wire.
        m_hostAddress = 0;
        return false;
    }
    // Found once: an address added later is not known as this host's until
    // the next going online.
    m_interfaceAddresses = FindInterfaceAddresses();
    m_broadcastAddresses = FindInterfaceBroadcasts();
    m_failure = OpenFailure::None;
    return true;
}

OpenFailure CChatSocket::NetworkMissing() const {
    // A chosen interface stands for the host's network: without its address
    // there is none, whatever other interfaces hold.
    if (!m_interfaceChoice.empty() && m_interfaceNet == 0) {
        return OpenFailure::NoAddress;
    }
    return HasNetworkAddress() ? OpenFailure::NoGroupRoute : OpenFailure::NoAddress;
}

bool CChatSocket::OpenSocket() {
    in_addr group{};
    if (inet_aton(m_groupAddress.c_str(), &group) == 0) {
        return false;
    }
    FdGuard fd(socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    if (fd.Get() < 0) {
        return false;
    }
    // A burst must wait in the kernel while the main thread is busy drawing.
    // The system's ceiling for ordinary users is small; where the program may
    // go beyond it, it does.
    const int queueBytes = kReceiveQueueBytes;
    if (setsockopt(fd.Get(), SOL_SOCKET, SO_RCVBUFFORCE, &queueBytes, sizeof queueBytes) != 0)
        setsockopt(fd.Get(), SOL_SOCKET, SO_RCVBUF, &queueBytes, sizeof queueBytes);

    // No address reuse yet: a second instance on this port must fail to bind
    // here, which is how it learns that it should hand over.
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_port = htons(m_port);
    local.sin_addr.s_addr = htonl(INADDR_ANY);
    if (bind(fd.Get(), reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0) {
        if (errno == EADDRINUSE) {
            m_failure = OpenFailure::PortInUse;
        }
        return false;
    }
    if (m_port == 0) {
        socklen_t length = sizeof local;
        if (getsockname(fd.Get(), reinterpret_cast<sockaddr*>(&local), &length) != 0) {
            return false;
        }
        m_port = ntohs(local.sin_port);
    }

    ip_mreq membership{};
    membership.imr_multiaddr = group;
    // 0 is INADDR_ANY: the kernel joins on the interface of the group's route.
    membership.imr_interface.s_addr = m_interfaceNet;
    if (setsockopt(fd.Get(), IPPROTO_IP, IP_ADD_MEMBERSHIP, &membership, sizeof membership) != 0) {
        // No device: the routing table knows no way to the group.
        if (errno == ENODEV) {
            m_failure = NetworkMissing();
        }
        return false;
    }
    if (m_interfaceNet != 0) {
        // Group datagrams leave by the chosen interface too, not by the route's.
        in_addr outgoing{};
        outgoing.s_addr = m_interfaceNet;
        if (setsockopt(fd.Get(), IPPROTO_IP, IP_MULTICAST_IF, &outgoing, sizeof outgoing) != 0)
            return false;
    }
    const int reuse = 1;
    if (setsockopt(fd.Get(), SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof reuse) != 0) {
        return false;
    }
    // When each datagram was queued tells a stream from lines that wait for
    // each other (CReceivePacing); without it every line is read as it comes.
    const int stamp = 1;
    setsockopt(fd.Get(), SOL_SOCKET, SO_TIMESTAMPNS, &stamp, sizeof stamp);
    m_groupNet = group.s_addr;
    m_fd = fd.Release();
    return true;
}

int CChatSocket::SendToGroup(const void* buffer, std::size_t length, std::uint16_t port) {
    if (m_hostAddress == 0) {
        return -1;
    }
    if (port == 0) {
        port = m_port;
    }
    const int ttl = kMulticastTtl;
    if (setsockopt(m_fd, IPPROTO_IP, IP_MULTICAST_TTL, &ttl, sizeof ttl) != 0) {
        return -1;
    }
    in_addr group{};
    group.s_addr = m_groupNet;
    ++m_sends;
    return SendTo(m_fd, buffer, length, group, port);
}

int CChatSocket::SendToHost(const void* buffer, std::size_t length, std::uint16_t port,
                            std::string_view address) {
    if (m_hostAddress == 0) {
        return -1;
    }
    if (port == 0) {
        port = m_port;
    }
    in_addr to{};
    if (!ResolveIpv4(address, to)) {
        return -1;
    }
    ++m_sends;
    return SendTo(m_fd, buffer, length, to, port);
}

std::uint32_t CChatSocket::GetHostAddressText(std::string& out) const {
    char dotted[INET_ADDRSTRLEN] = {};
    in_addr address{};
    address.s_addr = m_hostAddress;
    inet_ntop(AF_INET, &address, dotted, sizeof dotted);
    out = dotted;
    return m_hostAddress;
}

EndpointStatus CChatSocket::Status() const {
    EndpointStatus status;
    GetHostAddressText(status.ownAddress);
    status.group = m_groupAddress;
    status.port = m_port;
    status.ownEchoDropped = m_ownEchoDropped;
    if (m_fd >= 0) {
        // Membership on any interface: the routing table picks it.
        status.joined = true;
        status.membershipInterface = "0.0.0.0";
        ReadMulticastOptions(m_fd, status);
    }
    DescribeOwnAddress(m_hostAddress, m_groupAddress, status);
    return status;
}

bool CChatSocket::IsOwnAddress(std::uint32_t networkOrderAddress) const {
    if (m_hostAddress == 0) {
        return false;
    }
    return networkOrderAddress == m_hostAddress || networkOrderAddress == htonl(INADDR_ANY) ||
           IsLoopbackAddress(networkOrderAddress) ||
           std::find(m_interfaceAddresses.begin(), m_interfaceAddresses.end(),
                     networkOrderAddress) != m_interfaceAddresses.end();
}

bool CChatSocket::IsBroadcastAddress(std::uint32_t networkOrderAddress) const {
    return m_hostAddress != 0 && std::find(m_broadcastAddresses.begin(), m_broadcastAddresses.end(),
                                           networkOrderAddress) != m_broadcastAddresses.end();
}

// Multicast loopback hands every group datagram back to its sender, from
// whichever own address the route chose. Nothing else of this host has
// business on the own port, yet once address reuse is set any local user
// can bind a socket there and pose as the echo: that is dropped too, so
// the program never answers itself.
bool CChatSocket::IsOwnEcho(std::uint32_t networkOrderAddress, std::uint16_t port) const {
    return port == m_port && IsOwnAddress(networkOrderAddress);
}

namespace {

// Room for the one control message a datagram carries: its arrival time.
struct ArrivalControl {
    alignas(cmsghdr) std::array<std::uint8_t, CMSG_SPACE(sizeof(timespec))> bytes;
};

void NoteArrival(const msghdr& header, ReceiveTurn& turn) {
    for (const cmsghdr* c = CMSG_FIRSTHDR(&header); c != nullptr;
         c = CMSG_NXTHDR(const_cast<msghdr*>(&header), const_cast<cmsghdr*>(c))) {
        if (c->cmsg_level != SOL_SOCKET || c->cmsg_type != SCM_TIMESTAMPNS)
            continue;
        timespec at{};
        std::memcpy(&at, CMSG_DATA(c), sizeof at);
        const std::chrono::nanoseconds when =
            std::chrono::seconds(at.tv_sec) + std::chrono::nanoseconds(at.tv_nsec);
        if (turn.stamped++ == 0)
            turn.firstArrival = when;
        turn.lastArrival = when;
        return;
    }
}

} // namespace

ReceiveTurn CChatSocket::Read() {
    ReceiveTurn turn;
    if (m_fd < 0) {
        return turn;
    }
    const std::uint64_t sendsBefore = m_sends;
    while (turn.datagrams < kMaxDatagramsPerReceive) {
        const int batch = std::min(kDatagramsPerRead, kMaxDatagramsPerReceive - turn.datagrams);
        std::array<mmsghdr, kDatagramsPerRead> messages{};
        std::array<iovec, kDatagramsPerRead> parts{};
        std::array<sockaddr_in, kDatagramsPerRead> sources{};
        std::array<ArrivalControl, kDatagramsPerRead> controls{};
        for (int i = 0; i < batch; ++i) {
            parts[i] = {m_buffers.get() + static_cast<std::size_t>(i) * kReceiveBufferSize,
                        kReceiveBufferSize};
            messages[i].msg_hdr.msg_iov = &parts[i];
            messages[i].msg_hdr.msg_iovlen = 1;
            messages[i].msg_hdr.msg_name = &sources[i];
            messages[i].msg_hdr.msg_namelen = sizeof sources[i];
            messages[i].msg_hdr.msg_control = controls[i].bytes.data();
            messages[i].msg_hdr.msg_controllen = controls[i].bytes.size();
        }
        const int received =
            recvmmsg(m_fd, messages.data(), static_cast<unsigned>(batch), MSG_DONTWAIT, nullptr);
        if (received <= 0) {
            // EAGAIN: drained. Any other error ends this turn as well; the
            // watcher reports the descriptor again if data is still pending.
            break;
        }
        for (int i = 0; i < received; ++i) {
            NoteArrival(messages[i].msg_hdr, turn);
            const sockaddr_in& from = sources[i];
            const std::size_t length = messages[i].msg_len;
            if (length == 0 || !m_callback)
                continue;
            if (IsOwnEcho(from.sin_addr.s_addr, ntohs(from.sin_port))) {
                ++m_ownEchoDropped;
                continue;
            }
            DatagramSource source;
            source.address = from.sin_addr.s_addr;
            source.port = ntohs(from.sin_port);
            FormatDotted(source.address, source.text);
            m_callback(static_cast<std::uint8_t*>(parts[i].iov_base), length, source);
            // The callback may have gone offline: what was read with this
            // batch is not handed on to a closed endpoint.
            if (m_fd < 0) {
                turn.datagrams += i + 1;
                turn.answered = m_sends != sendsBefore;
                return turn;
            }
        }
        turn.datagrams += received;
        if (received < batch)
            break;
    }
    turn.drained = turn.datagrams < kMaxDatagramsPerReceive;
    turn.answered = m_sends != sendsBefore;
    return turn;
}

ReceiveTurn CChatSocket::OnReceive() {
    const ReceiveTurn turn = Read();
    if (turn.datagrams > 0 && m_batchEnd)
        m_batchEnd();
    return turn;
}
