#pragma once
// Wire fields are read and written byte by byte, least significant first,
// never by copying a struct, so the layout does not depend on the compiler.

#include <cstdint>

namespace wire {

inline void Put16(std::uint8_t* p, std::uint16_t v) {
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
}

inline void Put32(std::uint8_t* p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

inline std::uint16_t Get16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

inline std::uint32_t Get32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

// An IPv4 address in network byte order travels as its four bytes in
// dotted order: copy them as they lie in memory.
inline void PutAddress(std::uint8_t* p, std::uint32_t networkOrder) {
    const auto* b = reinterpret_cast<const std::uint8_t*>(&networkOrder);
    for (int i = 0; i < 4; ++i)
        p[i] = b[i];
}

inline std::uint32_t GetAddress(const std::uint8_t* p) {
    std::uint32_t v;
    auto* b = reinterpret_cast<std::uint8_t*>(&v);
    for (int i = 0; i < 4; ++i)
        b[i] = p[i];
    return v;
}

} // namespace wire
