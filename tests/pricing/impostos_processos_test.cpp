// The other taxes of a process line (into MovProcessosImpostos) and of a line
// held only in memory (three totals, nothing written).

#include "impostos_fixture.h"

#include "platform/runtime/rt_error.h"

namespace impostos_processos_test {

using wd::Currency;
using wd::test::dinheiro;
using wd::test::ImpostosTest;

class ImpostosProcessos : public ImpostosTest {
protected:
    void SetUp() override
    {
        ImpostosTest::SetUp();
        entidade("Clientes", "C1", QString::fromUtf8("§A§B"));
        // A bears VAT (1.2345 per unit), B does not (0.3333 per unit).
        definicao(QStringLiteral("'P1','A',1.2345,0,0,0,0,0,1,1,''"));
        definicao(QStringLiteral("'P1','B',0.3333,0,0,0,0,0,0,1,'M10'"));
        exec(QStringLiteral("insert into MovProcessosLinhas (Tipo,Numero,Ano,Identifica,Produto,Quantidade,Preco,"
                            "ValorIliquido,ValorDesconto,TabIva,TaxaIva) values "
                            "('PRC','0000000001','2024','X1','P1',2,10,20,0,'23',23)"));
    }
    struct Totais {
        Currency imposto, iva, semIva;
        bool operator==(const Totais &) const = default;
    };
    static Totais virtual_(const char *cliFor, const char *terceiro, const char *produto, const char *quantidade,
                           const char *iliquido = "10", const char *desconto = "0")
    {
        // The totals start at 0 whatever the caller held.
        Totais t{dinheiro("99"), dinheiro("99"), dinheiro("99")};
        wd::ado::Connection conn;
        impostos().CalculaImposto_Virtual(QLatin1String(cliFor), QLatin1String(terceiro), QLatin1String(produto),
                                          dinheiro(quantidade), dinheiro(iliquido), dinheiro(desconto),
                                          dinheiro("23"), t.imposto, t.iva, t.semIva, conn);
        EXPECT_EQ(conn, wd::gConnEmpresa());
        return t;
    }
};

TEST_F(ImpostosProcessos, AProcessLinesTaxesGoIntoItsOwnTable)
{
    wd::ado::Connection gravacao;
    gravacao.Open(connectionText());
    gravacao.BeginTrans();
    wd::ado::Connection leitura = wd::gConnEmpresa();
    const auto calcula = [&](const char *identifica) {
        impostos().CalculaImposto_MovProcessos(leitura, gravacao, QStringLiteral("C"), QStringLiteral("C1"),
                                               QStringLiteral("PRC"), QStringLiteral("0000000001"),
                                               QStringLiteral("2024"), QStringLiteral("P1"),
                                               QLatin1String(identifica));
    };
    calcula("X1");
    calcula("NENHUMA");
    const auto linhas = rows(QStringLiteral("select Tipo,Numero,Ano,Identifica,CodigoImposto,ValorUnitario,Imposto,"
                                            "ValorIVA,TaxaIVA,TabIVA,MotivoIseIva from MovProcessosImpostos "
                                            "order by NumRegisto"),
                             gravacao);
    ASSERT_EQ(linhas.size(), 2);
    EXPECT_EQ(linhas[0].mid(0, 5), (QStringList{"PRC", "0000000001", "2024", "X1", "A"}));
    EXPECT_EQ(linhas[0].mid(9), (QStringList{"23", ""}));
    EXPECT_EQ(linhas[1].mid(4, 1), QStringList{"B"});
    EXPECT_EQ(linhas[1].mid(9), (QStringList{"", "M10"}));
    const auto valores = gravacao.Execute(QStringLiteral("select Imposto,ValorIVA,TaxaIVA from MovProcessosImpostos "
                                                         "order by NumRegisto"));
    EXPECT_EQ(valores.Fields(0).Value().toCurrency(), dinheiro("2.47")); // 2.469 to 2 decimals
    EXPECT_EQ(valores.Fields(1).Value().toCurrency(), dinheiro("0.57"));
    gravacao.RollbackTrans();
    EXPECT_EQ(contagem(QStringLiteral("MovProcessosImpostos")), 0);

    // Neither connection is replaced: an empty one fails at its first query.
    wd::ado::Connection vazia;
    EXPECT_THROW(impostos().CalculaImposto_MovProcessos(vazia, gravacao, QStringLiteral("C"), QStringLiteral("C1"),
                                                        QStringLiteral("PRC"), QStringLiteral("0000000001"),
                                                        QStringLiteral("2024"), QStringLiteral("P1"),
                                                        QStringLiteral("X1")),
                 std::exception);
    EXPECT_EQ(vazia.State(), wd::ado::adStateClosed);
    gravacao.Close();
    EXPECT_THROW(impostos().CalculaImposto_MovProcessos(leitura, gravacao, QStringLiteral("C"), QStringLiteral("C1"),
                                                        QStringLiteral("PRC"), QStringLiteral("0000000001"),
                                                        QStringLiteral("2024"), QStringLiteral("P1"),
                                                        QStringLiteral("X1")),
                 std::exception);
}

TEST_F(ImpostosProcessos, AVirtualLinesThreeTotals)
{
    // A's 1.2345 rounded to 1.23, its VAT 0.283935 held as 0.2839 and
    // rounded to 0.28; B's 0.3333 unrounded.
    EXPECT_EQ(virtual_("C", "C1", "P1", "1"), (Totais{dinheiro("1.23"), dinheiro("0.28"), dinheiro("0.3333")}));
    EXPECT_EQ(virtual_("C", "C1", "P9", "1"), Totais{});
    EXPECT_EQ(virtual_("C", "NINGUEM", "P1", "1"), Totais{});
    EXPECT_THROW(virtual_("X", "C1", "P1", "1"), wd::RtError);
}

TEST_F(ImpostosProcessos, AVirtualSuppliersTaxesCountWhenProcessed)
{
    struct Caso {
        const char *lista;
        Currency imposto;
    };
    const Caso casos[] = {
        {"§A-NN", {}}, // read, adds nothing
        {"§A-SN", {}},
        {"§A-NS", dinheiro("1.23")},
        {"§A-SS", dinheiro("1.23")},
        {"§A-SN§a-NS", dinheiro("1.23")}, // the last entry of the code
        {"§A-NS§a-SN", {}},
    };
    int n = 0;
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.lista);
        const QByteArray codigo = "F" + QByteArray::number(++n);
        entidade("Fornece", codigo.constData(), QString::fromUtf8(c.lista));
        EXPECT_EQ(virtual_("F", codigo.constData(), "P1", "1").imposto, c.imposto);
    }
    entidade("Fornece", "FX", QString::fromUtf8("§A-SS§X"));
    EXPECT_THROW(virtual_("F", "FX", "P1", "1"), wd::RtError);
}

TEST_F(ImpostosProcessos, AVirtualLineOfGrossValueZero)
{
    // CalculaPrecoZero 0 adds nothing; a per-unit tax with 1 still adds.
    exec(QStringLiteral("update ProdutosImpostos set CalculaPrecoZero=0 where Codigo='B'"));
    EXPECT_EQ(virtual_("C", "C1", "P1", "2", "0"), (Totais{dinheiro("2.47"), dinheiro("0.57"), Currency()}));
    // The percentage formula on the gross value and the discount.
    definicao(QStringLiteral("'P2','A',0,10,0,0,1,1,1,1,''"));
    EXPECT_EQ(virtual_("C", "C1", "P2", "1", "50", "10"), (Totais{dinheiro("4"), dinheiro("0.92"), Currency()}));
}

} // namespace impostos_processos_test
