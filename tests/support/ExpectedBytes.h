#pragma once
// A 30-byte control datagram written out by hand from the layout, so that a
// test does not check the builder against itself.

#include <cstdint>
#include <string>
#include <vector>

inline std::vector<std::uint8_t> ExpectedControl(std::uint16_t command, std::uint16_t room,
                                                 std::uint16_t arg, const std::string& name) {
    std::vector<std::uint8_t> b = {0x1A, 0x2F, 0x59, 0x32}; // magic, version
    for (std::uint16_t field : {command, room, arg, std::uint16_t{0}}) {
        b.push_back(static_cast<std::uint8_t>(field & 0xFF));
        b.push_back(static_cast<std::uint8_t>(field >> 8));
    }
    for (std::size_t i = 0; i < 16; ++i)
        b.push_back(i < name.size() && i < 15 ? static_cast<std::uint8_t>(name[i]) : 0);
    b.push_back(0); // the empty text
    b.push_back(0); // the spare byte
    return b;
}
