/*
 * Plans and makes the row edits that keep the list of one room's members in step with the roster.
 * Follow and Leave only compute an Edit; Apply carries it out on the rows and on the key-to-order
 * map, which must hold the same members. An edit's row number fits the rows as they stood when it
 * was planned, so apply it before planning the next.
 */
#include "core/MemberRows.h"

#include "core/ShownText.h"
#include "wire/Cp932.h"

#include <cstring>

namespace {

CMemberRows::Shown ShownOf(const MemberRecord& member) {
    CMemberRows::Shown shown;
    shown.key = member.Key();
    // The row shows the name; the key stands for the member.
    std::string blanked;
    text::CopyBounded(shown.name, sizeof shown.name,
                      BlankControls(member.Name(), blanked, TabBytes::Blanked));
    return shown;
}

} // namespace

std::string_view CMemberRows::Shown::Name() const {
    return std::string_view(name, strnlen(name, sizeof name));
}

void CMemberRows::Assign(const std::vector<const MemberRecord*>& members) {
    Clear();
    for (const MemberRecord* member : members) {
        m_rows.Insert(member->order, ShownOf(*member));
        m_orderOf.emplace(member->Key(), member->order);
    }
}

void CMemberRows::Clear() {
    m_rows.Clear();
    m_orderOf.clear();
}

CMemberRows::Edit CMemberRows::Follow(const MemberRecord& member, int shown) const {
    const bool wanted = member.room == static_cast<std::uint32_t>(shown);
    // Asked before it is known whether the member has a row. With rows of order 3, 7 and 9, order
    // 7 gives its own row 1, and a newcomer of order 8 gives 2, where it would go.
    const std::size_t row = m_rows.PositionOf(member.order);
    if (m_orderOf.contains(member.Key()))
        return {wanted ? Edit::Kind::Update : Edit::Kind::Remove, row, member.order,
                ShownOf(member)};
    if (!wanted)
        return {};
    return {Edit::Kind::Insert, row, member.order, ShownOf(member)};
}

CMemberRows::Edit CMemberRows::Leave(const MemberKey& key) const {
    const auto found = m_orderOf.find(key);
    if (found == m_orderOf.end())
        return {};
    // The name stays empty because Apply needs just the order and the key to remove a row.
    return {Edit::Kind::Remove, m_rows.PositionOf(found->second), found->second, {key, {}}};
}

void CMemberRows::Apply(const Edit& edit) {
    switch (edit.kind) {
    case Edit::Kind::Insert:
        m_rows.Insert(edit.order, edit.shown);
        m_orderOf.emplace(edit.shown.key, edit.order);
        return;
    case Edit::Kind::Remove:
        m_rows.Erase(edit.order);
        m_orderOf.erase(edit.shown.key);
        return;
    case Edit::Kind::Update:
        // A changed nickname leaves the member's order as it was, so the row is overwritten in
        // place and m_orderOf needs no change.
        if (Shown* row = m_rows.Find(edit.order))
            *row = edit.shown;
        return;
    case Edit::Kind::None:
        return;
    }
}

std::optional<std::size_t> CMemberRows::RowOf(const MemberKey& key) const {
    const auto found = m_orderOf.find(key);
    if (found == m_orderOf.end())
        return std::nullopt;
    return m_rows.PositionOf(found->second);
}
