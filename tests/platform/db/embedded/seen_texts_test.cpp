// The texts a session ran lately: texts in use that fall in one set all stay,
// and a text met once pushes out only the one of its set unused the longest.

#include "platform/db/embedded/seen_texts.h"

#include <gtest/gtest.h>

namespace {

using wd::db::embedded::SeenTexts;

// The i-th of hashes that all fall in one set.
size_t inOneSet(size_t i) { return 14 + i * 2 * SeenTexts::sets; }

TEST(SeenTexts, AHashIsSeenFromItsSecondTime)
{
    SeenTexts seen;
    EXPECT_FALSE(seen.markSeen(0x1234));
    EXPECT_TRUE(seen.markSeen(0x1234));
    EXPECT_TRUE(seen.markSeen(0x1234));
    EXPECT_FALSE(seen.markSeen(0));
    EXPECT_TRUE(seen.markSeen(0));
}

TEST(SeenTexts, TextsOfOneSetTakenInTurnAllStay)
{
    SeenTexts seen;
    for (size_t i = 0; i < SeenTexts::ways; ++i)
        EXPECT_FALSE(seen.markSeen(inOneSet(i)));
    for (int round = 0; round < 3; ++round)
        for (size_t i = 0; i < SeenTexts::ways; ++i)
            EXPECT_TRUE(seen.markSeen(inOneSet(i))) << "round " << round << ", text " << i;
}

TEST(SeenTexts, ANewTextPushesOutTheLeastRecentOfItsSet)
{
    SeenTexts seen;
    for (size_t i = 0; i < SeenTexts::ways; ++i)
        seen.markSeen(inOneSet(i));
    seen.markSeen(inOneSet(0)); // the first used again: the second is now the least recent
    EXPECT_FALSE(seen.markSeen(inOneSet(SeenTexts::ways)));
    EXPECT_FALSE(seen.markSeen(inOneSet(1)));
    EXPECT_TRUE(seen.markSeen(inOneSet(0)));
    EXPECT_TRUE(seen.markSeen(inOneSet(SeenTexts::ways)));
}

} // namespace
