// The other taxes as the program installs them: the grid's procedure on the
// embedded server and the taxes of the business rules' virtual invoice.

#include "startup/main/program_services.h"

#include "core/parameters/parametros_gerais.h"
#include "pricing/impostos.h"
#include "rules/ravo/ravo.h"
#include "support/company_session.h"

namespace {

class ProgramImpostos : public wd::test::CompanySessionTest {
protected:
    // The virtual taxes and the general parameters are global, so both go back to their empty
    // state before the session is taken down; otherwise the two decimal places set here would
    // reach later tests.
    void TearDown() override
    {
        wd::gRavo().setImpostosVirtuais({});
        wd::parametrosGerais() = wd::ParametrosGerais();
        CompanySessionTest::TearDown();
    }
};

TEST_F(ProgramImpostos, TheGridsProcedureAndTheVirtualInvoicesTaxesAreThere)
{
    // The grid's totals come from a procedure on the server, so it has to be installed before they
    // are asked for.
    wd::startup::instalaProcedimentos(engine());
    // The first row has a VAT code, so its tax of 2 counts as taxed and brings 0.46 of VAT; the
    // second has none, so its 1 goes to the untaxed total.
    exec(QStringLiteral("insert into ImpostosMovProduto (CliFor,Identifica,TabIVA,Imposto,ValorIVA,Processa) values "
                        "('C','L1','23',2,0.46,'S'),('C','L1','',1,0,'S')"));
    wd::Currency comIva, iva, semIva;
    wd::pricing::gImpostos().OutrosImpostosMovPro_GetValoresGrelha(QStringLiteral("L1"), comIva, iva, semIva);
    EXPECT_EQ(comIva, wd::Currency::fromInt(2));
    EXPECT_EQ(iva, *wd::Currency::parse(QStringLiteral("0.46")));
    EXPECT_EQ(semIva, wd::Currency::fromInt(1));

    wd::startup::instalaServicosPrograma();
    wd::parametrosGerais().gCasasDecimais = 2;
    // The customer's "§A" and the product's row with code "A" together make the tax of 1 apply to
    // the invoice line.
    exec(QString::fromUtf8("insert into Clientes (Codigo,Impostos,DecIvaLin,ArreIvaLin) values ('C1','§A',2,1)"));
    exec(QStringLiteral("insert into ProdutosImpostos (Produto,Codigo,ValorUnitario,Factor1,Factor2,Factor3,"
                        "ValorResulSujeitoIVA,CalculaPrecoZero) values ('P1','A',1,0,0,0,0,1)"));
    QString cliente = QStringLiteral("C1");
    wd::Currency preco = wd::Currency::fromInt(10);
    // Without rounding settings every level cuts to units: 10 + 1 without VAT.
    EXPECT_EQ(wd::gRavo().FacturacaoVirtual(QStringLiteral("C"), cliente, QStringLiteral("P1"),
                                            wd::Currency::fromInt(1), preco, {}, {}, {}, QStringLiteral("00"), {}),
              wd::Currency::fromInt(11));
}

} // namespace
