#pragma once
// What went over the link, for the diagnostics report: datagrams received
// and sent per command, the received ones that were not acted on, and the
// answers a source's pace withheld.

#include "wire/Packet.h"

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>

// The answers larger than what asks for them, each held to a pace per
// source host (CAnswerLimiter); the report's order.
enum class WithheldAnswer : std::size_t {
    InfoReply,
    AwayReply,
    RosterReply,
    VersionNotice,
    ForeignNotice,
};
inline constexpr std::size_t kWithheldAnswerKinds = 5;

class CTrafficCounters {
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;

    // Every command of the protocol, in the report's order; anything else
    // counts as one more row.
    static constexpr std::array<std::uint16_t, 12> kCommands = {
        CMD_JOIN,       CMD_JOIN_REPLY,   CMD_LEAVE,        CMD_PROFILE,
        CMD_ROOM_MOVE,  CMD_LOVE_CALL,    CMD_MESSAGE,      CMD_INFO_QUERY,
        CMD_INFO_REPLY, CMD_ROSTER_QUERY, CMD_ROSTER_REPLY, CMD_HANDOVER};
    static constexpr std::size_t kOtherRow = kCommands.size();
    static constexpr std::size_t kRows = kCommands.size() + 1;

    // The clock stamps when each member was last heard.
    explicit CTrafficCounters(Clock clock) : m_clock(std::move(clock)) {}
    std::chrono::steady_clock::time_point Now() const { return m_clock(); }

    void CountReceived(std::uint16_t command) { ++m_received[Row(command)]; }
    // A datagram that went out (or failed to), by the command in its header;
    // one without the header is the foreign-protocol notice.
    void CountSent(const Datagram& datagram, bool failed);
    // Not of this protocol: dropped, and answered with the notice or not.
    void CountForeign(bool answered) {
        ++m_foreign;
        m_noticesAnswered += answered ? 1 : 0;
    }
    // Of this protocol but shorter than its header (still acted on, as far
    // as it goes).
    void CountShort() { ++m_short; }
    // A newcomer the roster did not take: its address had as many members
    // as one may have, or the roster was full.
    void CountRefusedMember(bool rosterFull) { ++(rosterFull ? m_refusedFull : m_refusedAddress); }
    // An answer not sent because its source had had its share.
    void CountWithheld(WithheldAnswer answer) { ++m_withheld[static_cast<std::size_t>(answer)]; }

    std::uint64_t Received(std::size_t row) const { return m_received[row]; }
    std::uint64_t Sent(std::size_t row) const { return m_sent[row]; }
    std::uint64_t Foreign() const { return m_foreign; }
    std::uint64_t NoticesAnswered() const { return m_noticesAnswered; }
    std::uint64_t NoticesSent() const { return m_noticesSent; }
    std::uint64_t Short() const { return m_short; }
    std::uint64_t SendFailures() const { return m_sendFailures; }
    std::uint64_t RefusedForAddress() const { return m_refusedAddress; }
    std::uint64_t RefusedForFullRoster() const { return m_refusedFull; }
    std::uint64_t Withheld(WithheldAnswer answer) const {
        return m_withheld[static_cast<std::size_t>(answer)];
    }

    // The row of a command; kOtherRow for one the protocol does not know.
    static std::size_t Row(std::uint16_t command);

private:
    Clock m_clock;
    std::array<std::uint64_t, kRows> m_received{};
    std::array<std::uint64_t, kRows> m_sent{};
    std::uint64_t m_foreign = 0;
    std::uint64_t m_noticesAnswered = 0;
    std::uint64_t m_noticesSent = 0;
    std::uint64_t m_short = 0;
    std::uint64_t m_sendFailures = 0;
    std::uint64_t m_refusedAddress = 0;
    std::uint64_t m_refusedFull = 0;
    std::array<std::uint64_t, kWithheldAnswerKinds> m_withheld{};
};
