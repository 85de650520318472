// The values of a result read whole (a static cursor) and read as it moves
// (forward-only) are the same values of the same types, row after row: a text
// that repeats down a column, Null, the empty text, accented and long texts,
// numbers, money, decimals, dates, bits and bytes.

#include "platform/db/ado/connection.h"
#include "platform/db/ado/engines.h"
#include "platform/db/ado/recordset.h"
#include "platform/db/embedded/embedded_engine.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

namespace {

using namespace wd::ado;
using wd::Variant;

class AdoRowReading : public ::testing::Test {
protected:
    void SetUp() override
    {
        engine = std::make_shared<wd::db::EmbeddedEngine>(QHash<QString, QString>{{QStringLiteral("ROWSRV"), dir.path()}});
        engine->createDatabase(QStringLiteral("ROWSRV"), QStringLiteral("Pravenor0001"));
        Engines::registerEngine(QStringLiteral("ROWSRV"), engine);
        conn.Open(QStringLiteral("Provider=SQLOLEDB.1;User ID=sa;Initial Catalog=Pravenor0001;Data Source=ROWSRV"));
        conn.Execute(QStringLiteral("create table Valores (Ordem int, Texto varchar(8000), Curto char(4), "
                                    "Numero int, Valor money, Preco numeric(18,4), Data datetime, Marca bit, "
                                    "Dados varbinary(20))"));
    }
    void TearDown() override { Engines::unregisterEngine(QStringLiteral("ROWSRV")); }

    // Every row's values, read through a cursor of that type.
    std::vector<std::vector<Variant>> read(const QString &sql, int cursorType)
    {
        Recordset rs;
        rs.Open(sql, conn, cursorType, adLockReadOnly);
        std::vector<std::vector<Variant>> rows;
        while (!rs.Eof()) {
            std::vector<Variant> row;
            for (int i = 0; i < rs.Fields().Count(); ++i)
                row.push_back(rs(i).Value());
            rows.push_back(row);
            rs.MoveNext();
        }
        return rows;
    }

