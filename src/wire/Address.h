#pragma once
// An IPv4 address in network byte order as dotted text, the form the
// endpoint takes for a destination.

#include <cstddef>
#include <cstdint>
#include <string>

// Writes the dotted form with its NUL into `out` (at least 16 bytes) and
// returns its length. Done by hand: inet_ntop costs more than the rest of
// taking a datagram's source, and every received datagram needs it.
inline std::size_t FormatDotted(std::uint32_t networkOrder, char* out) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(&networkOrder);
    std::size_t length = 0;
    for (int i = 0; i < 4; ++i) {
        const unsigned value = bytes[i];
        if (value >= 100)
            out[length++] = static_cast<char>('0' + value / 100);
        if (value >= 10)
            out[length++] = static_cast<char>('0' + value / 10 % 10);
        out[length++] = static_cast<char>('0' + value % 10);
        if (i < 3)
            out[length++] = '.';
    }
    out[length] = '\0';
    return length;
}

inline std::string DottedAddress(std::uint32_t networkOrder) {
    char text[16];
    return {text, FormatDotted(networkOrder, text)};
}
