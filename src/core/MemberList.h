#pragma once
// The roster: every other participant heard of, keyed by (address, port),
// in first-heard order. Records keep their identity while they belong to
// the roster, so a reference kept elsewhere stays valid until Contains()
// says otherwise.
//
// Every datagram may come from a stranger, so nothing one datagram does here
// grows with the roster: lookups by key, by address and by record go
// through hash tables, a place in the order through a tree that counts (a
// logarithmic number of steps), and the roster admits at most a bounded
// number of members per address and in all.

#include "core/OrderIndex.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

// A participant as the window names it: the pair that identifies a roster
// member, looked up again whenever it is used.
struct MemberKey {
    std::uint32_t address = 0; // network byte order
    std::uint32_t port = 0;
    bool operator==(const MemberKey&) const = default;
};

// The hash of the roster's tables. Addresses and ports are chosen by
// whoever sends, so the hash is mixed with a value drawn once per run: a
// sender cannot pick keys that all land in one bucket.
struct MemberKeyHash {
    std::size_t operator()(const MemberKey& key) const;
    std::size_t operator()(std::uint32_t address) const;
};

struct MemberRecord {
    std::uint32_t address = 0; // network byte order
    std::uint32_t port = 0;
    std::uint32_t room = 0;
    char name[16] = {}; // NUL-terminated, at most 15 bytes
    // When the member was first heard, as a count that only grows: the
    // roster's order, and the order of every list that shows members.
    std::uint64_t order = 0;
    // For the diagnostics report: when the member was last heard, and with
    // which command.
    std::chrono::steady_clock::time_point lastHeard{};
    std::uint16_t lastCommand = 0;

    std::string_view Name() const;
    MemberKey Key() const { return {address, port}; }
};

// How many members the roster admits. No real segment comes near either
// bound; a host that claims more (one source port after another) is
// refused beyond them.
struct RosterBounds {
    std::size_t portsPerAddress = 32;
    std::size_t members = 20000;
};

enum class MemberUpdate {
    Added,
    Updated,        // it was known; room and nickname are taken (maybe unchanged)
    RefusedAddress, // new, but its address has as many members as it may
    RefusedFull,    // new, but the roster holds as many members as it may
};

inline bool IsRefused(MemberUpdate update) {
    return update == MemberUpdate::RefusedAddress || update == MemberUpdate::RefusedFull;
}

// Told of every change of the roster as it happens, so that what shows the
// members can follow change by change instead of being rebuilt.
class IRosterWatcher {
public:
    virtual ~IRosterWatcher() = default;
    virtual void MemberAdded(const MemberRecord& member) = 0;
    // Its room or its nickname changed.
    virtual void MemberChanged(const MemberRecord& member) = 0;
    // It is gone from the roster already.
    virtual void MemberRemoved(const MemberKey& key) = 0;
    virtual void RosterCleared() = 0;
};

class CMemberList {
public:
    explicit CMemberList(RosterBounds bounds = {}) : m_bounds(bounds) {}
    CMemberList(const CMemberList&) = delete;
    CMemberList& operator=(const CMemberList&) = delete;

    // The watcher, or none; it is told of changes from then on.
    void Watch(IRosterWatcher* watcher) { m_watcher = watcher; }

    // The nickname is cut to 15 bytes. A refused member is not added.
    MemberUpdate AddOrUpdate(std::uint32_t address, std::uint32_t port, std::uint32_t room,
                             std::string_view nickname);
    void Remove(std::uint32_t address, std::uint32_t port);
    // A datagram came from the member, if it is one.
    void NoteHeard(std::uint32_t address, std::uint32_t port, std::uint16_t command,
                   std::chrono::steady_clock::time_point when);
    MemberRecord* Find(std::uint32_t address, std::uint32_t port) const;
    const MemberRecord* Find(const MemberKey& key) const { return Find(key.address, key.port); }
    bool GetCopy(std::size_t index, MemberRecord& out) const;
    MemberRecord* GetAt(std::size_t index) const;
    bool Contains(const MemberRecord* record) const { return m_live.contains(record); }
    bool HasAddress(std::uint32_t address) const { return m_portsOf.contains(address); }
    // The members of one room, in roster order.
    std::vector<const MemberRecord*> InRoom(int room) const;
    void RemoveAll();
    std::size_t GetCount() const { return m_byKey.size(); }
    const RosterBounds& Bounds() const { return m_bounds; }

private:
    RosterBounds m_bounds;
    IRosterWatcher* m_watcher = nullptr;
    std::uint64_t m_nextOrder = 1;
    std::unordered_map<MemberKey, std::unique_ptr<MemberRecord>, MemberKeyHash> m_byKey;
    COrderIndex<MemberRecord*> m_order; // roster order: ascending `order`
    std::unordered_map<std::uint32_t, std::uint32_t, MemberKeyHash>
        m_portsOf; // members per address
    // Compared by pointer only: a record that has left is never read.
    std::unordered_set<const MemberRecord*> m_live;
};
