// A value bound into a written column that already is what the column keeps
// goes in without the column's conversion call: the row stored must be the
// very one the conversion gives (same SQLite type, same bytes), and a value
// that does not fit must still be converted or refused as before.

#include "embedded_fixture.h"

#include "platform/db/embedded/stored_form_binds.h"
#include "platform/db/tsql/tsql_functions.h"
#include "platform/db/tsql/tsql_literal_shape.h"
#include "platform/runtime/currency.h"
#include "platform/runtime/date.h"

#include <QDateTime>
#include <QStringList>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>

using wd::db::AdoType;
using wd::db::BoundParameter;
using wd::test::EmbeddedFixture;
using wd::test::param;

namespace {

class TsqlStoredFormBinds : public EmbeddedFixture {
protected:
    void SetUp() override
    {
        EmbeddedFixture::SetUp();
        run(QStringLiteral("create table Formas (N int, Curto varchar(4), Fixo char(4), Livre varchar(8000), "
                           "Valor money, Quando datetime, Duplo float)"));
    }

    // SQLite's own type and quoted value of a row's column, read past the layer.
    std::string stored(int n, const QString &column)
    {
        sqlite3 *db = nullptr;
        EXPECT_EQ(sqlite3_open_v2(tempFile(QStringLiteral("Pravenor0001.sqlite")).toUtf8().constData(), &db,
                                  SQLITE_OPEN_READONLY, nullptr),
                  SQLITE_OK);
        const QByteArray sql = QStringLiteral("SELECT typeof(\"%1\") || ':' || quote(\"%1\") FROM \"Formas\" WHERE \"N\" = %2")
                                   .arg(column)
                                   .arg(n)
                                   .toUtf8();
        sqlite3_stmt *st = nullptr;
        sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr);
        std::string out = "none";
        if (st && sqlite3_step(st) == SQLITE_ROW)
            out = reinterpret_cast<const char *>(sqlite3_column_text(st, 0));
        sqlite3_finalize(st);
        sqlite3_close(db);
        return out;
    }

    // What the column's own conversion function makes of a literal, in SQLite's
    // type and quoted value: run past the layer on a connection of its own.
    static std::string converted(const QString &call, const QString &literal)
    {
        sqlite3 *db = nullptr;
        EXPECT_EQ(sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
        wd::db::tsql::FunctionContext context;
        wd::db::tsql::registerFunctions(db, &context);
        // SQLite writes a Unicode text without the N.
        const QString value = literal.startsWith(QLatin1String("N'")) ? literal.mid(1) : literal;
        const QByteArray sql = QStringLiteral("SELECT typeof(x) || ':' || quote(x) FROM (SELECT %1 AS x)")
                                   .arg(QString(call).replace(QLatin1Char('?'), value))
                                   .toUtf8();
        sqlite3_stmt *st = nullptr;
        EXPECT_EQ(sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr), SQLITE_OK) << sql.constData();
        std::string out = "error";
        if (st && sqlite3_step(st) == SQLITE_ROW)
            out = reinterpret_cast<const char *>(sqlite3_column_text(st, 0));
        sqlite3_finalize(st);
        sqlite3_close(db);
        return out;
    }

    // SQLite's own types and quoted values of a row of Datas, read past the layer.
    std::vector<std::string> storedRow(int n)
    {
        sqlite3 *db = nullptr;
        EXPECT_EQ(sqlite3_open_v2(tempFile(QStringLiteral("Pravenor0001.sqlite")).toUtf8().constData(), &db,
                                  SQLITE_OPEN_READONLY, nullptr),
                  SQLITE_OK);
        const QByteArray sql = QStringLiteral("SELECT typeof(\"Enche\") || ':' || quote(\"Enche\"), typeof(\"Quando\") || ':' || "
                                              "quote(\"Quando\"), typeof(\"Texto\") || ':' || quote(\"Texto\") "
                                              "FROM \"Datas\" WHERE \"N\" = %1")
                                   .arg(n)
                                   .toUtf8();
        sqlite3_stmt *st = nullptr;
        sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr);
        std::vector<std::string> out;
        if (st && sqlite3_step(st) == SQLITE_ROW)
            for (int i = 0; i < 3; ++i)
                out.emplace_back(reinterpret_cast<const char *>(sqlite3_column_text(st, i)));
        sqlite3_finalize(st);
        sqlite3_close(db);
        out.resize(3, "none");
        return out;
    }

    long errorOfBound(const QString &sql, const BoundParameter &p)
    {
        try {
            run(*session, sql, {p});
        } catch (const wd::db::DbError &e) {
            return e.first().nativeError;
        }
        return 0;
    }
};

