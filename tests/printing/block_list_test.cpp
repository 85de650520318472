#include "printing/device/block_list.h"

#include <QString>

#include <gtest/gtest.h>

namespace block_list_test {

using wd::printing::BlockList;

TEST(BlockListTest, KeepsOrderAndPlaceAcrossBlocks)
{
    BlockList<QString, 16> list;
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(list.begin(), list.end());
    list.push_back(QStringLiteral("0"));
    const QString *first = &list[0];
    for (int i = 1; i < 1000; ++i)
        list.push_back(QString::number(i));
    EXPECT_FALSE(list.empty());
    ASSERT_EQ(list.size(), 1000u);
    // What was added never moved.
    EXPECT_EQ(&list[0], first);
    EXPECT_EQ(list[15], QStringLiteral("15"));
    EXPECT_EQ(list[16], QStringLiteral("16"));
    EXPECT_EQ(list.back(), QStringLiteral("999"));
    int expected = 0;
    for (const QString &s : list)
        EXPECT_EQ(s, QString::number(expected++));
    EXPECT_EQ(expected, 1000);
}

} // namespace block_list_test
