// Sale prices with the other taxes per unit, the taxes alone and their codes.

#include "impostos_fixture.h"

#include "platform/runtime/rt_error.h"

namespace impostos_precos_test {

using wd::Currency;
using wd::test::dinheiro;
using wd::test::ImpostosTest;

class ImpostosPrecos : public ImpostosTest {
protected:
    void SetUp() override
    {
        ImpostosTest::SetUp();
        exec(QStringLiteral("insert into Produtos (Codigo,IvaTabVenda,IvaTaxaVenda,PrecoVenda1,PrecoVenda2,PrecoVenda3,"
                            "PrecoVenda8) values "
                            "('PI','23',23,10,20,0,8),('PV','IN',23,12.30,0,0,0),('PZ','ZZ',23,9.999,0,0,0),"
                            "('P0','23',23,10,0,0,0),('PC','23',23,1,5,0,0),('PD','23',23,1,0,0,0),"
                            "('PN','23',23,1,0,0,0)"));
        // PI: 0.10 per unit bearing VAT (a fixed amount wins over its factors;
        // 6 under table 2); 0.5 from factors 0, 0.5 and 0; nothing from zeros.
        imposto("'PI','A',0.10,2,3,4,1,1,6,1,1,1,1,1");
        imposto("'PI','B',0,0,0.5,0,0,1,1,1,1,1,1,1");
        imposto("'PI','C',0,0,0,0,1,1,1,1,1,1,1,1");
        // PV's price includes VAT: 1 per unit, twice under table 1, bearing VAT.
        imposto("'PV','A',1,0,0,0,1,2,1,1,1,1,1,1");
        // PC: its tax vanishes under table 2.
        imposto("'PC','A',1,0,0,0,0,1,0,1,1,1,1,1");
        // PD: a blank code first, a Null factor, codes that carry no amount.
        imposto("'PD','',1,0,0,0,0,1,1,1,1,1,1,1");
        imposto("'PD','X',1,0,0,0,0,1,1,1,1,1,1,1");
        imposto("'PD','Y',0,1,NULL,0,0,1,1,1,1,1,1,1");
        imposto("'PD','W',-1,0,0,0,0,1,1,1,1,1,1,1");
        imposto("'PD','Z',0,0,0,2,0,1,1,1,1,1,1,1");
        // PN: a Null conversion factor.
        imposto("'PN','A',1,0,0,0,0,1,1,1,1,NULL,1,1");
    }
    // Produto, Codigo, ValorUnitario, Factor1..3, ValorResulSujeitoIVA, ConvertePV1..7.
    static void imposto(const char *valores)
    {
        exec(QStringLiteral("insert into ProdutosImpostos (Produto,Codigo,ValorUnitario,Factor1,Factor2,Factor3,"
                            "ValorResulSujeitoIVA,ConvertePV1,ConvertePV2,ConvertePV3,ConvertePV4,ConvertePV5,"
                            "ConvertePV6,ConvertePV7) values (")
             + QLatin1String(valores) + QLatin1Char(')'));
    }
    static Currency preco(const char *produto, qint32 tabela, bool comIva, bool ficha = false, bool alternativa = false)
    {
        return impostos().PrecoVenda_ComImposto_cur(QLatin1String(produto), tabela, comIva, QStringLiteral("x"),
                                                    ficha, alternativa);
    }
    static Currency etiqueta(const char *produto, qint32 tabela, bool comIva, const char *fixo = "0")
    {
        return impostos().PrecoVenda_ComImposto_Apenas_Para_Etiquetas_cur(QLatin1String(produto), tabela, comIva,
                                                                          QStringLiteral("x"), dinheiro(fixo));
    }
    static Currency soImpostos(const char *produto, qint16 tabela, bool comIva, const QString &extra = {})
    {
        wd::ado::Connection conn = wd::gConnEmpresa();
        return impostos().Produto_Valor_Imposto_cur(QLatin1String(produto), dinheiro("99"), tabela, comIva, extra,
                                                    conn);
    }
};

TEST_F(ImpostosPrecos, TheSalePriceWithItsTaxes)
{
    struct Caso {
        const char *nome, *produto;
        qint32 tabela;
        bool comIva, ficha;
        const char *esperado;
    };
    const Caso casos[] = {
        {"sem_iva", "PI", 1, false, false, "10.6"},
        // 10 × 1.23, and VAT on the tax that bears it: 0.123.
        {"com_iva", "PI", 1, true, false, "12.923"},
        {"tabela_2", "PI", 2, false, false, "21.1"},
        // The record's price as it stands, taxes without VAT.
        {"ficha", "PI", 1, true, true, "10.6"},
        {"preco_zero", "PI", 3, true, false, "0"},
        // A VAT-inclusive price loses its VAT first.
        {"incluido", "PV", 1, false, false, "12"},
        {"incluido_com_iva", "PV", 1, true, false, "14.76"},
        // A code without a TabIva row: the price unchanged and unrounded.
        {"sem_codigo", "PZ", 1, false, false, "9.999"},
        {"sem_definicoes", "P0", 1, true, false, "12.3"},
        {"factor_zero", "PC", 2, false, false, "5"},
        // This company keeps ten price levels: table 8 is read, with no factor.
        {"tabela_8", "PI", 8, false, false, "8.6"},
        {"branco", "  ", 1, false, false, "0"},
        {"inexistente", "NADA", 1, false, false, "0"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        EXPECT_EQ(preco(c.produto, c.tabela, c.comIva, c.ficha), dinheiro(c.esperado));
    }
    // A table without its column fails to the caller.
    EXPECT_THROW(preco("PI", 11, false), std::exception);
    EXPECT_THROW(preco("PI", 0, false), std::exception);
    EXPECT_THROW(preco("PN", 1, false), wd::RtError);
}

TEST_F(ImpostosPrecos, TheAlternativeTablesModeGivesTheQualifyingTaxItsVat)
{
    // PV's code includes VAT: its VAT-bearing tax gets the factor, once.
    EXPECT_EQ(preco("PV", 1, false, false, true), dinheiro("12.46"));
    // Another tax without VAT, read before or after it, is not multiplied.
    exec(QStringLiteral("insert into ProdutosImpostos (Produto,Codigo,ValorUnitario,Factor1,Factor2,Factor3,"
                        "ValorResulSujeitoIVA,ConvertePV1,ConvertePV2,ConvertePV3,ConvertePV4,ConvertePV5,"
                        "ConvertePV6,ConvertePV7) values ('PV','B',1,0,0,0,0,1,1,1,1,1,1,1)"));
    EXPECT_EQ(preco("PV", 1, false, false, true), dinheiro("13.46"));
    exec(QStringLiteral("update ProdutosImpostos set Codigo=Case Codigo When 'A' Then 'B' Else 'A' End, "
                        "ValorResulSujeitoIVA=1-ValorResulSujeitoIVA, ConvertePV1=3-ConvertePV1 where Produto='PV'"));
    EXPECT_EQ(preco("PV", 1, false, false, true), dinheiro("13.46"));
    // Not under a code without VAT included.
    EXPECT_EQ(preco("PI", 1, false, false, true), dinheiro("10.6"));
}

TEST_F(ImpostosPrecos, LabelsTakeAFixedPriceAndTaxAZeroPrice)
{
    struct Caso {
        const char *nome, *produto;
        qint32 tabela;
        bool comIva;
        const char *fixo, *esperado;
    };
    const Caso casos[] = {
        {"tabela_1", "PI", 1, false, "0", "10.6"},
        {"com_iva", "PI", 1, true, "0", "12.923"},
        {"preco_zero", "PI", 3, false, "0", "0.6"},
        {"sem_tabela_sem_fixo", "PI", 0, false, "0", "0"},
        // 12.50 less its included VAT (10.16), the tax with no factor.
        {"fixo", "PV", 0, false, "12.50", "11.16"},
        {"fixo_na_tabela", "PI", 2, false, "7", "8.1"},
        {"tabela_8", "PI", 8, false, "0", "0"},
        {"tabela_8_fixo", "PI", 8, false, "3", "3.6"},
        {"branco", "", 1, false, "5", "0"},
        {"inexistente", "NADA", 1, false, "5", "0"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        EXPECT_EQ(etiqueta(c.produto, c.tabela, c.comIva, c.fixo), dinheiro(c.esperado));
    }
}

TEST_F(ImpostosPrecos, TheTaxesPerUnitAlone)
{
    EXPECT_EQ(soImpostos("PI", 1, false), dinheiro("0.6"));
    EXPECT_EQ(soImpostos("PI", 2, false), dinheiro("1.1"));
    EXPECT_EQ(soImpostos("PI", 1, true), dinheiro("0.623"));
    EXPECT_EQ(soImpostos("PI", 0, false), dinheiro("0.6"));
    EXPECT_EQ(soImpostos("PI", 1, false, QStringLiteral(" and Codigo='A'")), dinheiro("0.1"));
    EXPECT_EQ(soImpostos("P0", 1, true), Currency());
    EXPECT_EQ(soImpostos("NADA", 1, true), Currency());
    EXPECT_EQ(soImpostos(" ", 1, true), Currency());
    EXPECT_THROW(soImpostos("PN", 1, false), wd::RtError);
    wd::ado::Connection fechada;
    EXPECT_EQ(impostos().Produto_Valor_Imposto_cur(QStringLiteral("PI"), Currency(), 1, false, {}, fechada),
              dinheiro("0.6"));
    EXPECT_EQ(fechada, wd::gConnEmpresa());
}

TEST_F(ImpostosPrecos, TheCodesOfTheTaxesThatCarryAnAmount)
{
    EXPECT_EQ(impostos().Produto_Descricoes_Impostos_str(QStringLiteral("PI")), QStringLiteral("A/B"));
    // The blank code is replaced by the next; Y (a Null) and W (below 0) are left out.
    EXPECT_EQ(impostos().Produto_Descricoes_Impostos_str(QStringLiteral("PD")), QStringLiteral("X/Z"));
    EXPECT_EQ(impostos().Produto_Descricoes_Impostos_str(QStringLiteral("P0")), QString());
    EXPECT_EQ(impostos().Produto_Descricoes_Impostos_str(QStringLiteral("NADA")), QString());
    EXPECT_EQ(impostos().Produto_Descricoes_Impostos_str(QStringLiteral("")), QString());
}

} // namespace impostos_precos_test
