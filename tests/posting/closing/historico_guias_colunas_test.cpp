// The guide copy goes by column name: the guides' history must hold every
// column of MovProduto, or every closing of a guide type fails.

#include "fecho_cliente_fixture.h"

#include <QSet>

namespace wd::test {
namespace {

class HistoricoGuiasColunas : public FechoClienteTest {
protected:
    QSet<QString> colunas(const QString &tabela)
    {
        ado::Recordset rs = m_conn.Execute(QStringLiteral("select * from ") + tabela + QStringLiteral(" where 1=0"));
        QSet<QString> out;
        for (int i = 0; i < rs.Fields().Count(); ++i)
            out.insert(rs(i).Name().toLower());
        rs.Close();
        return out;
    }
};

TEST_F(HistoricoGuiasColunas, EveryColumnOfMovProductIsInTheHistory)
{
    const QSet<QString> linhas = colunas(QStringLiteral("MovProduto"));
    ASSERT_TRUE(linhas.contains(QStringLiteral("qtybase")));
    ASSERT_TRUE(linhas.contains(QStringLiteral("guiaref")));
    QStringList faltam = (linhas - colunas(QStringLiteral("HistoricoGuias"))).values();
    faltam.sort();
    EXPECT_EQ(faltam, QStringList());
}

} // namespace
} // namespace wd::test
