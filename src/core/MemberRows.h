#pragma once
// The rows of the member list: the roster members of the own room, in
// roster order, with the nickname each row shows, kept in step with the
// roster change by change.
//
// A roster change becomes at most one edit of one row. The rows are kept by
// the members' first-heard order in a tree that counts, so a member's row,
// the row a newcomer goes to, the member of a row, and the edit itself take
// a logarithmic number of steps whatever the roster holds. Only a change of
// the own room or an emptied roster builds the rows anew.

#include "core/MemberList.h"
#include "core/OrderIndex.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

class CMemberRows {
public:
    // What a row shows: the member's key and its nickname as it was when
    // the row was last edited, as a field of a peer's is shown (ShownField).
    struct Shown {
        MemberKey key;
        char name[16] = {}; // NUL-terminated

        std::string_view Name() const;
    };
    // What one roster change does to the rows. For Insert and Remove, `row`
    // is where the row goes or was before the edit; for Update, the row
    // whose member's nickname changed.
    struct Edit {
        enum class Kind { None, Insert, Remove, Update };
        Kind kind = Kind::None;
        std::size_t row = 0;
        std::uint64_t order = 0; // of the member edited
        Shown shown;             // Insert, Update: what the row shows then
    };

    // A rebuild: exactly these members (the roster's, of the room shown).
    void Assign(const std::vector<const MemberRecord*>& members);
    void Clear();

    // The edit that brings the rows in line with a member as the roster had
    // it (added or changed), when the room `shown` is listed.
    Edit Follow(const MemberRecord& member, int shown) const;
    // The edit for a member who left the roster.
    Edit Leave(const MemberKey& key) const;
    // Makes the edit, which Follow or Leave has just planned.
    void Apply(const Edit& edit);

    std::size_t Count() const { return m_rows.Size(); }
    // The row below Count().
    const Shown& At(std::size_t row) const { return m_rows.At(row); }
    std::optional<std::size_t> RowOf(const MemberKey& key) const;

private:
    COrderIndex<Shown> m_rows; // by first-heard order
    std::unordered_map<MemberKey, std::uint64_t, MemberKeyHash> m_orderOf;
};
