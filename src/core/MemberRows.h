#pragma once
// The rows of the member list: the roster members of the own room, in
// roster order, kept in step with the roster change by change.
//
// A roster change becomes at most one edit of one row, found by binary
// search over the rows' first-heard order; inserting or removing moves the
// rows behind it, a memmove of 16 bytes a row (some microseconds at the
// roster's bound). Only a change of the own room or an emptied roster
// builds the rows anew.

#include "core/MemberList.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

class CMemberRows {
public:
    struct Row {
        std::uint64_t order = 0;
        MemberKey key;
    };
    // What one roster change does to the rows. For Insert and Remove, `row`
    // is where the row goes or was before the edit; for Update, the row
    // whose member's nickname changed.
    struct Edit {
        enum class Kind { None, Insert, Remove, Update };
        Kind kind = Kind::None;
        std::size_t row = 0;
        Row entry; // Insert: the row that goes in
    };

    // A rebuild: exactly these members (the roster's, of the room shown).
    void Assign(const std::vector<const MemberRecord*>& members);
    void Clear();

    // The edit that brings the rows in line with a member as the roster has
    // it now (added or changed), when the room `shown` is listed.
    Edit Follow(const MemberRecord& member, int shown) const;
    // The edit for a member who left the roster.
    Edit Leave(const MemberKey& key) const;
    // Makes the edit, which Follow or Leave has just planned.
    void Apply(const Edit& edit);

    std::size_t Count() const { return m_rows.size(); }
    const MemberKey& At(std::size_t row) const { return m_rows[row].key; }
    std::optional<std::size_t> RowOf(const MemberKey& key) const;

private:
    std::size_t FirstAtOrAfter(std::uint64_t order) const;

    std::vector<Row> m_rows; // ascending order
    std::unordered_map<MemberKey, std::uint64_t, MemberKeyHash> m_orderOf;
};
