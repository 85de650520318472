// Numeric columns kept exactly: up to 18 digits as a count of 10^-scale,
// wider ones as a key whose order is the numbers' (see tsql_decimal.h).
// Literals, bound values, comparisons, sorts, groups, sums and averages keep
// every digit; a file written when such columns held doubles is moved to the
// exact form once, when it is opened.

#include "embedded_fixture.h"
#include "support/log_lines.h"

#include "platform/db/embedded/exact_money.h"
#include "platform/db/tsql/tsql_decimal.h"
#include "platform/runtime/int128.h"

#include <QFile>

#include <sqlite3.h>

namespace {

using wd::test::EmbeddedFixture;
using wd::test::LogLines;
using wd::test::param;
using wd::db::AdoType;

using KeptRows = std::vector<QStringList>;

// A column's stored values and declared type, read with SQLite itself.
struct RawNumericFile {
    explicit RawNumericFile(const QString &file) { EXPECT_EQ(sqlite3_open(file.toUtf8().constData(), &db), SQLITE_OK); }
    ~RawNumericFile() { sqlite3_close(db); }
    RawNumericFile(const RawNumericFile &) = delete;
    RawNumericFile &operator=(const RawNumericFile &) = delete;

    QStringList column(const QString &sql)
    {
        sqlite3_stmt *st = nullptr;
        EXPECT_EQ(sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &st, nullptr), SQLITE_OK) << sql.toStdString();
        QStringList out;
        while (st && sqlite3_step(st) == SQLITE_ROW) {
            const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(st, 0));
            out << (text ? QString::fromUtf8(text) : QStringLiteral("NULL"));
        }
        sqlite3_finalize(st);
        return out;
    }

    sqlite3 *db = nullptr;
};

// The wide keys sort as their numbers do and read back as them, over the
// whole 38-digit range.
TEST(TsqlDecimalKeys, SortAsTheirNumbersAndReadBack)
{
    using namespace wd::db::tsql::decimal;
    const __int128 largest = __int128(wd::i128::pow10(MaxPrecision)) - 1;
    const __int128 ordered[] = {-largest, -largest + 1, -__int128(1) << 100, -1000000000000000000, -2, -1, 0, 1, 2,
                                std::numeric_limits<qint64>::max(), __int128(1) << 120, largest - 1, largest};
    QString before;
    for (const __int128 n : ordered) {
        SCOPED_TRACE(wd::i128::toString(n).toStdString());
        const QString key = wideKey(n);
        EXPECT_EQ(key.size(), WideKeyLength);
        EXPECT_LT(before, key);
        EXPECT_EQ(fromWideKey(key), std::optional<__int128>(n));
        before = key;
    }
    for (const char *notAKey : {"123", "1999999999999999999999999999999999999990", "20000000000000000000000000000000000000x",
                                "200000000000000000000000000000000000000"})
        EXPECT_EQ(fromWideKey(QString::fromLatin1(notAKey)), std::nullopt) << notAKey;
}

