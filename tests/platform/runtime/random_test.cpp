/*
 * Checks the size and range of what randomBytes and randomUnit return, and tests their spread with
 * samples so large that a chance failure is practically impossible.
 */
#include "platform/runtime/random.h"

#include <gtest/gtest.h>

#include <QSet>

#include <algorithm>

namespace wd {
namespace random_test {
namespace {

TEST(RandomBytes, GivesTheCountAskedForAndDiffersEachCall)
{
    // A count of zero or less gives an empty array, not an error.
    EXPECT_TRUE(rt::randomBytes(0).isEmpty());
    EXPECT_TRUE(rt::randomBytes(-3).isEmpty());
    QSet<QByteArray> seen;
    for (int i = 0; i < 20; ++i) {
        const QByteArray b = rt::randomBytes(16);
        ASSERT_EQ(b.size(), 16);
        seen.insert(b);
    }
    EXPECT_EQ(seen.size(), 20);
    // Every byte value shows up in a long enough draw.
    const QByteArray many = rt::randomBytes(1 << 16);
    // 65536 bytes give each value about 256 chances to appear.
    QSet<char> values(many.begin(), many.end());
    EXPECT_EQ(values.size(), 256);
}

TEST(RandomUnit, StaysInTheHalfOpenUnitInterval)
{
    // Start at the opposite ends, so the first draw replaces both.
    double low = 1, high = 0;
    for (int i = 0; i < 10000; ++i) {
        const double v = rt::randomUnit();
        ASSERT_GE(v, 0.0);
        ASSERT_LT(v, 1.0);
        low = std::min(low, v);
        high = std::max(high, v);
    }
    EXPECT_LT(low, 0.01);
    EXPECT_GT(high, 0.99);
}

} // namespace
} // namespace random_test
} // namespace wd
