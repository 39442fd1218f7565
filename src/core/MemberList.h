#pragma once
// The roster: every other participant heard of, keyed by (address, port),
// in first-heard order. Records keep their identity while they belong to
// the roster, so a reference kept elsewhere stays valid until Contains()
// says otherwise.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

// A participant as the window names it: the pair that identifies a roster
// member, looked up again whenever it is used.
struct MemberKey {
    std::uint32_t address = 0; // network byte order
    std::uint32_t port = 0;
    bool operator==(const MemberKey&) const = default;
};

struct MemberRecord {
    std::uint32_t address = 0; // network byte order
    std::uint32_t port = 0;
    std::uint32_t room = 0;
    char name[16] = {}; // NUL-terminated, at most 15 bytes
    // For the diagnostics report: when the member was last heard, and with
    // which command.
    std::chrono::steady_clock::time_point lastHeard{};
    std::uint16_t lastCommand = 0;

    std::string_view Name() const;
    MemberKey Key() const { return {address, port}; }
};

class CMemberList {
public:
    // True if the member was new. The nickname is cut to 15 bytes.
    bool AddOrUpdate(std::uint32_t address, std::uint32_t port, std::uint32_t room,
                     std::string_view nickname);
    void Remove(std::uint32_t address, std::uint32_t port);
    // A datagram came from the member, if it is one.
    void NoteHeard(std::uint32_t address, std::uint32_t port, std::uint16_t command,
                   std::chrono::steady_clock::time_point when);
    MemberRecord* Find(std::uint32_t address, std::uint32_t port) const;
    const MemberRecord* Find(const MemberKey& key) const { return Find(key.address, key.port); }
    bool GetCopy(std::size_t index, MemberRecord& out) const;
    MemberRecord* GetAt(std::size_t index) const;
    bool Contains(const MemberRecord* record) const;
    bool HasAddress(std::uint32_t address) const;
    // The members of one room, in roster order.
    std::vector<const MemberRecord*> InRoom(int room) const;
    void RemoveAll();
    std::size_t GetCount() const { return m_records.size(); }

private:
    static std::uint64_t Key(std::uint32_t address, std::uint32_t port) {
        return (static_cast<std::uint64_t>(address) << 32) | port;
    }
    std::vector<std::unique_ptr<MemberRecord>> m_records; // roster order
    std::unordered_map<std::uint64_t, MemberRecord*> m_byKey;
};