TEST(TsqlDecimalKeys, TextsAreReadAtAScaleHalvesAwayFromZero)
{
    using namespace wd::db::tsql::decimal;
    const struct {
        const char *text;
        int scale;
        const char *scaled; // "" for no number, "overflow" beyond 38 digits
    } cases[] = {
        {"1.005", 2, "101"},
        {"-1.005", 2, "-101"},
        {"1.0049", 2, "100"},
        {".5", 0, "1"},
        {"+7", 3, "7000"},
        {" 12.30 ", 4, "123000"},
        {"99999999999999999999999999999999999999", 0, "99999999999999999999999999999999999999"},
        {"9999999999999999999999999999.99999999995", 10, "overflow"}, // rounds to 39 digits
        {"100000000000000000000000000000000000000", 0, "overflow"},
        {"1e3", 0, ""},
        {"1.2.3", 1, ""},
        {"-", 0, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        bool overflow = false;
        const auto scaled = scaledFromText(QString::fromLatin1(c.text), c.scale, &overflow);
        const QString got = scaled ? wd::i128::toString(*scaled) : overflow ? QStringLiteral("overflow") : QString();
        EXPECT_EQ(got, QLatin1String(c.scaled));
    }
}

class TsqlKeptNumeric : public EmbeddedFixture {
protected:
    void SetUp() override
    {
        EmbeddedFixture::SetUp();
        run(QStringLiteral("create table Medidas (N int, Pequeno numeric(9,2) null, Medio numeric(18,4) null, "
                           "Largo numeric(38,10) null, Dez numeric(28,10) null, Conv numeric(19,10) null, "
                           "Inteiro numeric(18,0) null)"));
    }

    QString companyFile() const { return tempPath() + QStringLiteral("/Pravenor0001.sqlite"); }

    QString valueOf(const QString &column, int n)
    {
        const KeptRows r = rows(QStringLiteral("select %1 from Medidas where N = %2").arg(column).arg(n));
        return r.size() == 1 ? r.front().at(0) : QStringLiteral("(%1 rows)").arg(r.size());
    }

    // The first value of a query as the program reads it.
    wd::Variant firstValue(const QString &tsql)
    {
        std::vector<wd::db::BoundParameter> none;
        wd::db::StatementResult r = session->execute(tsql, none);
        std::vector<wd::Variant> row;
        EXPECT_TRUE(!r.resultSets.empty() && r.resultSets.back()->fetch(row));
        return row.empty() ? wd::Variant() : row.front();
    }
};

struct KeptCase {
    const char *column;
    const char *written;
    const char *read;
};

// One case per precision class (<= 9, <= 18, 19..38), with nulls, zeros,
// negatives, halves and the places a value is padded to.
const KeptCase keptLiteralCases[] = {
    {"Pequeno", "1234567.89", "1234567.89"},
    {"Pequeno", "-1234567.89", "-1234567.89"},
    {"Pequeno", "1.005", "1.01"}, // half away from zero at the scale
    {"Pequeno", "-1.005", "-1.01"},
    {"Pequeno", "0", "0"},
    {"Pequeno", "NULL", "NULL"},
    {"Medio", "99999999999999.9999", "99999999999999.9999"},
    {"Medio", "-99999999999999.9999", "-99999999999999.9999"},
    {"Medio", "0.0001", "0.0001"},
    {"Medio", "'-12.5'", "-12.5"},
    {"Medio", "7", "7"},
    {"Dez", "-99999.9999999999", "-99999.9999999999"},
    {"Dez", "999999999999999999.9999999999", "999999999999999999.9999999999"},
    {"Largo", "9999999999999999999999999999.9999999999", "9999999999999999999999999999.9999999999"},
    {"Largo", "-1234567890123456789012345678.0123456789", "-1234567890123456789012345678.0123456789"},
    {"Largo", "0.1", "0.1"},
    {"Largo", "-0.0000000001", "-0.0000000001"},
    {"Conv", "123456789.0123456789", "123456789.0123456789"},
    {"Conv", "0", "0"},
    {"Inteiro", "999999999999999999", "999999999999999999"},
};

TEST_F(TsqlKeptNumeric, LiteralsAreKeptToTheirLastDigitInEveryPrecision)
{
    int n = 0;
    for (const KeptCase &c : keptLiteralCases) {
        SCOPED_TRACE(QStringLiteral("%1 = %2").arg(QLatin1String(c.column), QLatin1String(c.written)).toStdString());
        ++n;
        run(QStringLiteral("insert into Medidas (N, %1) values (%2, %3)").arg(QLatin1String(c.column)).arg(n).arg(QLatin1String(c.written)));
        EXPECT_EQ(valueOf(QLatin1String(c.column), n), QLatin1String(c.read));
        // The same value written by an UPDATE and from another column's value.
        run(QStringLiteral("update Medidas set %1 = %2 where N = %3").arg(QLatin1String(c.column), QLatin1String(c.written)).arg(n));
        EXPECT_EQ(valueOf(QLatin1String(c.column), n), QLatin1String(c.read));
    }
    run(QStringLiteral("insert into Medidas (N, Largo) select 100 + N, Dez from Medidas where Dez is not null"));
    EXPECT_EQ(rows(QStringLiteral("select Largo from Medidas where N > 100 order by Largo")),
              (KeptRows{{"-99999.9999999999"}, {"999999999999999999.9999999999"}}));
}

TEST_F(TsqlKeptNumeric, TheStoredFormIsACountOrAKeyOfFixedWidth)
{
    run(QStringLiteral("insert into Medidas (N, Pequeno, Medio, Largo, Inteiro) values (1, 1.5, -0.0001, -1.5, 42)"));
    RawNumericFile raw(companyFile());
    EXPECT_EQ(raw.column(QStringLiteral("SELECT typeof(Pequeno) || ' ' || Pequeno || ' ' || typeof(Medio) || ' ' || Medio || "
                                        "' ' || typeof(Inteiro) || ' ' || Inteiro FROM Medidas")),
              QStringList{QStringLiteral("integer 150 integer -1 integer 42")});
    // -1.5 at ten places: 10^38 - 15 * 10^9, in 39 digits.
    EXPECT_EQ(raw.column(QStringLiteral("SELECT typeof(Largo) || ' ' || Largo FROM Medidas")),
              QStringList{QStringLiteral("text 099999999999999999999999999985000000000")});
    EXPECT_EQ(raw.column(QStringLiteral("SELECT type FROM pragma_table_info('Medidas') WHERE name IN ('Pequeno', 'Largo', "
                                        "'Inteiro') ORDER BY cid")),
              (QStringList{QStringLiteral("DECINT(9,2)"), QStringLiteral("TEXTDEC(38,10)"), QStringLiteral("INTEGER")}));
}

TEST_F(TsqlKeptNumeric, ValuesComeBackAsDecimalsOfTheColumnsScale)
{
    run(QStringLiteral("insert into Medidas (N, Pequeno, Medio, Largo, Inteiro) values (1, 5.5, 0, 12.5, 3)"));
    const struct {
        const char *expression;
        int scale;
        const char *fixed;
    } cases[] = {
        {"Pequeno", 2, "5.50"},
        {"Medio", 4, "0.0000"},
        {"Largo", 10, "12.5000000000"},
        {"Sum(Medio)", 4, "0.0000"},
        {"Avg(Pequeno)", 6, "5.500000"},
        {"Max(Largo)", 10, "12.5000000000"},
        {"x.Pequeno from (select Pequeno from Medidas) x --", 2, "5.50"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.expression);
        const wd::Variant v = firstValue(QStringLiteral("select %1 from Medidas").arg(QLatin1String(c.expression)));
        ASSERT_EQ(v.type(), wd::Variant::Type::Decimal);
        EXPECT_EQ(v.toDecimal().scale(), c.scale);
        EXPECT_EQ(v.toDecimal().toFixedString(), QLatin1String(c.fixed));
    }
    // Every column of "*", and digits beyond the program's Decimal as their exact text.
    run(QStringLiteral("insert into Medidas (N, Largo) values (2, 9999999999999999999999999999.9999999999)"));
    const wd::Variant wide = firstValue(QStringLiteral("select Largo from Medidas where N = 2"));
    EXPECT_EQ(wide.toString(), QStringLiteral("9999999999999999999999999999.9999999999"));
    EXPECT_EQ(rows(QStringLiteral("select * from Medidas where N = 1")),
              (KeptRows{{"1", "5.5", "0", "12.5", "NULL", "NULL", "3"}}));
}

TEST_F(TsqlKeptNumeric, BoundValuesReachTheColumnWithoutADouble)
{
    const struct {
        const char *column;
        wd::Variant value;
        AdoType type;
        const char *read;
    } cases[] = {
        {"Medio", wd::Variant(*wd::Decimal::parse(QStringLiteral("12345678901234.5678"))), AdoType::Numeric, "12345678901234.5678"},
        {"Medio", wd::Variant(*wd::Decimal::parse(QStringLiteral("-0.0001"))), AdoType::Numeric, "-0.0001"},
        {"Pequeno", wd::Variant(0.1), AdoType::Double, "0.1"},
        {"Pequeno", wd::Variant(qint64(-42)), AdoType::BigInt, "-42"},
        {"Dez", wd::Variant(*wd::Decimal::parse(QStringLiteral("123456789012345678.0123456789"))), AdoType::Numeric,
         "123456789012345678.0123456789"},
        {"Largo", wd::Variant(QStringLiteral("-9999999999999999999999999999.9999999999")), AdoType::VarWChar,
         "-9999999999999999999999999999.9999999999"},
        {"Largo", wd::Variant(wd::Currency::fromScaled(std::numeric_limits<qint64>::max())), AdoType::Currency,
         "922337203685477.5807"},
    };
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.read);
        ++n;
        run(*session, QStringLiteral("insert into Medidas (N, %1) values (%2, ?)").arg(QLatin1String(c.column)).arg(n),
            {param(c.value, c.type)});
        EXPECT_EQ(valueOf(QLatin1String(c.column), n), QLatin1String(c.read));
        EXPECT_EQ(rows(*session, QStringLiteral("select N from Medidas where %1 = ?").arg(QLatin1String(c.column)),
                       {param(c.value, c.type)}),
                  (KeptRows{{QString::number(n)}}));
    }
}

