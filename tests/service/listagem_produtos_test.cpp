// The product history (a page per product under its own header, the
// movement's columns, 51 lines a page) and the product location (what stands
// where at the reference date, with or without a heading per pole).

#include "listagem_ocorrencias_fixture.h"

#include "service/listings/frm_imp_extrato_produto.h"
#include "service/listings/frm_imp_localizacao_produtos.h"

#include <QCheckBox>
#include <QLabel>
#include <QRadioButton>

#include <gtest/gtest.h>

namespace listagem_produtos_test {

using namespace wd;
using service::FrmImpExtratoProduto;
using service::FrmImpLocalizacaoProdutos;
using test::linha;
using test::textosDe;

// Tests the product history by line positions: the page header from 16 mm, the column titles at
// 39, and the movements from 44 in steps of 4 mm.
class HistoricoProduto : public test::ListagemOcorrenciasTest {
protected:
    FrmImpExtratoProduto *abre() { return abreDoMenu<FrmImpExtratoProduto>(); }
};

TEST_F(HistoricoProduto, EachProductFromANewPageUnderItsHeader)
{
    // The movement with the same ten-digit number takes its customer, technician and intervention
    // from this row; kind 00002 makes the intervention "Substituição" instead of the default.
    ocorrencia({{"NumProcesso", "0000000001"}, {"Intervencao", "00002"}});
    // Written before the 09:30 movement but printed after it, at 48 mm: the lines follow date and
    // hour, not the order of insertion.
    movimento(QStringLiteral("BOMBA-A"), QStringLiteral("00002"), QStringLiteral("E+"), 1, QStringLiteral("2024-03-05"),
              QStringLiteral("11:00"), QStringLiteral("0000000001"), QStringLiteral("P"));
    // This process number has eight digits and matches no occurrence, which makes it a manual
    // movement. The note is long on purpose, to be cut in its column.
    movimento(QStringLiteral("BOMBA-A"), QStringLiteral("00001"), QStringLiteral("S+"), 1, QStringLiteral("2024-03-05"),
              QStringLiteral("09:30"), QStringLiteral("00000001"), QString(),
              QStringLiteral("Saída para a carrinha do técnico da zona norte"));
    movimento(QStringLiteral("FILTRO-B"), QStringLiteral("00001"), QStringLiteral("E+"), 2, QStringLiteral("2024-03-02"),
              QStringLiteral("08:00"), QStringLiteral("00000002"), QStringLiteral("C"), QStringLiteral("Compra"));
    // Before the first day of the month: outside the default dates.
    movimento(QStringLiteral("FILTRO-B"), QStringLiteral("00001"), QStringLiteral("E+"), 1, QStringLiteral("2024-02-28"));
    FrmImpExtratoProduto *f = abre();
    ASSERT_NE(f, nullptr);
    // The first of the month of the fixture's day, 20-03-2024. It leaves out the February movement
    // without the test typing a date.
    EXPECT_EQ(f->dataInicial()->Conteudo(), QStringLiteral("01-03-2024"));
    EXPECT_EQ(f->descricaoProduto()->text(), QStringLiteral("Todos"));
    test::saveScreenshot(*f, QStringLiteral("frmImpExtratoProduto"));
    const auto paginas = imprimeNoEcran(*f);
    ASSERT_EQ(paginas.size(), 2u);
    const auto um = textosDe(paginas[0]);
    SCOPED_TRACE(test::dump(paginas[0]));
    EXPECT_EQ(linha(um, 16), QStringList{QStringLiteral("Histórico do Produto a partir de 01-03-2024")});
    EXPECT_EQ(linha(um, 26), QStringList{QStringLiteral("Produto: BOMBA-A - Bomba de calor A")});
    EXPECT_EQ(linha(um, 30), QStringList{QStringLiteral("Série 2024")});
    EXPECT_EQ(linha(um, 39), (QStringList{QStringLiteral("Data"), QStringLiteral("Hora"), QStringLiteral("Mv"),
                                          QStringLiteral("Cliente"), QStringLiteral("Pólo"), QStringLiteral("Técnico"),
                                          QStringLiteral("Intervenção"), QStringLiteral("Est.")}));
    EXPECT_NEAR(test::texto(um, QStringLiteral("Mv"))->x, 34.5, 0.01);
    EXPECT_EQ(test::texto(um, QStringLiteral("Mv"))->tamanho, 8);
    EXPECT_TRUE(test::texto(um, QStringLiteral("Mv"))->negrito);
    // A manual movement: its note under "Cliente", no technician or intervention.
    const QStringList manual = linha(um, 44);
    // Date, hour, movement, note and pole. A fatal check, because the lines below index up to 4.
    ASSERT_EQ(manual.size(), 5) << manual.join(u'|').toStdString();
    EXPECT_EQ(manual.mid(0, 3), (QStringList{QStringLiteral("05-03-2024"), QStringLiteral("09:30"), QStringLiteral("S+")}));
    EXPECT_TRUE(manual.at(3).startsWith(QStringLiteral("Saída para")) && manual.at(3).endsWith(QStringLiteral("...")))
        << "cut to 38 mm: " << manual.at(3).toStdString();
    EXPECT_EQ(manual.at(4), QStringLiteral("Pólo Lisboa"));
    // The value starts half a millimetre to the right of its title "Mv", which stands at 34.5.
    EXPECT_NEAR(test::texto(um, QStringLiteral("S+"))->x, 35, 0.01);
    // The occurrence's: its customer, technician and intervention; pending.
    EXPECT_EQ(linha(um, 48), (QStringList{QStringLiteral("05-03-2024"), QStringLiteral("11:00"), QStringLiteral("E+"),
                                          QStringLiteral("Ana Lda"), QStringLiteral("Loja Ana"), QStringLiteral("Rui Silva"),
                                          QStringLiteral("Substituição"), QStringLiteral("Pend.")}));
    EXPECT_NEAR(test::texto(um, QStringLiteral("Pend."))->x, 182, 0.01);
    EXPECT_EQ(linha(um, 260).size(), 1) << "the footer closes the product's page";
    const auto dois = textosDe(paginas[1]);
    EXPECT_EQ(linha(dois, 26), QStringList{QStringLiteral("Produto: FILTRO-B - Filtro B")});
    EXPECT_TRUE(linha(dois, 30).isEmpty());
    // State "C" prints nothing under "Est.", unlike "P", which prints "Pend."; the line therefore
    // ends with the pole.
    EXPECT_EQ(linha(dois, 44), (QStringList{QStringLiteral("02-03-2024"), QStringLiteral("08:00"), QStringLiteral("E+"),
                                            QStringLiteral("Compra"), QStringLiteral("Pólo Lisboa")}));
    // The February movement would stand here if the start date did not hold.
    EXPECT_TRUE(linha(dois, 48).isEmpty());
    EXPECT_EQ(test::contadorDe(paginas[1]), QStringLiteral("Página: 2 / 2"));
}

// Sixty movements of one product need two pages. The first holds 51 lines, from 44 to 44 + 50 * 4
// = 244; the other nine follow on the second, from 44 to 76.
TEST_F(HistoricoProduto, FiftyOneLinesAPageOfOneProductEachPageWithItsHeader)
{
    // The minute is the index and the day rises every ten rows: i = 50 gives 06-03-2024 at 10:50.
    // Date and hour therefore sort in the order of i, and the hour printed on a line tells which
    // movement it is.
    for (int i = 0; i < 60; ++i)
        movimento(QStringLiteral("BOMBA-A"), QStringLiteral("00001"), i % 2 ? QStringLiteral("S+") : QStringLiteral("E+"),
                  1, QStringLiteral("2024-03-%1").arg(i / 10 + 1, 2, 10, QLatin1Char('0')),
                  QStringLiteral("10:%1").arg(i, 2, 10, QLatin1Char('0')), QString(), QString(), QStringLiteral("Nota"));
    FrmImpExtratoProduto *f = abre();
    ASSERT_NE(f, nullptr);
    escreve(f->caixaProduto(), QStringLiteral("BOMBA-A"));
    EXPECT_EQ(f->descricaoProduto()->text(), QStringLiteral("Bomba de calor A"));
    // With the start emptied and an end typed, the title changes from "a partir de" to "até".
    escreveData(f->dataInicial(), QString());
    escreveData(f->dataFinal(), QStringLiteral("31-03-2024"));
    const auto paginas = imprimeNoEcran(*f);
    ASSERT_EQ(paginas.size(), 2u);
    const auto um = textosDe(paginas[0]);
    EXPECT_EQ(linha(um, 16), QStringList{QStringLiteral("Histórico do Produto até 31-03-2024")});
    EXPECT_EQ(linha(um, 44).value(1), QStringLiteral("10:00"));
    EXPECT_EQ(linha(um, 244).value(1), QStringLiteral("10:50"));
    EXPECT_TRUE(linha(um, 248).isEmpty());
    const auto dois = textosDe(paginas[1]);
    // The product has not changed, but the continuation page repeats its header.
    EXPECT_EQ(linha(dois, 26), QStringList{QStringLiteral("Produto: BOMBA-A - Bomba de calor A")});
    EXPECT_EQ(linha(dois, 44).value(1), QStringLiteral("10:51"));
    EXPECT_EQ(linha(dois, 76).value(1), QStringLiteral("10:59"));
}

// VALV-C is a known product of the fixture without any movement, so it shows that having a product
// row is not enough for the box to accept a code.
TEST_F(HistoricoProduto, OnlyProductsWithMovementsAreAccepted)
{
    movimento(QStringLiteral("BOMBA-A"), QStringLiteral("00001"), QStringLiteral("E+"), 1, QStringLiteral("2024-03-05"));
    FrmImpExtratoProduto *f = abre();
    ASSERT_NE(f, nullptr);
    prompts().expectMessage(QStringLiteral("Produto Inexistente ou não pode ser movimentado nesta Opção"), forms::vbOK);
    escreve(f->caixaProduto(), QStringLiteral("VALV-C"));
    EXPECT_EQ(f->caixaProduto()->text(), QString());
    EXPECT_EQ(f->descricaoProduto()->text(), QStringLiteral("Todos"));
    // Dates that select nothing: only the message.
    escreveData(f->dataInicial(), QStringLiteral("10-03-2024"));
    // The end lies before the start, so no movement can fall between them.
    escreveData(f->dataFinal(), QStringLiteral("09-03-2024"));
    prompts().expectMessage(QStringLiteral("Não existem Registos para Imprimir"), forms::vbOK);
    clica(f->botaoImprimir());
    EXPECT_TRUE(prompts().unanswered().isEmpty());
}

// Tests the location listing, where a product stands at a pole if its signed quantities up to the
// end of the reference day add up to more than zero.
class LocalizacaoProdutos : public test::ListagemOcorrenciasTest {
protected:
    void SetUp() override
    {
        // The customers, poles and products must exist before the movements that name them.
        // movimento gives "E+" the sign 1 and "S+" the sign -1, from which the balances below
        // follow.
        ListagemOcorrenciasTest::SetUp();
        // BOMBA-A back to 0 at 00002; FILTRO-B below 0 at 00001; VALV-C at two poles.
        movimento(QStringLiteral("BOMBA-A"), QStringLiteral("00002"), QStringLiteral("E+"), 1,
                  QStringLiteral("2024-03-01"));
        movimento(QStringLiteral("BOMBA-A"), QStringLiteral("00002"), QStringLiteral("S+"), 1,
                  QStringLiteral("2024-03-08"));
        // The balance is -1 on the reference day, so the product must not be printed at this pole.
        movimento(QStringLiteral("FILTRO-B"), QStringLiteral("00001"), QStringLiteral("S+"), 1,
                  QStringLiteral("2024-03-02"));
        // Two units at one pole still make one line, as the listing shows no quantity.
        movimento(QStringLiteral("VALV-C"), QStringLiteral("00005"), QStringLiteral("E+"), 2,
                  QStringLiteral("2024-03-03"), QStringLiteral("10:00"), QString(), QStringLiteral("P"));
        // On the reference day, late: counted.
        movimento(QStringLiteral("VALV-C"), QStringLiteral("00002"), QStringLiteral("E+"), 1,
                  QStringLiteral("2024-03-10"), QStringLiteral("23:59"));
        // After it: ignored.
        movimento(QStringLiteral("FILTRO-B"), QStringLiteral("00003"), QStringLiteral("E+"), 1,
                  QStringLiteral("2024-03-11"), QStringLiteral("00:01"));
    }
    // Sets the reference date to 10-03-2024. With the default of 20-03-2024 the FILTRO-B movement
    // of 11-03-2024 would count and add a line for pole 00003. Returns nullptr when the form did
    // not open.
    FrmImpLocalizacaoProdutos *abre()
    {
        FrmImpLocalizacaoProdutos *f = abreDoMenu<FrmImpLocalizacaoProdutos>();
        if (f)
            escreveData(f->dataReferencia(), QStringLiteral("10-03-2024"));
        return f;
    }
};

TEST_F(LocalizacaoProdutos, OnlyWhatStandsAtAPoleOnTheReferenceDay)
{
    // Opened without abre, which would overwrite the default date checked below.
    FrmImpLocalizacaoProdutos *f = abreDoMenu<FrmImpLocalizacaoProdutos>();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->dataReferencia()->Conteudo(), QStringLiteral("20-03-2024")) << "today";
    EXPECT_TRUE(f->ordemCodigo()->isChecked());
    EXPECT_FALSE(f->quebraPolo()->isChecked());
    test::saveScreenshot(*f, QStringLiteral("frmImpLocalizacaoProdutos"));
    escreveData(f->dataReferencia(), QStringLiteral("10-03-2024"));
    const auto paginas = imprimeNoEcran(*f);
    ASSERT_EQ(paginas.size(), 1u);
    const auto t = textosDe(paginas[0]);
    SCOPED_TRACE(test::dump(paginas[0]));
    EXPECT_EQ(linha(t, 16), QStringList{QStringLiteral("Localização de Produtos em 10-03-2024")});
    EXPECT_EQ(linha(t, 31), (QStringList{QStringLiteral("Produto"), QStringLiteral("Descrição"), QStringLiteral("Pólo"),
                                         QStringLiteral("Descrição")}));
    // VALV-C's second description is blanks: 4 mm to the next.
    EXPECT_EQ(linha(t, 36), (QStringList{QStringLiteral("VALV-C"), QStringLiteral("Válvula C"), QStringLiteral("00002"),
                                         QStringLiteral("Loja Ana")}));
    // The same product at its second pole, in pole order. The balance of 2 and the state "P" leave
    // no mark on the line.
    EXPECT_EQ(linha(t, 40), (QStringList{QStringLiteral("VALV-C"), QStringLiteral("Válvula C"), QStringLiteral("00005"),
                                         QStringLiteral("Hotel Bruno")}));
    EXPECT_NEAR(test::texto(t, QStringLiteral("Hotel Bruno"))->x, 145, 0.01);
    EXPECT_TRUE(linha(t, 44).isEmpty());
    std::vector<double> reguas;
    for (const test::Regua &r : test::reguasDe(paginas[0]))
        reguas.push_back(r.y);
    // Two rules around the column titles and one at the foot, 270 - 14 = 256; without headings per
    // pole there are no others.
    EXPECT_EQ(reguas, (std::vector<double>{26, 31, 256}));
}

