/*
 * Feeds ProgressTest and runInPieces a report that appends each percentage to a list, then
 * compares the lists. One test lets runInPieces cut the work; the others call at() with rising
 * offsets and finish() themselves.
 */
#include "cipher_test_support.h"

#include "ciphers/progress_test.h"

#include <gtest/gtest.h>

namespace {

using wd::ciphers::ProgressTest;
using wd::ciphers::runInPieces;

// Pieces must cover the whole units once, in order, and raise exactly the
// events of a test after every unit.
TEST(RunInPieces, GivesTheEventsOfATestAfterEveryUnit)
{
    // The totals include some that leave a remainder: 21 with unit 8 covers 16, and 7 covers
    // nothing.
    const struct {
        qsizetype total;
        qsizetype unit;
    } cases[] = {{0, 8},   {8, 8},     {16, 8},     {24, 8},      {21, 8},    {7, 8},     {1, 1},
                 {14, 1},  {99, 1},    {100, 1},    {101, 1},     {257, 1},   {4112, 8},  {8000, 8},
                 {80, 16}, {1000, 16}, {123456, 8}, {99999, 1}, {10485776, 8}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.total << "/" << c.unit);
        QList<int> raised;
        const wd::ciphers::ProgressReport report = [&](int percent) { raised.append(percent); };
        ProgressTest test(report, c.total);
        qsizetype covered = 0;
        int pieces = 0;
        const qsizetype whole = runInPieces(c.total, c.unit, test, [&](qsizetype offset, qsizetype length) {
            // The offset must equal the length covered so far, which rules out gaps, overlaps and
            // reordering.
            EXPECT_EQ(offset, covered);
            EXPECT_GT(length, 0);
            EXPECT_EQ(length % c.unit, 0);
            covered += length;
            ++pieces;
        });
        EXPECT_EQ(whole, c.total - c.total % c.unit);
        EXPECT_EQ(covered, whole);
        EXPECT_EQ(raised, wd::test::ciphers::expectedProgress(c.total, c.unit, false));
        // The number of calls must follow the percentages and not the units: 10485776 bytes are
        // 1310722 units of 8.
        EXPECT_LE(pieces, 102);
    }
}

TEST(ProgressTest, ClosingHundredOnlyWhenNotLast)
{
    QList<int> raised;
    const wd::ciphers::ProgressReport report = [&](int percent) { raised.append(percent); };
    ProgressTest test(report, 16);
    test.at(0);
    test.at(8);
    test.finish();
    EXPECT_EQ(raised, (QList<int>{0, 50, 100}));

    raised.clear();
    ProgressTest bytes(report, 1);
    bytes.at(0);
    bytes.finish();
    EXPECT_EQ(raised, (QList<int>{0, 100}));

    // With a total of 0 there is no offset to test, so finish() alone raises the 100.
    raised.clear();
    ProgressTest none(report, 0);
    none.finish();
    EXPECT_EQ(raised, QList<int>{100});
}

TEST(ProgressTest, ThresholdsRoundHalvesToEven)
{
    // Over 50 bytes the threshold after 0 % is 0.01 × 50 + 1 = 1.5, rounded
    // to 2, so offset 1 raises nothing; after 4 % (offset 2) it is 3.5,
    // rounded to 4, so offset 3 raises nothing either.
    QList<int> raised;
    const wd::ciphers::ProgressReport report = [&](int percent) { raised.append(percent); };
    ProgressTest test(report, 50);
    for (int offset = 0; offset < 5; ++offset)
        test.at(offset);
    // Offsets 0, 2 and 4 report, each as its share of 50: 2 of 50 is 4 %.
    EXPECT_EQ(raised, (QList<int>{0, 4, 8}));
}

} // namespace