TEST_F(TsqlKeptNumeric, ComparisonsSortsGroupsAndIndexesTellNeighboursApart)
{
    run(QStringLiteral("create index Medidas$Largo on Medidas (Largo)"));
    run(QStringLiteral("create index Medidas$Medio on Medidas (Medio)"));
    run(QStringLiteral("insert into Medidas (N, Largo, Medio, Pequeno) values "
                       "(1, 1234567890123456789012345678.0000000001, 99999999999999.9998, 1.5), "
                       "(2, 1234567890123456789012345678.0000000002, 99999999999999.9999, 2), "
                       "(3, 1234567890123456789012345678.0000000001, 99999999999999.9998, -1.5), "
                       "(4, -1234567890123456789012345678.0000000002, -99999999999999.9999, 0.01), "
                       "(5, 0.5, 1.5, 1.5), (6, NULL, NULL, NULL)"));
    const struct {
        const char *where;
        const char *found;
    } cases[] = {
        {"Largo = 1234567890123456789012345678.0000000002", "2"},
        {"Largo > 1234567890123456789012345678.0000000001", "2"},
        {"Largo < 0", "4"},
        {"Largo between 0 and 1", "5"},
        {"Largo < 0.50000000005", "4 5"}, // between two keys
        {"Largo >= 0.50000000005", "1 2 3"},
        {"Largo = 0.50000000005", ""},
        {"Largo in (0.5, -1234567890123456789012345678.0000000002)", "4 5"},
        {"Medio >= 99999999999999.9999", "2"},
        {"Medio < -99999999999999.9998", "4"},
        {"Pequeno = 1.505", ""}, // between two counts: equal to neither
        {"Pequeno > 1.505", "2"},
        {"Pequeno < 1.505", "1 3 4 5"},
        {"Medio in (1.5, 99999999999999.9998)", "1 3 5"},
        {"Medio between 1 and 99999999999999.9998", "1 3 5"},
        {"Pequeno = Medio", "5"},         // different scales
        {"Largo = Pequeno", ""},
        {"Largo < Medio", "4 5"},         // a wide one with a narrow one
        {"Pequeno > N", "1"},             // with an int column
        {"Pequeno = '2'", "2"},
        {"Pequeno <> 1.5", "2 3 4"},
        {"Largo is null", "6"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.where);
        QStringList found;
        for (const QStringList &r : rows(QStringLiteral("select N from Medidas where %1 order by N").arg(QLatin1String(c.where))))
            found << r.at(0);
        EXPECT_EQ(found.join(QLatin1Char(' ')), QLatin1String(c.found));
    }
    EXPECT_EQ(rows(QStringLiteral("select N from Medidas where Largo is not null order by Largo desc, N")),
              (KeptRows{{"2"}, {"1"}, {"3"}, {"5"}, {"4"}}));
    EXPECT_EQ(rows(QStringLiteral("select N from Medidas where Medio is not null order by Medio, N")),
              (KeptRows{{"4"}, {"5"}, {"1"}, {"3"}, {"2"}}));
    EXPECT_EQ(rows(QStringLiteral("select Largo, count(*) from Medidas where Largo > 1 group by Largo order by Largo")),
              (KeptRows{{"1234567890123456789012345678.0000000001", "2"}, {"1234567890123456789012345678.0000000002", "1"}}));
    EXPECT_EQ(rows(QStringLiteral("select Max(Largo), Min(Largo), Max(Medio), Min(Pequeno) from Medidas")),
              (KeptRows{{"1234567890123456789012345678.0000000002", "-1234567890123456789012345678.0000000002",
                     "99999999999999.9999", "-1.5"}}));
    EXPECT_EQ(rows(QStringLiteral("select count(distinct Largo) from Medidas")), (KeptRows{{"4"}}));
    // A union and a derived table read the same values.
    EXPECT_EQ(rows(QStringLiteral("select Max(x.Medio) from (select Medio from Medidas where N <> 2) x")),
              (KeptRows{{"99999999999999.9998"}}));
    EXPECT_EQ(rows(QStringLiteral("select Pequeno from Medidas where N = 5 union all select 7 order by 1")),
              (KeptRows{{"1.5"}, {"7"}}));
}

