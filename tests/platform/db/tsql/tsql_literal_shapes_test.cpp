// Statements that differ only in their literals share one translation with the
// literals bound: every text of a shape gives what it gave when translated alone.

#include "embedded_fixture.h"

#include <gtest/gtest.h>

using wd::test::EmbeddedFixture;

namespace {

class TsqlLiteralShapes : public EmbeddedFixture {
protected:
    void SetUp() override
    {
        EmbeddedFixture::SetUp();
        createSampleTables();
        run(QStringLiteral("create table Medidas (Codigo varchar(3), Taxa numeric(5,2), Qt int, Nome varchar(20))"));
        run(QStringLiteral("CREATE UNIQUE INDEX [IDX_Medidas] on [dbo].[Medidas] ( Codigo ) ON [PRIMARY]"));
    }
};

struct ShapeCase {
    const char *tsql;
    const char *expected; // the rows, "|" between values and ";" between rows; or the error's number
    long error = 0;
};

QString joined(const std::vector<QStringList> &rows)
{
    QStringList out;
    for (const QStringList &row : rows)
        out << row.join(QLatin1Char('|'));
    return out.join(QLatin1Char(';'));
}

TEST_F(TsqlLiteralShapes, TextsOfOneShapeGiveTheirOwnRowsAndErrors)
{
    // In order: the first of each shape makes its translation, the next ones use it.
    const ShapeCase cases[] = {
        {"insert into Medidas (Codigo, Taxa, Qt, Nome) values ('A1', 1.5, 10, 'um')", ""},
        {"insert into Medidas (Codigo, Taxa, Qt, Nome) values ('A2', 2.25, 20, 'dois')", ""},
        {"insert into Medidas (Codigo, Taxa, Qt, Nome) values ('A1', 3.5, 30, 'outro')", nullptr, 2601},
        {"insert into Medidas (Codigo, Taxa, Qt, Nome) values ('LONGO', 3.5, 30, 'tres')", nullptr, 8152},
        {"insert into Medidas (Codigo, Taxa, Qt, Nome) values ('A3', 1234.5, 30, 'tres')", nullptr, 8115},
        {"insert into Medidas (Codigo, Taxa, Qt, Nome) values ('A3', 3.5, 30, 'tres')", ""},
        {"insert into Medidas (Codigo, Taxa, Qt, Nome) values ('A4', 'x', 40, 'quatro')", nullptr, 8114},
        {"insert into Medidas (Codigo, Taxa, Qt, Nome) values ('A4', 4.5, 'y', 'quatro')", nullptr, 245},
        {"insert into Medidas (Codigo, Taxa, Qt, Nome) values ('A4', 4.5, 3000000000, 'quatro')", nullptr, 8115},
        {"select Codigo, Taxa, Qt from Medidas where Nome = 'DOIS'", "A2|2.25|20"}, // the server's collation
        {"select Codigo, Taxa, Qt from Medidas where Nome = 'um'", "A1|1.5|10"},
        {"select Codigo, Taxa, Qt from Medidas where Nome = 'nada'", ""},
        {"select Codigo from Medidas where Qt > 15 order by Codigo", "A2;A3"},
        {"select Codigo from Medidas where Qt > 25 order by Codigo", "A3"},
        // "+" joins texts and adds numbers, decided by the values as they come.
        {"select Nome + 'x' from Medidas where Codigo = 'A1'", "umx"},
        {"select Nome + '7' from Medidas where Codigo = 'A2'", "dois7"},
        {"select Qt + 1 from Medidas where Codigo = 'A1'", "11"},
        {"select Qt + 5 from Medidas where Codigo = 'A2'", "25"},
        {"select '1' + '2'", "12"},
        {"select 'a' + 'b'", "ab"},
        {"select 1 + 2", "3"},
        {"select 40 + 2", "42"},
        {"select Qt + '5' from Medidas where Codigo = 'A1'", "15"},
        {"select Qt + 'z' from Medidas where Codigo = 'A1'", nullptr, 245},
        // Literals the translation keeps as they are: the TOP count, the column of ORDER BY.
        {"select top 1 Codigo from Medidas order by Codigo", "A1"},
        {"select top 2 Codigo from Medidas order by Codigo", "A1;A2"},
        {"select Codigo, Qt from Medidas where Qt < 100 order by 2 desc", "A3|30;A2|20;A1|10"},
        {"select Codigo, Qt from Medidas where Qt < 100 order by 1 desc", "A3|30;A2|20;A1|10"},
        {"select Codigo from Medidas where Nome like 'd%'", "A2"},
        {"select Codigo from Medidas where Nome like '%m'", "A1"},
        {"select convert(varchar(10), DataSys, 103) from MovCliente where NumRegisto = 1", "10/01/2024"},
        {"select convert(varchar(10), DataSys, 112) from MovCliente where NumRegisto = 2", "20240111"},
        {"select count(*) from MovCliente where Numero = 3", nullptr, 245},
        {"select count(*) from MovCliente where Numero = '00000001'", "2"},
        {"select count(*) from MovCliente where Valor > 50.5", "1"},
        {"select count(*) from MovCliente where Valor > -10.5", "4"},
    };
    for (const ShapeCase &c : cases) {
        SCOPED_TRACE(c.tsql);
        const QString text = QString::fromUtf8(c.tsql);
        if (c.error) {
            EXPECT_EQ(errorOf(text).nativeError, c.error) << errorOf(text).description.toStdString();
            continue;
        }
        EXPECT_EQ(joined(rows(text)), QString::fromUtf8(c.expected));
    }
    EXPECT_EQ(count(QStringLiteral("Medidas")), 3);
}

TEST_F(TsqlLiteralShapes, ManyTextsOfOneShapeAndQuestionMarksAmongTheLiterals)
{
    for (int i = 0; i < 300; ++i)
        run(*session, QStringLiteral("insert into Medidas (Codigo, Taxa, Qt, Nome) values ('%1', ?, %2, ?)").arg(i).arg(i * 2),
            {wd::test::param(QStringLiteral("%1.5").arg(i % 100)), wd::test::param(QStringLiteral("nome %1").arg(i))});
    EXPECT_EQ(count(QStringLiteral("Medidas")), 300);
    EXPECT_EQ(joined(rows(QStringLiteral("select Codigo, Taxa, Qt, Nome from Medidas where Codigo = '123'"))),
              QStringLiteral("123|23.5|246|nome 123"));
    EXPECT_EQ(joined(rows(QStringLiteral("select sum(Qt) from Medidas where Qt >= 590"))), QStringLiteral("2970"));
    // A text literal in place of a number, and the other way about, is another shape.
    EXPECT_EQ(joined(rows(QStringLiteral("select Codigo from Medidas where Qt = '246'"))), QStringLiteral("123"));
    EXPECT_EQ(joined(rows(QStringLiteral("select Codigo from Medidas where Codigo = 7"))), QStringLiteral("7"));
}

} // namespace