struct BoundCase {
    const char *column;
    const char *literal; // the same value written as a literal: the conversion's own result
    BoundParameter bound;
    bool bare;           // whether the bound value may skip the conversion
    long error = 0;
};

wd::Variant quando(int y, int mo, int d, int h, int mi, int s, int ms)
{
    return wd::Variant(wd::Date::fromDateTime(QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms))));
}

TEST_F(TsqlStoredFormBinds, BoundValuesAreStoredAsTheirConversionsStoreThem)
{
    const auto money = [](const char *v) {
        return param(wd::Variant(*wd::Currency::parse(QLatin1String(v))), AdoType::Currency);
    };
    const auto date = [](const wd::Variant &v) { return param(v, AdoType::DBTimeStamp); };
    // Longer than a write's room for texts bound in place.
    const std::string longText(3000, 'x'), longLiteral = "'" + longText + "'";
    const BoundCase cases[] = {
        {"Curto", "'abcd'", param(QStringLiteral("abcd")), true},
        {"Curto", "''", param(QStringLiteral("")), true},
        {"Curto", "'ção!'", param(QString::fromUtf8("ção!")), true},
        {"Curto", "'abcd   '", param(QStringLiteral("abcd   ")), false},
        {"Curto", "'abcde'", param(QStringLiteral("abcde")), false, 8152},
        {"Curto", "null", param(wd::Variant::null()), true},
        {"Fixo", "'ab'", param(QStringLiteral("ab")), false},
        {"Fixo", "'abcd'", param(QStringLiteral("abcd")), true},
        {"Livre", "'número 1'", param(QString::fromUtf8("número 1")), true},
        // A byte-order mark first does not read back as written: converted.
        {"Livre", "'\xEF\xBB\xBF" "ab'", param(QString(QChar(0xFEFF)) + QStringLiteral("ab")), false},
        {"Curto", "'12'", param(wd::Variant(12), AdoType::Integer), false},
        {"Valor", "12.3456", money("12.3456"), true},
        {"Valor", "-0.0001", money("-0.0001"), true},
        {"Valor", "0", money("0"), true},
        // Either side of 10^10 units (taken without the double's round trip
        // below it) and of 2^53 ten-thousandths (the double's exact integers).
        {"Valor", "9999999999.9999", money("9999999999.9999"), true},
        {"Valor", "-9999999999.9999", money("-9999999999.9999"), true},
        {"Valor", "10000000000.0001", money("10000000000.0001"), true},
        {"Valor", "-10000000000.0000", money("-10000000000.0000"), true},
        {"Valor", "900719925474.0991", money("900719925474.0991"), true},
        {"Valor", "900719925474.0992", money("900719925474.0992"), false},
        {"Valor", "-900719925474.0992", money("-900719925474.0992"), false},
        {"Valor", "922337203685477.5807", money("922337203685477.5807"), false},
        {"Valor", "-922337203685477.5808", money("-922337203685477.5808"), false},
        {"Valor", "7.5", param(QStringLiteral("7.5")), false},
        {"Quando", "'2024-03-05 10:20:30.253'", date(quando(2024, 3, 5, 10, 20, 30, 253)), true},
        {"Quando", "'2024-03-05 10:20:30.997'", date(quando(2024, 3, 5, 10, 20, 30, 998)), true},
        {"Quando", "'2024-03-06 00:00:00.000'", date(quando(2024, 3, 5, 23, 59, 59, 999)), true},
        {"Quando", "'1753-01-01 00:00:00.000'", date(quando(1753, 1, 1, 0, 0, 0, 0)), true},
        {"Quando", "'9998-12-31 23:59:59.997'", date(quando(9998, 12, 31, 23, 59, 59, 997)), true},
        {"Quando", "'9999-01-01 00:00:00.000'", date(quando(9999, 1, 1, 0, 0, 0, 0)), false},
        {"Quando", "'1752-12-31 23:59:59.997'", date(quando(1752, 12, 31, 23, 59, 59, 997)), false, 242},
        {"Quando", "'9999-12-31 23:59:59.997'", date(quando(9999, 12, 31, 23, 59, 59, 997)), false},
        {"Quando", "'1700-01-01'", date(quando(1700, 1, 1, 0, 0, 0, 0)), false, 242},
        {"Duplo", "1.5", param(wd::Variant(1.5), AdoType::Double), true},
        {"Duplo", "12", param(wd::Variant(12.0), AdoType::Double), true},
        {"Duplo", "-0.001", param(wd::Variant(-0.001), AdoType::Double), true},
        {"Duplo", "null", param(wd::Variant::null(), AdoType::Double), true},
        {"Duplo", "7", param(wd::Variant(7), AdoType::Integer), false},
        {"Duplo", "'2.5'", param(QStringLiteral("2.5")), false},
        {"Duplo", "'x'", param(QStringLiteral("x")), false, 8114},
        {"Livre", longLiteral.c_str(), param(QString::fromStdString(longText)), true},
    };
    int n = 0;
    for (const BoundCase &c : cases) {
        const QString column = QString::fromLatin1(c.column);
        SCOPED_TRACE(QStringLiteral("%1 = %2").arg(column, QString::fromUtf8(c.literal)).toStdString());
        const QString sql = QStringLiteral("insert into Formas (N, %1) values (?, ?)").arg(column);
        const QString translated = QStringLiteral("INSERT INTO \"Formas\" (\"N\", \"%1\") VALUES (tsql_to_int(?1,'int'), ?2)")
                                       .arg(column);
        // Which way the engine goes, from the translation's own conversion.
        const QString wrapped = column == QLatin1String("Curto")   ? QStringLiteral("tsql_to_text(?2,4,0)")
                                : column == QLatin1String("Fixo")  ? QStringLiteral("tsql_to_text(?2,4,1)")
                                : column == QLatin1String("Livre") ? QStringLiteral("tsql_to_text(?2,8000,0)")
                                : column == QLatin1String("Valor") ? QStringLiteral("tsql_to_money(?2)")
                                : column == QLatin1String("Duplo") ? QStringLiteral("tsql_to_float(?2,53)")
                                                                   : QStringLiteral("tsql_to_datetime(?2,0)");
        const wd::db::embedded::StoredForms forms =
            wd::db::embedded::storedForms(QString(translated).replace(QStringLiteral("?2"), wrapped));
        ASSERT_EQ(forms.holes.size(), 1u);
        const std::vector<BoundParameter> params{param(wd::Variant(1), AdoType::Integer), c.bound};
        EXPECT_EQ(wd::db::embedded::bareHoles(forms, params, INT_MAX) != 0, c.bare);

        const int literal = ++n, bound = ++n;
        const QString asLiteral =
            QStringLiteral("insert into Formas (N, %1) values (%2, %3)").arg(column).arg(literal).arg(QString::fromUtf8(c.literal));
        if (c.error) {
            EXPECT_EQ(errorOf(asLiteral).nativeError, c.error);
            EXPECT_EQ(errorOfBound(QStringLiteral("insert into Formas (N, %1) values (%2, ?)").arg(column).arg(bound), c.bound),
                      c.error);
            EXPECT_EQ(stored(bound, column), "none");
            continue;
        }
        run(asLiteral);
        run(*session, sql, {param(wd::Variant(bound), AdoType::Integer), c.bound});
        EXPECT_EQ(stored(bound, column), stored(literal, column));
        EXPECT_NE(stored(bound, column), "none");
    }
}

