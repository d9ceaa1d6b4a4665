#include "platform/randomgenerator.h"

#include <gtest/gtest.h>

#include <set>

namespace {

// The colour loader's jitter draws from -3 to 3 with both ends included.
TEST(RandomGeneratorTest, DrawsEveryValueOfTheClosedRange) {
    SystemRandom rng;
    std::set<qint64> seen;
    for (int i = 0; i < 2000; ++i) {
        const qint64 n = rng.InRange(-3, 3);
        ASSERT_TRUE(n >= -3 && n <= 3) << n;
        seen.insert(n);
    }
    EXPECT_EQ(seen, (std::set<qint64>{-3, -2, -1, 0, 1, 2, 3}));
    EXPECT_EQ(rng.InRange(5, 5), 5);
}

}  // namespace
