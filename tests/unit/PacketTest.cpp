/*
 * Pins down the wire format byte by byte: what the builders write, what the readers get back, and
 * how a header from a peer is brought into range. Packets with a header share one layout, 12 bytes
 * of little-endian fields, a 16-byte name field and the content from offset 28. Builders are
 * checked by size, by raw slices and by reading their output back. Readers and NormaliseHeader are
 * also given lengths shorter than the buffer behind them, so that a step past the stated length
 * shows up as a wrong value. Room names and the dotted address form are checked at the end.
 */
#include "wire/Packet.h"

#include "wire/Address.h"
#include "wire/Cp932.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cstring>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

// An address in network byte order, as its dotted numbers.
std::uint32_t Addr(std::uint8_t a, std::uint8_t b, std::uint8_t c, std::uint8_t d) {
    // Copying the bytes, instead of shifting them into a number, keeps them in memory as a, b, c,
    // d on any host, which is also the order inet_addr gives.
    const std::uint8_t bytes[4] = {a, b, c, d};
    std::uint32_t v;
    std::memcpy(&v, bytes, 4);
    return v;
}

// Taking ints lets hex values and character literals stand in one list; each is cut to its low 8
// bits.
Datagram Bytes(std::initializer_list<int> bytes) {
    Datagram d;
    for (int b : bytes)
        d.push_back(static_cast<std::uint8_t>(b));
    return d;
}

// The explicit length keeps NUL bytes in the result. There is no range check, so offset plus n
// must not exceed the size of d.
std::string Slice(const Datagram& d, std::size_t offset, std::size_t n) {
    return std::string(reinterpret_cast<const char*>(d.data() + offset), n);
}

TEST(Packet, LeaveFromRoom3IsThirtyBytesExactly) {
    const Datagram d = BuildControl(CMD_LEAVE, 3, 0, "taro");
    // Command 0x20 and room 3 are stored low byte first, followed by a zero argument and a zero
    // reserved field. The name field covers bytes 12 to 27, and the last two zeros are the
    // terminator of an empty text and the spare byte.
    EXPECT_EQ(d, Bytes({0x1A, 0x2F, 0x59, 0x32, 0x20, 0x00, 0x03, 0x00, 0x00, 0x00,
                        0x00, 0x00, 't',  'a',  'r',  'o',  0,    0,    0,    0,
                        0,    0,    0,    0,    0,    0,    0,    0,    0,    0}));
}

TEST(Packet, EveryBuilderSendsTheLengthOfItsCommand) {
    // 600 is more than a reply can hold. A roster reply of n addresses takes 4n + 34 bytes, and
    // the sender counts as one: 38 bytes when it stands alone, and 4 * 503 + 34 = 2046 when 502
    // members follow it.
    const std::vector<std::uint32_t> members600(600, Addr(10, 0, 0, 9));
    const struct {
        const char* label;
        Datagram datagram;
        std::uint16_t command;
        std::size_t length;
    } cases[] = {
        {"join", BuildControl(CMD_JOIN, 0, 0, "nick"), CMD_JOIN, 30},
        {"room move", BuildControl(CMD_ROOM_MOVE, 4, 2, "nick"), CMD_ROOM_MOVE, 30},
        {"message", BuildMessage(1, 0, "nick", "hello"), CMD_MESSAGE, 35},
        {"empty message", BuildMessage(1, 0, "nick", ""), CMD_MESSAGE, 30},
        {"message of 1024 bytes", BuildMessage(1, 0, "nick", std::string(1024, 'm')), CMD_MESSAGE,
         1054},
        {"info reply", BuildInfoReply(2, "nick", 0, false, "login"), CMD_INFO_REPLY, 118},
        {"roster reply, nobody else", BuildRosterReply(0, "nick", Addr(10, 0, 0, 1), {}),
         CMD_ROSTER_REPLY, 38},
        {"roster reply, 600 members", BuildRosterReply(0, "nick", Addr(10, 0, 0, 1), members600),
         CMD_ROSTER_REPLY, 4 * 503 + 34},
        {"handover", BuildHandover("10.0.0.5"), CMD_HANDOVER, 38},
        {"empty handover", BuildHandover(""), CMD_HANDOVER, 30},
        {"handover cut", BuildHandover(std::string(600, 'h')), CMD_HANDOVER, 512},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // A wrong size ends the test here, because the checks of the last two bytes index by the
        // expected length.
        ASSERT_EQ(c.datagram.size(), c.length);
        const PacketHeader h = ReadHeader(c.datagram.data(), c.datagram.size());
        EXPECT_EQ(h.magic, kPacketMagic);
        EXPECT_EQ(h.version, kPacketVersion);
        EXPECT_EQ(h.command, c.command);
        EXPECT_EQ(h.reserved, 0);
        // The text's terminator and the spare byte, or the roster's spare bytes.
        EXPECT_EQ(c.datagram[c.length - 2], 0);
        EXPECT_EQ(c.datagram[c.length - 1], 0);
    }
}

