#include "core/ProvenAddressBook.h"

#include "core/Settings.h"
#include "core/SyncLists.h"

void CProvenAddressBook::Record(std::uint32_t address, std::string_view name) {
    std::optional<std::vector<std::uint8_t>> stored =
        m_store.GetProfileBinary(kSectionCom, kProvenKey);
    // Nothing is recorded until the list has been written once by the user.
    if (!stored)
        return;
    CProvenList list = CProvenList::FromStored(*stored);
    if (list.Record(address, name))
        m_store.WriteProfileBinary(kSectionCom, kProvenKey, list.ToStored());
}