TEST_F(TsqlStoredFormBinds, OnlyWholeConversionsOfOneParameterOutsideQuotesAreTaken)
{
    using wd::db::embedded::storedForms;
    struct FormsCase {
        const char *sql;
        size_t holes;
    };
    const FormsCase cases[] = {
        {"INSERT INTO \"T\" (\"A\", \"B\") VALUES (tsql_to_text(?1,3,0), tsql_to_money(?2))", 2},
        {"UPDATE \"T\" SET \"A\" = tsql_to_text(?1,-1,0), \"D\" = tsql_to_datetime(?2,0) WHERE \"N\" = ?3", 2},
        // Money bound otherwise is no longer the same value where the parameter stands bare.
        {"INSERT INTO \"T\" (\"A\", \"B\") VALUES (tsql_to_money(?1), ?1)", 0},
        {"INSERT INTO \"T\" (\"A\", \"B\") VALUES (tsql_to_text(?1,3,0), ?1)", 1},
        // A smalldatetime keeps its minutes' conversion; another style is another conversion.
        {"INSERT INTO \"T\" (\"D\") VALUES (tsql_to_datetime(?1,0,1))", 0},
        {"INSERT INTO \"T\" (\"D\") VALUES (tsql_to_datetime(?1,121))", 0},
        // A real rounds to single precision: only a float(53) is taken.
        {"INSERT INTO \"T\" (\"F\", \"G\") VALUES (tsql_to_float(?1,53), tsql_to_float(?2,24))", 1},
        {"INSERT INTO \"T\" (\"F\") VALUES (tsql_to_float(?1,5))", 0},
        {"INSERT INTO \"T\" (\"A\") VALUES (tsql_to_text(tsql_upper(?1),3,0))", 0},
        {"INSERT INTO \"T\" (\"A\") VALUES ('tsql_to_text(?1,3,0)')", 0},
        {"INSERT INTO \"tsql_to_text(?1,3,0)\" (\"A\") VALUES (?1)", 0},
        {"INSERT INTO \"T\" (\"A\") VALUES (my_tsql_to_text(?1,3,0))", 0},
        // A parameter bound by its place alone: nothing is taken.
        {"INSERT INTO \"T\" (\"A\", \"B\") VALUES (tsql_to_text(?1,3,0), ?)", 0},
    };
    for (const FormsCase &c : cases) {
        SCOPED_TRACE(c.sql);
        EXPECT_EQ(storedForms(QString::fromUtf8(c.sql)).holes.size(), c.holes);
    }
    auto forms = storedForms(QStringLiteral("INSERT INTO \"T\" (\"A\", \"B\") VALUES (tsql_to_text(?1,3,0), tsql_to_money(?2))"));
    EXPECT_EQ(wd::db::embedded::withBareHoles(QStringLiteral("INSERT INTO \"T\" (\"A\", \"B\") VALUES (tsql_to_text(?1,3,0), "
                                                             "tsql_to_money(?2))"),
                                              forms, 2),
              QStringLiteral("INSERT INTO \"T\" (\"A\", \"B\") VALUES (tsql_to_text(?1,3,0), ?2)"));
    EXPECT_EQ(wd::db::embedded::moneyAsScaled(forms, 3), std::uint64_t(2));
}

