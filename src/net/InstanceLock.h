#pragma once
// Whether velto already runs for a receive port: one lock per user and port,
// held for the whole run. It is an abstract Unix socket named for both. The
// kernel drops the name with the last descriptor, so an instance that
// crashed leaves nothing stale behind; and abstract names belong to the
// network namespace, as the port does, so instances in separate namespaces
// (each with a port of its own) never meet.

#include <cstdint>
#include <string>

class CInstanceLock {
public:
    enum class Claim {
        Held,          // this run holds it now
        HeldElsewhere, // another process does: an instance runs
        Unknown,       // the system would not say
    };

    CInstanceLock() = default;
    ~CInstanceLock();
    CInstanceLock(const CInstanceLock&) = delete;
    CInstanceLock& operator=(const CInstanceLock&) = delete;

    // Takes the lock of the effective user for the port. Held once taken,
    // until this object goes.
    Claim Take(std::uint16_t port);

private:
    int m_fd = -1;
};

// The abstract name (without its leading NUL) of the lock of a user and a
// port.
std::string InstanceLockName(unsigned userId, std::uint16_t port);
