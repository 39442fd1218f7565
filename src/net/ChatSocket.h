#pragma once
// The program's UDP endpoint on POSIX sockets: bound to the receive port,
// member of the multicast group, non-blocking. The host watches
// Descriptor() and calls OnReceive() when it is readable.

#include "net/Endpoint.h"

#include <array>
#include <cstdint>
#include <string>

class CChatSocket : public IEndpoint {
public:
    CChatSocket(std::uint16_t port, std::string groupAddress);
    ~CChatSocket() override;
    CChatSocket(const CChatSocket&) = delete;
    CChatSocket& operator=(const CChatSocket&) = delete;

    bool Open(ReceiveCallback callback) override;
    int SendToHost(const void* buffer, std::size_t length, std::uint16_t port,
                   std::string_view address) override;
    int SendToGroup(const void* buffer, std::size_t length, std::uint16_t port) override;
    std::uint32_t GetHostAddress() const override { return m_hostAddress; }
    std::uint32_t GetHostAddressText(std::string& out) const override;
    void GetLoginName(std::string& out) const override { out = m_loginName; }

    // -1 until Open has created the socket.
    int Descriptor() const { return m_fd; }

    // Reads every pending datagram (the socket is non-blocking), drops the
    // own echo and empty datagrams, and hands the rest to the callback.
    void OnReceive();

private:
    bool OpenSocket();

    std::uint16_t m_port;
    std::string m_groupAddress;
    std::uint32_t m_hostAddress = 0;
    std::string m_loginName;
    std::array<std::uint8_t, kReceiveBufferSize> m_buffer{};
    ReceiveCallback m_callback;
    int m_fd = -1;
    std::uint32_t m_groupNet = 0;  // the group address, network order, once open
    bool* m_receiveGone = nullptr; // set by the destructor for a running OnReceive
};

// The own address: the local address of the interface the system uses to
// reach the group, else the first non-loopback address of the host-name
// lookup; 0 with neither. Network byte order.
std::uint32_t FindOwnAddress(const std::string& groupAddress);

// The effective user's login name cut to 15 bytes, or the dotted own
// address when the user has no name.
std::string FindLoginName(std::uint32_t ownAddress);
