#pragma once
// The guard of every real-socket test: they open UDP sockets and send
// multicast, so they run only inside the private network namespace that
// tests/net/run-endpoint.sh makes.

#include <cstdlib>
#include <net/if.h>
#include <string>
#include <string_view>

// Empty when real sockets may be used here, else why not.
inline std::string NamespaceRefusal() {
    const char* marker = std::getenv("VELTO_NETNS");
    if (marker == nullptr || std::string_view(marker) != "1") {
        return "VELTO_NETNS is not 1: real-socket tests run only inside the private network "
               "namespace made by tests/net/run-endpoint.sh";
    }
    struct if_nameindex* interfaces = if_nameindex();
    if (interfaces == nullptr) {
        return "cannot list network interfaces";
    }
    std::string foreign;
    for (const struct if_nameindex* i = interfaces; i->if_index != 0; ++i) {
        const std::string_view name = i->if_name;
        // The harnesses make only loopback and veth ends named vlt*.
        if (name != "lo" && !name.starts_with("vlt")) {
            foreign = std::string(name);
            break;
        }
    }
    if_freenameindex(interfaces);
    if (!foreign.empty()) {
        return "interface " + foreign +
               " was not made by the test harness; refusing to open "
               "real sockets in this namespace";
    }
    return {};
}
