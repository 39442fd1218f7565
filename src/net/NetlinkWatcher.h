#pragma once
// Tells when interfaces come, go or change address, and when IPv4 routes
// come or go (the group's route decides the own address and whether the
// group can be joined at all): a netlink route socket subscribed to link,
// IPv4 address and IPv4 route events. The host watches Descriptor()
// and calls Drain() when it is readable; what the events mean is decided
// elsewhere, by looking at the interfaces again.

class CNetlinkWatcher {
public:
    CNetlinkWatcher() = default;
    ~CNetlinkWatcher();
    CNetlinkWatcher(const CNetlinkWatcher&) = delete;
    CNetlinkWatcher& operator=(const CNetlinkWatcher&) = delete;

    // False where the system offers no netlink; the program then simply
    // does not notice network changes.
    bool Open();
    // -1 until Open succeeded.
    int Descriptor() const { return m_fd; }
    // Reads every pending message (the socket is non-blocking); true when
    // one of them was a link, IPv4 address or IPv4 route event. An overrun
    // queue counts as one: events were lost.
    bool Drain();

private:
    int m_fd = -1;
};
