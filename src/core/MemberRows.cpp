#include "core/MemberRows.h"

#include <algorithm>

void CMemberRows::Assign(const std::vector<const MemberRecord*>& members) {
    Clear();
    m_rows.reserve(members.size());
    for (const MemberRecord* member : members) {
        m_rows.push_back({member->order, member->Key()});
        m_orderOf.emplace(member->Key(), member->order);
    }
}

void CMemberRows::Clear() {
    m_rows.clear();
    m_orderOf.clear();
}

CMemberRows::Edit CMemberRows::Follow(const MemberRecord& member, int shown) const {
    const std::optional<std::size_t> row = RowOf(member.Key());
    const bool wanted = member.room == static_cast<std::uint32_t>(shown);
    if (row)
        return {wanted ? Edit::Kind::Update : Edit::Kind::Remove, *row, {}};
    if (!wanted)
        return {};
    return {Edit::Kind::Insert, FirstAtOrAfter(member.order), {member.order, member.Key()}};
}

CMemberRows::Edit CMemberRows::Leave(const MemberKey& key) const {
    const std::optional<std::size_t> row = RowOf(key);
    if (!row)
        return {};
    return {Edit::Kind::Remove, *row, {}};
}

void CMemberRows::Apply(const Edit& edit) {
    const auto at = m_rows.begin() + static_cast<std::ptrdiff_t>(edit.row);
    switch (edit.kind) {
    case Edit::Kind::Insert:
        m_rows.insert(at, edit.entry);
        m_orderOf.emplace(edit.entry.key, edit.entry.order);
        return;
    case Edit::Kind::Remove:
        m_orderOf.erase(at->key);
        m_rows.erase(at);
        return;
    case Edit::Kind::Update:
    case Edit::Kind::None:
        return;
    }
}

std::optional<std::size_t> CMemberRows::RowOf(const MemberKey& key) const {
    const auto found = m_orderOf.find(key);
    if (found == m_orderOf.end())
        return std::nullopt;
    return FirstAtOrAfter(found->second);
}

std::size_t CMemberRows::FirstAtOrAfter(std::uint64_t order) const {
    const auto at = std::lower_bound(m_rows.begin(), m_rows.end(), order,
                                     [](const Row& row, std::uint64_t o) { return row.order < o; });
    return static_cast<std::size_t>(at - m_rows.begin());
}
