#pragma once
// Endpoints for the program: CChatSocket with its descriptor watched by a
// QSocketNotifier on the main thread, so datagrams arrive between other
// events, one handler at a time. The notifier reports the descriptor on
// every turn of the loop while it stays readable, which is what lets the
// endpoint read only a bounded share per notification.

#include "net/Endpoint.h"

#include <functional>
#include <memory>
#include <string>

class CWatchedEndpointFactory : public IEndpointFactory {
public:
    std::unique_ptr<IEndpoint> Make(std::uint16_t port, const std::string& group) override;
    void ChooseInterface(const std::string& choice) override { m_interface = choice; }
    std::uint32_t CurrentOwnAddress(const std::string& group) const override;

private:
    std::string m_interface;
};

// Calls back when interfaces come, go or change address; silent where the
// system has no netlink.
class CNetworkChangeWatcher {
public:
    explicit CNetworkChangeWatcher(std::function<void()> onChange);
    ~CNetworkChangeWatcher();
    CNetworkChangeWatcher(const CNetworkChangeWatcher&) = delete;
    CNetworkChangeWatcher& operator=(const CNetworkChangeWatcher&) = delete;

private:
    struct Parts;
    std::unique_ptr<Parts> m_parts;
};
