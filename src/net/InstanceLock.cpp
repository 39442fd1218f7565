/*
 * Claims the run lock by binding an abstract Unix socket and keeping its descriptor in m_fd. A
 * second bind of that name fails for as long as the first descriptor is open, which is how another
 * instance is noticed.
 */
#include "net/InstanceLock.h"

#include <cerrno>
#include <cstddef>
#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

CInstanceLock::~CInstanceLock() {
    if (m_fd >= 0) {
        close(m_fd);
    }
}

std::string InstanceLockName(unsigned userId, std::uint16_t port) {
    return "velto/" + std::to_string(userId) + "/" + std::to_string(port);
}

CInstanceLock::Claim CInstanceLock::Take(std::uint16_t port) {
    if (m_fd >= 0) {
        return Claim::Held;
    }
    const std::string name = InstanceLockName(geteuid(), port);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // An abstract name: a NUL first, then the name; its length is exactly
    // what is given, without a terminator.
    std::memcpy(&address.sun_path[1], name.data(), name.size());
    // For user 1000 and port 29969 the name has 16 bytes, so with the family field and the NUL: 2
    // + 1 + 16 = 19.
    const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size());
    const int fd = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return Claim::Unknown;
    }
    if (bind(fd, reinterpret_cast<const sockaddr*>(&address), length) != 0) {
        // Read before close, which may change errno.
        const bool taken = errno == EADDRINUSE;
        close(fd);
        return taken ? Claim::HeldElsewhere : Claim::Unknown;
    }
    m_fd = fd;
    return Claim::Held;
}
