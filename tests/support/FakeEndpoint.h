#pragma once
// An endpoint that records every send and lets a test deliver datagrams.

#include "net/Endpoint.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct SentDatagram {
    std::vector<std::uint8_t> bytes;
    bool toGroup = false;
    std::string address;    // as passed; empty for the group
    std::uint16_t port = 0; // as resolved: 0 became the endpoint's port
};

// Shared by every endpoint the factory makes, so a test sees the sends of
// endpoints made and destroyed inside the code under test.
struct FakeNetwork {
    std::vector<SentDatagram> sent;
    bool openFails = false;                       // Open answers false
    OpenFailure openFailure = OpenFailure::Other; // and gives this reason
    std::uint16_t heldPort = 0;                   // endpoints on it fail: it is taken
    bool sendFails = false;                       // sends answer -1
    std::uint32_t hostAddress = 0x1401A8C0;       // 192.168.1.20 in network order
    std::string hostText = "192.168.1.20";
    std::string loginName = "taro";
    // The addresses that are this host; empty means hostAddress alone.
    std::vector<std::uint32_t> ownAddresses;
    // The broadcast addresses of this host's segments.
    std::vector<std::uint32_t> broadcastAddresses;
    int made = 0;
    int opened = 0;
    std::vector<std::uint16_t> madePorts;
    std::string interfaceChoice;  // as the factory was told last
    ReceiveCallback callback;     // of the endpoint opened last with one
    bool batches = false;         // endpoints take a batch-end callback
    BatchEndCallback batchEnd;    // of the endpoint that took one last
    std::function<void()> onSend; // after each send is recorded: for order checks

    void Clear() { sent.clear(); }
};

class CFakeEndpoint : public IEndpoint {
public:
    CFakeEndpoint(FakeNetwork& network, std::uint16_t port) : m_net(network), m_port(port) {}
    bool Open(ReceiveCallback callback) override;
    OpenFailure Failure() const override { return m_failure; }
    bool SetBatchEndCallback(BatchEndCallback callback) override;
    int SendToHost(const void* buffer, std::size_t length, std::uint16_t port,
                   std::string_view address) override;
    int SendToGroup(const void* buffer, std::size_t length, std::uint16_t port) override;
    std::uint32_t GetHostAddress() const override { return m_open ? m_net.hostAddress : 0; }
    std::uint32_t GetHostAddressText(std::string& out) const override;
    void GetLoginName(std::string& out) const override { out = m_open ? m_net.loginName : ""; }
    bool IsOwnAddress(std::uint32_t networkOrderAddress) const override;
    bool IsBroadcastAddress(std::uint32_t networkOrderAddress) const override;

private:
    FakeNetwork& m_net;
    std::uint16_t m_port;
    bool m_open = false;
    OpenFailure m_failure = OpenFailure::None;
};

class CFakeEndpointFactory : public IEndpointFactory {
public:
    explicit CFakeEndpointFactory(FakeNetwork& network) : m_net(network) {}
    std::unique_ptr<IEndpoint> Make(std::uint16_t port, const std::string&) override {
        ++m_net.made;
        m_net.madePorts.push_back(port);
        return std::make_unique<CFakeEndpoint>(m_net, port);
    }
    void ChooseInterface(const std::string& choice) override { m_net.interfaceChoice = choice; }
    // What an endpoint opened now would find: hostAddress as it is now.
    std::uint32_t CurrentOwnAddress(const std::string&) const override { return m_net.hostAddress; }

private:
    FakeNetwork& m_net;
};

// Hex dump helper for readable failures: "1a 2f 59 32 ...".
std::string Hex(const std::vector<std::uint8_t>& bytes);