TEST(Packet, MessageCarriesRoomArgumentAndText) {
    // The text is counted in CP932 bytes, not characters: these 5 characters take 10 bytes and
    // have to come back unchanged.
    const std::string text = text::Sjis("こんにちは");
    const Datagram d = BuildMessage(7, 1, "nick", text);
    const PacketHeader h = ReadHeader(d.data(), d.size());
    EXPECT_EQ(h.room, 7);
    EXPECT_EQ(h.arg, 1);
    EXPECT_EQ(h.Name(), "nick");
    EXPECT_EQ(TextAt(d.data(), d.size(), kTextOffset), text);
}

TEST(Packet, NicknameLongerThanFifteenBytesIsCut) {
    const Datagram d = BuildControl(CMD_PROFILE, 0, 0, "abcdefghijklmnopqrst");
    // Of the 20 letters 15 are kept, and the sixteenth byte stays NUL so that the field is always
    // terminated. The length given to std::string keeps that NUL in the comparison.
    EXPECT_EQ(Slice(d, 12, 16), std::string("abcdefghijklmno\0", 16));
    EXPECT_EQ(ReadHeader(d.data(), d.size()).Name(), "abcdefghijklmno");
}

TEST(Packet, InfoReplyFields) {
    const Datagram d =
        BuildInfoReply(5, "nick", Addr(192, 168, 1, 20), true, "averyverylongloginname");
    ASSERT_EQ(d.size(), kInfoReplySize);
    // The partner's address fills bytes 28 to 31 in network order, and the away flag is a 4-byte
    // little-endian number after it.
    EXPECT_THAT(std::vector<std::uint8_t>(d.begin() + 28, d.begin() + 36),
                ElementsAre(192, 168, 1, 20, 1, 0, 0, 0));
    EXPECT_EQ(Slice(d, 36, 16), std::string("averyverylonglo\0", 16));
    // The login name ends at byte 51, and the remaining 66 bytes up to 118 have to be zero, not
    // leftover memory.
    EXPECT_EQ(std::vector<std::uint8_t>(d.begin() + 52, d.end()), std::vector<std::uint8_t>(66, 0));

    const InfoReplyBlock block = ReadInfoReply(d.data(), d.size());
    EXPECT_EQ(block.partnerAddress, Addr(192, 168, 1, 20));
    EXPECT_EQ(block.away, 1);
    EXPECT_EQ(block.loginName, "averyverylonglo");

    // An address of 0 on the wire stands for having no love-call partner.
    const Datagram noPartner = BuildInfoReply(0, "nick", 0, false, "bob");
    const InfoReplyBlock idle = ReadInfoReply(noPartner.data(), noPartner.size());
    EXPECT_EQ(idle.partnerAddress, 0u);
    EXPECT_EQ(idle.away, 0);
    EXPECT_EQ(idle.loginName, "bob");
}

TEST(Packet, InfoReplyCutShortReadsMissingFieldsAsZero) {
    const Datagram d = BuildInfoReply(0, "nick", Addr(10, 1, 2, 3), true, "bob");
    const InfoReplyBlock block = ReadInfoReply(d.data(), 30);
    EXPECT_EQ(block.partnerAddress, Addr(10, 1, 0, 0));
    EXPECT_EQ(block.away, 0);
    EXPECT_EQ(block.loginName, "");
}

TEST(Packet, RosterReplyOfOneCarriesOnlyItsSender) {
    const Datagram d = BuildRosterReply(2, "nick", Addr(10, 0, 0, 1), {});
    ASSERT_EQ(d.size(), 38u);
    // The count comes first as a little-endian 1, then the sender's address in network order, then
    // the two spare bytes.
    EXPECT_THAT(std::vector<std::uint8_t>(d.begin() + 28, d.end()),
                ElementsAre(1, 0, 0, 0, 10, 0, 0, 1, 0, 0));
    EXPECT_THAT(ReadRosterAddresses(d.data(), d.size()), ElementsAre(Addr(10, 0, 0, 1)));
}