TEST_F(TsqlKeptNumeric, SumsAndAveragesAreExact)
{
    run(QStringLiteral("create table Dez (D int)"));
    run(QStringLiteral("insert into Dez values (0), (1), (2), (3), (4), (5), (6), (7), (8), (9)"));
    run(QStringLiteral("insert into Medidas (N, Medio) select 1, 0.1000 from Dez a, Dez b, Dez c, Dez d, Dez e, Dez f"));
    const wd::Variant sum = firstValue(QStringLiteral("select Sum(Medio) from Medidas"));
    ASSERT_EQ(sum.type(), wd::Variant::Type::Decimal);
    EXPECT_EQ(sum.toDecimal().toFixedString(), QStringLiteral("100000.0000"));
    EXPECT_EQ(rows(QStringLiteral("select count(*), Avg(Medio) from Medidas")), (KeptRows{{"1000000", "0.1"}}));
    run(QStringLiteral("delete from Medidas"));
    run(QStringLiteral("insert into Medidas (N, Largo, Pequeno) values (1, 1234567890123456789012345678.0000000001, 1), "
                       "(1, -1234567890123456789012345677.0000000002, 2), (2, 0.0000000001, 0.01), (2, NULL, 0.02)"));
    EXPECT_EQ(rows(QStringLiteral("select N, Sum(Largo), Avg(Pequeno), Sum(Pequeno) from Medidas group by N order by N")),
              (KeptRows{{"1", "0.9999999999", "1.5", "3"}, {"2", "0.0000000001", "0.015", "0.03"}}));
    EXPECT_EQ(rows(QStringLiteral("select N from Medidas group by N having Sum(Largo) > 0.5")), (KeptRows{{"1"}}));
    // Beyond 38 digits the sum raises 8115.
    run(QStringLiteral("insert into Medidas (N, Largo) values (3, 9999999999999999999999999999), (3, 1)"));
    EXPECT_EQ(errorOf(QStringLiteral("select Sum(Largo) from Medidas where N = 3")).nativeError, 8115);
}

