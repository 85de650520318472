#include "platform/db/ado/recordset.h"
#include "core/parameters/parametros_gerais.h"
#include "support/embedded_company.h"

#include <gtest/gtest.h>

namespace {

using wd::ParametrosGerais;

class DemoParametersTest : public wd::test::EmbeddedCompanyTest {
protected:
    bool withDemoData() const override { return true; }
    void SetUp() override
    {
        EmbeddedCompanyTest::SetUp();
        conn.Open(connectionText());
    }
    wd::ado::Connection conn;
};

TEST_F(DemoParametersTest, LoadsTheCompanyRowTheUsersRowAndTheConstants)
{
    ParametrosGerais p;
    ASSERT_TRUE(wd::CarregaParametrosGerais(conn, QStringLiteral("01"), p));
    EXPECT_EQ(p.gCambioDefeito, QStringLiteral("E"));
    EXPECT_EQ(p.gCambioEuro, QStringLiteral("E"));
    EXPECT_TRUE(p.gGridLine);
    EXPECT_EQ(p.gZerarClientes, 1);
    EXPECT_EQ(p.gZerarFornece, 1);
    EXPECT_EQ(p.gZerarProduto, 0);
    EXPECT_EQ(p.gCasasDecimais, 2);
    EXPECT_EQ(p.gCasasDecimaisQuant, 3);
    EXPECT_EQ(p.gCasasDecimaisPreco, 4);
    EXPECT_EQ(p.gAnoCalculo, QStringLiteral("2026"));
    EXPECT_EQ(p.gAnoEmAberto, QStringLiteral("2026"));
    EXPECT_EQ(p.gCliDiversos, QStringLiteral("0000000001"));
    EXPECT_EQ(p.gActualizaUPC, 0);
    EXPECT_FALSE(p.gContinuaAdicionar);
    EXPECT_EQ(p.gArredondamentoCaixa.mercadoria.decimais, 2);
    EXPECT_EQ(p.gArredondamentoCaixa.mercadoria.modo, 1);
    EXPECT_EQ(p.gArredondamentoCaixa.total.decimais, 2);
    EXPECT_EQ(p.gArredondamentoCaixa.total.modo, 1);
    EXPECT_EQ(p.gNomesCaracteristicas[1], QStringLiteral("Estação"));
    EXPECT_EQ(p.gNomesCaracteristicas[7], QStringLiteral("Comprimento"));
    EXPECT_EQ(p.gRegistosVisualizar, 0);
    EXPECT_EQ(p.gArmazem, QStringLiteral("001"));
    EXPECT_EQ(p.gCaixa, QStringLiteral("01"));
    EXPECT_EQ(p.armazemDescricao, QStringLiteral("Armazém Central"));
    EXPECT_EQ(p.obrasPrecario, QStringLiteral("PrecoVenda1"));
    EXPECT_EQ(p.obrasMostrarApenasEmpregadosActivos, 1);
    EXPECT_EQ(p.gDecimaisReflexao.valores, 2);
    EXPECT_EQ(p.gDecimaisReflexao.iva, 2);
    EXPECT_EQ(p.gOpcoesSinalRecap, QStringLiteral("0:Não Afecta;1:Soma;-1:Subtrai;"));
}

TEST_F(DemoParametersTest, TextsAreKeptAsStoredAndNullsReadAsNothing)
{
    conn.Execute(QStringLiteral("update ParamGeral set cambiodef=' e', casadecpreco=NULL, RegistosVisualizar=200"));
    ParametrosGerais p;
    p.gCasasDecimaisPreco = 9;
    ASSERT_TRUE(wd::CarregaParametrosGerais(conn, QStringLiteral("01"), p));
    EXPECT_EQ(p.gCambioDefeito, QStringLiteral(" e"));
    EXPECT_EQ(p.gCasasDecimaisPreco, 0);
    EXPECT_EQ(p.gRegistosVisualizar, 200);
}

TEST_F(DemoParametersTest, AUserWithoutSettingsKeepsTheWarehouseOfBefore)
{
    ParametrosGerais p;
    p.gArmazem = QStringLiteral("002");
    ASSERT_TRUE(wd::CarregaParametrosGerais(conn, QStringLiteral("07"), p));
    EXPECT_EQ(p.gArmazem, QStringLiteral("002"));
    EXPECT_EQ(p.gCasasDecimais, 2);
}

TEST_F(DemoParametersTest, AnEmptyParamGeralIsReported)
{
    conn.Execute(QStringLiteral("delete from ParamGeral"));
    ParametrosGerais p;
    EXPECT_FALSE(wd::CarregaParametrosGerais(conn, QStringLiteral("01"), p));
    EXPECT_TRUE(p.gArmazem.isEmpty());
}

TEST_F(DemoParametersTest, TheSessionRecordIsTheOneLoaded)
{
    ASSERT_TRUE(wd::CarregaParametrosGerais(conn, QStringLiteral("01")));
    EXPECT_EQ(wd::parametrosGerais().gCasasDecimaisQuant, 3);
}

} // namespace
