// The virtual invoice of one line: a document of that line totalled level by
// level by the entity's roundings, with its other taxes, nothing written.

#include "pricing_rules_fixture.h"

#include "pricing/impostos.h"

namespace ravo_virtual_invoice_test {

using wd::Currency;
using wd::test::money;

class FacturacaoVirtual : public wd::test::PricingRulesTest {
protected:
    void SetUp() override
    {
        PricingRulesTest::SetUp();
        wd::pricing::instalaImpostos();
        exec(QString::fromUtf8("update Clientes set Impostos='§A§B' where Codigo in ('C1','C3')"));
        // P1: 0.50 per unit bearing VAT and 0.25 bearing none; PX: 0.05 bearing VAT.
        exec(QStringLiteral("insert into ProdutosImpostos (Produto,Codigo,ValorUnitario,Factor1,Factor2,Factor3,"
                            "ValorResulSujeitoIVA,CalculaPrecoZero) values ('P1','A',0.5,0,0,0,1,1),"
                            "('P1','B',0.25,0,0,0,0,1),('PX','A',0.05,0,0,0,1,1)"));
    }
    void TearDown() override
    {
        wd::gRavo().setImpostosVirtuais({});
        PricingRulesTest::TearDown();
    }
    struct Caso {
        const char *nome, *entidade, *produto, *quantidade, *preco, *desconto1, *tabIva;
        const char *total, *entidadeDepois, *precoDepois;
    };
};

TEST_F(FacturacaoVirtual, TheTotalLevelByLevel)
{
    const Caso casos[] = {
        // An empty entity is the sundry customer, who has no taxes: 10 + 2.30.
        {"diversos", " ", "P1", "1", "10", "0", "23", "12.3", "DIV", "10"},
        // 12.30 at an included 23 % is 10.00; goods 20, discount 2, taxes 1
        // (their VAT 0.23) and 0.50 without VAT; line VAT 4.14:
        // 21 - 2 + 4.37 + 0.50.
        {"iva_incluido", "C1", "P1", "2", "12.30", "10", "IN", "23.87", "C1", "10"},
        // Line VAT 0.03 and the taxes' 0.03, each rounded on its own.
        {"linhas", "C1", "PX", "3", "0.05", "0", "23", "0.36", "C1", "0.05"},
        // C3 cuts the goods at level 4: 1.5 × 3.333 = 4.9995 is 4.99.
        {"truncado", "C3", "PY", "1.5", "3.333", "0", "23", "6.14", "C3", "3.333"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        QString entidade = QLatin1String(c.entidade);
        Currency preco = money(c.preco);
        const Currency total =
            ravo().FacturacaoVirtual(QStringLiteral("C"), entidade, QLatin1String(c.produto), money(c.quantidade),
                                     preco, money(c.desconto1), Currency(), Currency(), QLatin1String(c.tabIva),
                                     money("23"));
        EXPECT_EQ(total, money(c.total));
        EXPECT_EQ(entidade, QLatin1String(c.entidadeDepois));
        EXPECT_EQ(preco, money(c.precoDepois));
    }
    // Nothing is written.
    EXPECT_EQ(rows(QStringLiteral("select count(*) from ImpostosMovProduto")), (QList<QStringList>{{"0"}}));
}

TEST_F(FacturacaoVirtual, TheCustomersFormulaTakesTheVatOfTheRoundedValue)
{
    exec(QStringLiteral("update Clientes set FormulaIva=1 where Codigo='C1'"));
    QString entidade = QStringLiteral("C1");
    Currency preco = money("0.05");
    // 0.30 × 23 % = 0.069, not 0.03 + 0.03.
    EXPECT_EQ(ravo().FacturacaoVirtual(QStringLiteral("C"), entidade, QStringLiteral("PX"), money("3"), preco,
                                       Currency(), Currency(), Currency(), QStringLiteral("23"), money("23")),
              money("0.37"));
    // Without the taxes installed there are none.
    wd::gRavo().setImpostosVirtuais({});
    EXPECT_EQ(ravo().FacturacaoVirtual(QStringLiteral("C"), entidade, QStringLiteral("PX"), money("3"), preco,
                                       Currency(), Currency(), Currency(), QStringLiteral("23"), money("23")),
              money("0.18"));
}

} // namespace ravo_virtual_invoice_test