// With a heading per pole, the pole leaves the columns: each heading carries its code and name,
// and the products follow from the left edge at 20 mm.
TEST_F(LocalizacaoProdutos, ByPoleAHeadingPerPoleOneMillimetreApart)
{
    // Gives pole 00005 a second product, so that one heading has two products under it and the
    // order by description can be seen.
    movimento(QStringLiteral("BOMBA-A"), QStringLiteral("00005"), QStringLiteral("E+"), 1, QStringLiteral("2024-03-04"));
    FrmImpLocalizacaoProdutos *f = abre();
    ASSERT_NE(f, nullptr);
    // The click lands near the left edge, on the box itself: the widget can be wider than its
    // text, and a click at its centre may then miss the part that reacts.
    QTest::mouseClick(f->quebraPolo(), Qt::LeftButton, {}, QPoint(5, f->quebraPolo()->height() / 2));
    ASSERT_TRUE(f->quebraPolo()->isChecked());
    QTest::mouseClick(f->ordemDescricao(), Qt::LeftButton, {}, QPoint(5, f->ordemDescricao()->height() / 2));
    const auto t = textosDe(imprimeNoEcran(*f).at(0));
    EXPECT_EQ(linha(t, 31), (QStringList{QStringLiteral("Pólo"), QStringLiteral("Produto"), QStringLiteral("Descrição")}));
    EXPECT_EQ(linha(t, 36), (QStringList{QStringLiteral("00002"), QStringLiteral("Loja Ana")}));
    EXPECT_TRUE(test::texto(t, QStringLiteral("00002"))->negrito);
    EXPECT_EQ(linha(t, 40), (QStringList{QStringLiteral("VALV-C"), QStringLiteral("Válvula C")}));
    EXPECT_NEAR(test::texto(t, QStringLiteral("VALV-C"))->x, 20, 0.01);
    // The next pole 1 mm lower; by description the pump first, with its second line.
    EXPECT_EQ(linha(t, 45), (QStringList{QStringLiteral("00005"), QStringLiteral("Hotel Bruno")}));
    EXPECT_EQ(linha(t, 49), (QStringList{QStringLiteral("BOMBA-A"), QStringLiteral("Bomba de calor A")}));
    // A second description takes a line of its own, which pushes VALV-C from 53 to 57.
    EXPECT_EQ(linha(t, 53), QStringList{QStringLiteral("Série 2024")});
    EXPECT_NEAR(test::texto(t, QStringLiteral("Série 2024"))->x, 45, 0.01);
    EXPECT_EQ(linha(t, 57), (QStringList{QStringLiteral("VALV-C"), QStringLiteral("Válvula C")}));
    std::vector<double> reguas;
    // Prints a second time for the rules, since the first pages were not kept. The loop is sound
    // because reguasDe returns plain numbers that do not refer to the temporary page.
    for (const test::Regua &r : test::reguasDe(imprimeNoEcran(*f).at(0)))
        reguas.push_back(r.y);
    // Besides the title and foot rules, one runs at the line of each pole heading, 36 and 45.
    EXPECT_EQ(reguas, (std::vector<double>{26, 31, 36, 45, 256}));
}

