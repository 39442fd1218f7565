#pragma once
// The program's UDP endpoint on POSIX sockets: bound to the receive port,
// member of the multicast group, non-blocking. The host watches
// Descriptor() and calls OnReceive() when it is readable.

#include "net/Endpoint.h"
#include "net/HostIdentity.h"
#include "net/ReceivePacing.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CChatSocket : public IEndpoint {
public:
    // The most datagrams one OnReceive reads, the dropped ones (own echo,
    // empty) included. A steady stream would otherwise keep the main loop
    // inside one notification, with no repaint, no input, no timers and no
    // signal handling until the stream stops. The watcher reports the
    // descriptor again while data waits, so the rest is read on the next
    // turns of the loop; a burst of a few hundred still drains in a handful
    // of them.
    static constexpr int kMaxDatagramsPerReceive = 64;

    // `interfaceChoice` names the interface for the group (its name or one
    // of its addresses); empty leaves it to the routing table.
    CChatSocket(std::uint16_t port, std::string groupAddress, std::string interfaceChoice = {});
    ~CChatSocket() override;
    CChatSocket(const CChatSocket&) = delete;
    CChatSocket& operator=(const CChatSocket&) = delete;

    bool Open(ReceiveCallback callback) override;
    OpenFailure Failure() const override { return m_failure; }
    // Called at the end of every OnReceive that handed datagrams over.
    bool SetBatchEndCallback(BatchEndCallback callback) override {
        m_batchEnd = std::move(callback);
        return true;
    }
    int SendToHost(const void* buffer, std::size_t length, std::uint16_t port,
                   std::string_view address) override;
    int SendToGroup(const void* buffer, std::size_t length, std::uint16_t port) override;
    std::uint32_t GetHostAddress() const override { return m_hostAddress; }
    std::uint32_t GetHostAddressText(std::string& out) const override;
    void GetLoginName(std::string& out) const override { out = m_loginName; }
    // Also the whole loopback range, and 0.0.0.0, to which a send reaches
    // this host as well.
    bool IsOwnAddress(std::uint32_t networkOrderAddress) const override;
    bool IsBroadcastAddress(std::uint32_t networkOrderAddress) const override;
    // The socket's multicast options as the kernel reports them, and the
    // own echo dropped so far.
    EndpointStatus Status() const override;

    // -1 until Open has created the socket.
    int Descriptor() const { return m_fd; }

    // Reads up to kMaxDatagramsPerReceive pending datagrams (the socket is
    // non-blocking), drops the own echo and empty datagrams, and hands the
    // rest to the callback. The callback must not destroy this endpoint:
    // the loop goes on with its members once the callback returns. Says
    // what the turn did, for CReceivePacing.
    ReceiveTurn OnReceive();

private:
    ReceiveTurn Read();
    bool OpenSocket();
    // The group cannot be reached: for want of any address, or of a route.
    OpenFailure NetworkMissing() const;
    bool IsOwnEcho(std::uint32_t networkOrderAddress, std::uint16_t port) const;

    std::uint16_t m_port;
    std::string m_groupAddress;
    std::string m_interfaceChoice;
    std::uint32_t m_interfaceNet = 0; // the chosen interface's address, 0 for automatic
    std::uint32_t m_hostAddress = 0;
    OpenFailure m_failure = OpenFailure::None;
    std::vector<std::uint32_t> m_interfaceAddresses; // network order, once open
    std::vector<std::uint32_t> m_broadcastAddresses; // of their segments, likewise
    std::string m_loginName;
    // Datagrams are taken kDatagramsPerRead at a time, one system call
    // each batch; every one has its own buffer.
    static constexpr int kDatagramsPerRead = 16;
    // Not zeroed: only the bytes the kernel wrote are read, and a page of
    // the buffers is taken from the system only once a datagram lands in
    // it, so a quiet instance holds a few pages of them, not all 128 KiB.
    std::unique_ptr<std::uint8_t[]> m_buffers = std::make_unique_for_overwrite<std::uint8_t[]>(
        static_cast<std::size_t>(kDatagramsPerRead) * kReceiveBufferSize);
    ReceiveCallback m_callback;
    BatchEndCallback m_batchEnd;
    int m_fd = -1;
    std::uint64_t m_ownEchoDropped = 0;
    std::uint64_t m_sends = 0;    // datagrams handed to the kernel so far
    std::uint32_t m_groupNet = 0; // the group address, network order, once open
};
