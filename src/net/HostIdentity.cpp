#include "net/HostIdentity.h"

#include "net/Endpoint.h"
#include "net/InterfaceChoice.h"
#include "wire/Cp932.h"

#include <algorithm>
#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netdb.h>
#include <netinet/in.h>
#include <pwd.h>
#include <sys/socket.h>
#include <unistd.h>

// Connecting a UDP socket only selects a route and a source address;
// nothing is sent.
std::uint32_t RouteSourceAddress(const std::string& groupAddress) {
    sockaddr_in group{};
    group.sin_family = AF_INET;
    group.sin_port = htons(kDefaultPort); // any port: only the route matters
    if (inet_aton(groupAddress.c_str(), &group.sin_addr) == 0) {
        return 0;
    }
    const int probe = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (probe < 0) {
        return 0;
    }
    sockaddr_in local{};
    socklen_t length = sizeof local;
    const bool found =
        connect(probe, reinterpret_cast<const sockaddr*>(&group), sizeof group) == 0 &&
        getsockname(probe, reinterpret_cast<sockaddr*>(&local), &length) == 0;
    close(probe);
    return found ? local.sin_addr.s_addr : 0;
}

namespace {

// Linux host names commonly resolve to 127.0.x.x, so only a non-loopback
// result of the lookup is of use.
std::uint32_t HostNameAddress() {
    char name[256] = {};
    if (gethostname(name, sizeof name - 1) != 0) {
        return 0;
    }
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_DGRAM;
    addrinfo* result = nullptr;
    if (getaddrinfo(name, nullptr, &hints, &result) != 0) {
        return 0;
    }
    std::uint32_t found = 0;
    for (const addrinfo* ai = result; ai != nullptr; ai = ai->ai_next) {
        const auto* in = reinterpret_cast<const sockaddr_in*>(ai->ai_addr);
        if (!IsLoopbackAddress(in->sin_addr.s_addr) && in->sin_addr.s_addr != 0) {
            found = in->sin_addr.s_addr;
            break;
        }
    }
    freeaddrinfo(result);
    return found;
}

// The length of the longest prefix of at most maxBytes bytes that ends on
// a character boundary. Only a scan from the start finds the boundaries: a
// trail byte can have the value of a lead byte.
std::size_t CharacterPrefix(std::string_view cp932, std::size_t maxBytes) {
    const std::size_t limit = std::min(maxBytes, cp932.size());
    std::size_t end = 0;
    while (end < limit) {
        const std::size_t width = text::IsLeadByte(static_cast<unsigned char>(cp932[end])) ? 2 : 1;
        if (end + width > limit) {
            break;
        }
        end += width;
    }
    return end;
}

} // namespace

bool IsLoopbackAddress(std::uint32_t networkOrder) {
    return (ntohl(networkOrder) >> 24) == 127;
}

std::uint32_t FindOwnAddress(const std::string& groupAddress, const std::string& interfaceChoice) {
    if (!interfaceChoice.empty())
        return PickInterfaceAddress(ListIpv4Interfaces(), interfaceChoice);
    const std::uint32_t routed = RouteSourceAddress(groupAddress);
    if (routed != 0 && !IsLoopbackAddress(routed)) {
        return routed;
    }
    return HostNameAddress();
}

bool HasNetworkAddress() {
    const std::vector<Ipv4Interface> interfaces = ListIpv4Interfaces();
    return std::any_of(interfaces.begin(), interfaces.end(), [](const Ipv4Interface& i) {
        return i.address != 0 && !IsLoopbackAddress(i.address);
    });
}

namespace {

// Calls `visit` with every IPv4 entry of the interface list.
template <class Visit> void ForEachIpv4Entry(Visit visit) {
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) {
        return;
    }
    for (const ifaddrs* i = list; i != nullptr; i = i->ifa_next) {
        if (i->ifa_addr != nullptr && i->ifa_addr->sa_family == AF_INET) {
            visit(*i);
        }
    }
    freeifaddrs(list);
}

std::uint32_t Ipv4Of(const sockaddr* address) {
    if (address == nullptr || address->sa_family != AF_INET) {
        return 0;
    }
    return reinterpret_cast<const sockaddr_in*>(address)->sin_addr.s_addr;
}

} // namespace

std::vector<std::uint32_t> FindInterfaceAddresses() {
    std::vector<std::uint32_t> addresses;
    ForEachIpv4Entry([&](const ifaddrs& i) { addresses.push_back(Ipv4Of(i.ifa_addr)); });
    return addresses;
}

std::uint32_t SegmentBroadcast(std::uint32_t address, std::uint32_t netmask) {
    const std::uint32_t hostPart = ~ntohl(netmask);
    // A mask with a hole is no prefix; /31 and /32 segments have no
    // broadcast address.
    if ((hostPart & (hostPart + 1)) != 0 || hostPart < 3) {
        return 0;
    }
    return htonl(ntohl(address) | hostPart);
}

std::vector<std::uint32_t> FindInterfaceBroadcasts() {
    std::vector<std::uint32_t> broadcasts;
    auto add = [&](std::uint32_t broadcast) {
        if (broadcast != 0 &&
            std::find(broadcasts.begin(), broadcasts.end(), broadcast) == broadcasts.end()) {
            broadcasts.push_back(broadcast);
        }
    };
    ForEachIpv4Entry([&](const ifaddrs& i) {
        // The one the interface was given, and the one its prefix makes,
        // which the kernel routes as a broadcast whether given or not.
        if ((i.ifa_flags & IFF_BROADCAST) != 0) {
            add(Ipv4Of(i.ifa_broadaddr));
        }
        add(SegmentBroadcast(Ipv4Of(i.ifa_addr), Ipv4Of(i.ifa_netmask)));
    });
    return broadcasts;
}

std::string LoginNameForWire(std::string_view fileSystemName) {
    std::string name = text::Utf8ToCp932(fileSystemName);
    name.resize(CharacterPrefix(name, kMaxLoginName));
    return name;
}

std::string FindLoginName(std::uint32_t ownAddress) {
    const passwd* user = getpwuid(geteuid());
    if (user != nullptr && user->pw_name != nullptr && user->pw_name[0] != '\0') {
        return LoginNameForWire(user->pw_name);
    }
    char dotted[INET_ADDRSTRLEN] = {};
    in_addr address{};
    address.s_addr = ownAddress;
    inet_ntop(AF_INET, &address, dotted, sizeof dotted);
    return dotted;
}
