// Values written into text and datetime columns go through the server's
// conversions: a text that fits is kept as it is, one too long is refused
// (8152) unless only blanks are cut, char(n) is padded, and a datetime text
// is stored in one form or refused (241). Written as literals and as
// parameters, each value must give the same row or the same error.

#include "embedded_fixture.h"

#include <gtest/gtest.h>

using wd::test::EmbeddedFixture;

namespace {

class TsqlWriteConversions : public EmbeddedFixture {
protected:
    void SetUp() override
    {
        EmbeddedFixture::SetUp();
        run(QStringLiteral("create table Conversoes (N int, Curto varchar(4), Fixo char(4), Livre varchar(8000), "
                           "Quando datetime)"));
    }

    // The row written by `n`, its datetime in the stored form.
    QString rowOf(int n)
    {
        const auto r = rows(QStringLiteral("select Curto, Fixo, Livre, convert(varchar(23), Quando, 121) from Conversoes "
                                           "where N = %1")
                                .arg(n));
        return r.empty() ? QStringLiteral("none") : r.front().join(QLatin1Char('|'));
    }
};

struct WriteCase {
    const char *column;
    const char *value;
    const char *stored; // the row's four columns; nullptr for the error
    long error = 0;
};

TEST_F(TsqlWriteConversions, TextsAndDatesAreKeptConvertedOrRefused)
{
    const WriteCase cases[] = {
        {"Curto", "abcd", "abcd|NULL|NULL|NULL"},
        {"Curto", "abc", "abc|NULL|NULL|NULL"},
        {"Curto", "", "|NULL|NULL|NULL"},
        {"Curto", "abcde", nullptr, 8152},
        {"Curto", "abcd   ", "abcd|NULL|NULL|NULL"},
        {"Curto", "ab  ", "ab  |NULL|NULL|NULL"},
        {"Curto", "ção!", "ção!|NULL|NULL|NULL"},
        {"Curto", "çãoõx", nullptr, 8152},
        {"Curto", "€uro", "€uro|NULL|NULL|NULL"},
        {"Curto", "\xF0\x9F\x98\x80" "ab", "\xF0\x9F\x98\x80" "ab|NULL|NULL|NULL"},
        {"Curto", "\xF0\x9F\x98\x80" "abc", nullptr, 8152},
        {"Fixo", "ab", "NULL|ab  |NULL|NULL"},
        {"Fixo", "abcd", "NULL|abcd|NULL|NULL"},
        {"Fixo", "é", "NULL|é   |NULL|NULL"},
        {"Fixo", "abcde", nullptr, 8152},
        {"Livre", "número 1 de teste", "NULL|NULL|número 1 de teste|NULL"},
        {"Quando", "2024-02-03", "NULL|NULL|NULL|2024-02-03 00:00:00.000"},
        {"Quando", "20240203", "NULL|NULL|NULL|2024-02-03 00:00:00.000"},
        {"Quando", "  2024-02-03 10:11:12.5 ", "NULL|NULL|NULL|2024-02-03 10:11:12.500"},
        {"Quando", "2024-02-03T10:11", "NULL|NULL|NULL|2024-02-03 10:11:00.000"},
        {"Quando", "2024/2/3 10:11", "NULL|NULL|NULL|2024-02-03 10:11:00.000"},
        {"Quando", "", "NULL|NULL|NULL|1900-01-01 00:00:00.000"},
        {"Quando", "2024-02-30", nullptr, 242}, // a date's form, beyond the calendar or the type's range
        {"Quando", "1700-01-01", nullptr, 242},
        {"Quando", "2024-02-03 25:00", nullptr, 241},
        {"Quando", "amanhã", nullptr, 241},
    };
    int n = 0;
    for (const WriteCase &c : cases) {
        const QString column = QString::fromLatin1(c.column);
        const QString value = QString::fromUtf8(c.value);
        SCOPED_TRACE(QStringLiteral("%1 = '%2'").arg(column, value).toStdString());
        // Once as a literal, once bound.
        const int literal = ++n;
        const QString asLiteral = QStringLiteral("insert into Conversoes (N, %1) values (%2, '%3')")
                                      .arg(column)
                                      .arg(literal)
                                      .arg(QString(value).replace(QLatin1Char('\''), QStringLiteral("''")));
        const int bound = ++n;
        const QString asParameter = QStringLiteral("insert into Conversoes (N, %1) values (%2, ?)").arg(column).arg(bound);
        if (c.error) {
            EXPECT_EQ(errorOf(asLiteral).nativeError, c.error);
            wd::db::NativeError e;
            try {
                run(*session, asParameter, {wd::test::param(value)});
            } catch (const wd::db::DbError &error) {
                e = error.first();
            }
            EXPECT_EQ(e.nativeError, c.error);
            EXPECT_EQ(rowOf(literal), QStringLiteral("none"));
            EXPECT_EQ(rowOf(bound), QStringLiteral("none"));
            continue;
        }
        run(asLiteral);
        run(*session, asParameter, {wd::test::param(value)});
        EXPECT_EQ(rowOf(literal), QString::fromUtf8(c.stored));
        EXPECT_EQ(rowOf(bound), QString::fromUtf8(c.stored));
    }
}

} // namespace
