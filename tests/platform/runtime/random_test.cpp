#include "platform/runtime/random.h"

#include <gtest/gtest.h>

#include <QSet>

namespace wd {
namespace random_test {
namespace {

TEST(RandomBytes, GivesTheCountAskedForAndDiffersEachCall)
{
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
    QSet<char> values(many.begin(), many.end());
    EXPECT_EQ(values.size(), 256);
}

} // namespace
} // namespace random_test
} // namespace wd
