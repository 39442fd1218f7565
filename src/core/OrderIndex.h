#pragma once
// Values kept in ascending order of a 64-bit key (the first-heard count of
// members), where finding a value's position, the value at a position,
// inserting and erasing each take a logarithmic number of steps, however
// many values there are. A red-black tree whose nodes know the size of
// their subtree (libstdc++'s policy-based tree).

#include <cstddef>
#include <cstdint>
#include <ext/pb_ds/assoc_container.hpp>
#include <ext/pb_ds/tree_policy.hpp>
#include <functional>

template <class Value> class COrderIndex {
    using Tree =
        __gnu_pbds::tree<std::uint64_t, Value, std::less<std::uint64_t>, __gnu_pbds::rb_tree_tag,
                         __gnu_pbds::tree_order_statistics_node_update>;

public:
    void Insert(std::uint64_t key, const Value& value) { m_tree.insert({key, value}); }
    void Erase(std::uint64_t key) { m_tree.erase(key); }
    void Clear() { m_tree.clear(); }
    std::size_t Size() const { return m_tree.size(); }
    // How many values have a smaller key: the position of `key`, or where
    // it would go.
    std::size_t PositionOf(std::uint64_t key) const { return m_tree.order_of_key(key); }
    // The value at a position below Size().
    const Value& At(std::size_t position) const { return m_tree.find_by_order(position)->second; }
    // The value of a key, or none.
    Value* Find(std::uint64_t key) {
        auto found = m_tree.find(key);
        return found == m_tree.end() ? nullptr : &found->second;
    }

    // In ascending order of key.
    template <class F> void ForEach(F&& visit) const {
        for (const auto& [key, value] : m_tree)
            visit(value);
    }

private:
    Tree m_tree;
};