TEST_F(TsqlStoredFormBinds, LiteralsOfAShapeKeepTheirConversions)
{
    auto forms = wd::db::embedded::storedForms(QStringLiteral("INSERT INTO \"T\" (\"A\", \"B\") VALUES (tsql_to_text(?1,3,0), "
                                                              "tsql_to_text(?2,3,0))"));
    const std::vector<BoundParameter> params{param(QStringLiteral("ab")), param(QStringLiteral("cd"))};
    EXPECT_EQ(wd::db::embedded::bareHoles(forms, params, INT_MAX), std::uint64_t(3));
    EXPECT_EQ(wd::db::embedded::bareHoles(forms, params, 1), std::uint64_t(1));
    // The same text run again by its shape, with other literals, writes each as converted.
    run(QStringLiteral("insert into Formas (N, Curto) values (1, 'ab')"));
    run(QStringLiteral("insert into Formas (N, Curto) values (2, 'abcd   ')"));
    EXPECT_EQ(errorOf(QStringLiteral("insert into Formas (N, Curto) values (3, 'abcde')")).nativeError, 8152);
    EXPECT_EQ(stored(1, QStringLiteral("Curto")), "text:'ab'");
    EXPECT_EQ(stored(2, QStringLiteral("Curto")), "text:'abcd'");
}

struct LiteralCase {
    const char *column;
    const char *literal;
    bool bare; // whether the literal may skip its column's conversion
    long error = 0;
};

// The column's conversion in the statement's translation ("?" the value).
QString conversionOf(const QString &column)
{
    return column == QLatin1String("Curto")   ? QStringLiteral("tsql_to_text(?,4,0)")
           : column == QLatin1String("Fixo")  ? QStringLiteral("tsql_to_text(?,4,1)")
           : column == QLatin1String("Livre") ? QStringLiteral("tsql_to_text(?,8000,0)")
           : column == QLatin1String("Valor") ? QStringLiteral("tsql_to_money(?)")
                                              : QStringLiteral("tsql_to_datetime(?,0)");
}