    QTemporaryDir dir;
    std::shared_ptr<wd::db::EmbeddedEngine> engine;
    Connection conn;
};

TEST_F(AdoRowReading, EveryKindOfColumnReadsTheSameWholeAndAsItMoves)
{
    const QString longText = QString(3000, QLatin1Char('x'));
    struct Row {
        const char *values; // the insert's values after Ordem
    };
    // Texts repeat, change by one letter, go Null and empty and come back.
    const Row rows[] = {
        {"'abc', 'AB', 1, 1.5, 2.25, '2024-03-05', 1, 0x0102"},
        {"'abc', 'AB', 1, 1.5, 2.25, '2024-03-05', 1, 0x0102"},
        {"'abd', 'AB', 2, -3, 0, '2024-03-05 10:20:30', 0, 0x"},
        {"'abc', NULL, NULL, NULL, NULL, NULL, NULL, NULL"},
        {"'', '', 0, 0, 0, '1900-01-01', 0, NULL"},
        {"NULL, 'AB', 3, 922337203685477.5807, 99999999999999.9999, '2024-02-29', 1, 0xFF"},
        {"'ação', 'çã', 4, 1, 1, '2024-03-05', 1, 0x00"},
        {"'ação', 'çã', 4, 1, 1, '2024-03-05', 1, 0x00"},
        {"'acao', 'ca', 5, 1, 1, '2024-03-05', 1, 0x00"},
        {"'abc', 'AB', 6, 1, 1, '2024-03-05', 1, 0x00"},
    };
    int ordem = 0;
    for (const Row &r : rows)
        conn.Execute(QStringLiteral("insert into Valores values (%1, ").arg(++ordem) + QString::fromUtf8(r.values)
                     + u')');
    for (int i = 0; i < 2; ++i)
        conn.Execute(QStringLiteral("insert into Valores (Ordem, Texto, Curto) values (%1, '%2', 'L')")
                         .arg(++ordem)
                         .arg(longText));

    const QString sql = QStringLiteral(
        "select Texto, Curto, Numero, Valor, Preco, Data, Marca, Dados, "
        "Texto + '!' as Calculado, Numero * 1.5 as Produto "
        "from Valores order by Ordem");
    const auto whole = read(sql, adOpenStatic);
    const auto moving = read(sql, adOpenForwardOnly);
    ASSERT_EQ(whole.size(), size_t(ordem));
    ASSERT_EQ(moving.size(), whole.size());
    for (size_t r = 0; r < whole.size(); ++r)
        for (size_t c = 0; c < whole[r].size(); ++c) {
            EXPECT_EQ(whole[r][c].type(), moving[r][c].type()) << r << ',' << c;
            EXPECT_TRUE(whole[r][c] == moving[r][c]) << r << ',' << c;
        }

    struct Expected {
        size_t row;
        size_t column;
        Variant value;
    };
    const Expected expected[] = {
        {0, 0, Variant(QStringLiteral("abc"))},
        {1, 0, Variant(QStringLiteral("abc"))},
        {2, 0, Variant(QStringLiteral("abd"))},
        {3, 0, Variant(QStringLiteral("abc"))},
        {3, 1, Variant::null()},
        {4, 0, Variant(QString(QLatin1String("")))},
        {4, 1, Variant(QStringLiteral("    "))},
        {5, 0, Variant::null()},
        {6, 0, Variant(QStringLiteral("ação"))},
        {7, 0, Variant(QStringLiteral("ação"))},
        {8, 0, Variant(QStringLiteral("acao"))},
        {9, 0, Variant(QStringLiteral("abc"))},
        {10, 0, Variant(longText)},
        {11, 0, Variant(longText)},
        {0, 1, Variant(QStringLiteral("AB  "))},
        {0, 2, Variant(1)},
        {0, 3, Variant(wd::Currency::fromScaled(15000))},
        {5, 3, Variant(wd::Currency::fromScaled(Q_INT64_C(9223372036854775807)))},
        {0, 6, Variant(true)},
        {0, 7, Variant(QByteArray("\x01\x02", 2))},
        {2, 7, Variant(QByteArray())},
        {0, 8, Variant(QStringLiteral("abc!"))},
        {2, 8, Variant(QStringLiteral("abd!"))},
        {3, 8, Variant(QStringLiteral("abc!"))},
        {3, 9, Variant::null()},
    };
    for (const Expected &e : expected) {
        for (const auto *rows : {&whole, &moving}) {
            const Variant &got = (*rows)[e.row][e.column];
            EXPECT_EQ(got.type(), e.value.type()) << e.row << ',' << e.column;
            EXPECT_TRUE(got == e.value) << e.row << ',' << e.column << ": " << got.toStringOrEmpty().toStdString();
        }
    }
    for (const auto *rows : {&whole, &moving}) {
        // The empty text is a text, not a Null one.
        EXPECT_FALSE((*rows)[4][0].isNull());
        EXPECT_FALSE((*rows)[4][0].toString().isNull());
        EXPECT_TRUE((*rows)[4][0].toString().isEmpty());
    }
    EXPECT_EQ(whole[2][5].toDate(), wd::Date::fromDate(QDate(2024, 3, 5), QTime(10, 20, 30)));
    EXPECT_EQ(whole[0][4].toDecimal().toString(), wd::Decimal::parse(QStringLiteral("2.2500"))->toString());
}

TEST_F(AdoRowReading, AValueChangedInOneRecordLeavesTheEqualValuesOfOthers)
{
    conn.Execute(QStringLiteral("insert into Valores (Ordem, Texto) values (1, 'igual'), (2, 'igual'), (3, 'igual')"));
    Recordset rs;
    rs.Open(QStringLiteral("select Ordem, Texto from Valores order by Ordem"), conn, adOpenStatic, adLockReadOnly);
    QString first = rs("Texto").Value().toString();
    first[0] = QLatin1Char('I');
    rs.MoveNext();
    EXPECT_EQ(rs("Texto").Value().toString(), QStringLiteral("igual"));
    rs.MoveNext();
    EXPECT_EQ(rs("Texto").Value().toString(), QStringLiteral("igual"));
    rs.MoveFirst();
    EXPECT_EQ(rs("Texto").Value().toString(), QStringLiteral("igual"));
}

} // namespace
