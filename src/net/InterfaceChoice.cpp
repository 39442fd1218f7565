/*
 * Resolves the user's interface choice to one address. ListIpv4Interfaces asks the system once;
 * the other functions work only on the list they are given. An interface with two addresses
 * appears twice in it, under the same name.
 */
#include "net/InterfaceChoice.h"

#include <algorithm>
#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

std::vector<Ipv4Interface> ListIpv4Interfaces() {
    std::vector<Ipv4Interface> interfaces;
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0)
        return interfaces;
    for (const ifaddrs* i = list; i != nullptr; i = i->ifa_next) {
        // The null test comes first: getifaddrs also lists interfaces without an address.
        if (i->ifa_addr == nullptr || i->ifa_addr->sa_family != AF_INET ||
            (i->ifa_flags & IFF_UP) == 0 || i->ifa_name == nullptr)
            continue;
        interfaces.push_back(
            {i->ifa_name, reinterpret_cast<const sockaddr_in*>(i->ifa_addr)->sin_addr.s_addr});
    }
    freeifaddrs(list);
    return interfaces;
}

std::uint32_t PickInterfaceAddress(const std::vector<Ipv4Interface>& interfaces,
                                   std::string_view choice) {
    if (choice.empty())
        return 0;
    // inet_pton needs a terminated string, which a string_view does not promise.
    const std::string text(choice);
    in_addr dotted{};
    // inet_pton, not inet_aton: "eth0" must never read as an address, nor
    // "10.1" as 10.0.0.1.
    if (inet_pton(AF_INET, text.c_str(), &dotted) == 1) {
        const bool held =
            std::any_of(interfaces.begin(), interfaces.end(),
                        [&](const Ipv4Interface& i) { return i.address == dotted.s_addr; });
        // A well-formed address ends here, held or not; it is not tried as a name.
        return held ? dotted.s_addr : 0;
    }
    const auto named = std::find_if(interfaces.begin(), interfaces.end(),
                                    [&](const Ipv4Interface& i) { return i.name == text; });
    return named == interfaces.end() ? 0 : named->address;
}

// Entries eth0, eth0, wlan0 give eth0, wlan0.
std::vector<std::string> InterfaceNames(const std::vector<Ipv4Interface>& interfaces) {
    std::vector<std::string> names;
    for (const Ipv4Interface& i : interfaces)
        if (std::find(names.begin(), names.end(), i.name) == names.end())
            names.push_back(i.name);
    return names;
}
