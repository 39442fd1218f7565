/*
 * Builds outgoing datagrams in zero-filled buffers and takes received ones apart, both at fixed
 * byte offsets. The builders share WriteHeader for the common front part and then add their own
 * body; the notice for old peers is laid out without that header. On receipt, NormaliseHeader has
 * to run first: it tests the magic and corrects room numbers and the nickname's end in the buffer
 * itself, so ReadHeader sees the corrected values. The readers test neither magic nor command, so
 * the caller picks the body reader that suits the command.
 */
#include "wire/Packet.h"

#include "wire/Cp932.h"
#include "wire/LittleEndian.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr std::size_t kMagicOffset = 0;
constexpr std::size_t kVersionOffset = 2;
constexpr std::size_t kCommandOffset = 4;
constexpr std::size_t kRoomOffset = 6;
constexpr std::size_t kArgOffset = 8;
constexpr std::size_t kReservedOffset = 10;
constexpr std::size_t kNameOffset = 12;
// The info reply and the roster reply both begin their bodies at 28, so these offsets mean
// something only once the command is known.
constexpr std::size_t kInfoPartnerOffset = 28;
constexpr std::size_t kInfoAwayOffset = 32;
constexpr std::size_t kRosterCountOffset = 28;
constexpr std::size_t kRosterFirstOffset = 32;
constexpr std::size_t kAddressSize = 4;
constexpr std::size_t kNoticeSenderField = 32;
constexpr std::uint16_t kMaxRoom = kRoomCount - 1;

// A received datagram may end anywhere: the receive path reads and writes
// fixed offsets through these, which treat bytes beyond len as zero and
// never touch them.
std::uint16_t Field16(const std::uint8_t* buf, std::size_t len, std::size_t offset) {
    // A field cut by the end keeps what arrived: at offset 6 with len 7 the low byte is read and
    // the high byte is 0; with len 6 the result is 0.
    std::uint8_t b[2] = {};
    for (std::size_t i = 0; i < 2 && offset + i < len; ++i)
        b[i] = buf[offset + i];
    return wire::Get16(b);
}

void SetField16(std::uint8_t* buf, std::size_t len, std::size_t offset, std::uint16_t v) {
    std::uint8_t b[2];
    wire::Put16(b, v);
    for (std::size_t i = 0; i < 2 && offset + i < len; ++i)
        buf[offset + i] = b[i];
}

std::uint32_t FieldAddress(const std::uint8_t* buf, std::size_t len, std::size_t offset) {
    // Goes through GetAddress, not Get32, because an address keeps its bytes in memory order
    // whatever the host's byte order.
    std::uint8_t b[kAddressSize] = {};
    for (std::size_t i = 0; i < kAddressSize && offset + i < len; ++i)
        b[i] = buf[offset + i];
    return wire::GetAddress(b);
}

// A field is a C string: whatever follows an embedded NUL is not part of it.
std::string_view UpToNul(std::string_view s) {
    // Without a NUL, find gives npos, and the smaller value, the size, keeps the whole view.
    return s.substr(0, std::min(s.size(), s.find('\0')));
}

void PutText(std::uint8_t* p, std::string_view s) {
    if (!s.empty()) // an empty view may carry a null pointer, which memcpy must not see
        std::memcpy(p, s.data(), s.size());
}

// The body is copied whole, without a length limit, so a caller with a maximum cuts the text
// first, as BuildHandover does. PutText adds no terminator; any byte the size leaves after the
// text stays 0.
Datagram TextDatagram(std::uint16_t command, std::uint16_t room, std::uint16_t arg,
                      std::string_view nickname, std::string_view text) {
    Datagram d(kControlSize + text.size(), 0);
    WriteHeader(d.data(), command, room, arg, nickname);
    PutText(d.data() + kTextOffset, text);
    return d;
}

} // namespace

// The view points into this header and must not outlive it. The search stops at the field's size,
// so a name without a NUL is still bounded.
std::string_view PacketHeader::Name() const {
    return std::string_view(name.data(), strnlen(name.data(), name.size()));
}