TEST_F(LocalizacaoProdutos, OnePoleOneHeadingWithoutTheGapAndABlankDateStopsTheAction)
{
    FrmImpLocalizacaoProdutos *f = abre();
    ASSERT_NE(f, nullptr);
    // The box pads the code to five digits when it is left, then shows the pole's name.
    escreve(f->caixaPolo(), QStringLiteral("5"));
    EXPECT_EQ(f->caixaPolo()->text(), QStringLiteral("00005"));
    EXPECT_EQ(f->descricaoPolo()->text(), QStringLiteral("Hotel Bruno"));
    f->quebraPolo()->setChecked(true);
    const auto t = textosDe(imprimeNoEcran(*f).at(0));
    // The first heading stands at 36, as with several poles: the extra millimetre comes between
    // headings and not before the first.
    EXPECT_EQ(linha(t, 36), (QStringList{QStringLiteral("00005"), QStringLiteral("Hotel Bruno")}));
    EXPECT_EQ(linha(t, 40), (QStringList{QStringLiteral("VALV-C"), QStringLiteral("Válvula C")}));
    EXPECT_TRUE(linha(t, 44).isEmpty());

    // An emptied reference date stops the print before any question, and the focus goes back to
    // the date box.
    escreveData(f->dataReferencia(), QString());
    clica(f->botaoImprimir());
    // The two records are those of the print above, the question and the preview; the second click
    // must add none.
    EXPECT_EQ(prompts().records().size(), 2) << "no question without a reference date";
    EXPECT_TRUE(f->dataReferencia()->textBox()->hasFocus());
}

} // namespace listagem_produtos_test
