// The two stored sync lists as a settings file may hold them: any length,
// any bytes. Loading never reads past a value, the lists keep their bounds,
// storing and reading back gives the same list, and recording an address
// puts it first exactly once.
//
// Input: one byte of flags (bit 0: the proven list is stored, bit 1: the
// candidates are stored), two bytes giving where the proven value ends,
// then the two values.
#include "core/MemoryProfileStore.h"
#include "core/ProvenAddressBook.h"
#include "core/Settings.h"
#include "core/SyncLists.h"
#include "wire/LittleEndian.h"

#include <algorithm>
#include <vector>

namespace {

void Check(bool condition) {
    if (!condition)
        __builtin_trap();
}

template <class List> void CheckList(const List& list, std::size_t storedSize) {
    const std::size_t count = list.Count();
    Check(count <= kSyncListLength);
    for (std::size_t i = 0; i < count; ++i)
        Check(!list.Line(i).empty());
    const std::vector<std::uint8_t> stored = list.ToStored();
    Check(stored.size() == storedSize);
    Check(List::FromStored(stored).ToStored() == stored);
}

std::uint32_t AddressFrom(const std::vector<std::uint8_t>& bytes, std::size_t at) {
    return bytes.size() >= at + 4 ? wire::Get32(&bytes[at]) : 0x0100000Au;
}

std::size_t Occurrences(const CProvenList& list, std::uint32_t address) {
    std::size_t n = 0;
    for (std::size_t i = 0; i < list.Count(); ++i)
        n += list.At(i).address == address ? 1 : 0;
    return n;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 3)
        return 0;
    const std::uint8_t flags = data[0];
    const std::size_t split = std::min<std::size_t>(wire::Get16(data + 1), size - 3);
    const std::vector<std::uint8_t> proven(data + 3, data + 3 + split);
    const std::vector<std::uint8_t> candidates(data + 3 + split, data + size);

    CMemoryProfileStore store;
    if (flags & 1)
        store.WriteProfileBinary(kSectionCom, kProvenKey, proven);
    if (flags & 2)
        store.WriteProfileBinary(kSectionCom, kCandidatesKey, candidates);

    SyncListBuffers buffers;
    const bool loaded = LoadSyncLists(store, buffers);
    Check(loaded == ((flags & 3) == 3));
    CProvenList provenList = CProvenList::FromStored(buffers.proven);
    CCandidateList candidateList = CCandidateList::FromStored(buffers.candidates);
    CheckList(provenList, kProvenStoredSize);
    CheckList(candidateList, kCandidatesStoredSize);

    // A participant heard: first, and held as often as before (a damaged
    // file may hold an address twice), at least once.
    const std::uint32_t heard = AddressFrom(candidates, 0);
    const std::string_view name(reinterpret_cast<const char*>(proven.data()), proven.size());
    if (heard != 0) {
        const std::size_t before = Occurrences(provenList, heard);
        provenList.Record(heard, name);
        Check(provenList.IndexOf(heard) == 0u);
        Check(Occurrences(provenList, heard) == std::max<std::size_t>(before, 1));
        CheckList(provenList, kProvenStoredSize);
    }
    // A candidate typed in.
    const std::uint32_t typed = AddressFrom(candidates, 4);
    const std::size_t before = candidateList.Count();
    if (candidateList.Add(typed)) {
        Check(candidateList.IndexOf(typed) == 0u && candidateList.Count() == before + 1);
        Check(!candidateList.Add(typed));
    }
    CheckList(candidateList, kCandidatesStoredSize);
    // The address as typed in the dialog's box.
    if (const auto read = ReadTypedAddress(name))
        Check(*read != 0 && *read != 0xFFFFFFFFu);

    // The path the receive side takes: through the book on the store.
    if (heard == 0)
        return 0;
    CProvenAddressBook book(store);
    book.Record(heard, name);
    if (const auto after = store.GetProfileBinary(kSectionCom, kProvenKey))
        Check(after->size() == kProvenStoredSize || after->size() == proven.size());
    return 0;
}
