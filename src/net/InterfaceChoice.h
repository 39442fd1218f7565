#pragma once
// Which interface carries the group: the user names one by its name or by
// one of its addresses, or leaves the choice to the routing table. The own
// address then is that interface's address.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// One IPv4 address of an interface that is up. Network byte order.
struct Ipv4Interface {
    std::string name;
    std::uint32_t address = 0;
};

// Every IPv4 address of every interface that is up, in the system's order;
// empty when the system will not list them.
std::vector<Ipv4Interface> ListIpv4Interfaces();

// The address a choice stands for, network order: a dotted address when
// one of the interfaces holds it, else the first address of the interface
// of that name. 0 when the choice is empty (automatic) or nothing matches:
// an interface that is away is never replaced by another one.
std::uint32_t PickInterfaceAddress(const std::vector<Ipv4Interface>& interfaces,
                                   std::string_view choice);

// The names of the interfaces, each once, in the order first seen.
std::vector<std::string> InterfaceNames(const std::vector<Ipv4Interface>& interfaces);
