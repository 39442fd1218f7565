/*
 * Plays the network in memory. Sends by an open endpoint are appended to the shared FakeNetwork,
 * and datagrams come in through the callback that Open stored there. The endpoint itself holds its
 * port, open flag and failure reason, so the record outlives it. Until Open succeeds, sends answer
 * -1 and the address queries give zero or false.
 */
#include "FakeEndpoint.h"

#include "Arrange.h"
#include "wire/Cp932.h"
#include "wire/Packet.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cstdio>
#include <gtest/gtest.h>

bool CFakeEndpoint::Open(ReceiveCallback callback) {
    if (m_open)
        return false;
    // As the real endpoint: the own address first, then the port.
    if (m_net.openFails) {
        m_failure = m_net.openFailure;
        return false;
    }
    if (m_net.hostAddress == 0) {
        m_failure = OpenFailure::NoAddress;
        return false;
    }
    // A heldPort of 0 means no port is taken, so it must not match an endpoint made with port 0.
    if (m_net.heldPort != 0 && m_port == m_net.heldPort) {
        m_failure = OpenFailure::PortInUse;
        return false;
    }
    m_open = true;
    ++m_net.opened;
    // An empty callback leaves the one stored by an earlier endpoint in place.
    if (callback)
        m_net.callback = std::move(callback);
    return true;
}

bool CFakeEndpoint::SetBatchEndCallback(BatchEndCallback callback) {
    if (!m_net.batches)
        return false;
    m_net.batchEnd = std::move(callback);
    return true;
}

int CFakeEndpoint::SendToHost(const void* buffer, std::size_t length, std::uint16_t port,
                              std::string_view address) {
    if (!m_open)
        return -1;
    const auto* bytes = static_cast<const std::uint8_t*>(buffer);
    // Recorded before sendFails is looked at, so a failed send still shows up in sent.
    m_net.sent.push_back(
        {{bytes, bytes + length}, false, std::string(address), port ? port : m_port});
    if (m_net.onSend)
        m_net.onSend();
    return m_net.sendFails ? -1 : static_cast<int>(length);
}

int CFakeEndpoint::SendToGroup(const void* buffer, std::size_t length, std::uint16_t port) {
    if (!m_open)
        return -1;
    const auto* bytes = static_cast<const std::uint8_t*>(buffer);
    m_net.sent.push_back({{bytes, bytes + length}, true, std::string(), port ? port : m_port});
    return m_net.sendFails ? -1 : static_cast<int>(length);
}

std::uint32_t CFakeEndpoint::GetHostAddressText(std::string& out) const {
    out = m_open ? m_net.hostText : "0.0.0.0";
    return GetHostAddress();
}

bool CFakeEndpoint::IsOwnAddress(std::uint32_t networkOrderAddress) const {
    if (!m_open)
        return false;
    if (m_net.ownAddresses.empty())
        return networkOrderAddress == m_net.hostAddress;
    return std::find(m_net.ownAddresses.begin(), m_net.ownAddresses.end(), networkOrderAddress) !=
           m_net.ownAddresses.end();
}

bool CFakeEndpoint::IsBroadcastAddress(std::uint32_t networkOrderAddress) const {
    return m_open && std::find(m_net.broadcastAddresses.begin(), m_net.broadcastAddresses.end(),
                               networkOrderAddress) != m_net.broadcastAddresses.end();
}

std::string Hex(const std::vector<std::uint8_t>& bytes) {
    std::string out;
    // Two digits, a space and the terminator: 0x1a becomes "1a ", so the dump ends in a space.
    char byte[4];
    for (std::uint8_t b : bytes) {
        std::snprintf(byte, sizeof byte, "%02x ", b);
        out += byte;
    }
    return out;
}

void DeliverTo(FakeNetwork& net, std::vector<std::uint8_t> bytes, const char* address,
               std::uint16_t port) {
    DatagramSource source;
    source.address = inet_addr(address);
    source.port = port;
    std::snprintf(source.text, sizeof source.text, "%s", address);
    // Stops before an empty std::function is called, but returns from this function only; the
    // caller runs on.
    ASSERT_TRUE(net.callback) << "not online";
    net.callback(bytes.data(), bytes.size(), source);
}

void Join(FakeNetwork& net, const char* name, const char* address, std::uint16_t port,
          std::uint16_t room) {
    // The name travels as CP932, while tests write it in UTF-8.
    DeliverTo(net, BuildControl(CMD_JOIN, room, 0, text::Utf8ToCp932(name)), address, port);
}
