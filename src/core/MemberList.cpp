#include "core/MemberList.h"

#include "wire/Cp932.h"

#include <algorithm>
#include <cstring>

std::string_view MemberRecord::Name() const {
    return std::string_view(name, strnlen(name, sizeof name));
}

bool CMemberList::AddOrUpdate(std::uint32_t address, std::uint32_t port, std::uint32_t room,
                              std::string_view nickname) {
    MemberRecord* record = Find(address, port);
    const bool isNew = record == nullptr;
    if (isNew) {
        auto owned = std::make_unique<MemberRecord>();
        owned->address = address;
        owned->port = port;
        record = owned.get();
        m_records.push_back(std::move(owned));
        m_byKey.emplace(Key(address, port), record);
    }
    record->room = room;
    text::CopyBounded(
        record->name, sizeof record->name,
        std::string_view(nickname.data(),
                         strnlen(nickname.data(), std::min<std::size_t>(nickname.size(), 16))));
    return isNew;
}

void CMemberList::Remove(std::uint32_t address, std::uint32_t port) {
    auto it = m_byKey.find(Key(address, port));
    if (it == m_byKey.end())
        return;
    MemberRecord* record = it->second;
    m_byKey.erase(it);
    auto pos = std::find_if(m_records.begin(), m_records.end(),
                            [record](const auto& owned) { return owned.get() == record; });
    m_records.erase(pos);
}

void CMemberList::NoteHeard(std::uint32_t address, std::uint32_t port, std::uint16_t command,
                            std::chrono::steady_clock::time_point when) {
    if (MemberRecord* record = Find(address, port)) {
        record->lastHeard = when;
        record->lastCommand = command;
    }
}

MemberRecord* CMemberList::Find(std::uint32_t address, std::uint32_t port) const {
    auto it = m_byKey.find(Key(address, port));
    return it == m_byKey.end() ? nullptr : it->second;
}

bool CMemberList::GetCopy(std::size_t index, MemberRecord& out) const {
    if (index >= m_records.size())
        return false;
    out = *m_records[index];
    out.name[15] = '\0';
    return true;
}

MemberRecord* CMemberList::GetAt(std::size_t index) const {
    return index < m_records.size() ? m_records[index].get() : nullptr;
}

bool CMemberList::Contains(const MemberRecord* record) const {
    // Compares pointers only: a record that has left is never dereferenced.
    return std::any_of(m_records.begin(), m_records.end(),
                       [record](const auto& owned) { return owned.get() == record; });
}

bool CMemberList::HasAddress(std::uint32_t address) const {
    return std::any_of(m_records.begin(), m_records.end(),
                       [address](const auto& owned) { return owned->address == address; });
}

void CMemberList::RemoveAll() {
    m_byKey.clear();
    m_records.clear();
}

std::vector<const MemberRecord*> CMemberList::InRoom(int room) const {
    std::vector<const MemberRecord*> members;
    for (const auto& record : m_records)
        if (record->room == static_cast<std::uint32_t>(room))
            members.push_back(record.get());
    return members;
}
