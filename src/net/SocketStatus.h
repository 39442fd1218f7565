#pragma once
// The endpoint's state as the kernel and the interfaces report it, for the
// diagnostics report. Reading it never sends anything.

#include "net/Endpoint.h"

#include <cstdint>
#include <string>

// The multicast loopback and TTL options of an open socket.
void ReadMulticastOptions(int fd, EndpointStatus& status);

// How the own address was found (the route to the group, else the host
// name) and which interface holds it.
void DescribeOwnAddress(std::uint32_t ownAddress, const std::string& groupAddress,
                        EndpointStatus& status);

// What an endpoint on this port would use, without opening one: no bind is
// kept, no membership is taken, nothing is sent. Tells whether another
// socket holds the port.
EndpointStatus ProbeEndpoint(std::uint16_t port, const std::string& groupAddress);
