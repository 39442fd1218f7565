#include "core/MemberList.h"

#include <gtest/gtest.h>

namespace {

TEST(MemberList, UpdateKeepsRecordAndPlace) {
    CMemberList roster;
    EXPECT_TRUE(roster.AddOrUpdate(1, 100, 0, "a"));
    EXPECT_TRUE(roster.AddOrUpdate(2, 100, 0, "b"));
    MemberRecord* first = roster.Find(1, 100);
    EXPECT_FALSE(roster.AddOrUpdate(1, 100, 4, "renamed"));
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
    roster.Remove(1, 100);
    EXPECT_TRUE(roster.HasAddress(1)); // still there on port 200
    EXPECT_FALSE(roster.HasAddress(2));
}

TEST(MemberList, RemoveOfUnknownChangesNothing) {
    CMemberList roster;
    roster.AddOrUpdate(1, 100, 0, "a");
    roster.Remove(1, 101);
    roster.Remove(9, 100);
    EXPECT_EQ(roster.GetCount(), 1u);
}

TEST(MemberList, SixteenByteNameIsCutToFifteen) {
    CMemberList roster;
    roster.AddOrUpdate(1, 100, 0, std::string_view("ABCDEFGHIJKLMNOP", 16));
    MemberRecord copy;
    ASSERT_TRUE(roster.GetCopy(0, copy));
    EXPECT_EQ(copy.Name(), "ABCDEFGHIJKLMNO");
    EXPECT_FALSE(roster.GetCopy(1, copy));
}

TEST(MemberList, KeptReferenceIsRefusedAfterTheMemberLeft) {
    CMemberList roster;
    roster.AddOrUpdate(1, 100, 0, "a");
    roster.AddOrUpdate(2, 100, 0, "b");
    const MemberRecord* kept = roster.Find(1, 100);
    EXPECT_TRUE(roster.Contains(kept));
    roster.Remove(1, 100);
    EXPECT_FALSE(roster.Contains(kept));
    EXPECT_EQ(roster.GetAt(0)->address, 2u);
    EXPECT_EQ(roster.GetAt(1), nullptr);
    roster.RemoveAll();
    EXPECT_EQ(roster.GetCount(), 0u);
    EXPECT_EQ(roster.Find(2, 100), nullptr);
}

} // namespace
