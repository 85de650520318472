// A literal of a million characters is read whole and exactly: its doubled
// quotes undone, characters past ASCII and past the basic plane kept, its
// length counted as the short ones are.

#include "embedded_fixture.h"

#include <gtest/gtest.h>

namespace {

class TsqlLongLiterals : public wd::test::EmbeddedFixture {};

// 100,000 times a piece with a quote, a blank, letters of the ANSI page, one
// outside it and one past the basic plane (two UTF-16 units): a million units.
QString longValue()
{
    const QString piece = QString::fromUtf8("ab'c \u00e7\u20ac\u4e2d\U0001F600");
    QString value;
    value.reserve(piece.size() * 100000);
    for (int i = 0; i < 100000; ++i)
        value += piece;
    return value;
}

QString quoted(const QString &value)
{
    return QString(value).replace(QLatin1Char('\''), QStringLiteral("''"));
}

TEST_F(TsqlLongLiterals, AMillionCharactersComeBackExactly)
{
    const QString value = longValue();
    ASSERT_EQ(value.size(), 1000000);
    const QString literal = quoted(value);
    const QString length = QString::number(value.size());
    struct Case {
        const char *tsql; // %1: the literal's text between its quotes
        QStringList row;
    };
    const Case cases[] = {
        // Len leaves the trailing blanks out, DataLength counts them.
        {"Select Len('%1   '), DataLength('%1   '), Len(N'%1'), Len('   %1')",
         {length, QString::number(value.size() + 3), length, QString::number(value.size() + 3)}},
        {"Select '%1', N'%1'", {value, value}},
        {"Select Right('%1', 4), Left(N'%1', 5), CharIndex('''', '%1')",
         {value.right(4), value.left(5), QStringLiteral("3")}},
        {"Select '%1' + 'z', Len('%1' + 'z')", {value + QLatin1Char('z'), QString::number(value.size() + 1)}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.tsql);
        const std::vector<QStringList> got = rows(QString::fromUtf8(c.tsql).arg(literal));
        ASSERT_EQ(got.size(), 1u);
        EXPECT_TRUE(got[0] == c.row);
    }
    // Stored in the widest text columns and read back, the same.
    run(QStringLiteral("Create Table Longos (Id int, A varchar(max), N nvarchar(max))"));
    run(QStringLiteral("Insert Into Longos (Id, A, N) Values (1, '%1', N'%1')").arg(literal));
    const std::vector<QStringList> stored = rows(QStringLiteral("Select A, N, Len(A), DataLength(A) From Longos Where Id = 1"));
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_TRUE(stored[0] == (QStringList{value, value, length, length}));
    EXPECT_EQ(rows(QStringLiteral("Select Count(*) From Longos Where A = '%1' And N = N'%1'").arg(literal)),
              (std::vector<QStringList>{{QStringLiteral("1")}}));
}

} // namespace