TEST(Packet, RosterReplySendsAtMost502Members) {
    std::vector<std::uint32_t> members;
    members.reserve(600);
    for (int i = 0; i < 600; ++i)
        members.push_back(
            Addr(10, 1, static_cast<std::uint8_t>(i / 256), static_cast<std::uint8_t>(i % 256)));
    const Datagram d = BuildRosterReply(0, "nick", Addr(10, 0, 0, 1), members);
    ASSERT_LE(d.size(), kRosterBufferSize);
    const std::vector<std::uint32_t> read = ReadRosterAddresses(d.data(), d.size());
    ASSERT_EQ(read.size(), 503u);
    EXPECT_EQ(read.front(), Addr(10, 0, 0, 1));
    // After the sender the first 502 members follow in their given order; the members beyond them
    // are dropped.
    EXPECT_TRUE(std::equal(read.begin() + 1, read.end(), members.begin()));
}

TEST(Packet, RosterAddressesAreBoundedByCountAndDatagram) {
    // Header, then count, then three complete addresses and one cut-off byte.
    Datagram d(28, 0);
    // The first four bytes are the count, which each case overwrites. The whole datagram is 45
    // bytes, so 13 bytes follow the count and hold 3 complete addresses.
    const Datagram tail = Bytes({0, 0, 0, 0, 10, 0, 0, 1, 10, 0, 0, 2, 10, 0, 0, 3, 10});
    d.insert(d.end(), tail.begin(), tail.end());
    // The smaller of the count and the number of complete addresses wins. The first address
    // occupies bytes 32 to 35, so length 36 yields one and length 35 none; at length 31 even the
    // count is incomplete.
    const struct {
        std::uint32_t count;
        std::size_t len;
        std::size_t expected;
    } cases[] = {
        {100, d.size(), 3}, {2, d.size(), 2}, {0, d.size(), 0},
        {100, 35, 0},       {100, 36, 1},     {100, 31, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "count " << c.count << ", len " << c.len);
        // Only the low byte of the count is written while the other three stay 0, which is enough
        // for counts below 256.
        d[28] = static_cast<std::uint8_t>(c.count);
        const auto read = ReadRosterAddresses(d.data(), c.len);
        ASSERT_EQ(read.size(), c.expected);
        for (std::size_t i = 0; i < read.size(); ++i)
            EXPECT_EQ(read[i], Addr(10, 0, 0, static_cast<std::uint8_t>(i + 1)));
    }
}

TEST(Packet, HandoverHasNoRoomAndNoName) {
    const Datagram d = BuildHandover("10.0.0.5");
    const PacketHeader h = ReadHeader(d.data(), d.size());
    EXPECT_EQ(h.room, 0);
    EXPECT_EQ(h.Name(), "");
    EXPECT_EQ(TextAt(d.data(), d.size(), kTextOffset), "10.0.0.5");

    // The 512-byte limit on the datagram leaves 482 bytes for the text, after 28 of header and 2
    // closing zeros.
    const Datagram cut = BuildHandover(std::string(600, 'h'));
    EXPECT_EQ(TextAt(cut.data(), cut.size(), kTextOffset), std::string(kHandoverMaxText, 'h'));
}

TEST(Packet, LegacyNotice) {
    const Datagram d = BuildLegacyNotice();
    // This notice has no packet header: 32 bytes of sender name, 70 bytes of text and a single
    // terminator make 103, with no spare byte.
    ASSERT_EQ(d.size(), 103u);
    std::string sender("\x88\xC5\x82\xCC\x8E\x78\x94\x7A\x90\x6C"); // 闇の支配人
    // Padding to the full field width makes the comparison cover the zeros behind the name too.
    sender.resize(32, '\0');
    EXPECT_EQ(Slice(d, 0, 32), sender);
    EXPECT_EQ(TextAt(d.data(), d.size(), 32),
              text::Sjis("あなたはバージョンの古いものを使っています。最新版を入手してください。"));
    EXPECT_EQ(d.back(), 0);
}