// Arithmetic takes a kept numeric from its stored form: a count is not taken
// as units, a wide key is read back, and operands of more than 15 digits keep
// every one (so a small difference of two large values is exact).
TEST_F(TsqlKeptNumeric, ArithmeticTakesTheStoredFormAsItsValue)
{
    run(QStringLiteral("create table Contas (M int, Preco money, Outro numeric(18,4), OutroDez numeric(28,10))"));
    run(QStringLiteral("insert into Contas values (3, 10.1234, 12345678901234.5677, 123456789012345678.0123456788)"));
    run(QStringLiteral("insert into Medidas (N, Pequeno, Medio, Largo, Dez, Inteiro) "
                       "values (1, 2.5, 12345678901234.5678, 1.5, 123456789012345678.0123456789, 7)"));
    run(QStringLiteral("insert into Medidas (N, Pequeno, Medio, Largo, Inteiro) values (2, -1.25, 0.0002, -1.5, -3)"));
    const struct {
        const char *expression;
        const char *value;
        int precision, scale;
    } cases[] = {
        {"Pequeno + 1", "3.50", 13, 2},           // the count 250 is not 250 units
        {"Pequeno - 1", "1.50", 13, 2},
        {"Pequeno * 2", "5.00", 20, 2},
        {"Pequeno / 4", "0.6250000000000", 20, 13},
        {"Pequeno % 2", "0.50", 9, 2},
        {"1 - Pequeno", "-1.50", 13, 2},
        {"Pequeno * Preco", "25.308500", 29, 6},    // money as its ten-thousandths beside the count
        {"Preco - Pequeno", "7.6234", 20, 4},
        {"M * Pequeno", "7.50", 20, 2},
        {"Pequeno * 1.5", "3.750", 12, 3},
        {"Pequeno + Inteiro", "9.50", 21, 2},
        {"Medio - Outro", "0.0001", 19, 4},          // 18 digits each: no double between
        {"Medio % 1", "0.5678", 14, 4},
        {"Dez - OutroDez", "0.0000000001", 29, 10},  // wide keys read back, every digit
        {"Largo * 2", "3.000000", 38, 6},
        {"Largo + Pequeno", "4.000000000", 38, 9},
        {"Round(Pequeno * 3, 0)", "8.00", 20, 2},
        {"Round(Medio - Outro, 3)", "0.0000", 19, 4},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.expression);
        std::vector<wd::db::BoundParameter> none;
        try {
            auto r = session->execute(QStringLiteral("select %1 from Medidas, Contas where Medidas.N = 1")
                                          .arg(QLatin1String(c.expression)),
                                      none);
            ASSERT_FALSE(r.resultSets.empty());
            const wd::db::ColumnInfo &info = r.resultSets.back()->columns().at(0);
            EXPECT_EQ(info.precision, c.precision);
            EXPECT_EQ(info.numericScale, c.scale);
            std::vector<wd::Variant> row;
            ASSERT_TRUE(r.resultSets.back()->fetch(row));
            EXPECT_EQ(row.front().toDecimal().toFixedString(), QLatin1String(c.value));
        } catch (const wd::db::DbError &e) {
            ADD_FAILURE() << e.first().description.toStdString();
        }
    }
    // Aggregates over the arithmetic, a wide key in a sum, a row's arithmetic compared.
    EXPECT_EQ(rows(QStringLiteral("select Sum(Pequeno * 2), Avg(Pequeno + 1), Sum(Largo + Pequeno) from Medidas")),
              (KeptRows{{QStringLiteral("2.5"), QStringLiteral("1.625"), QStringLiteral("1.25")}}));
    EXPECT_EQ(rows(QStringLiteral("select N from Medidas where Pequeno * 2 = 5 and Medio + 0 > 1")),
              (KeptRows{{QStringLiteral("1")}}));
    // Writes from arithmetic on the stored form go in exactly.
    run(QStringLiteral("update Medidas set Pequeno = Pequeno * 2 + 0.01, Largo = Largo - 1 where N = 2"));
    EXPECT_EQ(valueOf(QStringLiteral("Pequeno"), 2), QStringLiteral("-2.49"));
    EXPECT_EQ(valueOf(QStringLiteral("Largo"), 2), QStringLiteral("-2.5"));
    EXPECT_EQ(errorOf(QStringLiteral("select Pequeno / (Pequeno - Pequeno) from Medidas")).nativeError, 8134);
}

