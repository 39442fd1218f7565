#pragma once
// An IPv4 address in network byte order as dotted text, the form the
// endpoint takes for a destination.

#include <arpa/inet.h>
#include <cstdint>
#include <string>

inline std::string DottedAddress(std::uint32_t networkOrder) {
    in_addr address{};
    address.s_addr = networkOrder;
    char text[INET_ADDRSTRLEN];
    inet_ntop(AF_INET, &address, text, sizeof text);
    return text;
}
