// The split of settled documents into cash-basis VAT rows: receipts by the
// document's percentage, other settling documents by their own VAT, and the
// completion that spreads the shares and places the rests.

#include "loyalty/settlement/atribuicao_fixture.h"

#include <gtest/gtest.h>

namespace wd::test {
namespace {

using loyalty::Atribuicao;

class Divisao : public AtribuicaoTest {
protected:
    // The opening's loading of a settling document, left unconfirmed.
    void carrega(Atribuicao &a, const QString &tipo, const QString &numero)
    {
        ASSERT_TRUE(prepara(a, tipo, numero));
        a.blnMostraForm = true;
        ASSERT_TRUE(a.CarregaAbertura());
    }
    // The settled invoice's line in the list, as the opening adds it.
    static void linhaDaFactura(Atribuicao &a)
    {
        a.lvmDocumentos.adiciona();
        a.lvmDocumentos.define(QStringLiteral("Tipo"), kFAC);
        a.lvmDocumentos.define(QStringLiteral("Numero"), k1);
        a.lvmDocumentos.define(QStringLiteral("Data"), QStringLiteral("2024-03-01"));
    }
    static QList<QStringList> quotas()
    {
        return rows(QStringLiteral("Select OutImpostosSemIva,DescontoFinanceiro,ValorIRS,DescontoPP from "
                                   "AtribuiIvaCaixa order by NumRegisto"));
    }
};

TEST_F(Divisao, AReceiptPaysEachCodeInTheDocumentsPercentageAndTheRestGoesToTheFirstVat)
{
    facturaExemplo();
    liga(kREC, k1, kFAC, k1, QStringLiteral("33.33"));
    Atribuicao a;
    ASSERT_TRUE(prepara(a, kREC, k1));
    EXPECT_EQ(a.CarregaTaxasIvaDocumento(kFAC, k1, QStringLiteral("2024"), Currency::fromScaled(333300)),
              Currency::fromScaled(189375));
    a.blnMostraForm = true;
    ASSERT_TRUE(a.CarregaAbertura());
    // 18.94 + 4.36 + 9.47 + 0.57 is 33.34: the 23 % row's VAT gives the cent back.
    EXPECT_EQ(divisao(), (QList<QStringList>{linha("23", "18.94", "4.35"), linha("06", "9.47", "0.57")}));
    EXPECT_EQ(a.lvmDocumentos.valor(QStringLiteral("Atribuir")), QStringLiteral("33.33"));
    EXPECT_EQ(a.lblDiferenca, QStringLiteral("0.00"));
    EXPECT_EQ(a.lblTotalAPagar, QStringLiteral("33.33"));
}

TEST_F(Divisao, AReceiptOfTheWholeDocumentTakesTheOpenValues)
{
    facturaExemplo();
    liga(kREC, k1, kFAC, k1, QStringLiteral("176"));
    Atribuicao a;
    carrega(a, kREC, k1);
    EXPECT_EQ(divisao(), (QList<QStringList>{linha("23", "100", "23"), linha("06", "50", "3")}));
}

TEST_F(Divisao, AReceiptRowNeverPaysMoreThanTheCodeHasOpen)
{
    documento(kFAC, k1, QStringLiteral("2024-03-01"), QStringLiteral("123"),
              {{QStringLiteral("23"), QStringLiteral("23"), QStringLiteral("100"), QStringLiteral("23")}});
    // An earlier settlement paid 20.00 of the VAT alone.
    exec(QStringLiteral("insert into AtribuiIvaCaixa (Tipo0,Num0,Ano0,Tipo1,Num1,Ano1,TabIva,TaxIva,Incidencia,"
                        "Montante,Processado,Utilizador) values ('REC','00000009','2024','FAC','00000001','2024',"
                        "'23',23,0,20,'S','02')"));
    liga(kREC, k1, kFAC, k1, QStringLiteral("50"));
    Atribuicao a;
    carrega(a, kREC, k1);
    // 48.54 and 11.17 computed; 3.00 is all the VAT still open, so the row
    // takes the open values, and the completion's remainder (50.00 paid,
    // 103.00 split) then brings it back to what was paid.
    EXPECT_EQ(divisao(QStringLiteral("and Processado='N'")), (QList<QStringList>{linha("23", "100", "-50")}));
}

TEST_F(Divisao, ACodeInTwoSlotsPaysItsSecondFromWhatTheFirstRowLeftOpen)
{
    // 23 % twice: the open VAT of the code is the first slot's less its rows,
    // the row just written for the first slot among them.
    documento(kFAC, k1, QStringLiteral("2024-03-01"), QStringLiteral("184.5"),
              {{QStringLiteral("23"), QStringLiteral("23"), QStringLiteral("100"), QStringLiteral("23")},
               {QStringLiteral("23"), QStringLiteral("23"), QStringLiteral("50"), QStringLiteral("11.5")}});
    liga(kREC, k1, kFAC, k1, QStringLiteral("184.5"));
    Atribuicao a;
    carrega(a, kREC, k1);
    // 184.50 of 246.00 open (the first slot counted for both) is 75 %: 75.00
    // + 17.25 of the first slot's 123.00, then 18.75 + 4.31 of the 25.00 +
    // 5.75 it left; the remainder, 69.19, goes to the first row's VAT.
    EXPECT_EQ(divisao(), (QList<QStringList>{linha("23", "75", "86.44"), linha("23", "18.75", "4.31")}));
}

TEST_F(Divisao, TheAmountToSplitAddsThePromptPaymentDiscountAndTheWithholdingShare)
{
    documento(kFAC, k1, QStringLiteral("2024-03-01"), QStringLiteral("204"),
              {{QStringLiteral("23"), QStringLiteral("23"), QStringLiteral("200"), QStringLiteral("46")}},
              QStringLiteral("10"));
    exec(QStringLiteral("insert into AtribuiPP (Rec_Tipo,Rec_Num,Rec_Ano,Tipo,Num,Ano,DescontoPP) values "
                        "('REC','00000001','2024','FAC','00000001','2024',2)"));
    Atribuicao a;
    ASSERT_TRUE(prepara(a, kREC, k1));
    linhaDaFactura(a);
    a.lvmDocumentos.define(QStringLiteral("OutImpostos"), QStringLiteral("0.00"));
    Currency valor = Currency::fromInt(100);
    a.AdicionaDocumento(kREC, k1, QStringLiteral("2024"), kFAC, k1, QStringLiteral("2024"), Currency::fromInt(204),
                        valor);
    // 102.00 is half the document: half its withholding of 10.00.
    EXPECT_EQ(valor, Currency::fromInt(107));
    EXPECT_EQ(a.lvmDocumentos.valor(QStringLiteral("Atribuir")), QStringLiteral("102.00"));
    EXPECT_EQ(a.lvmDocumentos.valor(QStringLiteral("ValorIRS")), QStringLiteral("5.00"));
    EXPECT_EQ(a.lvmDocumentos.valor(QStringLiteral("DescontoPP")), QStringLiteral("2.00"));
    EXPECT_TRUE(a.lvmDocumentos.marcada());
}

TEST_F(Divisao, ACreditNoteWithoutTheCodeSplitsNothingOfItAndPlacesNoRest)
{
    facturaExemplo();
    // 90.00 + 20.70 of the 23 % were paid before: 12.30 is open.
    exec(QStringLiteral("insert into AtribuiIvaCaixa (Tipo0,Num0,Ano0,Tipo1,Num1,Ano1,TabIva,TaxIva,Incidencia,"
                        "Montante,Processado,Utilizador) values ('REC','00000009','2024','FAC','00000001','2024',"
                        "'23',23,90,20.7,'S','02')"));
    documento(kNCC, k1, QStringLiteral("2024-04-01"), QStringLiteral("24.6"),
              {{QStringLiteral("23"), QStringLiteral("23"), QStringLiteral("20"), QStringLiteral("4.6")}});
    liga(kNCC, k1, kFAC, k1, QStringLiteral("24.6"));
    Atribuicao a;
    carrega(a, kNCC, k1);
    // One link paying all it has in common: the smaller open side, and the
    // 12.30 left over stays unplaced (the 6 % is no code of the credit note).
    EXPECT_EQ(divisao(QStringLiteral("and Processado='N'")), (QList<QStringList>{linha("23", "10", "2.3")}));
}

TEST_F(Divisao, ACreditNoteWithoutAHeaderWritesRowsOfNothingThatTheConfirmationDrops)
{
    facturaExemplo();
    liga(kNCC, k2, kFAC, k1, QStringLiteral("10"));
    Atribuicao a;
    carrega(a, kNCC, k2);
    EXPECT_EQ(divisao(), (QList<QStringList>{linha("23", "0", "0"), linha("06", "0", "0")}));
    prompts().expectWindowButton(QStringLiteral("Atenção que existe uma diferença"), QStringLiteral("Sim"));
    EXPECT_TRUE(a.ConfirmaIvaCaixa_bln());
    EXPECT_TRUE(divisao().isEmpty());
}

TEST_F(Divisao, ACreditNoteSplitsTheGrossOfItsOwnVatByTheShareOfTheCode)
{
    facturaExemplo();
    documento(kNCC, k1, QStringLiteral("2024-04-01"), QStringLiteral("30.9"),
              {{QStringLiteral("23"), QStringLiteral("23"), QStringLiteral("20"), QStringLiteral("4.6")},
               {QStringLiteral("06"), QStringLiteral("6"), QStringLiteral("6"), QStringLiteral("0.3")}});
    liga(kNCC, k1, kFAC, k1, QStringLiteral("15"));
    liga(kNCC, k1, kFAC, k2, QStringLiteral("0"));
    Atribuicao a;
    carrega(a, kNCC, k1);
    // Two links, a work of 15.00 against the settling total 30.90: share
    // 48.5437 %; 23 %: 24.60 x share = 11.94 gross, 9.71 + 2.23; 6 %: 6.30
    // x share = 3.06 gross, 2.89 + 0.17.
    EXPECT_EQ(divisao(), (QList<QStringList>{linha("23", "9.71", "2.23"), linha("06", "2.89", "0.17")}));
}

// A credit note of two links (so no single link pays all it has in common):
// its own shares that the settled invoice lacks go into the work it splits
// and to the settlement's totals, once for every slot they reach; a credit
// note of one code splits the whole work at its rate.
TEST_F(Divisao, ACreditNotesOwnSharesGoToTheTotalsForEverySlotItPays)
{
    struct Caso {
        const char *nome;
        QList<Escalao> escaloes;
        const char *total, *irs, *descFin, *outImp;
        QList<QStringList> linhas;
        const char *totOutImp, *totDescFin, *totIrs;
    };
    const QList<Escalao> dois = {{QStringLiteral("23"), QStringLiteral("23"), QStringLiteral("20"),
                                  QStringLiteral("4.6")},
                                 {QStringLiteral("06"), QStringLiteral("6"), QStringLiteral("6"),
                                  QStringLiteral("0.3")}};
    // 15.00 of 30.90 is 48.5437 %: 1.46 of each share of 3.00, for each of
    // the two slots; the work and the total it is set against move together,
    // so the rows stay those of the credit note without shares.
    const QList<QStringList> linhasDeDois = {linha("23", "9.71", "2.23"), linha("06", "2.89", "0.17")};
    const Caso casos[] = {
        // 15.00 at 23 %.
        {"one code", {dois.first()}, "24.6", "0", "0", "0", {linha("23", "12.2", "2.8")}, "0", "0", "0"},
        {"its withholding", dois, "30.9", "3", "0", "0", linhasDeDois, "0", "0", "2.92"},
        {"its financial discount", dois, "30.9", "0", "3", "0", linhasDeDois, "0", "2.92", "0"},
        {"its other taxes", dois, "30.9", "0", "0", "3", linhasDeDois, "2.92", "0", "0"},
    };
    for (const Caso &k : casos) {
        SCOPED_TRACE(k.nome);
        exec(QStringLiteral("delete from MovCliente; delete from Atribui; delete from AtribuiIvaCaixa; "
                            "delete from ImpostosMovProduto"));
        facturaExemplo();
        documento(kNCC, k1, QStringLiteral("2024-04-01"), QLatin1String(k.total), k.escaloes, QLatin1String(k.irs),
                  QLatin1String(k.descFin));
        // A tax of the credit note's lines that bears no VAT.
        exec(QStringLiteral("insert into ImpostosMovProduto (Tipo,Numero,Ano,CliFor,Terceiro,TabIVA,Imposto) "
                            "values ('NCC','00000001','2024','C','C1','',%1)")
                 .arg(QLatin1String(k.outImp)));
        liga(kNCC, k1, kFAC, k1, QStringLiteral("15"));
        liga(kNCC, k1, kFAC, k2, QStringLiteral("0"));
        Atribuicao a;
        carrega(a, kNCC, k1);
        EXPECT_EQ(divisao(), k.linhas);
        EXPECT_EQ(a.curTotOutImpostos, Currency::parse(QLatin1String(k.totOutImp)));
        EXPECT_EQ(a.curTotDescFinanceiro, Currency::parse(QLatin1String(k.totDescFin)));
        EXPECT_EQ(a.curTotValorIRS, Currency::parse(QLatin1String(k.totIrs)));
    }
}

TEST_F(Divisao, ASettledDocumentWithoutAHeaderShowsNothingToAttributeAndGetsNoRow)
{
    Atribuicao a;
    ASSERT_TRUE(prepara(a, kREC, k1));
    linhaDaFactura(a);
    a.lvmDocumentos.define(QStringLiteral("Atribuir"), QStringLiteral("100.00"));
    a.lvmDocumentos.define(QStringLiteral("ValorIRS"), QStringLiteral("1.00"));
    Currency valor = Currency::fromInt(100);
    a.AdicionaDocumento(kREC, k1, QStringLiteral("2024"), kFAC, k1, QStringLiteral("2024"), Currency::fromInt(100),
                        valor);
    EXPECT_EQ(valor, Currency::fromInt(100));
    EXPECT_EQ(a.lvmDocumentos.valor(QStringLiteral("Atribuir")), QStringLiteral("0.00"));
    EXPECT_EQ(a.lvmDocumentos.valor(QStringLiteral("ValorIRS")), QStringLiteral("1.00"));
    EXPECT_TRUE(divisao().isEmpty());
}

TEST_F(Divisao, ASuppliersDocumentHasNoFinancialDiscountButProratesItsWithholding)
{
    documento(QStringLiteral("FFO"), k1, QStringLiteral("2024-03-01"), QStringLiteral("123"),
              {{QStringLiteral("23"), QStringLiteral("23"), QStringLiteral("100"), QStringLiteral("23")}},
              QStringLiteral("10"), QStringLiteral("4"), QStringLiteral("MovFornece"), QStringLiteral("F1"));
    liga(QStringLiteral("RFO"), k1, QStringLiteral("FFO"), k1, QStringLiteral("41"));
    Atribuicao a;
    ASSERT_TRUE(prepara(a, QStringLiteral("RFO"), k1, true, QStringLiteral("F1")));
    a.blnMostraForm = true;
    ASSERT_TRUE(a.CarregaAbertura());
    EXPECT_EQ(a.lvmDocumentos.valor(QStringLiteral("DescFinanceiro")), QStringLiteral("0.00"));
    // A third of the document: a third of its withholding, 3.33; 44.33 split.
    EXPECT_EQ(a.lvmDocumentos.valor(QStringLiteral("ValorIRS")), QStringLiteral("3.33"));
    EXPECT_EQ(quotas(), (QList<QStringList>{{"0", "0", "3.33", "0"}}));
    EXPECT_EQ(divisao(), (QList<QStringList>{linha("23", "36.04", "8.29")}));
}

TEST_F(Divisao, TheCompletionSpreadsEachShareByIncidencePlusVatAndGivesTheRestToTheFirstRow)
{
    struct Caso {
        const char *nome;
        const char *total, *irs, *descFin, *outImp, *pp, *valor;
        QList<QStringList> quotas;
    };
    // Rows of 61.50 and 38.50 (50.00 + 11.50 at 23 %, 36.32 + 2.18 at 6 %).
    const Caso casos[] = {
        {"other taxes", "101", "0", "0", "1", "0", "101", {{"0.61", "0", "0", "0"}, {"0.39", "0", "0", "0"}}},
        {"financial discount", "99", "0", "1", "0", "0", "99", {{"0", "0.61", "0", "0"}, {"0", "0.39", "0", "0"}}},
        {"prompt payment", "100", "0", "0", "0", "1", "99", {{"0", "0", "0", "0.61"}, {"0", "0", "0", "0.39"}}},
        {"withholding", "98", "2", "0", "0", "0", "98", {{"0", "0", "1.23", "0"}, {"0", "0", "0.77", "0"}}},
    };
    for (const Caso &k : casos) {
        SCOPED_TRACE(k.nome);
        exec(QStringLiteral("delete from MovCliente; delete from Atribui; delete from AtribuiIvaCaixa; "
                            "delete from AtribuiPP; delete from ImpostosMovTerceiro"));
        documento(kFAC, k1, QStringLiteral("2024-03-01"), QLatin1String(k.total),
                  {{QStringLiteral("23"), QStringLiteral("23"), QStringLiteral("50"), QStringLiteral("11.5")},
                   {QStringLiteral("06"), QStringLiteral("6"), QStringLiteral("36.32"), QStringLiteral("2.18")}},
                  QLatin1String(k.irs), QLatin1String(k.descFin));
        exec(QStringLiteral("insert into ImpostosMovTerceiro (Tipo,Numero,Ano,Imposto,ValorIva) values "
                            "('FAC','00000001','2024',%1,0)")
                 .arg(QLatin1String(k.outImp)));
        exec(QStringLiteral("insert into AtribuiPP (Rec_Tipo,Rec_Num,Rec_Ano,Tipo,Num,Ano,DescontoPP) values "
                            "('REC','00000001','2024','FAC','00000001','2024',%1)")
                 .arg(QLatin1String(k.pp)));
        liga(kREC, k1, kFAC, k1, QLatin1String(k.valor));
        Atribuicao a;
        carrega(a, kREC, k1);
        EXPECT_EQ(divisao(), (QList<QStringList>{linha("23", "50", "11.5"), linha("06", "36.32", "2.18")}));
        EXPECT_EQ(quotas(), k.quotas);
    }
}

TEST_F(Divisao, ASingleRowKeepsTheWholeShares)
{
    documento(kFAC, k1, QStringLiteral("2024-03-01"), QStringLiteral("124"),
              {{QStringLiteral("23"), QStringLiteral("23"), QStringLiteral("100"), QStringLiteral("23")}},
              QStringLiteral("0"), QStringLiteral("0"));
    exec(QStringLiteral("insert into ImpostosMovTerceiro (Tipo,Numero,Ano,Imposto,ValorIva) values "
                        "('FAC','00000001','2024',1,0)"));
    exec(QStringLiteral("insert into AtribuiPP (Rec_Tipo,Rec_Num,Rec_Ano,Tipo,Num,Ano,DescontoPP) values "
                        "('REC','00000001','2024','FAC','00000001','2024',0.5)"));
    liga(kREC, k1, kFAC, k1, QStringLiteral("123.5"));
    Atribuicao a;
    carrega(a, kREC, k1);
    EXPECT_EQ(quotas(), (QList<QStringList>{{"1", "0", "0", "0.5"}}));
    EXPECT_EQ(divisao(), (QList<QStringList>{linha("23", "100", "23")}));
}

TEST_F(Divisao, APairLinkedTwiceIsSplitAgainByItsLastLinkBesideAnotherUsersRows)
{
    facturaExemplo();
    // Another user's unconfirmed row of the pair: kept, and counted as paid.
    exec(QStringLiteral("insert into AtribuiIvaCaixa (Tipo0,Num0,Ano0,Tipo1,Num1,Ano1,TabIva,TaxIva,Incidencia,"
                        "Montante,Processado,Utilizador) values ('REC','00000001','2024','FAC','00000001','2024',"
                        "'06',6,10,0.6,'N','02')"));
    liga(kREC, k1, kFAC, k1, QStringLiteral("10"));
    liga(kREC, k1, kFAC, k1, QStringLiteral("16.54"));
    Atribuicao a;
    carrega(a, kREC, k1);
    EXPECT_EQ(a.lvmDocumentos.count(), 2);
    // The second link's split replaces the first's: 10 % of 123.00 and 42.60 open.
    EXPECT_EQ(divisao(), (QList<QStringList>{linha("06", "10", "0.6"), linha("23", "10", "2.3"),
                                             linha("06", "4", "0.24")}));
    EXPECT_EQ(a.lblTotalAPagar, QStringLiteral("16.54"));
}

TEST_F(Divisao, TheRemainderGoesToAPositiveVatElseToAPositiveIncidence)
{
    // A 0 % code only: the cent left goes to the incidence.
    documento(kFAC, k1, QStringLiteral("2024-03-01"), QStringLiteral("30"),
              {{QStringLiteral("00"), QStringLiteral("0"), QStringLiteral("30"), QStringLiteral("0")}});
    liga(kREC, k1, kFAC, k1, QStringLiteral("10.005"));
    Atribuicao a;
    carrega(a, kREC, k1);
    EXPECT_EQ(divisao(), (QList<QStringList>{linha("00", "10.005", "0")}));
}

TEST_F(Divisao, TypesOutsideTheRegimeAndFullySettledCodesGetNoRow)
{
    facturaExemplo();
    exec(QStringLiteral("insert into AtribuiIvaCaixa (Tipo0,Num0,Ano0,Tipo1,Num1,Ano1,TabIva,TaxIva,Incidencia,"
                        "Montante,Processado,Utilizador) values ('REC','00000009','2024','FAC','00000001','2024',"
                        "'06',6,50,3,'S','02')"));
    liga(kREC, k1, kFAC, k1, QStringLiteral("12.3"));
    // A type whose regime is not exactly 1 is not listed, but counted.
    documento(QStringLiteral("FAX"), k1, QStringLiteral("2024-03-01"), QStringLiteral("12.3"),
              {{QStringLiteral("23"), QStringLiteral("23"), QStringLiteral("10"), QStringLiteral("2.3")}});
    liga(kREC, k1, QStringLiteral("FAX"), k1, QStringLiteral("5"));
    Atribuicao a;
    carrega(a, kREC, k1);
    EXPECT_EQ(a.lvmDocumentos.count(), 1);
    EXPECT_EQ(a.lngNumLigacoes, 2);
    EXPECT_EQ(divisao(QStringLiteral("and Processado='N'")), (QList<QStringList>{linha("23", "10", "2.3")}));

    // Loading again (the recalculation) leaves one set of rows.
    ASSERT_TRUE(a.RecalcularValores());
    EXPECT_EQ(divisao(QStringLiteral("and Processado='N'")), (QList<QStringList>{linha("23", "10", "2.3")}));
}

} // namespace
} // namespace wd::test