TEST_F(TsqlStoredFormBinds, LiteralTextsAreStoredAsTheirConversionsStoreThem)
{
    const LiteralCase cases[] = {
        {"Curto", "'abcd'", true},
        {"Curto", "''", true},
        {"Curto", "'ção!'", true},
        {"Curto", "N'ção!'", true},
        {"Curto", "'it''s'", true},
        {"Curto", "'it''s!'", false, 8152},
        {"Curto", "'abcd   '", false},
        {"Curto", "'abcde'", false, 8152},
        {"Curto", "12", false},
        {"Fixo", "'ab'", false},
        {"Fixo", "'abcd'", true},
        {"Livre", "'número 1'", true},
        // A byte-order mark first does not read back as written: converted.
        {"Livre", "'\xEF\xBB\xBF" "ab'", false},
        {"Valor", "'12.5'", false},
        {"Valor", "12.3456", false},
        {"Quando", "'2024-03-05 10:20:30.253'", true},
        {"Quando", "N'2024-03-05 10:20:30.997'", true},
        {"Quando", "'2024-03-05 10:20:30.254'", false},
        {"Quando", "'2024-03-05 23:59:59.999'", false},
        {"Quando", "'2024-03-05T10:20:30.000'", false},
        {"Quando", "' 2024-03-05 10:20:30.000'", false},
        {"Quando", "'2024-03-05'", false},
        {"Quando", "'20240305 10:20:30.000'", false},
        {"Quando", "'1753-01-01 00:00:00.000'", true},
        {"Quando", "'2024-02-29 23:59:59.000'", true},
        {"Quando", "'2023-02-29 10:20:30.000'", false, 242},
        {"Quando", "'1752-12-31 23:59:59.997'", false, 242},
        {"Quando", "'2024-02-30 00:00:00.000'", false, 242},
        {"Quando", "'2024-03-05 10:20:3x.000'", false, 241},
    };
    int n = 0;
    const auto check = [&](const QString &column, const QString &literal, bool bare, long error) {
        SCOPED_TRACE(QStringLiteral("%1 = %2").arg(column, literal).toStdString());
        // The decision, on the literal as the shape reads it.
        const wd::db::tsql::LiteralShape shape = wd::db::tsql::literalShape(literal);
        ASSERT_EQ(shape.values.size(), 1u);
        const std::vector<int> places{0};
        const wd::db::embedded::StoredForms forms = wd::db::embedded::storedForms(
            QStringLiteral("INSERT INTO \"Formas\" (\"%1\") VALUES (%2)")
                .arg(column, QString(conversionOf(column)).replace(QLatin1Char('?'), QLatin1String("?1"))));
        ASSERT_EQ(forms.holes.size(), 1u);
        EXPECT_EQ(wd::db::embedded::bareHoles(forms, {}, wd::db::embedded::LiteralParameters{&shape.values, &places, 0}) != 0,
                  bare);
        // The same statement with another row number each time: the second runs by the first's shape.
        for (int pass = 0; pass < 2; ++pass) {
            const int row = ++n;
            const QString insert = QStringLiteral("insert into Formas (N, %1) values (%2, %3)").arg(column).arg(row).arg(literal);
            if (error) {
                EXPECT_EQ(errorOf(insert).nativeError, error);
                EXPECT_EQ(stored(row, column), "none");
                continue;
            }
            run(insert);
            EXPECT_EQ(stored(row, column), converted(conversionOf(column), literal));
        }
    };
    for (const LiteralCase &c : cases)
        check(QString::fromLatin1(c.column), QString::fromUtf8(c.literal), c.bare, c.error);
    // A lone surrogate keeps the conversion: SQLite would not give back the text as written.
    check(QStringLiteral("Livre"), QStringLiteral("'a") + QChar(0xD800) + QStringLiteral("b'"), false, 0);
    check(QStringLiteral("Livre"), QStringLiteral("'abcdefg") + QChar(0xDC00) + QStringLiteral("hijklmno'"), false, 0);
    check(QStringLiteral("Livre"), QStringLiteral("'abcdefghijk") + QChar(0xDBFF) + QStringLiteral("'"), false, 0);
    check(QStringLiteral("Livre"), QStringLiteral("'a") + QChar(0xD83D) + QChar(0xDE00) + QStringLiteral("b'"), true, 0);
}


// The texts of a write are bound where they stand while they fit a room of
// their own: a row of texts larger than it, texts that are not plain ASCII,
// and the same statement run again with other texts all store what was bound.
TEST_F(TsqlStoredFormBinds, TextsOfAWriteAreStoredWholeWhateverTheirSizes)
{
    run(QStringLiteral("create table Textos (N int, A varchar(8000), B varchar(8000), C varchar(10))"));
    struct TextCase {
        QString a, b, c;
    };
    const TextCase cases[] = {
        {QString(1500, u'a'), QString(1500, u'b'), QStringLiteral("fim")},
        {QStringLiteral("curto"), QString(2100, u'c'), QString::fromUtf8("ção")},
        {QString::fromUtf8("€uro"), QString(), QStringLiteral("0123456789")},
        {QString(2048, u'd'), QStringLiteral("e"), QStringLiteral("f")},
    };
    const QString insert = QStringLiteral("insert into Textos (N, A, B, C) values (?, ?, ?, ?)");
    int n = 0;
    for (const TextCase &c : cases)
        run(*session, insert, {param(wd::Variant(++n), AdoType::Integer), param(c.a), param(c.b), param(c.c)});
    const auto stored = rows(QStringLiteral("select A, B, C from Textos order by N"));
    ASSERT_EQ(stored.size(), std::size(cases));
    for (size_t i = 0; i < stored.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(stored[i], (QStringList{cases[i].a, cases[i].b, cases[i].c}));
    }
}

