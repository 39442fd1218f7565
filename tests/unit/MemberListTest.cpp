/*
 * Exercises the roster of members, which is keyed by address and port together, and the list of
 * rows that mirrors one room of it. Changes made through AddOrUpdate, Remove and RemoveAll reach a
 * recording watcher, which lets CMemberRows work out an edit and then applies it. Edits name
 * positions in the rows as they stand, so each has to be applied before the next is worked out. A
 * long random run checks both structures against a simple vector, and the shorter tests pin down
 * bounds, lifetimes and hashing.
 */
#include "core/MemberList.h"

#include "core/MemberRows.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <random>
#include <set>
#include <string>

namespace {

TEST(MemberList, UpdateKeepsRecordAndPlace) {
    CMemberList roster;
    EXPECT_EQ(roster.AddOrUpdate(1, 100, 0, "a"), MemberUpdate::Added);
    EXPECT_EQ(roster.AddOrUpdate(2, 100, 0, "b"), MemberUpdate::Added);
    // Held across the update on purpose: the same pointer must come back afterwards and show the
    // new room and name, so an update writes into the existing record and does not replace or move
    // it.
    MemberRecord* first = roster.Find(1, 100);
    EXPECT_EQ(roster.AddOrUpdate(1, 100, 4, "renamed"), MemberUpdate::Updated);
    EXPECT_EQ(roster.Find(1, 100), first);
    EXPECT_EQ(roster.GetAt(0), first);
    EXPECT_EQ(first->room, 4u);
    EXPECT_EQ(first->Name(), "renamed");
}

TEST(MemberList, SameAddressOtherPortIsAnotherMember) {
    CMemberList roster;
    roster.AddOrUpdate(1, 100, 0, "a");
    roster.AddOrUpdate(1, 200, 0, "a");
    EXPECT_EQ(roster.GetCount(), 2u);
    EXPECT_TRUE(roster.HasAddress(1));
    // An address counts as present until its last port is gone, so removing one of two records
    // must not drop it.
    roster.Remove(1, 100);
    EXPECT_TRUE(roster.HasAddress(1)); // still there on port 200
    EXPECT_FALSE(roster.HasAddress(2));
    roster.Remove(1, 200);
    EXPECT_FALSE(roster.HasAddress(1));
}

// Both halves of the key have to match: the first removal has a known address with a wrong port,
// the second a known port with a wrong address.
TEST(MemberList, RemoveOfUnknownChangesNothing) {
    CMemberList roster;
    roster.AddOrUpdate(1, 100, 0, "a");
    roster.Remove(1, 101);
    roster.Remove(9, 100);
    EXPECT_EQ(roster.GetCount(), 1u);
}

TEST(MemberList, SixteenByteNameIsCutToFifteen) {
    CMemberList roster;
    // The explicit length passes 16 characters with no terminator among them. The record keeps the
    // first fifteen, so "P" is lost.
    roster.AddOrUpdate(1, 100, 0, std::string_view("ABCDEFGHIJKLMNOP", 16));
    MemberRecord copy;
    ASSERT_TRUE(roster.GetCopy(0, copy));
    EXPECT_EQ(copy.Name(), "ABCDEFGHIJKLMNO");
    // Index 1 is one past the only member, which GetCopy reports by returning false.
    EXPECT_FALSE(roster.GetCopy(1, copy));
}

TEST(MemberList, KeptReferenceIsRefusedAfterTheMemberLeft) {
    CMemberList roster;
    roster.AddOrUpdate(1, 100, 0, "a");
    roster.AddOrUpdate(2, 100, 0, "b");
    const MemberRecord* kept = roster.Find(1, 100);
    EXPECT_TRUE(roster.Contains(kept));
    roster.Remove(1, 100);
    // The pointer may dangle by now, so it is handed to Contains and not read through.
    EXPECT_FALSE(roster.Contains(kept));
    // Later members move up to close the gap: the second is now at index 0, and index 1 is past
    // the end and gives null.
    EXPECT_EQ(roster.GetAt(0)->address, 2u);
    EXPECT_EQ(roster.GetAt(1), nullptr);
    roster.RemoveAll();
    EXPECT_EQ(roster.GetCount(), 0u);
    EXPECT_EQ(roster.Find(2, 100), nullptr);
}

// Only newcomers are refused: a member already known is updated whatever
// the bounds, and a place freed by a leave can be taken again.
TEST(MemberList, BoundsRefuseNewcomersBeyondThem) {
    // The first bound limits the ports of one address to two, the second limits the whole roster
    // to three members.
    CMemberList roster(RosterBounds{2, 3});
    struct Step {
        std::uint32_t address, port;
        MemberUpdate expected;
    };
    // The steps build on each other. 1:102 is refused while the roster holds two members, so the
    // address bound alone is the cause; after 2:100 it holds three, and 3:100 meets the total
    // bound.
    const Step steps[] = {
        {1, 100, MemberUpdate::Added},          {1, 101, MemberUpdate::Added},
        {1, 102, MemberUpdate::RefusedAddress}, // a third port of address 1
        {1, 100, MemberUpdate::Updated},        {2, 100, MemberUpdate::Added},
        {3, 100, MemberUpdate::RefusedFull},    {2, 100, MemberUpdate::Updated},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(testing::Message() << s.address << ":" << s.port);
        EXPECT_EQ(roster.AddOrUpdate(s.address, s.port, 0, "x"), s.expected);
    }
    EXPECT_EQ(roster.GetCount(), 3u);
    EXPECT_EQ(roster.Find(1, 102), nullptr);
    EXPECT_FALSE(roster.HasAddress(3));

    // This leaves address 1 with one port and the roster with two members, so 1:102 fits under
    // both bounds and fills the roster again.
    roster.Remove(1, 100);
    EXPECT_EQ(roster.AddOrUpdate(1, 102, 0, "x"), MemberUpdate::Added);
    EXPECT_EQ(roster.AddOrUpdate(3, 100, 0, "x"), MemberUpdate::RefusedFull);
    roster.RemoveAll();
    // Clearing must also forget how many ports an address had, or address 1 would still count as
    // having two and be refused.
    EXPECT_EQ(roster.AddOrUpdate(1, 103, 0, "x"), MemberUpdate::Added);
}

// Records what the roster tells its watcher, and keeps the rows of room 0
// in step the way the member list does.
class CRecordingWatcher : public IRosterWatcher {
public:
    // New and changed members take the same way through Follow, which compares the member's room
    // with room 0. A change can therefore turn into an inserted, updated or removed row, or into
    // nothing.
    void MemberAdded(const MemberRecord& m) override {
        events.push_back("added " + std::to_string(m.address) + ":" + std::to_string(m.port));
        rows.Apply(rows.Follow(m, 0));
    }
    void MemberChanged(const MemberRecord& m) override {
        events.push_back("changed " + std::to_string(m.address) + ":" + std::to_string(m.port));
        rows.Apply(rows.Follow(m, 0));
    }
    void MemberRemoved(const MemberKey& key) override {
        events.push_back("removed " + std::to_string(key.address) + ":" + std::to_string(key.port));
        rows.Apply(rows.Leave(key));
    }
    // Clearing arrives as this single event, with no removal for each member, so the rows have to
    // be emptied here.
    void RosterCleared() override {
        events.emplace_back("cleared");
        rows.Clear();
    }
    std::vector<std::string> events;
    CMemberRows rows;
};

TEST(MemberList, WatcherHearsOfEveryChangeAndOnlyOfChanges) {
    // One port per address makes 1:101 below a refused newcomer while the total bound of ten stays
    // far away.
    CMemberList roster(RosterBounds{1, 10});
    CRecordingWatcher watcher;
    roster.Watch(&watcher);
    roster.AddOrUpdate(1, 100, 0, "a");
    roster.AddOrUpdate(1, 100, 0, "a"); // nothing changed
    roster.AddOrUpdate(1, 100, 0, "b"); // renamed
    roster.AddOrUpdate(1, 100, 3, "b"); // moved
    roster.AddOrUpdate(1, 101, 0, "c"); // refused
    roster.Remove(2, 100);              // unknown
    roster.Remove(1, 100);
    roster.AddOrUpdate(2, 100, 0, "d");
    roster.RemoveAll();
    EXPECT_EQ(watcher.events,
              (std::vector<std::string>{"added 1:100", "changed 1:100", "changed 1:100",
                                        "removed 1:100", "added 2:100", "cleared"}));
    // Passing null detaches the watcher: the member added next leaves the event count at six.
    roster.Watch(nullptr);
    roster.AddOrUpdate(3, 100, 0, "e");
    EXPECT_EQ(watcher.events.size(), 6u);
}

// Random joins, room moves and leaves against a plain list that does
// everything by scanning: the indexed roster and the rows that follow its
// changes must agree with it after every step.
TEST(MemberList, IndexesAndRowsAgreeWithAPlainScanThroughoutRandomChanges) {
    // Sixteen addresses with five ports give 80 possible keys. Three ports per address would allow
    // 48 members, more than the total of 40, so either bound can be reached.
    CMemberList roster(RosterBounds{3, 40});
    CRecordingWatcher watcher;
    roster.Watch(&watcher);
    struct Plain {
        MemberKey key;
        std::uint32_t room;
    };
    std::vector<Plain> plain; // first-heard order
    // The fixed seed gives the same sequence in each run, so a failing step number can be
    // reproduced.
    std::mt19937 random(20);
    for (int step = 0; step < 20000; ++step) {
        const MemberKey key{1 + static_cast<std::uint32_t>(random() % 16),
                            100 + static_cast<std::uint32_t>(random() % 5)};
        // Looked up before the roster changes, so it tells whether the key was known beforehand.
        // It stays usable below until the vector itself is modified.
        const auto at =
            std::find_if(plain.begin(), plain.end(), [&](const Plain& p) { return p.key == key; });
        // Values 0 to 5 add or update and 6 to 8 remove. A 9 also removes, except on each
        // thousandth step (999, 1999 and so on), where it clears everything; rare clears let the
        // roster fill up in between.
        const unsigned what = random() % 10;
        if (what < 6) {
            const std::uint32_t room = random() % 3;
            const std::string name = "m" + std::to_string(random() % 3);
            const MemberUpdate update = roster.AddOrUpdate(key.address, key.port, room, name);
            const auto ports = std::count_if(plain.begin(), plain.end(), [&](const Plain& p) {
                return p.key.address == key.address;
            });
            // The order of these branches is part of the rule: a known key is updated whatever the
            // bounds, and a newcomer that breaks both bounds is refused for its address.
            if (at != plain.end()) {
                ASSERT_EQ(update, MemberUpdate::Updated);
                // Changed in place, since a room move must not alter the first-heard order.
                at->room = room;
            } else if (ports >= 3) {
                ASSERT_EQ(update, MemberUpdate::RefusedAddress);
            } else if (plain.size() >= 40) {
                ASSERT_EQ(update, MemberUpdate::RefusedFull);
            } else {
                ASSERT_EQ(update, MemberUpdate::Added);
                plain.push_back({key, room});
            }
        } else if (what < 9 || step % 1000 != 999) {
            roster.Remove(key.address, key.port);
            if (at != plain.end())
                plain.erase(at);
        } else {
            roster.RemoveAll();
            plain.clear();
        }

        // Equal counts are asserted first, as the loop below reads through GetAt(i), which gives
        // null past the end.
        ASSERT_EQ(roster.GetCount(), plain.size()) << "step " << step;
        std::vector<MemberKey> shown;
        for (std::size_t i = 0; i < plain.size(); ++i) {
            ASSERT_EQ(roster.GetAt(i)->Key(), plain[i].key) << "step " << step;
            if (plain[i].room == 0)
                shown.push_back(plain[i].key);
        }
        // Goes through the whole address range, so a wrong entry for an address this step did not
        // touch is found too.
        for (std::uint32_t address = 1; address <= 16; ++address)
            ASSERT_EQ(roster.HasAddress(address),
                      std::any_of(plain.begin(), plain.end(),
                                  [&](const Plain& p) { return p.key.address == address; }));
        ASSERT_EQ(
            roster.Find(key) != nullptr,
            std::any_of(plain.begin(), plain.end(), [&](const Plain& p) { return p.key == key; }));
        ASSERT_EQ(watcher.rows.Count(), shown.size()) << "step " << step;
        for (std::size_t row = 0; row < shown.size(); ++row) {
            ASSERT_EQ(watcher.rows.At(row).key, shown[row]) << "step " << step << " row " << row;
            // The vector holds no names, so the row's name is checked against the roster's record;
            // a rename that failed to reach the rows would show here.
            ASSERT_EQ(watcher.rows.At(row).Name(), roster.Find(shown[row])->Name());
            ASSERT_EQ(watcher.rows.RowOf(shown[row]), row);
        }
    }
}

// The rows a rebuild makes are the ones the changes lead to, and each edit
// names the row it touches.
TEST(MemberList, RowEditsNameTheirRows) {
    CMemberList roster;
    roster.AddOrUpdate(1, 1, 0, "a");
    roster.AddOrUpdate(2, 1, 2, "b");
    roster.AddOrUpdate(3, 1, 0, "c");
    CMemberRows rows;
    rows.Assign(roster.InRoom(0));
    ASSERT_EQ(rows.Count(), 2u);
    using Kind = CMemberRows::Edit::Kind;
    // Marks a table entry as a leave; no case uses it as a real room.
    constexpr std::uint32_t kLeaves = 99;
    struct Case {
        const char* what;
        std::uint32_t address;
        std::uint32_t room;
        const char* name;
        Kind kind;
        std::size_t row;
    };
    // Each case starts from the rows the previous one left: members 1, 3 become 1, 2, 3, then 2, 3
    // and finally 2 alone. The row given for Kind::None is not checked.
    const Case cases[] = {
        {"moves in between the two heard before and after", 2, 0, "b", Kind::Insert, 1},
        {"renamed in place", 2, 0, "bee", Kind::Update, 1},
        {"the first moves out", 1, 5, "a", Kind::Remove, 0},
        {"one elsewhere changes rooms elsewhere", 1, 6, "a", Kind::None, 0},
        {"the last leaves", 3, kLeaves, "", Kind::Remove, 1},
        {"one not listed leaves", 1, kLeaves, "", Kind::None, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CMemberRows::Edit edit;
        if (c.room == kLeaves) {
            edit = rows.Leave({c.address, 1});
            roster.Remove(c.address, 1);
        } else {
            // The roster has to be updated before Follow, which reads the new room and name from
            // the record. Leave above needs just the key.
            roster.AddOrUpdate(c.address, 1, c.room, c.name);
            edit = rows.Follow(*roster.Find(c.address, 1), 0);
        }
        EXPECT_EQ(edit.kind, c.kind);
        if (c.kind != Kind::None) {
            EXPECT_EQ(edit.row, c.row);
        }
        rows.Apply(edit);
    }
    ASSERT_EQ(rows.Count(), 1u);
    EXPECT_EQ(rows.At(0).key, (MemberKey{2, 1}));
    EXPECT_EQ(rows.At(0).Name(), "bee");
}

// Keys an identity hash would put into one bucket of a table of B buckets
// (addresses that are multiples of B; a sender picks its source freely)
// spread over the table like any others.
TEST(MemberList, KeysChosenToCollideSpreadOverTheBuckets) {
    // With i up to 1000 the product is at most 1,031,000, so it does not wrap in 32 bits and each
    // address stays a multiple of 1031. Taken unhashed, they would all give remainder 0.
    constexpr std::size_t kBuckets = 1031;
    std::set<std::size_t> byKey, byAddress;
    for (std::uint32_t i = 1; i <= 1000; ++i) {
        const auto address = static_cast<std::uint32_t>(i * kBuckets);
        // The port is the same throughout, so the spread has to come from the address. The hash of
        // a bare address is checked separately in the next line.
        byKey.insert(MemberKeyHash{}(MemberKey{address, 29969}) % kBuckets);
        byAddress.insert(MemberKeyHash{}(address) % kBuckets);
    }
    // About 640 buckets for 1,000 keys spread at random; one if not at all.
    EXPECT_GT(byKey.size(), 500u);
    EXPECT_GT(byAddress.size(), 500u);
}

} // namespace
