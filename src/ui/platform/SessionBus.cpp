#include "ui/platform/SessionBus.h"

#include <cstdio>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A transport libdbus does not know: connecting fails with a bad address,
// and nothing is launched.
constexpr const char* kNoBus = "disabled:";

// A value inside a D-Bus address: bytes outside a small safe set go as %xx.
std::string EscapedAddressValue(const std::string& value) {
    std::string escaped;
    for (const char c : value) {
        const auto byte = static_cast<unsigned char>(c);
        const bool safe = (byte >= '0' && byte <= '9') || (byte >= 'A' && byte <= 'Z') ||
                          (byte >= 'a' && byte <= 'z') || c == '-' || c == '_' || c == '/' ||
                          c == '.' || c == '\\' || c == '*';
        if (safe) {
            escaped += c;
        } else {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02x", byte);
            escaped += hex;
        }
    }
    return escaped;
}

// The bus socket of the user's runtime folder, as libdbus itself accepts it:
// a socket, owned by this user.
bool IsOwnBusSocket(const std::string& path) {
    struct stat status {};
    return stat(path.c_str(), &status) == 0 && S_ISSOCK(status.st_mode) &&
           status.st_uid == getuid();
}

} // namespace

std::optional<std::string> SessionBusAddress(const char* address, const char* runtimeDir) {
    // An empty address is no address to libdbus either.
    if (address && *address)
        return std::nullopt;
    if (runtimeDir && *runtimeDir == '/') {
        const std::string socket = std::string(runtimeDir) + "/bus";
        if (IsOwnBusSocket(socket))
            return "unix:path=" + EscapedAddressValue(socket);
    }
    return std::string(kNoBus);
}

void ChooseSessionBus() {
    const std::optional<std::string> address =
        SessionBusAddress(std::getenv("DBUS_SESSION_BUS_ADDRESS"), std::getenv("XDG_RUNTIME_DIR"));
    if (address)
        setenv("DBUS_SESSION_BUS_ADDRESS", address->c_str(), 1);
}
