#pragma once
// The one datagram layout every instance speaks: a 28-byte header, then
// the payload. All integers are little-endian; texts are cp932 with NUL.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

constexpr std::uint16_t kPacketMagic = 12058;   // 0x2F1A, bytes 1A 2F
constexpr std::uint16_t kPacketVersion = 12889; // 0x3259, bytes 59 32
constexpr std::size_t kHeaderSize = 28;
constexpr std::size_t kNameField = 16;
constexpr std::size_t kTextOffset = 28;
constexpr std::size_t kControlSize = 30; // header + empty text + spare byte
constexpr std::size_t kInfoReplySize = 118;
constexpr std::size_t kInfoLoginOffset = 36;
constexpr std::size_t kRosterBufferSize = 2048;
constexpr std::size_t kRosterMaxMembers = 502; // plus the sender's own address
constexpr std::size_t kHandoverBufferSize = 512;
constexpr std::size_t kHandoverMaxText = 482;
constexpr std::size_t kReplyMaxText = 482; // away reply and version notice, 512-byte buffer
constexpr int kRoomCount = 10;

enum : std::uint16_t {
    CMD_JOIN = 16,
    CMD_JOIN_REPLY = 17,
    CMD_LEAVE = 32,
    CMD_PROFILE = 49,
    CMD_ROOM_MOVE = 50,
    CMD_LOVE_CALL = 51,
    CMD_MESSAGE = 64,
    CMD_INFO_QUERY = 80,
    CMD_INFO_REPLY = 81,
    CMD_ROSTER_QUERY = 256,
    CMD_ROSTER_REPLY = 257,
    CMD_HANDOVER = 4097,
};

struct PacketHeader {
    std::uint16_t magic = kPacketMagic;
    std::uint16_t version = kPacketVersion;
    std::uint16_t command = 0;
    std::uint16_t room = 0;
    std::uint16_t arg = 0;
    std::uint16_t reserved = 0;
    std::array<char, kNameField> name{}; // NUL-terminated, at most 15 bytes

    std::string_view Name() const; // up to the first NUL
};

using Datagram = std::vector<std::uint8_t>;

// Writes the header into the first 28 bytes of buf (which is already
// zero-filled); the nickname is cut to 15 bytes.
void WriteHeader(std::uint8_t* buf, std::uint16_t command, std::uint16_t room, std::uint16_t arg,
                 std::string_view nickname);

// Reads the header; bytes beyond `len` read as zero.
PacketHeader ReadHeader(const std::uint8_t* buf, std::size_t len);

// Builders, each exactly the length the command table fixes.
Datagram BuildControl(std::uint16_t command, std::uint16_t room, std::uint16_t arg,
                      std::string_view nickname); // 30
Datagram BuildMessage(std::uint16_t room, std::uint16_t arg, std::string_view nickname,
                      std::string_view text); // text + 30
Datagram BuildInfoReply(std::uint16_t room, std::string_view nickname, std::uint32_t partnerAddress,
                        bool away, std::string_view loginName); // 118
// ownAddress first, then at most 502 member addresses: 4 x count + 34.
Datagram BuildRosterReply(std::uint16_t room, std::string_view nickname, std::uint32_t ownAddress,
                          const std::vector<std::uint32_t>& memberAddresses);
Datagram BuildHandover(std::string_view text); // text (cut to 482) + 30
Datagram BuildLegacyNotice();                  // 103, no header

// Receiver's normalisation, in place. Returns false for a foreign
// datagram (first word is not the magic), which is left untouched.
// A datagram shorter than the header is normalised only within `len`.
bool NormaliseHeader(std::uint8_t* buf, std::size_t len);

// A text field: from offset up to the first NUL or the end of the datagram.
std::string_view TextAt(const std::uint8_t* buf, std::size_t len, std::size_t offset);

struct InfoReplyBlock {
    std::uint32_t partnerAddress = 0;
    std::uint16_t away = 0;
    std::string_view loginName;
};
// Fields missing from a short datagram read as zero / empty.
InfoReplyBlock ReadInfoReply(const std::uint8_t* buf, std::size_t len);

// The addresses of a roster reply, only as far as complete 4-byte
// addresses lie inside the datagram, and never more than its count.
std::vector<std::uint32_t> ReadRosterAddresses(const std::uint8_t* buf, std::size_t len);

// Room names in cp932 by title mode: 0 Japanese, 1 English. Ten names,
// indexed by room number 0-9.
const std::array<std::string, kRoomCount>& RoomNamesJapanese();
const std::array<std::string, kRoomCount>& RoomNamesEnglish();
