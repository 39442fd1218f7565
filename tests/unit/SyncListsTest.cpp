// The proven and candidate lists as the sync dialog edits them and the
// store keeps them: reading typed addresses, the refusals, insertion at the
// front within 50 entries, deletion, and the stored layouts.
#include "core/SyncLists.h"

#include "core/MemoryProfileStore.h"
#include "core/Settings.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// inet_addr gives network byte order, the order the lists take addresses in. It answers 0xFFFFFFFF
// for text it cannot read, so callers pass valid addresses only.
std::uint32_t Addr(const char* dotted) {
    return inet_addr(dotted);
}

// 10.0.0.1, 10.0.0.2, ... in slot order.
std::uint32_t Nth(std::size_t n) {
    return htonl(0x0A000001u + static_cast<std::uint32_t>(n));
}

std::vector<std::string> Lines(const CCandidateList& list) {
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < list.Count(); ++i)
        lines.push_back(list.Line(i));
    return lines;
}

CCandidateList FullCandidates() {
    CCandidateList list;
    for (std::size_t i = kSyncListLength; i > 0; --i)
        EXPECT_TRUE(list.Add(Nth(i - 1)));
    return list;
}

TEST(SyncLists, TypedAddressesReadAsInetAddrReadsThem) {
    struct Case {
        const char* typed;
        const char* expected; // nullptr: refused
    };
    // The last part fills all the bytes that remain: in "10.65535" it covers three, 0x00FFFF,
    // giving 0.255.255. 3232235777 is 0xC0A80101, and octal 0250 is 168. All zeros and all ones
    // are refused even though they are well formed, as neither names a single host.
    const Case cases[] = {
        {"192.168.1.20", "192.168.1.20"},
        {"192.168.1", "192.168.0.1"}, // the last part fills the rest
        {"10.65535", "10.0.255.255"},
        {"3232235777", "192.168.1.1"}, // one part: the whole address
        {"0x0A.1", "10.0.0.1"},
        {"0XC0.0250.1.1", "192.168.1.1"},
        {"010.1.1.1", "8.1.1.1"}, // a leading 0 is octal
        {"255.255.255.255", nullptr},
        {"0.0.0.0", nullptr},
        {"0", nullptr},
        {"", nullptr},
        {"abc", nullptr},
        {"1.2.3.4.5", nullptr},
        {"256.1.1.1", nullptr},
        {"1.2.3.256", nullptr},
        {"09.1.1.1", nullptr}, // 9 is no octal digit
        {"1..2.3", nullptr},
        {"1.2.3.4x", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        const std::optional<std::uint32_t> read = ReadTypedAddress(c.typed);
        if (!c.expected) {
            EXPECT_FALSE(read);
            continue;
        }
        ASSERT_TRUE(read);
        EXPECT_EQ(*read, Addr(c.expected));
    }
}

TEST(SyncLists, CandidatesGoFirstAndAreRefusedSilently) {
    struct Case {
        const char* what;
        CCandidateList list;
        std::uint32_t added;
        bool accepted;
        std::vector<std::string> after;
    };
    CCandidateList two;
    two.Add(Addr("10.0.0.2"));
    two.Add(Addr("10.0.0.1"));
    CCandidateList cleared = two;
    cleared.Clear();
    const Case cases[] = {
        {"new goes first", two, Addr("10.0.0.9"), true, {"10.0.0.9", "10.0.0.1", "10.0.0.2"}},
        {"a duplicate is not moved", two, Addr("10.0.0.2"), false, {"10.0.0.1", "10.0.0.2"}},
        {"zero", two, 0, false, {"10.0.0.1", "10.0.0.2"}},
        {"broadcast", two, 0xFFFFFFFFu, false, {"10.0.0.1", "10.0.0.2"}},
        // The stale slots behind a cleared head are no list any more.
        {"after clearing", cleared, Addr("10.0.0.2"), true, {"10.0.0.2"}},
    };
    // Taken by value, since Add changes the list and the table is const.
    for (Case c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.list.Add(c.added), c.accepted);
        EXPECT_EQ(Lines(c.list), c.after);
    }
}

TEST(SyncLists, FiftyCandidatesRefuseMoreUntilOneIsDeleted) {
    CCandidateList list = FullCandidates();
    ASSERT_EQ(list.Count(), 50u);
    EXPECT_FALSE(list.Add(Addr("192.168.9.9")));
    EXPECT_EQ(list.Count(), 50u);

    list.RemoveAt(10);
    ASSERT_EQ(list.Count(), 49u);
    EXPECT_EQ(list.Line(9), "10.0.0.10");
    EXPECT_EQ(list.Line(10), "10.0.0.12");
    EXPECT_EQ(list.Line(48), "10.0.0.50");

    EXPECT_TRUE(list.Add(Addr("192.168.9.9")));
    EXPECT_EQ(list.Count(), 50u);
    EXPECT_EQ(list.Line(0), "192.168.9.9");
    EXPECT_EQ(list.Line(49), "10.0.0.50");
    list.RemoveAt(50); // past the list: nothing
    EXPECT_EQ(list.Count(), 50u);
}

