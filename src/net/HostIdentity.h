#pragma once
// Who this host is on the network: its own address, every address that is
// this host, and the login name it announces.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The longest login name on the wire, in cp932 bytes.
constexpr std::size_t kMaxLoginName = 15;

// 127.0.0.0/8: always this host, whatever the interfaces say.
bool IsLoopbackAddress(std::uint32_t networkOrder);

// The address the routing table picks to reach the group; 0 without a
// route. Network byte order.
std::uint32_t RouteSourceAddress(const std::string& groupAddress);

// The own address: with an interface chosen (its name or address), that
// interface's address, or 0 while it has none; otherwise the local address
// of the interface the system uses to reach the group, else the first
// non-loopback address of the host-name lookup; 0 with neither. Network
// byte order.
std::uint32_t FindOwnAddress(const std::string& groupAddress,
                             const std::string& interfaceChoice = {});

// Whether an interface that is up holds an IPv4 address outside loopback:
// without one this host has no network at all.
bool HasNetworkAddress();

// The IPv4 addresses of every local interface (loopback included), network
// order; empty when the system will not list them.
std::vector<std::uint32_t> FindInterfaceAddresses();

// The broadcast address of the segment of `address` with that netmask (both
// network order), or 0 where the mask is no prefix or leaves no room for
// one (/31, /32).
std::uint32_t SegmentBroadcast(std::uint32_t address, std::uint32_t netmask);

// The broadcast addresses of the local interfaces' segments: those the
// interfaces were given and those their prefixes make, each once, network
// order; empty when the system will not list them.
std::vector<std::uint32_t> FindInterfaceBroadcasts();

// The effective user's login name as it goes on the wire, or the dotted own
// address when the user has no name.
std::string FindLoginName(std::uint32_t ownAddress);

// A login name as the password database holds it (the file-system encoding,
// UTF-8) in its wire form: cp932, at most kMaxLoginName bytes, never ending
// in the first half of a double-byte character.
std::string LoginNameForWire(std::string_view fileSystemName);