// Bound values that skip their column's conversion (a text that fits, money)
// do not take a numeric past its exact store: the Decimal beside them is kept
// as its count or key, and one too large is still refused.
TEST_F(TsqlKeptNumeric, BoundDecimalsBesideValuesThatSkipTheirConversionAreStoredExactly)
{
    run(QStringLiteral("create table Linhas (N int, Nome varchar(10) null, Preco money null, Medio numeric(18,4) null, "
                       "Largo numeric(38,10) null)"));
    const QString insert = QStringLiteral("insert into Linhas (N, Nome, Preco, Medio, Largo) values (?, ?, ?, ?, ?)");
    const struct {
        const char *medio;
        const char *largo;
        const char *raw; // as SQLite keeps Medio and Largo
    } cases[] = {
        {"12345678901234.5678", "-1234567890123456789.0123456789",
         "integer 123456789012345678 text 099999999987654321098765432109876543211"},
        {"-0.0001", "0.5", "integer -1 text 100000000000000000000000000005000000000"},
        {"7", "0", "integer 70000 text 100000000000000000000000000000000000000"},
    };
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.medio);
        ++n;
        run(*session, insert,
            {param(wd::Variant(n), AdoType::Integer), param(wd::Variant(QStringLiteral("Linha")), AdoType::VarChar),
             param(wd::Variant(wd::Currency::fromScaled(15000)), AdoType::Currency),
             param(wd::Variant(*wd::Decimal::parse(QLatin1String(c.medio))), AdoType::Numeric),
             param(wd::Variant(*wd::Decimal::parse(QLatin1String(c.largo))), AdoType::Numeric)});
        EXPECT_EQ(rows(QStringLiteral("select Medio, Largo, Nome, Preco from Linhas where N = %1").arg(n)),
                  (KeptRows{{QLatin1String(c.medio), QLatin1String(c.largo), QStringLiteral("Linha"),
                             QStringLiteral("1.5")}}));
        RawNumericFile raw(companyFile());
        EXPECT_EQ(raw.column(QStringLiteral("SELECT typeof(Medio) || ' ' || Medio || ' ' || typeof(Largo) || ' ' || Largo "
                                            "FROM Linhas WHERE N = %1").arg(n)),
                  QStringList{QLatin1String(c.raw)});
    }
    try {
        run(*session, insert,
            {param(wd::Variant(9), AdoType::Integer), param(wd::Variant(QStringLiteral("Linha")), AdoType::VarChar),
             param(wd::Variant(wd::Currency::fromScaled(1)), AdoType::Currency),
             param(wd::Variant(*wd::Decimal::parse(QStringLiteral("123456789012345.0001"))), AdoType::Numeric),
             param(wd::Variant(), AdoType::Numeric)});
        ADD_FAILURE() << "a value of 19 digits went into numeric(18,4)";
    } catch (const wd::db::DbError &e) {
        EXPECT_EQ(e.first().nativeError, 8115);
    }
    EXPECT_EQ(rows(QStringLiteral("select count(*) from Linhas")), (KeptRows{{QStringLiteral("3")}}));
}