TEST(Packet, NormalisationTable) {
    const std::string name16 = "ABCDEFGHIJKLMNOP";
    // Rooms above 9 become 9, and 0xFFFF counts as a large number, not as -1. The argument is
    // limited in the same way only for a room move, where it is the room being left; a message
    // keeps its 40.
    const struct {
        const char* label;
        std::uint16_t command, room, arg;
        std::uint16_t wantRoom, wantArg;
    } cases[] = {
        {"room 12 is room 9", CMD_MESSAGE, 12, 0, 9, 0},
        {"room 0xFFFF is room 9", CMD_JOIN, 0xFFFF, 0, 9, 0},
        {"room 10 is room 9", CMD_JOIN, 10, 0, 9, 0},
        {"room 9 stays", CMD_JOIN, 9, 0, 9, 0},
        {"room move from 10 leaves room 9", CMD_ROOM_MOVE, 2, 10, 2, 9},
        {"room move from 40 leaves room 9", CMD_ROOM_MOVE, 2, 40, 2, 9},
        {"room move from 5 stays", CMD_ROOM_MOVE, 2, 5, 2, 5},
        {"other commands keep their argument", CMD_MESSAGE, 0, 40, 0, 40},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        Datagram d = BuildMessage(0, 0, "", "text");
        // Writing the header over a finished message lets any command go with out-of-range values
        // while the text behind it stays in place.
        WriteHeader(d.data(), c.command, c.room, c.arg, "");
        std::memcpy(d.data() + 12, name16.data(), 16); // as a careless peer sends it
        const Datagram before = d;
        ASSERT_TRUE(NormaliseHeader(d.data(), d.size()));
        const PacketHeader h = ReadHeader(d.data(), d.size());
        EXPECT_EQ(h.room, c.wantRoom);
        EXPECT_EQ(h.arg, c.wantArg);
        EXPECT_EQ(h.command, c.command);
        EXPECT_EQ(h.Name(), "ABCDEFGHIJKLMNO");
        // Everything from byte 28 on must be the same as before, since only header fields may be
        // changed.
        EXPECT_TRUE(std::equal(d.begin() + 28, d.end(), before.begin() + 28));
    }
}

TEST(Packet, ForeignDatagramIsLeftUntouched) {
    // The first two cases differ from a real header only in the first two bytes and carry room 12,
    // which would turn into 9 if they were taken for packets.
    const Datagram cases[] = {
        Bytes({0x2F, 0x1A, 0x59, 0x32, 0x20, 0x00, 0x0C, 0x00}),
        Bytes({0x1A, 0x2E, 0x59, 0x32, 0x32, 0x00, 0x0C, 0x00, 0x28, 0x00}),
        Bytes({'h', 'e', 'l', 'l', 'o'}),
        BuildLegacyNotice(),
    };
    for (const auto& original : cases) {
        Datagram d = original;
        EXPECT_FALSE(NormaliseHeader(d.data(), d.size()));
        EXPECT_EQ(d, original);
    }
}

TEST(Packet, ShortDatagramsAreNormalisedOnlyWithinTheirLength) {
    // A room move from room 40 in room 12, with a full 16-byte name; the
    // datagram is cut at each length and followed by sentinel bytes.
    Datagram full = BuildControl(CMD_ROOM_MOVE, 12, 40, "");
    std::memset(full.data() + 12, 'N', 16);
    // Two bytes are enough to recognise a packet, because the magic number alone decides. Lengths
    // 7 and 9 cut the room and the argument in half, and 27 ends one byte before the name field
    // does.
    const struct {
        std::size_t len;
        bool header;
    } cases[] = {{0, false}, {1, false}, {2, true},  {5, true},  {7, true},
                 {8, true},  {9, true},  {10, true}, {27, true}, {28, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "len " << c.len);
        Datagram d(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(c.len));
        // The eight bytes of 0xEE lie just behind the stated length, so a write past it changes a
        // sentinel instead of memory outside the buffer.
        d.resize(c.len + 8, 0xEE);
        EXPECT_EQ(NormaliseHeader(d.data(), c.len), c.header);
        EXPECT_EQ(
            std::vector<std::uint8_t>(d.begin() + static_cast<std::ptrdiff_t>(c.len), d.end()),
            std::vector<std::uint8_t>(8, 0xEE));
        if (!c.header)
            continue;
        const PacketHeader h = ReadHeader(d.data(), c.len);
        // At length 7 only the low byte of the room, 12, is present, and it still has to come out
        // as 9 or less; the same goes for the 40 of the argument at length 9.
        EXPECT_LE(h.room, 9);
        EXPECT_LE(h.arg, 9);
        EXPECT_LE(h.Name().size(), 15u);
    }
}

