// The pace of answers per source host, and the bound on the sources it
// remembers.
#include "core/AnswerLimiter.h"

#include <chrono>
#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

class AnswerLimiter : public ::testing::Test {
protected:
    std::chrono::steady_clock::time_point now{};
    CAnswerLimiter::Clock clock = [this] { return now; };
};

TEST_F(AnswerLimiter, ABurstThenOnePerInterval) {
    CAnswerLimiter limiter(clock, {3, 100ms});
    struct Step {
        int msLater;
        bool allowed;
    };
    const Step steps[] = {
        {0, true},    {0, true},  {0, true},  {0, false}, // the burst
        {50, false},  {50, true}, {0, false},             // one interval on
        {250, true},  {0, true},  {0, false},             // two more intervals
        {1000, true}, {0, true},  {0, true},  {0, false}, // rested: a whole burst
    };
    int i = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE(i++);
        now += std::chrono::milliseconds(s.msLater);
        EXPECT_EQ(limiter.Allow(1), s.allowed);
    }
}

// A flood of forged sources: the table never passes its bound, a newcomer
// waits while every remembered source was answered just now, and sources
// that have rested are forgotten.
TEST_F(AnswerLimiter, RemembersABoundedNumberOfSources) {
    CAnswerLimiter limiter(clock, {2, 100ms}, 100);
    for (std::uint32_t source = 0; source < 1000; ++source) {
        EXPECT_EQ(limiter.Allow(source), source < 100) << source;
        EXPECT_LE(limiter.Size(), 100u);
    }
    // The flood reset nobody's pace: 99 has the second of its burst left.
    EXPECT_TRUE(limiter.Allow(99));
    EXPECT_FALSE(limiter.Allow(99));

    now += 150ms; // all but 99 have rested
    EXPECT_TRUE(limiter.Allow(5000));
    EXPECT_EQ(limiter.Size(), 2u);
    now += 1s;
    EXPECT_TRUE(limiter.Allow(5001));
    EXPECT_EQ(limiter.Size(), 1u);
}

} // namespace
