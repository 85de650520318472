/*
 * Compares the SQL text that the layout printer builds from stored layout rows, without printing.
 * Each test stores layout Q1, lets cabecalho() hand the condition to m_doc and build the header
 * query, and then reads what m_doc kept. The order matters: condicao(), parteOrdem() and
 * Monta_SQL_LinhasB() depend on the condition prepared last.
 */
#include "layout_fixture.h"

using namespace wd;
using namespace wd::test;

namespace {

class LayoutQueriesTest : public LayoutTest {
protected:
    // Fields 12 (header) and 15 (lines A) of layout Q1; the ids between them
    // go to another layout.
    void layoutExemplo(int agrupado)
    {
        exec(QStringLiteral("insert into PDocumentos (Codigo, MainTable, ligacoes, agrupado) values ('Q1', "
                            "'MovProduto', 'inner join MovCliente on MovCliente.Tipo=MovProduto.Tipo', %1)")
                 .arg(agrupado));
        // The expected queries name columns by field id (ID12, ID15), so the rows in between are
        // there to use up ids. This relies on the table numbering its rows from 1, which the
        // assertion below confirms.
        for (int id = 1; id <= 15; ++id) {
            const bool nosso = id == 12 || id == 15;
            exec(QStringLiteral("insert into PCampos (codigodoc, posdoc, tipo, x, y, fieldid, enabled, agrupa) values "
                                "('%1', %2, 1, 10, 10, '%3', 1, 0)")
                     .arg(nosso ? QStringLiteral("Q1") : QStringLiteral("OUTRO"))
                     .arg(id == 15 ? 1 : 0)
                     .arg(id == 12 ? QStringLiteral("MovCliente.Nome") : QStringLiteral("MovProduto.Descricao")));
        }
        ASSERT_EQ(valor(QStringLiteral("select count(*) from PCampos where codigodoc='Q1' and ID in (12, 15)")),
                  QStringLiteral("2"));
    }
    QString cabecalho(const QString &sWhere)
    {
        QString condicao = sWhere;
        m_doc.preparaCondicao(QStringLiteral("Q1"), condicao, QStringLiteral("MovProduto"));
        return m_doc.Monta_SQL_Cabecalho();
    }
    printing::layouts::PrintDoc_2004 m_doc;
};

// The condition is upper-cased and split at its order by: the first part keeps its trailing space,
// the second returns at the end of the query. Field expressions keep their case.
TEST_F(LayoutQueriesTest, HeaderQueryOfTheSampleLayout)
{
    layoutExemplo(0);
    EXPECT_EQ(cabecalho(QStringLiteral("MovProduto.Tipo='FAC' order by MovProduto.NumRegisto")),
              QStringLiteral("SELECT MovCliente.Nome AS ID12 ,MovProduto.Descricao AS ID15  FROM MovProduto With "
                             "(NoLock)  inner join MovCliente on MovCliente.Tipo=MovProduto.Tipo WHERE "
                             "MOVPRODUTO.TIPO='FAC' ORDER BY MOVPRODUTO.NUMREGISTO"));
    EXPECT_EQ(m_doc.condicao(), QStringLiteral("MOVPRODUTO.TIPO='FAC' "));
    EXPECT_EQ(m_doc.parteOrdem(), QStringLiteral("ORDER BY MOVPRODUTO.NUMREGISTO"));
}

// Grouping moves the condition from WHERE to HAVING, so its column joins both the select list and
// the group by. There it keeps the caller's spelling, MovProduto.tipo, while the HAVING text is
// upper-cased.
TEST_F(LayoutQueriesTest, GroupedHeaderQueryOfTheSampleLayout)
{
    layoutExemplo(1);
    EXPECT_EQ(cabecalho(QStringLiteral("MovProduto.tipo='FAC' order by MovProduto.NumRegisto")),
              QStringLiteral("SELECT DISTINCT MovProduto.tipo,MovCliente.Nome AS ID12 ,MovProduto.Descricao AS ID15  "
                             "FROM MovProduto With (NoLock)  inner join MovCliente on MovCliente.Tipo=MovProduto.Tipo "
                             " group by MovProduto.tipo,MovCliente.Nome ,MovProduto.Descricao  HAVING "
                             "MOVPRODUTO.TIPO='FAC' ORDER BY MOVPRODUTO.NUMREGISTO"));
}

TEST_F(LayoutQueriesTest, DisabledFieldsGiveNoQueryAndLinesBTakeTheirOwnTable)
{
    layoutExemplo(0);
    exec(QStringLiteral("update PCampos set enabled=0 where codigodoc='Q1'"));
    // With no enabled field there is nothing to select, and both builders return an empty string
    // instead of a query without columns.
    EXPECT_EQ(cabecalho(QStringLiteral("MovProduto.Tipo='FAC'")), QString());
    EXPECT_EQ(m_doc.Monta_SQL_LinhasB(), QString());
    exec(QStringLiteral("update PDocumentos set MainTable2='MovCliente', ligacoes2='', Ordem2=' order by "
                        "MovCliente.Data' where Codigo='Q1'"));
    exec(QStringLiteral("insert into PCampos (codigodoc, posdoc, tipo, x, y, fieldid, enabled) values "
                        "('Q1', 3, 1, 10, 10, 'MovCliente.Data', 1)"));
    // The new field's id is read back because the alias in the expected query is made from it.
    const QString id = valor(QStringLiteral("select max(ID) from PCampos"));
    // Prepares the condition again, now with lines B defined. Their query swaps the main table's
    // name for MainTable2, so MovProduto.Tipo turns into MovCliente.TIPO, and takes its order from
    // Ordem2 instead of the caller's order by.
    cabecalho(QStringLiteral("MovProduto.Tipo='FAC' order by MovProduto.NumRegisto"));
    EXPECT_EQ(m_doc.Monta_SQL_LinhasB(), QStringLiteral("SELECT MovCliente.Data AS ID%1  FROM MovCliente  WHERE "
                                                        "MovCliente.TIPO='FAC'  order by MovCliente.Data")
                                             .arg(id));
}

} // namespace
