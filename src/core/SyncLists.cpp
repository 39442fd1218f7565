/*
 * Turns the two stored address lists into slot arrays and back, and keeps the newest entry in
 * front. A stored value is first fitted into a zeroed buffer of the layout's size, so the slot
 * loops never read past its end. Add and Record change the slots in memory only; ToStored gives
 * the bytes for the caller to store. Address 0 marks the end of a list throughout, which is why
 * missing bytes read as empty slots.
 */
#include "core/SyncLists.h"

#include "core/Settings.h"
#include "core/ShownText.h"
#include "wire/Address.h"
#include "wire/LittleEndian.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cstring>

namespace {

// The same in either byte order, and also what inet_addr returns on failure.
constexpr std::uint32_t kBroadcast = 0xFFFFFFFFu;

// What the stored value holds in a zeroed buffer of the layout's size; a
// longer value gives only the buffer's size.
template <std::size_t N>
std::array<std::uint8_t, N> CopyStored(std::span<const std::uint8_t> stored) {
    std::array<std::uint8_t, N> buffer{};
    // A short value leaves zeros behind it: 10 bytes of candidates give two whole addresses and a
    // third made of two bytes and two zeros.
    std::copy_n(stored.begin(), std::min(stored.size(), N), buffer.begin());
    return buffer;
}

} // namespace

ProvenAddress ProvenAddress::Make(std::uint32_t address, std::string_view name) {
    ProvenAddress record;
    record.address = address;
    // An empty name may come without any storage behind it.
    if (name.empty())
        return record;
    // The view need not be NUL-terminated, so its size bounds the scan; stopping at 15 leaves the
    // last of the 16 zeroed bytes as the terminator.
    const std::size_t length = std::min<std::size_t>(strnlen(name.data(), name.size()), 15);
    std::memcpy(record.name.data(), name.data(), length);
    return record;
}

std::string_view ProvenAddress::Name() const {
    // A record loaded from the store may fill all 16 bytes without a NUL, so the scan has its own
    // limit. The view points into this record and must not outlive it.
    return {name.data(), strnlen(name.data(), 15)};
}

CCandidateList CCandidateList::FromStored(std::span<const std::uint8_t> stored) {
    const auto buffer = CopyStored<kCandidatesStoredSize>(stored);
    CCandidateList list;
    for (std::size_t i = 0; i < kSyncListLength; ++i)
        list.m_slots[i] = wire::GetAddress(&buffer[i * 4]);
    return list;
}

std::vector<std::uint8_t> CCandidateList::ToStored() const {
    std::vector<std::uint8_t> stored(kCandidatesStoredSize, 0);
    // All 50 slots are written, stale ones behind a cleared slot 0 too; the 0 in front still ends
    // the list when it is read back.
    for (std::size_t i = 0; i < kSyncListLength; ++i)
        wire::PutAddress(&stored[i * 4], m_slots[i]);
    return stored;
}

bool CCandidateList::Add(std::uint32_t address) {
    // IndexOf is tested for holding a value, so a duplicate in slot 0 is refused too.
    if (Count() >= kSyncListLength || address == 0 || address == kBroadcast || IndexOf(address))
        return false;
    InsertFront(address);
    return true;
}

std::string CCandidateList::Line(std::size_t index) const {
    return DottedAddress(m_slots[index]);
}

CProvenList CProvenList::FromStored(std::span<const std::uint8_t> stored) {
    const auto buffer = CopyStored<kProvenStoredSize>(stored);
    CProvenList list;
    for (std::size_t i = 0; i < kSyncListLength; ++i) {
        // Slot 49 takes bytes 980 to 999; byte 1000 is the spare one.
        const std::uint8_t* slot = &buffer[i * kProvenRecordSize];
        list.m_slots[i].address = wire::GetAddress(slot);
        std::memcpy(list.m_slots[i].name.data(), slot + 4, 16);
    }
    return list;
}

std::vector<std::uint8_t> CProvenList::ToStored() const {
    std::vector<std::uint8_t> stored(kProvenStoredSize, 0);
    for (std::size_t i = 0; i < kSyncListLength; ++i) {
        std::uint8_t* slot = &stored[i * kProvenRecordSize];
        wire::PutAddress(slot, m_slots[i].address);
        std::memcpy(slot + 4, m_slots[i].name.data(), 16);
    }
    return stored;
}

bool CProvenList::Record(std::uint32_t address, std::string_view name) {
    const std::optional<std::size_t> found = IndexOf(address);
    // True only for a match in slot 0; an empty optional never equals 0.
    if (found == 0u)
        return false;
    // Removing first keeps the address from appearing twice. From slot 3, the entries in slots 0
    // to 2 move to 1 to 3 and the later ones end where they were. A new address on a full list
    // pushes the last entry into the spare slot, which is neither counted nor stored.
    if (found)
        RemoveAt(*found);
    InsertFront(ProvenAddress::Make(address, name));
    return true;
}

std::string CProvenList::Line(std::size_t index) const {
    const ProvenAddress& record = m_slots[index];
    // The name is the one a peer sent when it was heard.
    return DottedAddress(record.address) + " (" + ShownField(record.Name()) + ")";
}

bool LoadSyncLists(IProfileStore& store, SyncListBuffers& buffers) {
    buffers.proven.fill(0);
    buffers.candidates.fill(0);
    const auto proven = store.GetProfileBinary(kSectionCom, kProvenKey);
    if (!proven)
        return false;
    buffers.proven = CopyStored<kProvenStoredSize>(*proven);
    const auto candidates = store.GetProfileBinary(kSectionCom, kCandidatesKey);
    if (!candidates)
        return false;
    buffers.candidates = CopyStored<kCandidatesStoredSize>(*candidates);
    return true;
}

std::optional<std::uint32_t> ReadTypedAddress(std::string_view text) {
    // inet_addr needs a terminated string, which a view does not promise.
    const std::string terminated(text.substr(0, text.find('\0')));
    const std::uint32_t address = inet_addr(terminated.c_str());
    if (address == 0 || address == kBroadcast)
        return std::nullopt;
    return address;
}