// Takes no length: buf must hold at least kNameOffset + kNameField bytes. A longer nickname is cut
// to kNameField - 1 bytes, and the rest of its field is zeroed, so no old buffer contents are
// sent.
void WriteHeader(std::uint8_t* buf, std::uint16_t command, std::uint16_t room, std::uint16_t arg,
                 std::string_view nickname) {
    wire::Put16(buf + kMagicOffset, kPacketMagic);
    wire::Put16(buf + kVersionOffset, kPacketVersion);
    wire::Put16(buf + kCommandOffset, command);
    wire::Put16(buf + kRoomOffset, room);
    wire::Put16(buf + kArgOffset, arg);
    wire::Put16(buf + kReservedOffset, 0);
    text::CopyBounded(reinterpret_cast<char*>(buf + kNameOffset), kNameField, UpToNul(nickname));
}

PacketHeader ReadHeader(const std::uint8_t* buf, std::size_t len) {
    PacketHeader h;
    h.magic = Field16(buf, len, kMagicOffset);
    h.version = Field16(buf, len, kVersionOffset);
    h.command = Field16(buf, len, kCommandOffset);
    h.room = Field16(buf, len, kRoomOffset);
    h.arg = Field16(buf, len, kArgOffset);
    h.reserved = Field16(buf, len, kReservedOffset);
    for (std::size_t i = 0; i < kNameField && kNameOffset + i < len; ++i)
        h.name[i] = static_cast<char>(buf[kNameOffset + i]);
    return h;
}

Datagram BuildControl(std::uint16_t command, std::uint16_t room, std::uint16_t arg,
                      std::string_view nickname) {
    return TextDatagram(command, room, arg, nickname, {});
}

Datagram BuildMessage(std::uint16_t room, std::uint16_t arg, std::string_view nickname,
                      std::string_view text) {
    return TextDatagram(CMD_MESSAGE, room, arg, nickname, text);
}

Datagram BuildInfoReply(std::uint16_t room, std::string_view nickname, std::uint32_t partnerAddress,
                        bool away, std::string_view loginName) {
    Datagram d(kInfoReplySize, 0);
    WriteHeader(d.data(), CMD_INFO_REPLY, room, 0, nickname);
    wire::PutAddress(d.data() + kInfoPartnerOffset, partnerAddress);
    wire::Put16(d.data() + kInfoAwayOffset, away ? 1 : 0);
    text::CopyBounded(reinterpret_cast<char*>(d.data() + kInfoLoginOffset), kNameField,
                      UpToNul(loginName));
    return d;
}

Datagram BuildRosterReply(std::uint16_t room, std::string_view nickname, std::uint32_t ownAddress,
                          const std::vector<std::uint32_t>& memberAddresses) {
    // Peers receive into a 2048-byte buffer: a larger roster is sent cut.
    const std::size_t members = std::min(memberAddresses.size(), kRosterMaxMembers);
    // The sender counts as the first entry. With two members count is 3 and the size 32 + 12 + 2 =
    // 46: the own address at 32, the members at 36 and 40, and two zero bytes at the end. Counting
    // after the cut keeps the count equal to the addresses written.
    const std::size_t count = members + 1;
    Datagram d(kRosterFirstOffset + kAddressSize * count + 2, 0);
    WriteHeader(d.data(), CMD_ROSTER_REPLY, room, 0, nickname);
    // The count goes least significant byte first, unlike the addresses after it.
    wire::Put32(d.data() + kRosterCountOffset, static_cast<std::uint32_t>(count));
    std::uint8_t* p = d.data() + kRosterFirstOffset;
    wire::PutAddress(p, ownAddress);
    for (std::size_t i = 0; i < members; ++i)
        wire::PutAddress(p + kAddressSize * (i + 1), memberAddresses[i]);
    return d;
}

Datagram BuildHandover(std::string_view text) {
    // Sent before the second instance knows anything of the running one:
    // no room and no nickname.
    return TextDatagram(CMD_HANDOVER, 0, 0, {}, text::CutBytes(text, kHandoverMaxText));
}

Datagram BuildLegacyNotice() {
    const std::string& sender = text::Sjis("闇の支配人");
    const std::string& notice =
        text::Sjis("あなたはバージョンの古いものを使っています。最新版を入手してください。");
    // The extra byte stays zero and terminates the notice; the sender's name starts at byte 0,
    // where other datagrams have the magic.
    Datagram d(kNoticeSenderField + notice.size() + 1, 0);
    text::CopyBounded(reinterpret_cast<char*>(d.data()), kNoticeSenderField, sender);
    PutText(d.data() + kNoticeSenderField, notice);
    return d;
}

