// The pages of the start's code that go back to the system: only whole pages
// inside the range, never one shared with code that still runs.
#include "ui/platform/StartCode.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <ostream>

// How gtest shows a span in a failure.
void PrintTo(const SPageSpan& span, std::ostream* out) {
    *out << std::hex << "[0x" << span.begin << ", 0x" << span.end << ")";
}

namespace {

TEST(StartCode, OnlyWholePagesInsideTheRange) {
    constexpr std::size_t kPage = 0x1000;
    struct Case {
        const char* what;
        std::uintptr_t begin, end;
        SPageSpan expected;
    } cases[] = {
        {"aligned at both ends", 0x10000, 0x13000, {0x10000, 0x13000}},
        {"the partial pages at both ends stay", 0x10010, 0x13ff0, {0x11000, 0x13000}},
        {"a begin one byte into a page", 0x10001, 0x13000, {0x11000, 0x13000}},
        {"an end one byte short of a page", 0x10000, 0x12fff, {0x10000, 0x12000}},
        {"inside one page", 0x10010, 0x10ff0, {}},
        {"across one boundary without a whole page", 0x10ff0, 0x11010, {}},
        {"empty", 0x10000, 0x10000, {}},
        {"reversed", 0x13000, 0x10000, {}},
        {"at the top of the address space", UINTPTR_MAX - 0x10, UINTPTR_MAX, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WholePagesWithin(c.begin, c.end, kPage), c.expected) << c.what;
    EXPECT_EQ(WholePagesWithin(0x10010, 0x16010, 0x2000), (SPageSpan{0x12000, 0x16000}))
        << "larger pages";
}

// The tests are linked without the list of start functions: there is
// nothing to give back, and nothing of the test's own code goes.
TEST(StartCode, NothingWithoutTheList) {
    EXPECT_EQ(ReleaseStartCode(), 0U);
}

} // namespace
