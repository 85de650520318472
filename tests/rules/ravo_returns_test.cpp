// Return keys and the control of returned quantities.

#include "rules/ravo/ravo.h"

#include "core/ediv/ediv.h"
#include "core/parameters/parametros_gerais.h"
#include "platform/forms/constants.h"
#include "rules_fixture.h"

namespace {

using wd::Currency;

class Returns : public wd::test::RulesTest {
protected:
    void SetUp() override
    {
        RulesTest::SetUp();
        wd::parametrosGerais() = wd::ParametrosGerais();
        wd::parametrosGerais().gAnoCalculo = QStringLiteral("2024");
        wd::parametrosGerais().gCasasDecimaisQuant = 2;
        exec(QStringLiteral("insert into TabTipoMov (Codigo,TipoMovClassifica) values ('NCR','NC'),('FAC','FT'),"
                            "('GTR','GT'),('DAT','DA'),('VDS','VD')"));
    }
    void TearDown() override
    {
        wd::parametrosGerais() = wd::ParametrosGerais();
        RulesTest::TearDown();
    }
    static bool controla(const QString &chave, const QString &quantidade, bool mensagens = true,
                         const QString &produto = QStringLiteral("P1"))
    {
        wd::ado::Connection conn = wd::gConnEmpresa();
        return wd::gRavo().VerControloDevolucao(conn, mensagens, QStringLiteral("C1"), produto,
                                                *Currency::parse(quantidade), chave);
    }
};

TEST_F(Returns, TheKeyJoinsYearNumberAndTypeForTheRightClasses)
{
    struct Caso {
        const char *devolucao;
        const char *venda;
        const char *chave;
    };
    const Caso casos[] = {
        {"NCR", "FAC", "202400000012FAC"}, {"DAT", "VDS", "202400000012VDS"},
        {"FAC", "FAC", ""},                // the return type is not of a returning class
        {"NCR", "GTR", ""},                // a transport guide sells nothing
        {"NCR", "XYZ", "202400000012XYZ"}, // a type this company lacks
        {"ZZZ", "FAC", ""},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(std::string(c.devolucao) + "/" + c.venda);
        wd::ado::Connection conn = wd::gConnEmpresa();
        EXPECT_EQ(wd::gRavo().GeraChaveDevolucao(conn, QString::fromLatin1(c.devolucao), QString::fromLatin1(c.venda),
                                                 QStringLiteral("00000012"), QStringLiteral("2024")),
                  QString::fromLatin1(c.chave));
    }
}

TEST_F(Returns, NoMoreIsReturnedThanWasSold)
{
    exec(QStringLiteral("insert into Produtos (Codigo,Descricao) values ('P1','Parafuso'),('P2','Porca')"));
    exec(QStringLiteral("insert into MovProduto (Tipo,Numero,Ano,Codigo,QuantNormal,CliFor,ChaveDevolucao) values "
                        "('FAC','00000012','2024','P1',7,'C',''),('FAC','00000012','2024','P1',3,'C',''),"
                        "('NCR','00000003','2024','P1',4,'C','202400000012FAC'),"
                        "('NCR','00000004','2024','P1',1,'F','202400000012FAC')"));
    const QString chave = QStringLiteral("202400000012FAC");
    const QString documento = QStringLiteral("\r\nDocumento: FAC 2024/00000012\r\nProduto: ");
    const QString mais = QStringLiteral("Não pode devolver mais do que foi facturado.") + documento
                         + QStringLiteral("P1-Parafuso\r\nQuant. já Devolvida: ")
                         + wd::gEDiv().FDNum(Currency::fromInt(4), 2).trimmed();
    const QString naoFacturado =
        QStringLiteral("Não pode devolver o produto que não foi facturado no documento indicado.") + documento
        + QStringLiteral("P2-Porca");
    struct Caso {
        const char *nome;
        QString chave;
        const char *quantidade;
        const char *produto;
        bool pode;
        QString mensagem;
    };
    const Caso casos[] = {
        {"an empty key", QStringLiteral("  "), "99", "P1", true, {}},
        {"a year before the calculation year", QStringLiteral("202300000012FAC"), "99", "P1", true, {}},
        {"6 with 10 sold and 4 returned", chave, "6", "P1", true, {}},
        {"6.5 is too much", chave, "6.5", "P1", false, mais},
        {"a negative quantity within", chave, "-2", "P1", true, {}},
        {"not sold in the document", chave, "1", "P2", false, naoFacturado},
        {"a number of 7 characters shifts the key", QStringLiteral("20240000012FAC"), "1", "P1", false,
         QStringLiteral("Não pode devolver o produto que não foi facturado no documento indicado.\r\nDocumento: AC "
                        "2024/0000012F\r\nProduto: P1-Parafuso")},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        prompts().clear();
        if (!c.mensagem.isEmpty())
            prompts().expectMessage(c.mensagem, wd::forms::vbOK);
        EXPECT_EQ(controla(c.chave, QString::fromLatin1(c.quantidade), true, QString::fromLatin1(c.produto)), c.pode);
        ASSERT_EQ(prompts().records().size(), c.mensagem.isEmpty() ? 0 : 1);
        if (!c.mensagem.isEmpty()) {
            EXPECT_EQ(prompts().records().front().title, QStringLiteral("CONTROLO DE QUANTIDADE A DEVOLVER"));
            EXPECT_EQ(prompts().records().front().style, wd::forms::vbExclamation);
        }
        prompts().clear();
        EXPECT_EQ(controla(c.chave, QString::fromLatin1(c.quantidade), false, QString::fromLatin1(c.produto)), c.pode);
        EXPECT_TRUE(prompts().records().isEmpty());
    }
}

TEST_F(Returns, ADatabaseErrorReachesTheCaller)
{
    exec(QStringLiteral("drop table MovProduto"));
    EXPECT_THROW(controla(QStringLiteral("202400000012FAC"), QStringLiteral("1")), std::exception);
    // A key of an earlier year is never read.
    EXPECT_TRUE(controla(QStringLiteral("202300000012FAC"), QStringLiteral("1")));
}

} // namespace
