#include "core/ProvenAddressBook.h"
#include "core/Settings.h"
#include "wire/LittleEndian.h"

#include <algorithm>
#include <cstring>

namespace {
constexpr std::size_t kProvenSlot = 20;
constexpr std::size_t kProvenSlots = 50;
constexpr std::size_t kProvenStoredSize = 1001;
} // namespace

void CProvenAddressBook::Record(std::uint32_t address, std::string_view name) {
    std::optional<std::vector<std::uint8_t>> stored =
        m_store.GetProfileBinary(kSectionCom, "COMPERFLIST");
    // Nothing is recorded until the list has been written once by the user.
    if (!stored)
        return;
    std::vector<std::uint8_t> slots((kProvenSlots + 1) * kProvenSlot, 0);
    std::copy_n(stored->begin(), std::min(stored->size(), slots.size()), slots.begin());

    std::size_t found = kProvenSlots;
    for (std::size_t i = 0; i < kProvenSlots; ++i) {
        const std::uint32_t slotAddress = wire::GetAddress(&slots[i * kProvenSlot]);
        if (slotAddress == 0)
            break;
        if (slotAddress == address) {
            found = i;
            break;
        }
    }
    if (found == 0)
        return;
    // Close the gap of the old entry, or move every slot down (what was
    // slot 49 leaves the 50 stored slots), and put the new record in front.
    const std::size_t moved = found < kProvenSlots ? found : kProvenSlots;
    std::memmove(&slots[kProvenSlot], &slots[0], moved * kProvenSlot);
    std::uint8_t* first = &slots[0];
    std::fill_n(first, kProvenSlot, 0);
    wire::PutAddress(first, address);
    const std::size_t nameLength = std::min<std::size_t>(strnlen(name.data(), name.size()), 15);
    std::memcpy(first + 4, name.data(), nameLength);

    slots.resize(kProvenStoredSize);
    m_store.WriteProfileBinary(kSectionCom, "COMPERFLIST", slots);
}