TEST_F(TsqlKeptNumeric, WhatDoesNotFitIsRefusedAndNothingIsWritten)
{
    const struct {
        const char *column;
        const char *written;
        long error;
    } cases[] = {
        {"Pequeno", "10000000", 8115},
        {"Pequeno", "9999999.995", 8115}, // rounded past the precision
        {"Medio", "100000000000000", 8115},
        {"Largo", "10000000000000000000000000000", 8115},
        {"Conv", "1000000000", 8115},
        {"Medio", "'doze'", 8114},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.written);
        EXPECT_EQ(errorOf(QStringLiteral("insert into Medidas (N, %1) values (1, %2)").arg(QLatin1String(c.column), QLatin1String(c.written)))
                      .nativeError,
                  c.error);
    }
    EXPECT_EQ(count(QStringLiteral("Medidas")), 0);
    run(QStringLiteral("insert into Medidas (N, Pequeno) values (1, 9999999.99)"));
    EXPECT_EQ(errorOf(QStringLiteral("update Medidas set Pequeno = Pequeno + 0.01")).nativeError, 8115);
    EXPECT_EQ(valueOf(QStringLiteral("Pequeno"), 1), QStringLiteral("9999999.99"));
}

TEST_F(TsqlKeptNumeric, DefaultsAndAlteredColumnsTakeTheExactForm)
{
    run(QStringLiteral("create table Taxas (N int, Taxa numeric(5,2) not null default 23.5, Fator numeric(30,6) default -0.000001)"));
    run(QStringLiteral("insert into Taxas (N) values (1)"));
    EXPECT_EQ(rows(QStringLiteral("select Taxa, Fator from Taxas")), (KeptRows{{"23.5", "-0.000001"}}));
    // A wider precision (a count becomes a key) and another scale keep the values.
    run(QStringLiteral("alter table Taxas alter column Taxa numeric(25,2) not null"));
    run(QStringLiteral("alter table Taxas alter column Fator numeric(30,2)"));
    EXPECT_EQ(rows(QStringLiteral("select Taxa, Fator from Taxas where Taxa = 23.5")), (KeptRows{{"23.5", "0"}}));
}

// ---- a file written when numeric columns held doubles --------------------------------------

class TsqlNumericOfOldFiles : public EmbeddedFixture {
protected:
    QString file() const { return tempPath() + QStringLiteral("/Antiga.sqlite"); }

