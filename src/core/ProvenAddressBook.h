#pragma once
// The proven-address list: where participants were actually heard from,
// most recent first, kept in the settings store as one 1,001-byte value of
// 50 slots of 20 bytes (address, then the nickname).

#include "core/ProfileStore.h"

#include <cstdint>
#include <string_view>

class CProvenAddressBook {
public:
    explicit CProvenAddressBook(IProfileStore& store) : m_store(store) {}
    // Puts the address first. Nothing is recorded until the user has stored
    // the list once.
    void Record(std::uint32_t address, std::string_view name);

private:
    IProfileStore& m_store;
};
