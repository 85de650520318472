// An invoice sent to the fake invoice service through the sending window:
// its VAT lines (no code at all, zero bases, exemption reasons), the state in
// its header, the retry after a reset and the refusals before any call.

#include "envio_fixture.h"

#include <QTest>

namespace {

using namespace wd::test;

// Builds on the shared company: SetUp adds the two VAT codes the invoices use, factura() writes
// one header row straight into the database, and mandaFactura() sends that row through the window.
// corpo() and conta() then look at the XML that reached the fake.
class EnviarFacturas : public EnvioATTest {
protected:
    void SetUp() override
    {
        // The base comes first because it opens the company and brings its tables up to date; the
        // insert below needs both.
        EnvioATTest::SetUp();
        exec(u("insert into TabIva (Codigo,Descricao,Taxa,Saft_TaxType,Saft_TaxCountryRegion) values "
               "('2','Normal',23,'IVA','PT'),('4','Isento',0,'IVA','PT')"));
    }
    // The argument is raw SQL: eighteen values, six for each of three VAT slots, in the order
    // code, rate, base, discount, VAT, exemption reason. By default slot one is 100 less 10 at
    // 23%, so 90 and 20.70 of VAT, slot two is 50 exempt, and slot three has no code; 90 + 20.70 +
    // 50 gives the header's 160.7.
    void factura(const QString &valores = u("'2',23,100,10,20.7,NULL, '4',0,50,0,0,' M07', NULL,0,0,0,0,NULL"))
    {
        exec(u("insert into MovCliente (Tipo,Numero,Ano,Codigo,Contribuinte,Pais,Data,Armazem,TotalDoc,"
               "TabIva1,TaxIva1,Valor1,Desconto1,ValIva1,TabIva1MotivoIse,TabIva2,TaxIva2,Valor2,Desconto2,ValIva2,"
               "TabIva2MotivoIse,TabIva3,TaxIva3,Valor3,Desconto3,ValIva3,TabIva3MotivoIse) values ('FT','00000005',"
               "'2026','0000000002','123456789','PT','2026-12-17','001',160.7,")
             + valores + u(")"));
    }
    Envio mandaFactura(bool diferido = true, std::function<void(Janela &)> naJanela = {})
    {
        // Announced before MandaDoc is called, because the window opens and closes inside that
        // call.
        prompts().expectWindow(QString::fromLatin1(Janela::FormName), [naJanela](QWidget &w) {
            auto &j = static_cast<Janela &>(w);
            esperaJanela(j);
            if (naJanela)
                naJanela(j);
        });
        Envio e;
        e.resultado = wd::forms::global<Janela>().MandaDoc(wd::gConnEmpresa(), u("0000000002"), u("FT"), u("00000005"),
                                                            u("2026-12-17"), e.codigo, e.texto, false, diferido, false,
                                                            u("C"), false);
        return e;
    }
    // An index past the last request yields an empty text, so a missing request fails the check on
    // its contents instead of reading outside the list.
    QString corpo(int i = 0) const { return QString::fromUtf8(ligacao->pedidos().value(i).corpo); }
    static int conta(const QString &texto, const QString &parte) { return int(texto.count(parte)); }
};

TEST_F(EnviarFacturas, AnAcceptedInvoiceSendsItsLinesWithABase)
{
    factura();
    const Envio e = mandaFactura(false);
    EXPECT_EQ(e.resultado, 1);
    EXPECT_EQ(rows(u("select Saft_Envio,Saft_RetornoAT_Cod,Saft_RetornoAT_Desc,IsNull(ATDocCodeID,'<nulo>') from "
                     "MovCliente")),
              (QList<QStringList>{{u("1"), u("0"), u("Documento registado com sucesso."), u("<nulo>")}}));
    const QString xml = corpo();
    // Three slots, two lines: the third has a zero base and is left out. The first carries its
    // base after discount, 100 - 10 = 90.00, and the reason keeps the leading space it was stored
    // with.
    EXPECT_EQ(conta(xml, u("<Line>")), 2);
    EXPECT_TRUE(xml.contains(u("<ns2:CreditAmount>90.00</ns2:CreditAmount>"))) << xml.toStdString();
    EXPECT_TRUE(xml.contains(u("<ns2:TaxExemptionReason> M07</ns2:TaxExemptionReason>"))) << xml.toStdString();
}

TEST_F(EnviarFacturas, WithoutAnyVatCodeOneLineCarriesTheTotal)
{
    // The warehouse supplies the tax region when no slot has a VAT code, so it is set to something
    // other than the fixture's PT to show where the value comes from.
    exec(u("update Armazens set ClassificacaoIvaIsento='PT-AC'"));
    // Slot one has a reason but neither code nor base. The single line therefore takes the
    // header's 160.70, and the reason sent is M99, not the stored 7.
    factura(u("NULL,0,0,0,0,'7', NULL,0,0,0,0,NULL, NULL,0,0,0,0,NULL"));
    EXPECT_EQ(mandaFactura().resultado, 1);
    const QString xml = corpo();
    EXPECT_EQ(conta(xml, u("<Line>")), 1);
    EXPECT_TRUE(xml.contains(u("<ns2:CreditAmount>160.70</ns2:CreditAmount>"))) << xml.toStdString();
    EXPECT_TRUE(xml.contains(u("<ns2:TaxType>IVA</ns2:TaxType><ns2:TaxCountryRegion>PT-AC</ns2:TaxCountryRegion>")));
    EXPECT_TRUE(xml.contains(u("<ns2:TaxExemptionReason>M99</ns2:TaxExemptionReason>"))) << xml.toStdString();
}

TEST_F(EnviarFacturas, Code10TwiceIsTriedOnceMoreAndLeftAsAFailure)
{
    using R = FakeServidorAT::Resposta;
    // Replies are queued before the sending and used in order. The count of two requests below
    // shows that a second code 10 ends the attempts.
    ligacao->enfileira(R{FakeServidorAT::Tipo::Codigo, 10, u("Ocupado"), {}});
    ligacao->enfileira(R{FakeServidorAT::Tipo::Codigo, 10, u("Ocupado"), {}});
    factura();
    const Envio e = mandaFactura();
    EXPECT_EQ(e.resultado, 0);
    EXPECT_EQ(e.codigo, 10);
    EXPECT_EQ(ligacao->pedidos().size(), 2);
    EXPECT_EQ(rows(u("select Saft_Envio,Saft_RetornoAT_Cod from MovCliente")), (QList<QStringList>{{u("0"), u("10")}}));
}

TEST_F(EnviarFacturas, RefusalsBeforeAnyCallShowTheirText)
{
    // One invoice serves the whole table, so the cases build on each other and their order
    // matters: the second restores the FT class the first took away, and the third clears the
    // self-billing flag before moving the date to the 16th, a day off the one mandaFactura() asks
    // for.
    factura();
    const struct {
        const char *muda;
        const char *texto;
    } casos[] = {
        {"update TabTipoMov set TipoMovClassifica='GT' where Codigo='FT'", "Tipo de Movimento sem enquadramento!"},
        {"update TabTipoMov set TipoMovClassifica='FT',AutoFacturacao=1 where Codigo='FT'",
         "Tipo de Autofacturação. Não pode ser enviado."},
        {"update TabTipoMov set AutoFacturacao=0 where Codigo='FT'; update MovCliente set Data='2026-12-16'",
         "Documento não encontrado!"},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.muda);
        // A case may hold several statements parted by semicolons; each is run on its own.
        for (const QString &sql : u(c.muda).split(u';'))
            exec(sql);
        QString relatorio;
        const Envio e = mandaFactura(false, [&](Janela &j) {
            // The report has to be read while the window is still open; the click then closes it
            // and lets MandaDoc return.
            relatorio = controlo(j, "lblRelatorio")->text();
            QTest::mouseClick(controlo<QPushButton>(j, "cmdCancelar"), Qt::LeftButton);
        });
        EXPECT_EQ(e.resultado, 0);
        EXPECT_EQ(relatorio, u("Não foi possível efectuar o Envio!\r\n\r\n") + u(c.texto) + u("\r\n"));
        EXPECT_TRUE(ligacao->pedidos().isEmpty());
    }
    EXPECT_EQ(rows(u("select count(*) from MovCliente where Saft_Envio is not null")), (QList<QStringList>{{u("0")}}));
}

} // namespace
