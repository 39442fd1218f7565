/*
 * Fills an EndpointStatus either from a socket that is already open or, in ProbeEndpoint, from a
 * short-lived one of its own. The probe finds the own address first, because DescribeOwnAddress
 * derives both the source and the interface name from it. A step that fails leaves its field at
 * "not known" and the others still count.
 */
#include "net/SocketStatus.h"

#include "net/HostIdentity.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// A failed read gives -1, the value EndpointStatus uses for not known.
int ReadIntOption(int fd, int name) {
    int value = 0;
    socklen_t length = sizeof value;
    if (getsockopt(fd, IPPROTO_IP, name, &value, &length) != 0)
        return -1;
    // The kernel may answer with a single byte.
    return length == 1 ? static_cast<unsigned char>(value & 0xff) : value;
}

std::string Dotted(std::uint32_t networkOrder) {
    char dotted[INET_ADDRSTRLEN] = {};
    in_addr address{};
    address.s_addr = networkOrder;
    inet_ntop(AF_INET, &address, dotted, sizeof dotted);
    return dotted;
}

std::string InterfaceHolding(std::uint32_t networkOrder) {
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0)
        return {};
    std::string name;
    for (const ifaddrs* entry = list; entry != nullptr; entry = entry->ifa_next) {
        if (entry->ifa_addr == nullptr || entry->ifa_addr->sa_family != AF_INET)
            continue;
        const auto* in = reinterpret_cast<const sockaddr_in*>(entry->ifa_addr);
        if (in->sin_addr.s_addr == networkOrder) {
            // Copied into the string, since freeifaddrs releases the entry's name. With no match
            // the result stays empty.
            name = entry->ifa_name;
            break;
        }
    }
    freeifaddrs(list);
    return name;
}

} // namespace

void ReadMulticastOptions(int fd, EndpointStatus& status) {
    status.multicastLoop = ReadIntOption(fd, IP_MULTICAST_LOOP);
    status.multicastTtl = ReadIntOption(fd, IP_MULTICAST_TTL);
}

void DescribeOwnAddress(std::uint32_t ownAddress, const std::string& groupAddress,
                        EndpointStatus& status) {
    // Without an address the source stays Unknown and the interface name empty.
    if (ownAddress == 0)
        return;
    // The route is looked up again here, as the address does not carry how it was found.
    status.addressSource = ownAddress == RouteSourceAddress(groupAddress)
                               ? AddressSource::RouteToGroup
                               : AddressSource::HostName;
    status.interfaceName = InterfaceHolding(ownAddress);
}

EndpointStatus ProbeEndpoint(std::uint16_t port, const std::string& groupAddress) {
    EndpointStatus status;
    const std::uint32_t own = FindOwnAddress(groupAddress);
    if (own != 0)
        status.ownAddress = Dotted(own);
    DescribeOwnAddress(own, groupAddress, status);
    status.group = groupAddress;
    status.port = port;
    const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return status;
    // The loopback a new socket gets; the TTL the endpoint sets before each
    // group send.
    status.multicastLoop = ReadIntOption(fd, IP_MULTICAST_LOOP);
    status.multicastTtl = kMulticastTtl;
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_port = htons(port);
    local.sin_addr.s_addr = htonl(INADDR_ANY);
    // Address reuse is not set on this socket, so another one bound to the port makes the bind
    // fail: 1. Success gives 0, and -1 remains only when no socket could be made.
    status.portBusy = bind(fd, reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0;
    // Gives the port back at once, so that an endpoint can bind it afterwards.
    close(fd);
    return status;
}