// A write's literal texts share the room of its bound ones: literals and
// parameters past it, texts that are not plain ASCII, quotes written twice,
// and the same shape run again with other literals all store what was written.
TEST_F(TsqlStoredFormBinds, LiteralTextsOfAWriteAreStoredWholeBesideBoundOnes)
{
    run(QStringLiteral("create table Textos (N int, A varchar(8000), B varchar(8000), C char(3), D nvarchar(20))"));
    struct TextCase {
        QString a, b, c, d; // a and c written as literals, b bound, d a Unicode literal
    };
    const TextCase cases[] = {
        {QString(1500, u'a'), QString(1500, u'b'), QStringLiteral("fim"), QStringLiteral("d")},
        {QStringLiteral("curto"), QString(2100, u'c'), QString::fromUtf8("ção"), QString::fromUtf8("€uro")},
        {QStringLiteral("it's"), QString(), QStringLiteral("x"), QString()},
        {QString(2048, u'e'), QStringLiteral("f"), QStringLiteral("g''"), QStringLiteral("h")},
        {QString(), QStringLiteral("i"), QStringLiteral("  "), QString::fromUtf8("ünï")},
        {QString(3000, u'j'), QString(10, u'k'), QStringLiteral("l"), QString(20, u'm')},
    };
    const auto quoted = [](const QString &t) {
        return QStringLiteral("'") + QString(t).replace(u'\'', QStringLiteral("''")) + QStringLiteral("'");
    };
    int n = 0;
    for (const TextCase &c : cases) {
        const QString insert = QStringLiteral("insert into Textos (N, A, B, C, D) values (%1, %2, ?, %3, N%4)")
                                   .arg(++n)
                                   .arg(quoted(c.a), quoted(c.c), quoted(c.d));
        run(*session, insert, {param(c.b)});
    }
    const auto stored = rows(QStringLiteral("select A, B, C, D from Textos order by N"));
    ASSERT_EQ(stored.size(), std::size(cases));
    for (size_t i = 0; i < stored.size(); ++i) {
        SCOPED_TRACE(i);
        const TextCase &c = cases[i];
        // char(3) pads; the rest as written.
        EXPECT_EQ(stored[i], (QStringList{c.a, c.b, c.c.leftJustified(3, u' '), c.d}));
    }
}

// A cached write or query finds its prepared statement again where it was
// kept: after every statement has been pushed out of the cache, on two
// databases running the same texts, and while its own earlier result is still open.
TEST_F(TsqlStoredFormBinds, KeptStatementsRunTheirOwnTextsAfterOthersLeaveTheCache)
{
    std::unique_ptr<wd::db::Session> other = openSession(QStringLiteral("Pravenor0002"));
    const QString create = QStringLiteral("create table Lugar (N int, A varchar(10))");
    run(create);
    run(*other, create);
    const QString insert = QStringLiteral("insert into Lugar (N, A) values (?, ?)");
    const QString select = QStringLiteral("select A from Lugar where N = ?");
    const auto number = [](int n) { return param(wd::Variant(n), AdoType::Integer); };
    for (int round = 0; round < 3; ++round) {
        for (wd::db::Session *s : {session.get(), other.get()}) {
            const QString tag = QStringLiteral("%1%2").arg(QChar(s == session.get() ? u'a' : u'b')).arg(round);
            run(*s, insert, {number(round), param(tag)});
            EXPECT_EQ(rows(*s, select, {number(round)}), (std::vector<QStringList>{{tag}}));
        }
        // Statements of other texts enough to push every earlier one out.
        for (int k = 0; k < 700; ++k)
            rows(QStringLiteral("select N as c%1 from Lugar where N = -1").arg(k));
    }
    std::vector<BoundParameter> first{number(0)};
    wd::db::StatementResult open = session->execute(select, first);
    ASSERT_EQ(open.resultSets.size(), 1u);
    EXPECT_EQ(rows(*session, select, {number(2)}), (std::vector<QStringList>{{QStringLiteral("a2")}}));
    std::vector<wd::Variant> row;
    ASSERT_TRUE(open.resultSets[0]->fetch(row));
    ASSERT_EQ(row.size(), 1u);
    EXPECT_EQ(row[0].toString(), QStringLiteral("a0"));
    EXPECT_FALSE(open.resultSets[0]->fetch(row));
    open.resultSets.clear();
    const QString all = QStringLiteral("select A from Lugar order by N");
    EXPECT_EQ(rows(all), (std::vector<QStringList>{{QStringLiteral("a0")}, {QStringLiteral("a1")}, {QStringLiteral("a2")}}));
    EXPECT_EQ(rows(*other, all),
              (std::vector<QStringList>{{QStringLiteral("b0")}, {QStringLiteral("b1")}, {QStringLiteral("b2")}}));
}

