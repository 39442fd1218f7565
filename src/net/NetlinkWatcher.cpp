/*
 * Subscribes to the kernel's network events and reduces them to a yes or no. Open has to succeed
 * before Drain can read anything; Drain then empties the queue, so a burst of events gives one
 * answer.
 */
#include "net/NetlinkWatcher.h"

#include <array>
#include <cerrno>
#include <cstdint>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <sys/socket.h>
#include <unistd.h>

CNetlinkWatcher::~CNetlinkWatcher() {
    if (m_fd >= 0)
        close(m_fd);
}

bool CNetlinkWatcher::Open() {
    if (m_fd >= 0)
        return true;
    const int fd = socket(AF_NETLINK, SOCK_RAW | SOCK_NONBLOCK | SOCK_CLOEXEC, NETLINK_ROUTE);
    if (fd < 0)
        return false;
    sockaddr_nl local{};
    local.nl_family = AF_NETLINK;
    local.nl_groups = RTMGRP_LINK | RTMGRP_IPV4_IFADDR | RTMGRP_IPV4_ROUTE;
    if (bind(fd, reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0) {
        close(fd);
        return false;
    }
    // Stored only after the bind, so a failed Open leaves -1 and may be tried again.
    m_fd = fd;
    return true;
}

bool CNetlinkWatcher::Drain() {
    if (m_fd < 0)
        return false;
    bool relevant = false;
    // Message headers are read in place, hence the alignment.
    alignas(nlmsghdr) std::array<char, 8192> buffer{};
    for (;;) {
        const ssize_t received = recv(m_fd, buffer.data(), buffer.size(), MSG_DONTWAIT);
        if (received < 0) {
            if (errno == ENOBUFS) {
                relevant = true; // the kernel dropped events: look again
                continue;
            }
            if (errno == EINTR)
                continue;
            return relevant; // EAGAIN: drained
        }
        if (received == 0)
            return relevant;
        // One read can carry several messages; NLMSG_NEXT takes each one's length off `remaining`
        // until no whole message is left.
        auto remaining = static_cast<std::uint32_t>(received);
        for (const auto* message = reinterpret_cast<const nlmsghdr*>(buffer.data());
             NLMSG_OK(message, remaining); message = NLMSG_NEXT(message, remaining)) {
            switch (message->nlmsg_type) {
            case RTM_NEWLINK:
            case RTM_DELLINK:
            case RTM_NEWADDR:
            case RTM_DELADDR:
            case RTM_NEWROUTE:
            case RTM_DELROUTE:
                relevant = true;
                // Leaves only the switch: the rest must still be read, or the descriptor stays
                // readable.
                break;
            default:
                break;
            }
        }
    }
}
