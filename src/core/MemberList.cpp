/*
 * Keeps the roster in four tables that must agree: the key table owns the records, the order index
 * and the live set hold bare pointers to them, and the last counts members per address. Adding and
 * removing bring all four up to date before the watcher is told, so a callback sees a consistent
 * roster.
 */
#include "core/MemberList.h"

#include "wire/Cp932.h"

#include <algorithm>
#include <cstring>
#include <random>

namespace {

std::uint64_t RunSeed() {
    // Drawn on first use and then fixed, because a seed that changed would leave stored keys in
    // buckets that lookups no longer visit.
    static const std::uint64_t seed = [] {
        std::random_device device;
        return (static_cast<std::uint64_t>(device()) << 32) ^ device();
    }();
    return seed;
}

// A 64-bit finaliser (splitmix64's) over the seeded value: every input bit
// moves every output bit, so bucket indices say nothing of the keys.
std::size_t Mix(std::uint64_t value) {
    value ^= RunSeed();
    value = (value ^ (value >> 30)) * 0xBF58476D1CE4E5B9ull;
    value = (value ^ (value >> 27)) * 0x94D049BB133111EBull;
    return static_cast<std::size_t>(value ^ (value >> 31));
}

} // namespace

std::size_t MemberKeyHash::operator()(const MemberKey& key) const {
    // Address and port fill separate halves, so different keys give different inputs: address 1
    // with port 2 becomes 0x0000000100000002.
    return Mix((static_cast<std::uint64_t>(key.address) << 32) | key.port);
}

std::size_t MemberKeyHash::operator()(std::uint32_t address) const {
    return Mix(address);
}

std::string_view MemberRecord::Name() const {
    return std::string_view(name, strnlen(name, sizeof name));
}

MemberUpdate CMemberList::AddOrUpdate(std::uint32_t address, std::uint32_t port, std::uint32_t room,
                                      std::string_view nickname) {
    char cut[16] = {};
    // The view passed on ends at the first NUL or after 16 bytes, so the nickname need not be
    // terminated.
    text::CopyBounded(
        cut, sizeof cut,
        std::string_view(nickname.data(),
                         strnlen(nickname.data(), std::min<std::size_t>(nickname.size(), 16))));
    if (MemberRecord* record = Find(address, port)) {
        const bool changed = record->room != room || std::strcmp(record->name, cut) != 0;
        record->room = room;
        std::memcpy(record->name, cut, sizeof cut);
        if (changed && m_watcher)
            m_watcher->MemberChanged(*record);
        return MemberUpdate::Updated;
    }
    auto ports = m_portsOf.find(address);
    // The bounds meet newcomers only, since a known member has returned above. With
    // portsPerAddress at 32, the 32nd member of an address finds a count of 31 and gets in; the
    // 33rd finds 32 and is refused.
    if (ports != m_portsOf.end() && ports->second >= m_bounds.portsPerAddress)
        return MemberUpdate::RefusedAddress;
    if (m_byKey.size() >= m_bounds.members)
        return MemberUpdate::RefusedFull;

    auto owned = std::make_unique<MemberRecord>();
    MemberRecord* record = owned.get();
    record->address = address;
    record->port = port;
    record->room = room;
    record->order = m_nextOrder++;
    std::memcpy(record->name, cut, sizeof cut);
    m_byKey.emplace(record->Key(), std::move(owned));
    m_order.Insert(record->order, record);
    m_live.insert(record);
    ++m_portsOf[address];
    if (m_watcher)
        m_watcher->MemberAdded(*record);
    return MemberUpdate::Added;
}

void CMemberList::Remove(std::uint32_t address, std::uint32_t port) {
    auto found = m_byKey.find({address, port});
    if (found == m_byKey.end())
        return;
    m_order.Erase(found->second->order);
    m_live.erase(found->second.get());
    // The entry exists because AddOrUpdate counts each record it stores. It is erased at zero so
    // that HasAddress turns false.
    if (auto ports = m_portsOf.find(address); --ports->second == 0)
        m_portsOf.erase(ports);
    // The owning table comes last, because this frees the record that the lines above still read.
    m_byKey.erase(found);
    if (m_watcher)
        m_watcher->MemberRemoved({address, port});
}

void CMemberList::NoteHeard(std::uint32_t address, std::uint32_t port, std::uint16_t command,
                            std::chrono::steady_clock::time_point when) {
    if (MemberRecord* record = Find(address, port)) {
        record->lastHeard = when;
        record->lastCommand = command;
    }
}

MemberRecord* CMemberList::Find(std::uint32_t address, std::uint32_t port) const {
    auto it = m_byKey.find({address, port});
    return it == m_byKey.end() ? nullptr : it->second.get();
}

bool CMemberList::GetCopy(std::size_t index, MemberRecord& out) const {
    if (index >= m_order.Size())
        return false;
    out = *m_order.At(index);
    out.name[15] = '\0';
    return true;
}

MemberRecord* CMemberList::GetAt(std::size_t index) const {
    return index < m_order.Size() ? m_order.At(index) : nullptr;
}

void CMemberList::RemoveAll() {
    // Bare pointers go before the records they point to. m_nextOrder runs on, so later members
    // still sort after earlier ones.
    m_order.Clear();
    m_portsOf.clear();
    m_live.clear();
    m_byKey.clear();
    if (m_watcher)
        m_watcher->RosterCleared();
}

std::vector<const MemberRecord*> CMemberList::InRoom(int room) const {
    std::vector<const MemberRecord*> members;
    m_order.ForEach([&](const MemberRecord* record) {
        if (record->room == static_cast<std::uint32_t>(room))
            members.push_back(record);
    });
    return members;
}
