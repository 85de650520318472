// The other data of a line: created by the first call that carries any,
// completed by later ones, never cleared, the agricultural module's defaults
// taken from the product.

#include "posting/mov_produto_outros_dados.h"

#include "core/session/modulo_mervita.h"
#include "support/company_session.h"

#include <gtest/gtest.h>

namespace {

class MovProdutoOutrosDados : public wd::test::CompanySessionTest {
protected:
    void TearDown() override
    {
        wd::gModuloMervita() = false;
        CompanySessionTest::TearDown();
    }
    void grava(const QString &ano, QString &dep, QString &prog, QString &meio, const QString &serie,
               const QString &daaDic = {})
    {
        wd::posting::GravaMovProdutoOutrosDados(wd::gConnEmpresa(), QStringLiteral("GTS"), QString(), ano,
                                                QStringLiteral("ID-1"), QStringLiteral("P001"), dep, prog, meio,
                                                daaDic, serie, QString());
    }
    static QList<QStringList> linhas()
    {
        return rows(QStringLiteral("select Ano, Saft_SerialNumber, Saft_Reason, Departamento, Programa, Meio, DaaDic, "
                                   "Utilizador from MovProdutoOutrosDados"));
    }
};

TEST_F(MovProdutoOutrosDados, NothingToWriteWritesNothing)
{
    QString dep, prog, meio;
    grava(QStringLiteral("2024"), dep, prog, meio, QStringLiteral("  "));
    EXPECT_TRUE(linhas().isEmpty());
}

TEST_F(MovProdutoOutrosDados, ANewRowThenCompleted)
{
    QString dep, prog, meio;
    grava(QStringLiteral("2024"), dep, prog, meio, QStringLiteral("SN1"));
    EXPECT_EQ(linhas(), (QList<QStringList>{{"2024", "SN1", "", "", "", "", "", "01"}}));
    // A blank serial number leaves the stored one; a department is added.
    dep = QStringLiteral("D1");
    grava(QStringLiteral("2024"), dep, prog, meio, QString());
    EXPECT_EQ(linhas(), (QList<QStringList>{{"2024", "SN1", "", "D1", "", "", "", "01"}}));
    // A blank year matches the row whatever its year.
    dep.clear();
    grava(QString(), dep, prog, meio, QString(), QStringLiteral("X"));
    EXPECT_EQ(linhas(), (QList<QStringList>{{"2024", "SN1", "", "D1", "", "", "X", "01"}}));
}

TEST_F(MovProdutoOutrosDados, ANewRowWithABlankYear)
{
    QString dep, prog, meio;
    grava(QString(), dep, prog, meio, QStringLiteral("SN1"));
    EXPECT_EQ(linhas(), (QList<QStringList>{{"", "SN1", "", "", "", "", "", "01"}}));
}

TEST_F(MovProdutoOutrosDados, TheAgriculturalDefaultsOfTheProduct)
{
    wd::gModuloMervita() = true;
    exec(QStringLiteral("insert into ProdutosOutrosDados (Produto, KRV_Departamento) values ('P001', 'AGR')"));
    QString dep, prog = QStringLiteral("P9"), meio;
    grava(QStringLiteral("2024"), dep, prog, meio, QString());
    EXPECT_EQ(dep, QStringLiteral("AGR"));
    EXPECT_EQ(prog, QString());
    EXPECT_EQ(linhas(), (QList<QStringList>{{"2024", "", "", "AGR", "", "", "", "01"}}));

    // Null defaults empty the caller's values, and then there is nothing to write.
    exec(QStringLiteral("delete from MovProdutoOutrosDados"));
    exec(QStringLiteral("update ProdutosOutrosDados set KRV_Departamento=NULL"));
    dep = QStringLiteral("D1");
    grava(QStringLiteral("2024"), dep, prog, meio, QString());
    EXPECT_EQ(dep, QString());
    EXPECT_TRUE(linhas().isEmpty());
}

} // namespace