// A query's texts and dates are bound in place from a room its result keeps
// while it is read: the rows it finds are those of the same query written with
// literals, whatever the texts' sizes and letters, with another query's
// result open meanwhile.
TEST_F(TsqlStoredFormBinds, QueriesBoundInPlaceFindTheRowsOfTheirLiteralForms)
{
    run(QStringLiteral("create table Busca (N int, A varchar(8000), B nvarchar(50), Quando datetime)"));
    struct SearchCase {
        QString a, b;
    };
    const SearchCase cases[] = {
        {QStringLiteral("abc"), QStringLiteral("x")},
        {QString(), QString::fromUtf8("ção")},
        {QString(1500, u'p'), QString(40, u'q')},
        {QString(2100, u'r'), QStringLiteral("s")},
        {QString::fromUtf8("€uro"), QString()},
        {QStringLiteral("it's"), QStringLiteral("t ")},
    };
    const auto quoted = [](const QString &t) {
        return QStringLiteral("'") + QString(t).replace(u'\'', QStringLiteral("''")) + QStringLiteral("'");
    };
    int n = 0;
    for (const SearchCase &c : cases) {
        ++n;
        run(QStringLiteral("insert into Busca (N, A, B, Quando) values (%1, %2, N%3, '2024-03-%4 10:20:30.250')")
                .arg(n)
                .arg(quoted(c.a), quoted(c.b))
                .arg(n, 2, 10, QLatin1Char('0')));
    }
    // Every row (in the order written), read as fetched: its statement and room stay taken meanwhile.
    const QString everyRow = QStringLiteral("select N from Busca where A <> ?");
    std::vector<BoundParameter> none{param(QStringLiteral("none"))};
    wd::db::StatementResult open = session->execute(everyRow, none);
    ASSERT_EQ(open.resultSets.size(), 1u);
    n = 0;
    for (const SearchCase &c : cases) {
        SCOPED_TRACE(++n);
        const QString day = QStringLiteral("2024-03-%1 10:20:30.250").arg(n, 2, 10, QLatin1Char('0'));
        const auto asLiterals = rows(QStringLiteral("select N from Busca where A = %1 and B = N%2 and Quando = '%3'")
                                         .arg(quoted(c.a), quoted(c.b), day));
        const auto bound = rows(*session, QStringLiteral("select N from Busca where A = ? and B = ? and Quando = ?"),
                                {param(c.a), param(c.b), param(wd::Variant(*wd::Date::parseIso(day)), AdoType::DBTimeStamp)});
        EXPECT_EQ(bound, asLiterals);
        EXPECT_EQ(bound, (std::vector<QStringList>{{QString::number(n)}}));
    }
    std::vector<wd::Variant> row;
    for (int expected = 1; expected <= n; ++expected) {
        ASSERT_TRUE(open.resultSets[0]->fetch(row));
        EXPECT_EQ(row[0].toString(), QString::number(expected));
    }
    EXPECT_FALSE(open.resultSets[0]->fetch(row));
}

TEST_F(TsqlStoredFormBinds, WideWritesGoBarePastTheirSixtyFourthColumn)
{
    // A write of 150 conversions: every hole is taken, the last money one too.
    QStringList calls;
    for (int k = 1; k <= 150; ++k)
        calls << (k % 2 ? QStringLiteral("tsql_to_text(?%1,4,0)") : QStringLiteral("tsql_to_money(?%1)")).arg(k);
    auto forms = wd::db::embedded::storedForms(QStringLiteral("INSERT INTO \"T\" VALUES (") + calls.join(u',') + u')');
    ASSERT_EQ(forms.holes.size(), 150u);
    std::vector<BoundParameter> params;
    for (int k = 1; k <= 150; ++k)
        params.push_back(k % 2 ? param(QStringLiteral("ab")) : param(wd::Variant(wd::Currency::fromScaled(k)), AdoType::Currency));
    const wd::db::embedded::HoleMask bare = wd::db::embedded::bareHoles(forms, params, INT_MAX);
    EXPECT_EQ(bare.count(), 150u);
    const wd::db::embedded::HoleMask scaled = wd::db::embedded::moneyAsScaled(forms, bare);
    EXPECT_EQ(scaled.count(), 75u);
    EXPECT_TRUE(scaled.test(149));
    EXPECT_FALSE(scaled.test(148));

    // A table of 90 columns written bound and written as literals keeps the same row.
    QStringList columns, definitions, marks, literals;
    std::vector<BoundParameter> row{param(wd::Variant(1), AdoType::Integer)};
    for (int k = 1; k <= 90; ++k) {
        const QString name = QStringLiteral("C%1").arg(k);
        columns << name;
        marks << QStringLiteral("?");
        switch (k % 3) {
        case 0:
            definitions << name + QStringLiteral(" money");
            row.push_back(param(wd::Variant(*wd::Currency::parse(QStringLiteral("%1.0125").arg(k))), AdoType::Currency));
            literals << QStringLiteral("%1.0125").arg(k);
            break;
        case 1:
            definitions << name + QStringLiteral(" varchar(6)");
            row.push_back(param(QStringLiteral("t%1").arg(k)));
            literals << QStringLiteral("'t%1'").arg(k);
            break;
        default:
            definitions << name + QStringLiteral(" datetime");
            row.push_back(param(quando(2024, 3, 5, 10, 20, k % 60, 250), AdoType::DBTimeStamp));
            literals << QStringLiteral("'2024-03-05 10:20:%1.250'").arg(k % 60, 2, 10, QLatin1Char('0'));
        }
    }
    run(QStringLiteral("create table Largo (N int, %1)").arg(definitions.join(QStringLiteral(", "))));
    const QString names = columns.join(QStringLiteral(", "));
    run(*session, QStringLiteral("insert into Largo (N, %1) values (?, %2)").arg(names, marks.join(QStringLiteral(", "))), row);
    run(QStringLiteral("insert into Largo (N, %1) values (2, %2)").arg(names, literals.join(QStringLiteral(", "))));
    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(tempFile(QStringLiteral("Pravenor0001.sqlite")).toUtf8().constData(), &db, SQLITE_OPEN_READONLY,
                              nullptr),
              SQLITE_OK);
    for (const QString &c : columns) {
        SCOPED_TRACE(c.toStdString());
        const QByteArray sql = QStringLiteral("SELECT typeof(\"%1\") || ':' || quote(\"%1\") FROM \"Largo\" ORDER BY \"N\"")
                                   .arg(c)
                                   .toUtf8();
        sqlite3_stmt *st = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr), SQLITE_OK);
        std::vector<std::string> values;
        while (sqlite3_step(st) == SQLITE_ROW)
            values.emplace_back(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)));
        sqlite3_finalize(st);
        ASSERT_EQ(values.size(), 2u);
        EXPECT_EQ(values[0], values[1]);
    }
    sqlite3_close(db);
    // Money keeps its ten-thousandths past the 64th parameter.
    EXPECT_EQ(rows(QStringLiteral("select C90, C89, C88 from Largo where N = 1")),
              (std::vector<QStringList>{{QStringLiteral("90.0125"), QStringLiteral("2024-03-05T10:20:29"),
                                         QStringLiteral("t88")}}));
}