TEST(SyncLists, StoredLayoutsRoundTripWithinTheirSizes) {
    CCandidateList candidates = FullCandidates();
    std::vector<std::uint8_t> stored = candidates.ToStored();
    // 50 addresses of 4 bytes and one closing zero byte.
    ASSERT_EQ(stored.size(), 201u);
    EXPECT_EQ(std::vector<std::uint8_t>(stored.begin(), stored.begin() + 4),
              (std::vector<std::uint8_t>{10, 0, 0, 1})); // first octet first
    EXPECT_EQ(stored[200], 0);
    EXPECT_EQ(Lines(CCandidateList::FromStored(stored)), Lines(candidates));

    CProvenList proven;
    // Recorded first, so it ends up second: the next address goes in front of it.
    proven.Record(Addr("10.0.0.2"), "second");
    proven.Record(Addr("192.168.1.20"), "nickname-of-20-bytes");
    stored = proven.ToStored();
    // 50 slots of 20 bytes, 4 for the address and 16 for the nickname, and one closing zero byte.
    ASSERT_EQ(stored.size(), 1001u);
    const std::vector<std::uint8_t> first(stored.begin(), stored.begin() + 20);
    std::vector<std::uint8_t> expected = {192, 168, 1, 20};
    // The nickname has 20 bytes but its field 16, the last of which stays zero. 15 bytes are kept,
    // and the text in the slot is ended whatever its length was.
    for (char ch : std::string("nickname-of-20-"))
        expected.push_back(static_cast<std::uint8_t>(ch));
    expected.push_back(0);
    EXPECT_EQ(first, expected);
    const CProvenList back = CProvenList::FromStored(stored);
    ASSERT_EQ(back.Count(), 2u);
    EXPECT_EQ(back.Line(0), "192.168.1.20 (nickname-of-20-)");
    EXPECT_EQ(back.Line(1), "10.0.0.2 (second)");
    // A participant without a nickname: an empty view may hold no storage.
    proven.Record(Addr("10.0.0.3"), std::string_view());
    EXPECT_EQ(proven.Line(0), "10.0.0.3 ()");

    // Shorter values fill the start; longer ones give only the layout's size.
    EXPECT_EQ(CCandidateList::FromStored(std::vector<std::uint8_t>{10, 0, 0, 7}).Count(), 1u);
    // Room for 100 addresses, of which the first 50 are read. Equal entries are kept as stored:
    // the refusal of duplicates belongs to Add and not to reading.
    std::vector<std::uint8_t> longer(400, 1);
    const CCandidateList cut = CCandidateList::FromStored(longer);
    EXPECT_EQ(cut.Count(), 50u);
    EXPECT_EQ(cut.Line(49), "1.1.1.1");
    const std::vector<std::uint8_t> rewritten = cut.ToStored();
    ASSERT_EQ(rewritten.size(), 201u);
    // Byte 200 was 1 in the value read, so a zero here shows that the closing byte is written anew
    // and not carried over.
    EXPECT_EQ(rewritten[200], 0);
}

TEST(SyncLists, ProvenDeletionAndClearingKeepTheTailEmpty) {
    CProvenList proven;
    for (const char* a : {"10.0.0.3", "10.0.0.2", "10.0.0.1"})
        proven.Record(Addr(a), "n");
    proven.RemoveAt(1);
    ASSERT_EQ(proven.Count(), 2u);
    EXPECT_EQ(proven.Line(1), "10.0.0.3 (n)");
    // Index 0 twice, because the second entry moves up when the first one goes.
    proven.RemoveAt(0);
    proven.RemoveAt(0);
    EXPECT_EQ(proven.Count(), 0u);
    // All 1001 bytes have to be zero: the slots left by a deletion are wiped with their nicknames,
    // not just skipped when counting.
    EXPECT_EQ(proven.ToStored(), std::vector<std::uint8_t>(1001, 0));
}

TEST(SyncLists, LoadingReadsBothValuesInOrder) {
    struct Case {
        const char* what;
        std::optional<std::vector<std::uint8_t>> proven, candidates;
        bool loaded;
        std::size_t provenCount, candidateCount;
    };
    std::vector<std::uint8_t> oneProven(1001, 0);
    oneProven[0] = 10;
    oneProven[3] = 1;
    const std::vector<std::uint8_t> oneCandidate = {10, 0, 0, 2};
    // The proven list decides first. When it is missing, even a stored candidate list counts as
    // empty; when only the candidates are missing, the proven list stays usable although the
    // result is false.
    const Case cases[] = {
        {"neither stored", std::nullopt, std::nullopt, false, 0, 0},
        {"candidates without proven count as empty", std::nullopt, oneCandidate, false, 0, 0},
        {"proven without candidates stays loaded", oneProven, std::nullopt, false, 1, 0},
        {"both", oneProven, oneCandidate, true, 1, 1},
        {"longer than the buffers", std::vector<std::uint8_t>(2000, 1),
         std::vector<std::uint8_t>(300, 1), true, 50, 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CMemoryProfileStore store;
        if (c.proven)
            store.WriteProfileBinary(kSectionCom, kProvenKey, *c.proven);
        if (c.candidates)
            store.WriteProfileBinary(kSectionCom, kCandidatesKey, *c.candidates);
        // Taken after the test's own writes, so the comparison below sees only what loading wrote.
        const int writes = store.writes;
        SyncListBuffers buffers;
        // Bytes of 0xEE would read as 50 entries, so a buffer that loading failed to reset shows
        // up in the counts.
        buffers.proven.fill(0xEE); // whatever an earlier load left
        buffers.candidates.fill(0xEE);
        EXPECT_EQ(LoadSyncLists(store, buffers), c.loaded);
        EXPECT_EQ(CProvenList::FromStored(buffers.proven).Count(), c.provenCount);
        EXPECT_EQ(CCandidateList::FromStored(buffers.candidates).Count(), c.candidateCount);
        EXPECT_EQ(store.writes, writes);
    }
}

} // namespace
