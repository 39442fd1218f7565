#pragma once
// Members for the roster benchmarks: each on an address of its own, one
// source port each, all in room 0, so that the bound per address never
// bites.

#include "core/MemberList.h"

#include <cstdint>

inline std::uint32_t MemberAddress(std::uint32_t n) {
    return 0x0A000000u + n;
}

inline void FillRoster(CMemberList& roster, std::uint32_t members) {
    for (std::uint32_t n = 0; n < members; ++n)
        roster.AddOrUpdate(MemberAddress(n), 29969, 0, "member");
}
