// The broadcast address that an interface's address and netmask make.
#include "net/HostIdentity.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>

namespace {

TEST(SegmentBroadcast, HostPartAllOnesOrNoneAtAll) {
    struct Case {
        const char* address;
        const char* netmask;
        const char* broadcast; // nullptr: none
    };
    const Case cases[] = {
        {"192.168.1.20", "255.255.255.0", "192.168.1.255"},
        {"10.77.3.9", "255.255.0.0", "10.77.255.255"},
        {"172.16.5.130", "255.255.255.192", "172.16.5.191"},
        {"10.0.0.1", "255.255.255.252", "10.0.0.3"}, // /30, the smallest with one
        {"10.0.0.1", "255.255.255.254", nullptr},    // /31: two hosts, no broadcast
        {"10.0.0.1", "255.255.255.255", nullptr},    // /32
        {"10.0.0.1", "255.0.255.0", nullptr},        // not a prefix
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.address) + "/" + c.netmask);
        const std::uint32_t expected = c.broadcast ? inet_addr(c.broadcast) : 0;
        EXPECT_EQ(SegmentBroadcast(inet_addr(c.address), inet_addr(c.netmask)), expected);
    }
}

} // namespace