    // The old layout: numerics with decimals declared REAL (doubles), wide ones INTEGER.
    void writeOldFile()
    {
        ASSERT_TRUE(engine->createDatabase(QStringLiteral("SRV01"), QStringLiteral("Antiga")));
        sqlite3 *db = nullptr;
        ASSERT_EQ(sqlite3_open(file().toUtf8().constData(), &db), SQLITE_OK);
        const QStringList sql{
            QStringLiteral("CREATE TABLE \"Linhas\" (\"N\" INTEGER NOT NULL, \"Quant\" REAL NOT NULL DEFAULT (0), "
                           "\"Conv\" REAL, \"Grande\" INTEGER, \"Inteiro\" INTEGER, \"Preco\" REAL, "
                           "CONSTRAINT \"PK_Linhas\" PRIMARY KEY (\"N\"))"),
            QStringLiteral("CREATE INDEX \"Linhas$Quant\" ON \"Linhas\" (\"Quant\")"),
            QStringLiteral("CREATE VIEW \"v_Dobro\" AS SELECT \"N\", \"Quant\" * 2 AS \"D\" FROM \"Linhas\""),
            QStringLiteral("INSERT INTO __wd_columns VALUES ('Linhas', 'N', 1, 'int', 0, 0, 0, 0, 0, 'PK_Linhas'), "
                           "('Linhas', 'Quant', 2, 'numeric', 0, 18, 4, 0, 0, NULL), "
                           "('Linhas', 'Conv', 3, 'numeric', 0, 19, 10, 1, 0, NULL), "
                           "('Linhas', 'Grande', 4, 'numeric', 0, 28, 0, 1, 0, NULL), "
                           "('Linhas', 'Inteiro', 5, 'numeric', 0, 18, 0, 1, 0, NULL), "
                           "('Linhas', 'Preco', 6, 'money', 0, 0, 0, 1, 0, NULL)"),
            QStringLiteral("INSERT INTO \"Linhas\" VALUES (1, 2.5, 0.3333333333, 1234567890123456789, 7, 1.25), "
                           "(2, -0.0001, NULL, NULL, NULL, NULL), (3, 0.30000000000000004, 123456789.123, -5, -5, 0.1)"),
        };
        for (const QString &s : sql)
            ASSERT_EQ(sqlite3_exec(db, s.toUtf8().constData(), nullptr, nullptr, nullptr), SQLITE_OK) << s.toStdString();
        sqlite3_close(db);
    }
};

TEST_F(TsqlNumericOfOldFiles, AreMovedToTheExactFormOnceWithTheMoney)
{
    writeOldFile();
    LogLines log;
    auto old = openSession(QStringLiteral("Antiga"));
    EXPECT_EQ(rows(*old, QStringLiteral("select N, Quant, Conv, Grande, Inteiro, Preco from Linhas order by Quant")),
              (KeptRows{{"2", "-0.0001", "NULL", "NULL", "NULL", "NULL"},
                    {"3", "0.3", "123456789.123", "-5", "-5", "0.1"},
                    {"1", "2.5", "0.3333333333", "1234567890123456789", "7", "1.25"}}));
    EXPECT_EQ(rows(*old, QStringLiteral("select Sum(Quant), Sum(Conv) from Linhas where Quant > 0")),
              (KeptRows{{"2.8", "123456789.4563333333"}}));
    const QString logged = LogLines::lines().join(QLatin1Char('\n'));
    EXPECT_TRUE(logged.contains(QStringLiteral("Antiga: 1 colunas de moeda em 1 tabelas e 3 colunas decimais em 1 tabelas")))
        << logged.toStdString();
    EXPECT_TRUE(logged.contains(QStringLiteral("a vista v_Dobro lê os decimais de Linhas"))) << logged.toStdString();
    EXPECT_FALSE(QFile::exists(wd::db::embedded::moneyMoveBackup(file())));
    // The key, the index and the default are kept.
    run(*old, QStringLiteral("insert into Linhas (N) values (4)"));
    EXPECT_EQ(rows(*old, QStringLiteral("select Quant from Linhas where N = 4")), (KeptRows{{"0"}}));
    try {
        run(*old, QStringLiteral("insert into Linhas (N) values (1)"));
        ADD_FAILURE() << "the key was not kept";
    } catch (const wd::db::DbError &e) {
        EXPECT_EQ(e.first().nativeError, 2627);
    }
    old.reset();
    {
        RawNumericFile raw(file());
        EXPECT_EQ(raw.column(QStringLiteral("SELECT type FROM pragma_table_info('Linhas') ORDER BY cid")),
                  (QStringList{QStringLiteral("INTEGER"), QStringLiteral("DECINT(18,4)"), QStringLiteral("TEXTDEC(19,10)"),
                               QStringLiteral("TEXTDEC(28,0)"), QStringLiteral("INTEGER"),
                               QLatin1String(wd::db::tsql::moneySqliteType)}));
        EXPECT_EQ(raw.column(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'index' AND name = 'Linhas$Quant'")),
                  QStringList{QStringLiteral("Linhas$Quant")});
    }
    // Opened again: nothing left to move.
    LogLines::lines().clear();
    auto again = openSession(QStringLiteral("Antiga"));
    EXPECT_EQ(rows(*again, QStringLiteral("select count(*) from Linhas where Quant = 2.5")), (KeptRows{{"1"}}));
    EXPECT_TRUE(LogLines::lines().isEmpty()) << LogLines::lines().join(QLatin1Char('\n')).toStdString();
}

} // namespace