TEST(Packet, ReadHeaderOfShortDatagramReadsMissingBytesAsZero) {
    const Datagram d = Bytes({0x1A, 0x2F, 0x59, 0x32, 0x40, 0x99, 0x99});
    // The length stops before both 0x99 bytes, which would otherwise appear in the command's high
    // byte and in the room.
    const PacketHeader h = ReadHeader(d.data(), 5);
    EXPECT_EQ(h.magic, kPacketMagic);
    EXPECT_EQ(h.version, kPacketVersion);
    EXPECT_EQ(h.command, CMD_MESSAGE);
    EXPECT_EQ(h.room, 0);
    EXPECT_EQ(h.Name(), "");
    // With length 0 no byte may be read, so even the magic number is 0 although the buffer starts
    // with a valid one.
    EXPECT_EQ(ReadHeader(d.data(), 0).magic, 0);
}

TEST(Packet, TextEndsAtNulOrAtTheEndOfTheDatagram) {
    Datagram d = BuildMessage(0, 0, "nick", "abc");
    // The text starts at byte 28, so position 31 is just behind "abc" and in front of its
    // terminator.
    d.insert(d.begin() + 31, {'d', 'e'}); // "abcde", then NUL, spare byte
    // The header takes 28 bytes and the three letters end the datagram, so only its length can
    // stop the reader.
    const Datagram noNul =
        Bytes({0x1A, 0x2F, 0x59, 0x32, 0x40, 0, 0, 0, 0, 0, 0, 0, 0,   0,   0,  0,
               0,    0,    0,    0,    0,    0, 0, 0, 0, 0, 0, 0, 'h', 'i', '!'});
    // An offset past the end has to give an empty text; subtracting 28 from an unsigned length of
    // 20 would wrap to a huge count.
    const struct {
        const char* label;
        const Datagram& datagram;
        std::size_t len, offset;
        std::string expected;
    } cases[] = {
        {"up to NUL", d, d.size(), 28, "abcde"},
        {"no NUL", noNul, noNul.size(), 28, "hi!"},
        {"datagram cut inside the text", d, 30, 28, "ab"},
        {"offset at the end", d, 28, 28, ""},
        {"offset beyond the end", d, 20, 28, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(TextAt(c.datagram.data(), c.len, c.offset), c.expected);
    }
}

TEST(Packet, RoomNames) {
    const auto& ja = RoomNamesJapanese();
    const auto& en = RoomNamesEnglish();
    EXPECT_EQ(ja[0], "\x8F\x6F\x89\xEF\x82\xA2\x82\xCC\x8D\x4C\x8F\xEA"); // 出会いの広場
    // 会議室 and a full-width letter: Ａ is 82 60, Ｆ is 82 65.
    const std::string meetingRoom = "\x89\xEF\x8B\x63\x8E\xBA\x82";
    // The second byte of the letter rises with the room number: room 1 ends in 82 60 and room 6 in
    // 82 65.
    for (int room = 1; room <= 6; ++room)
        EXPECT_EQ(ja[room], meetingRoom + static_cast<char>(0x60 + room - 1)) << room;
    EXPECT_EQ(ja[9], "\x96\xA8\x96\x49\x82\xCC\x95\x94\x89\xAE"); // 蜜蜂の部屋
    EXPECT_EQ(ja[7], text::Utf8ToCp932("憩いの部屋"));
    EXPECT_EQ(ja[8], text::Utf8ToCp932("安らぎの部屋"));
    // The position in the list is the room number, from Square for room 0 to Plaza-C for room 9,
    // and the matcher also requires exactly ten names.
    EXPECT_THAT(en, ElementsAreArray({"Square", "Room-A", "Room-B", "Room-C", "Room-D", "Room-E",
                                      "Room-F", "Plaza-A", "Plaza-B", "Plaza-C"}));
}

} // namespace

// The hand-made dotted form agrees with the C library's at every width of
// every byte.
TEST(Address, DottedFormAgreesWithInetNtop) {
    // The list mixes bytes of one, two and three digits, with zeros inside and at the ends.
    for (const char* dotted : {"0.0.0.0", "255.255.255.255", "10.0.0.1", "192.168.100.7",
                               "1.22.133.9", "99.100.9.10", "224.0.0.199"}) {
        SCOPED_TRACE(dotted);
        const std::uint32_t address = inet_addr(dotted);
        char reference[INET_ADDRSTRLEN];
        in_addr in{};
        in.s_addr = address;
        ASSERT_NE(inet_ntop(AF_INET, &in, reference, sizeof reference), nullptr);
        EXPECT_EQ(DottedAddress(address), reference);
        char text[16];
        // The returned length does not count the terminator, which must be written all the same
        // for the string comparison that follows.
        EXPECT_EQ(FormatDotted(address, text), std::strlen(reference));
        EXPECT_STREQ(text, reference);
    }
}
