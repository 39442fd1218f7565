#pragma once
// Endpoints for the program: CChatSocket with its descriptor watched by a
// QSocketNotifier on the main thread, so datagrams arrive between other
// events, one handler at a time. The notifier reports the descriptor on
// every turn of the loop while it stays readable, which is what lets the
// endpoint read only a bounded share per notification.

#include "net/Endpoint.h"

class CWatchedEndpointFactory : public IEndpointFactory {
public:
    std::unique_ptr<IEndpoint> Make(std::uint16_t port, const std::string& group) override;
};