// A date is bound as its stored text written straight into the write's room
// for texts, or made apart once that room is full: either way, and whatever
// the parameter's declared type, the row keeps what the same value written as
// a literal keeps.
TEST_F(TsqlStoredFormBinds, DatesBoundInAndPastTheRoomForTextsAreStoredAsLiterals)
{
    run(QStringLiteral("create table Datas (N int, Enche varchar(8000), Quando datetime, Texto varchar(30))"));
    struct DateCase {
        wd::Variant value;
        const char *literal; // the stored text the date is written as
    };
    const DateCase dates[] = {
        {quando(2024, 3, 5, 10, 20, 30, 253), "2024-03-05 10:20:30.253"},
        {quando(2024, 3, 5, 10, 20, 30, 998), "2024-03-05 10:20:30.997"},
        {quando(2024, 3, 5, 10, 20, 30, 1), "2024-03-05 10:20:30.000"},
        {quando(2024, 3, 5, 10, 20, 30, 5), "2024-03-05 10:20:30.007"},
        {quando(2024, 2, 29, 23, 59, 59, 999), "2024-03-01 00:00:00.000"},
        {quando(1753, 1, 1, 0, 0, 0, 0), "1753-01-01 00:00:00.000"},
        {quando(9999, 12, 31, 23, 59, 59, 997), "9999-12-31 23:59:59.997"},
    };
    const AdoType types[] = {AdoType::DBTimeStamp, AdoType::Date, AdoType::DBDate, AdoType::VarChar, AdoType::Variant};
    // Room left for no date once this text is bound in place, and room for all.
    const QString fills[] = {QString(2040, u'f'), QStringLiteral("f")};
    const QString insert = QStringLiteral("insert into Datas (N, Enche, Quando, Texto) values (?, ?, ?, ?)");
    int n = 0;
    for (const QString &fill : fills)
        for (const AdoType type : types)
            for (const DateCase &d : dates) {
                const int bound = ++n, literal = ++n;
                SCOPED_TRACE(QStringLiteral("%1 as %2, fill %3").arg(QLatin1String(d.literal)).arg(int(type)).arg(fill.size())
                                 .toStdString());
                run(*session, insert,
                    {param(wd::Variant(bound), AdoType::Integer), param(fill), param(d.value, type), param(d.value, type)});
                run(QStringLiteral("insert into Datas (N, Enche, Quando, Texto) values (%1, '%2', '%3', '%3')")
                        .arg(literal)
                        .arg(fill, QLatin1String(d.literal)));
                EXPECT_EQ(storedRow(bound), storedRow(literal));
                EXPECT_EQ(storedRow(bound)[1], "text:'" + std::string(d.literal) + "'");
            }
}

} // namespace