bool NormaliseHeader(std::uint8_t* buf, std::size_t len) {
    // The length test comes first because Get16 reads both bytes unconditionally. A false answer
    // leaves the buffer unchanged.
    if (len < 2 || wire::Get16(buf + kMagicOffset) != kPacketMagic)
        return false;
    // Room numbers run from 0 to kMaxRoom; a larger one becomes kMaxRoom rather than causing the
    // datagram to be refused, so it can index the room name tables.
    if (Field16(buf, len, kRoomOffset) > kMaxRoom)
        SetField16(buf, len, kRoomOffset, kMaxRoom);
    // Whatever a peer sent, the nickname ends within its field.
    if (kNameOffset + kNameField - 1 < len)
        buf[kNameOffset + kNameField - 1] = 0;
    // Only for this command is arg held to the room range; for others it passes unchanged.
    if (Field16(buf, len, kCommandOffset) == CMD_ROOM_MOVE &&
        Field16(buf, len, kArgOffset) > kMaxRoom)
        SetField16(buf, len, kArgOffset, kMaxRoom);
    return true;
}

std::string_view TextAt(const std::uint8_t* buf, std::size_t len, std::size_t offset) {
    // Also keeps the subtraction below from wrapping around when the datagram ends before the
    // field.
    if (offset >= len)
        return {};
    const auto* p = reinterpret_cast<const char*>(buf + offset);
    const std::size_t available = len - offset;
    const void* nul = std::memchr(p, 0, available);
    // The view refers to buf and is valid only while that buffer keeps its contents. Without a NUL
    // the text runs to the end of the datagram.
    return std::string_view(p, nul ? static_cast<const char*>(nul) - p : available);
}

InfoReplyBlock ReadInfoReply(const std::uint8_t* buf, std::size_t len) {
    InfoReplyBlock block;
    block.partnerAddress = FieldAddress(buf, len, kInfoPartnerOffset);
    // The raw number is kept: BuildInfoReply sends 0 or 1, but a peer's other values come through
    // as they are.
    block.away = Field16(buf, len, kInfoAwayOffset);
    block.loginName = TextAt(buf, len, kInfoLoginOffset);
    return block;
}

std::vector<std::uint32_t> ReadRosterAddresses(const std::uint8_t* buf, std::size_t len) {
    std::vector<std::uint32_t> addresses;
    if (len < kRosterFirstOffset)
        return addresses;
    // The peer's count is not taken on its word: it is limited to the whole addresses that
    // arrived, which also bounds the reserve. With len 46, (46 - 32) / 4 gives 3 and the last two
    // bytes are ignored; a claimed count of 1000 still yields 3.
    const std::size_t complete = (len - kRosterFirstOffset) / kAddressSize;
    const std::size_t count =
        std::min<std::size_t>(wire::Get32(buf + kRosterCountOffset), complete);
    addresses.reserve(count);
    for (std::size_t i = 0; i < count; ++i)
        addresses.push_back(wire::GetAddress(buf + kRosterFirstOffset + kAddressSize * i));
    return addresses;
}

const std::array<std::string, kRoomCount>& RoomNamesJapanese() {
    // Indexed by room number, so the order must match the English table: entry 7 here is the room
    // called Plaza-A there. Built on the first call and kept for the run.
    static const std::array<std::string, kRoomCount> names = {
        text::Sjis("出会いの広場"), text::Sjis("会議室Ａ"),   text::Sjis("会議室Ｂ"),
        text::Sjis("会議室Ｃ"),     text::Sjis("会議室Ｄ"),   text::Sjis("会議室Ｅ"),
        text::Sjis("会議室Ｆ"),     text::Sjis("憩いの部屋"), text::Sjis("安らぎの部屋"),
        text::Sjis("蜜蜂の部屋"),
    };
    return names;
}

const std::array<std::string, kRoomCount>& RoomNamesEnglish() {
    static const std::array<std::string, kRoomCount> names = {
        "Square", "Room-A", "Room-B",  "Room-C",  "Room-D",
        "Room-E", "Room-F", "Plaza-A", "Plaza-B", "Plaza-C",
    };
    return names;
}
