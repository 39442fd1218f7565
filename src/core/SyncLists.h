#pragma once
// The two address lists behind the sync choice, as the settings store keeps
// them: COMPERFLIST (1,001 bytes: 50 proven addresses of 20 bytes, address
// then nickname, and a spare byte) and COMSYNCLIST (201 bytes: 50 candidate
// addresses and a spare byte). Addresses are in network byte order and 0
// ends a list. The working lists have one slot more that always stays
// empty, so that an insertion at the front has somewhere to push the last
// entry.

#include "core/ProfileStore.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

inline constexpr std::size_t kSyncListLength = 50;
inline constexpr std::size_t kProvenRecordSize = 20;
inline constexpr std::size_t kProvenStoredSize = kSyncListLength * kProvenRecordSize + 1;
inline constexpr std::size_t kCandidatesStoredSize = kSyncListLength * 4 + 1;
inline constexpr const char* kProvenKey = "COMPERFLIST";
inline constexpr const char* kCandidatesKey = "COMSYNCLIST";

struct ProvenAddress {
    std::uint32_t address = 0;   // network byte order; 0 is an empty slot
    std::array<char, 16> name{}; // cp932, NUL-padded; at most 15 bytes count

    // The nickname cut to 15 bytes (and at an embedded NUL).
    static ProvenAddress Make(std::uint32_t address, std::string_view name);
    std::string_view Name() const;
};

inline std::uint32_t AddressOf(std::uint32_t slot) {
    return slot;
}
inline std::uint32_t AddressOf(const ProvenAddress& slot) {
    return slot.address;
}

// 50 slots and the one that stays empty.
template <class Slot> class CSlotList {
public:
    static constexpr std::size_t kSlots = kSyncListLength + 1;

    // The list: the slots before the first empty one, at most 50.
    std::size_t Count() const {
        std::size_t n = 0;
        while (n < kSyncListLength && AddressOf(m_slots[n]) != 0)
            ++n;
        return n;
    }
    const Slot& At(std::size_t index) const { return m_slots[index]; }
    std::optional<std::size_t> IndexOf(std::uint32_t address) const {
        const std::size_t count = Count();
        for (std::size_t i = 0; i < count; ++i)
            if (AddressOf(m_slots[i]) == address)
                return i;
        return std::nullopt;
    }
    // Every slot moves down by one; what was in the spare slot falls out.
    void InsertFront(const Slot& slot) {
        for (std::size_t i = kSlots - 1; i > 0; --i)
            m_slots[i] = m_slots[i - 1];
        m_slots[0] = slot;
    }
    // Closes the gap; the tail stays empty. An index past the list does
    // nothing.
    void RemoveAt(std::size_t index) {
        if (index >= kSyncListLength || index >= Count())
            return;
        const auto end = m_slots.begin() + kSyncListLength;
        std::copy(m_slots.begin() + static_cast<std::ptrdiff_t>(index) + 1, end,
                  m_slots.begin() + static_cast<std::ptrdiff_t>(index));
        *(end - 1) = Slot{};
    }
    // Only slot 0 is emptied: the later slots keep their (stale) addresses
    // but no longer belong to the list.
    void Clear() { m_slots[0] = Slot{}; }

protected:
    std::array<Slot, kSlots> m_slots{};
};

class CCandidateList : public CSlotList<std::uint32_t> {
public:
    // From a stored value; bytes past the 201 of the layout are ignored.
    static CCandidateList FromStored(std::span<const std::uint8_t> stored);
    std::vector<std::uint8_t> ToStored() const; // 201 bytes
    // The newest candidate goes first. Refused: a full list, 0, the
    // broadcast address (the failure value of a conversion), a duplicate
    // (which is not moved to the front either).
    bool Add(std::uint32_t address);
    std::string Line(std::size_t index) const;
};

class CProvenList : public CSlotList<ProvenAddress> {
public:
    // From a stored value; bytes past the 1,001 of the layout are ignored.
    static CProvenList FromStored(std::span<const std::uint8_t> stored);
    std::vector<std::uint8_t> ToStored() const; // 1,001 bytes
    // A participant heard: first with this nickname, unless the address is
    // first already (then nothing changes and false is returned).
    bool Record(std::uint32_t address, std::string_view name);
    // "address (nickname)", cp932.
    std::string Line(std::size_t index) const;
};

// The stored values as they were read: zeroed first, then as many bytes as
// each value holds, at most the buffer's size. False when a value is
// absent; the proven list is loaded even when the candidates are missing.
struct SyncListBuffers {
    std::array<std::uint8_t, kProvenStoredSize> proven{};
    std::array<std::uint8_t, kCandidatesStoredSize> candidates{};
};
bool LoadSyncLists(IProfileStore& store, SyncListBuffers& buffers);

// A typed address read by the standard inet_addr rules (one to four parts,
// decimal, octal with a leading 0, hexadecimal with 0x); nullopt when it
// cannot be read or reads as 0.0.0.0 or 255.255.255.255, which no list can
// hold.
std::optional<std::uint32_t> ReadTypedAddress(std::string_view text);
