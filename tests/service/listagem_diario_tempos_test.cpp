// The day-book of interventions: the legs' durations in their bands, the
// chain that stops at the first absent time point, the kilometres there and
// back, and the products installed and removed, continued on a new page.

#include "listagem_ocorrencias_fixture.h"

#include "service/listings/frm_imp_diario_tempos.h"

#include <QDateTime>

#include <gtest/gtest.h>

namespace listagem_diario_tempos_test {

using namespace wd;
using service::FrmImpDiarioTempos;
using test::linha;
using test::textosDe;

// The checks on durations go through banda and bandas, which find a text by the box it was printed
// in and not by its place in the line. An empty band therefore cannot shift the ones after it.
class DiarioTempos : public test::ListagemOcorrenciasTest {
protected:
    FrmImpDiarioTempos *abre() { return abreDoMenu<FrmImpDiarioTempos>(); }

    // The text of band b (1 to 5) on line y, centred between its edges.
    static QString banda(const std::vector<test::TextoImpresso> &t, double y, int b)
    {
        // Each band is 20 mm wide: band 1 goes from 170 to 190 and band 5 from 250 to 270.
        const double de = 150 + 20 * b, ate = de + 20;
        for (const test::TextoImpresso &x : t) {
            // The text must lie wholly inside the band. The kilometres end at 170, where band 1
            // begins, so they are not taken for a duration.
            if (std::abs(x.y - y) < 0.1 && x.x >= de - 0.01 && x.direita <= ate + 0.01) {
                // The recorded edges are those of the box in which the text is centred, not of the
                // letters, so both must meet the band's edges.
                EXPECT_NEAR(x.x, de, 0.01) << "the band's box";
                EXPECT_NEAR(x.direita, ate, 0.01) << "the band's box";
                return x.texto;
            }
        }
        // A null QString compares equal to an empty one, so an empty band matches both "" and {}
        // in the expectations.
        return {};
    }
    // The five bands from left to right, with an empty string for each one that has no text, so
    // the list has five entries even on a missing line.
    static QStringList bandas(const std::vector<test::TextoImpresso> &t, double y)
    {
        QStringList out;
        for (int b = 1; b <= 5; ++b)
            out << banda(t, y, b);
        return out;
    }
};

// Just the first leg is filled in, from the registration to the departure from the pole, to try
// the wording and the limits of a duration.
TEST_F(DiarioTempos, TheLegsAsTheBandsPrintThem)
{
    struct Caso {
        const char *registo;
        const char *saida;
        const char *texto;
    };
    // Up to 60 minutes the text stays in minutes; 61 becomes "1 hor. 1 min." and an exact 120
    // drops the minutes. Hours go on past 24 without turning into days. A leg of zero or negative
    // length prints nothing, and one across midnight and the end of a month counts its real 30
    // minutes.
    const Caso casos[] = {
        {"2024-04-01 10:00", "2024-04-01 10:45", "45 min."},
        {"2024-04-02 10:00", "2024-04-02 11:00", "60 min."},
        {"2024-04-03 10:00", "2024-04-03 11:01", "1 hor. 1 min."},
        {"2024-04-04 10:00", "2024-04-04 12:00", "2 hor."},
        {"2024-04-05 10:00", "2024-04-06 11:00", "25 hor."},
        {"2024-04-06 10:00", "2024-04-06 10:00", ""},
        {"2024-04-07 10:00", "2024-04-07 09:30", ""},
        {"2024-05-31 23:50", "2024-06-01 00:20", "30 min."},
    };
    int n = 0;
    for (const Caso &c : casos) {
        // Numbers the cases from 1, so that n is their count when the loop ends.
        const QByteArray processo = QByteArray::number(++n).rightJustified(10, '0');
        // The date is the first 10 characters; mid(11) skips the space and leaves the hour.
        const QByteArray rd = QByteArray(c.registo).left(10), rh = QByteArray(c.registo).mid(11);
        const QByteArray sd = QByteArray(c.saida).left(10), sh = QByteArray(c.saida).mid(11);
        ocorrencia({{"NumProcesso", processo.constData()}, {"DataRegisto", rd.constData()},
                    {"HoraRegisto", rh.constData()}, {"DataSaidaTecPolo", sd.constData()},
                    {"HoraSaidaTecPolo", sh.constData()}});
    }
    FrmImpDiarioTempos *f = abre();
    ASSERT_NE(f, nullptr);
    const auto paginas = imprimeNoEcran(*f);
    ASSERT_EQ(paginas.size(), 1u);
    const auto t = textosDe(paginas[0]);
    SCOPED_TRACE(test::dump(paginas[0]));
    // The cases are written in order of registration, which is the order of printing, so case i is
    // on line i.
    for (int i = 0; i < n; ++i) {
        // No products: each occurrence takes 4 mm.
        const double y = 44 + 4 * i;
        EXPECT_EQ(banda(t, y, 1), QString::fromUtf8(casos[i].texto)) << casos[i].registo;
        // QStringList(4) is four empty strings, for bands 2 to 5. The total is empty as well,
        // because no conclusion was recorded.
        EXPECT_EQ(bandas(t, y).mid(1), QStringList(4)) << "nothing else is present";
    }
}

// Bands 1 to 4 are the legs between neighbouring time points and band 5 runs from the registration
// to the conclusion. Each occurrence below has another set of points, one day apart, so their
// lines come at 44, 48, 52 and 56.
TEST_F(DiarioTempos, TheChainStopsAtTheFirstAbsentPointAndTheTotalNeedsOnlyTheConclusion)
{
    // Registered 10:00; left 10:10; arrived 10:40; left the customer 11:40; back 12:10.
    ocorrencia({{"NumProcesso", "0000000001"}, {"DataRegisto", "2024-03-05"}});
    // The arrival and the departure from the customer are absent. The chain ends after the first
    // leg, although the conclusion is known, and the total still prints.
    ocorrencia({{"NumProcesso", "0000000002"}, {"DataRegisto", "2024-03-06"}, {"DataSaidaTecPolo", "2024-03-06"},
                {"HoraSaidaTecPolo", "10:10"}, {"DataConclusao", "2024-03-06"}, {"HoraConclusao", "12:10"}});
    // Everything but the conclusion: three legs are known, while the return and the total both
    // need the missing point.
    ocorrencia({{"NumProcesso", "0000000003"}, {"DataRegisto", "2024-03-07"}, {"DataSaidaTecPolo", "2024-03-07"},
                {"HoraSaidaTecPolo", "10:10"}, {"DataChegadaTecCli", "2024-03-07"}, {"HoraChegadaTecCli", "10:40"},
                {"DataSaidaTecCli", "2024-03-07"}, {"HoraSaidaTecCli", "11:40"}});
    // The complete chain: 10 + 30 + 60 + 30 = 130 minutes, the same 2 hor. 10 min. that the total
    // gives.
    ocorrencia({{"NumProcesso", "0000000004"}, {"DataRegisto", "2024-03-08"}, {"DataSaidaTecPolo", "2024-03-08"},
                {"HoraSaidaTecPolo", "10:10"}, {"DataChegadaTecCli", "2024-03-08"}, {"HoraChegadaTecCli", "10:40"},
                {"DataSaidaTecCli", "2024-03-08"}, {"HoraSaidaTecCli", "11:40"}, {"DataConclusao", "2024-03-08"},
                {"HoraConclusao", "12:10"}});
    FrmImpDiarioTempos *f = abre();
    ASSERT_NE(f, nullptr);
    test::saveScreenshot(*f, QStringLiteral("frmImpDiarioTempos"));
    const auto t = textosDe(imprimeNoEcran(*f).at(0));
    EXPECT_EQ(bandas(t, 44), QStringList(5)) << "only registered";
    // mid(0, 5) keeps the cells before the kilometres: the date, the hour, the pole of
    // intervention, the customer's pole and the technician.
    EXPECT_EQ(linha(t, 44).mid(0, 5), (QStringList{QStringLiteral("05-03-2024"), QStringLiteral("10:00"),
                                                  QStringLiteral("Pólo Lisboa"), QStringLiteral("Loja Ana"),
                                                  QStringLiteral("Rui Silva")}));
    EXPECT_EQ(bandas(t, 48), (QStringList{QStringLiteral("10 min."), {}, {}, {}, QStringLiteral("2 hor. 10 min.")}));
    EXPECT_EQ(bandas(t, 52), (QStringList{QStringLiteral("10 min."), QStringLiteral("30 min."), QStringLiteral("60 min."),
                                          {}, {}}));
    EXPECT_EQ(bandas(t, 56), (QStringList{QStringLiteral("10 min."), QStringLiteral("30 min."), QStringLiteral("60 min."),
                                          QStringLiteral("30 min."), QStringLiteral("2 hor. 10 min.")}));
    // The header: filter lines in 6 points, the bands' two heading lines.
    EXPECT_EQ(linha(t, 26).value(0), QStringLiteral("Cliente: Todos"));
    EXPECT_EQ(linha(t, 29).value(0), QStringLiteral("Pólo do cliente: Todos"));
    EXPECT_EQ(linha(t, 26).value(1), QStringLiteral("Ocorrência: Todas"));
    EXPECT_EQ(linha(t, 29).value(1), QStringLiteral("Intervenção: Todas"));
    // The first "Total" is the upper half of the kilometres' heading, with "Km" under it at 39.
    // The five "Tempo" belong to the bands.
    EXPECT_EQ(linha(t, 36), (QStringList{QStringLiteral("Total"), QStringLiteral("Tempo"), QStringLiteral("Tempo"),
                                         QStringLiteral("Tempo"), QStringLiteral("Tempo"), QStringLiteral("Tempo")}));
    EXPECT_EQ(linha(t, 39), (QStringList{QStringLiteral("Data/Hora Registo"), QStringLiteral("Pólo de Intervenção"),
                                         QStringLiteral("Pólo Cliente"), QStringLiteral("Técnico"), QStringLiteral("Km"),
                                         QStringLiteral("p/ Saída"), QStringLiteral("Viagem-Ida"), QStringLiteral("Interv."),
                                         QStringLiteral("Viagem-Regr."), QStringLiteral("Total")}));
    // The headings are centred in the same boxes as the durations, so banda finds them too; band 4
    // goes from 230 to 250.
    EXPECT_EQ(banda(t, 39, 4), QStringLiteral("Viagem-Regr."));
}

TEST_F(DiarioTempos, TheKilometresThereAndBackWhicheverWayTheDistanceIsStored)
{
    // The first distance is stored from the customer's pole to the pole of intervention and the
    // second the other way round. The third is a stored zero.
    exec(QStringLiteral("insert into TabPolosDistancias (PoloOrigem,PoloDestino,Distancia) values "
                        "('00002','00001',12.5),('00003','00005',7.25),('00001','00006',0)"));
    ocorrencia({{"NumProcesso", "0000000001"}, {"DataRegisto", "2024-03-05"}});
    // Its poles are 00003 for the intervention and 00005 for the customer, the order in which the
    // second distance is stored.
    ocorrencia({{"NumProcesso", "0000000002"}, {"DataRegisto", "2024-03-06"}, {"Cliente", "0000000102"},
                {"Polo", "00005"}, {"PoloIntervencao", "00003"}, {"Tecnico", "00002"}});
    ocorrencia({{"NumProcesso", "0000000003"}, {"DataRegisto", "2024-03-07"}, {"Cliente", "0000O'NEIL"},
                {"Polo", "00006"}});
    // No distance joins 00003 to the customer's pole 00002 in either direction.
    ocorrencia({{"NumProcesso", "0000000004"}, {"DataRegisto", "2024-03-08"}, {"PoloIntervencao", "00003"}});
    FrmImpDiarioTempos *f = abre();
    ASSERT_NE(f, nullptr);
    const auto t = textosDe(imprimeNoEcran(*f).at(0));
    const test::TextoImpresso *km = test::texto(t, QStringLiteral("Km"));
    ASSERT_NE(km, nullptr);
    // 12.5 there and back makes 25, printed without decimals.
    const test::TextoImpresso *vinteCinco = test::texto(t, QStringLiteral("25"));
    ASSERT_NE(vinteCinco, nullptr);
    EXPECT_NEAR(vinteCinco->y, 44, 0.01);
    EXPECT_NEAR(vinteCinco->direita, km->direita, 0.01) << "right-aligned at 170 as its heading";
    // 7.25 doubled is 14.5.
    const test::TextoImpresso *catorze = test::texto(t, QStringLiteral("14.5"));
    ASSERT_NE(catorze, nullptr) << "the program's decimal point";
    EXPECT_NEAR(catorze->y, 48, 0.01);
    // Five cells are the date, the hour, the two poles and the technician. With no time points
    // there are no durations either, so a printed 0 would make a sixth.
    EXPECT_EQ(linha(t, 52).size(), 5) << "a distance of 0 leaves the cell empty";
    EXPECT_EQ(linha(t, 56).size(), 5) << "no distance between the poles";
}

// An occurrence not yet classified by its intervention kind (empty, NULL or
// a code no longer in the table) is in the day-book as any other.
TEST_F(DiarioTempos, AnOccurrenceWithoutItsInterventionKindIsListed)
{
    // The three unclassified states, one a day: an empty code, a NULL and a code that matches no
    // row. A query that demands a matching intervention kind would drop these occurrences.
    ocorrencia({{"NumProcesso", "0000000001"}, {"DataRegisto", "2024-03-05"}, {"Intervencao", ""}});
    ocorrencia({{"NumProcesso", "0000000002"}, {"DataRegisto", "2024-03-06"}, {"Intervencao", nullptr}});
    ocorrencia({{"NumProcesso", "0000000003"}, {"DataRegisto", "2024-03-07"}, {"Intervencao", "99999"}});
    // A classified occurrence at the end for comparison: if one of the three before it were left
    // out, its date would move up a line.
    ocorrencia({{"NumProcesso", "0000000004"}, {"DataRegisto", "2024-03-08"}});
    FrmImpDiarioTempos *f = abre();
    ASSERT_NE(f, nullptr);
    const auto paginas = imprimeNoEcran(*f);
    ASSERT_EQ(paginas.size(), 1u);
    const auto t = textosDe(paginas[0]);
    SCOPED_TRACE(test::dump(paginas[0]));
    const char *const dias[] = {"05-03-2024", "06-03-2024", "07-03-2024", "08-03-2024"};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(linha(t, 44 + 4 * i).value(0), QString::fromLatin1(dias[i])) << dias[i];
}

TEST_F(DiarioTempos, InstalledThenRemovedProductsUnderTheLine)
{
    ocorrencia({{"NumProcesso", "0000000001"}, {"DataRegisto", "2024-03-05"}});
    ocorrencia({{"NumProcesso", "0000000002"}, {"DataRegisto", "2024-03-06"}});
    // The movements are inserted against the order of printing. "E+" at the customer's pole counts
    // as installed and "S+" as removed; the installed group comes first, sorted by code within it.
    movimento(QStringLiteral("VALV-C"), QStringLiteral("00002"), QStringLiteral("S+"), 1, QStringLiteral("2024-03-05"),
              QStringLiteral("11:00"), QStringLiteral("0000000001"));
    movimento(QStringLiteral("FILTRO-B"), QStringLiteral("00002"), QStringLiteral("E+"), 1,
              QStringLiteral("2024-03-05"), QStringLiteral("11:00"), QStringLiteral("0000000001"));
    movimento(QStringLiteral("BOMBA-A"), QStringLiteral("00002"), QStringLiteral("E+"), 1, QStringLiteral("2024-03-05"),
              QStringLiteral("11:00"), QStringLiteral("0000000001"));
    // The same product at the technician's pole is not the customer's.
    movimento(QStringLiteral("BOMBA-A"), QStringLiteral("00001"), QStringLiteral("S+"), 1, QStringLiteral("2024-03-05"),
              QStringLiteral("11:00"), QStringLiteral("0000000001"));
    FrmImpDiarioTempos *f = abre();
    ASSERT_NE(f, nullptr);
    const auto t = textosDe(imprimeNoEcran(*f).at(0));
    // The heading stands 3 mm under the occurrence's line, and every line of the two groups takes
    // 3 mm more.
    EXPECT_EQ(linha(t, 47), QStringList{QStringLiteral("Produtos Instalados:")});
    EXPECT_NEAR(test::texto(t, QStringLiteral("Produtos Instalados:"))->x, 35, 0.01);
    EXPECT_EQ(test::texto(t, QStringLiteral("Produtos Instalados:"))->tamanho, 7);
    EXPECT_EQ(linha(t, 50), (QStringList{QStringLiteral("BOMBA-A"), QStringLiteral("Bomba de calor A")}));
    EXPECT_NEAR(test::texto(t, QStringLiteral("BOMBA-A"))->x, 40, 0.01);
    EXPECT_NEAR(test::texto(t, QStringLiteral("Bomba de calor A"))->x, 70, 0.01);
    EXPECT_EQ(linha(t, 53), (QStringList{QStringLiteral("FILTRO-B"), QStringLiteral("Filtro B")}));
    // The second heading follows the last installed product at once, without a gap.
    EXPECT_EQ(linha(t, 56), QStringList{QStringLiteral("Produtos Removidos:")});
    // VALV-C must be alone here. If the movement at pole 00001 counted, BOMBA-A would be listed as
    // removed too.
    EXPECT_EQ(linha(t, 59), (QStringList{QStringLiteral("VALV-C"), QStringLiteral("Válvula C")}));
    // 3 + 4 product lines of 3 + 1: the next occurrence at 63.
    EXPECT_EQ(linha(t, 63).value(0), QStringLiteral("06-03-2024"));
    // The products are printed in 7 points, so the size has to be set back to 8 before the next
    // occurrence.
    EXPECT_EQ(test::texto(t, QStringLiteral("06-03-2024"))->tamanho, 8);
}

TEST_F(DiarioTempos, FortyProductsGoOnUnderTheNextPagesHeaderNeverBelowTheFooter)
{
    // Twelve lines above it: the list reaches the jump line (mY 203 - 22).
    for (int i = 1; i <= 12; ++i) {
        const QByteArray processo = QByteArray::number(100 + i).rightJustified(10, '0');
        // Hours from 07:00 to 18:00 keep the twelve in order, all of them on the day before the
        // occurrence with the products.
        const QByteArray hora = QByteArray::number(i + 6).rightJustified(2, '0') + ":00";
        ocorrencia({{"NumProcesso", processo.constData()}, {"DataRegisto", "2024-03-04"}, {"HoraRegisto", hora.constData()}});
    }
    ocorrencia({{"NumProcesso", "0000000001"}, {"DataRegisto", "2024-03-05"}});
    ocorrencia({{"NumProcesso", "0000000002"}, {"DataRegisto", "2024-03-06"}});
    for (int i = 1; i <= 40; ++i) {
        // Padding to three digits makes the order of the codes as text the same as the order of
        // the numbers.
        const QString codigo = QStringLiteral("P%1").arg(i, 3, 10, QLatin1Char('0'));
        // A single arg() fills both %1, so the code and the description carry the same number.
        exec(QStringLiteral("insert into Produtos (Codigo,Descricao) values ('%1','Peça %1')").arg(codigo));
        movimento(codigo, QStringLiteral("00002"), QStringLiteral("E+"), 1, QStringLiteral("2024-03-05"),
                  QStringLiteral("11:00"), QStringLiteral("0000000001"));
    }
    FrmImpDiarioTempos *f = abre();
    ASSERT_NE(f, nullptr);
    const auto paginas = imprimeNoEcran(*f);
    ASSERT_EQ(paginas.size(), 2u);
    // The height from which the footer is measured: its rule is at 203 - 14 = 189 and the page
    // counter at 203 - 10 = 193.
    const int mY = 203;
    // Counts over both pages, so a product lost at the page break, or printed on both sides of it,
    // changes the sum.
    int produtos = 0;
    for (size_t p = 0; p < 2; ++p) {
        const auto t = textosDe(paginas[p]);
        SCOPED_TRACE(test::dump(paginas[p]));
        EXPECT_EQ(linha(t, 16).value(0), QStringLiteral("Diário de Intervenções a partir de 01-03-2024"));
        EXPECT_EQ(test::contadorDe(paginas[p]), QStringLiteral("Página: %1 / 2").arg(p + 1));
        EXPECT_EQ(linha(t, mY - 10).size(), 1) << "each page has its footer";
        for (const test::TextoImpresso &x : t) {
            // The description is searched for, since it appears once in each product line and
            // nowhere else on the page.
            if (x.texto.startsWith(QStringLiteral("Peça"))) {
                ++produtos;
                // Strictly above the rule at 189 and not before the first body line at 44, so the
                // list touches neither the footer nor the header.
                EXPECT_LT(x.y, mY - 14) << x.texto.toStdString() << " below the footer's rule";
                EXPECT_GE(x.y, 44);
            }
        }
    }
    EXPECT_EQ(produtos, 40);
    const auto dois = textosDe(paginas[1]);
    // value(1) is the description, after the code. The group's heading is not printed again on the
    // new page, or it would take this line.
    EXPECT_EQ(linha(dois, 44).value(1).left(4), QStringLiteral("Peça")) << "the list goes on at the first body line";
    // The next occurrence follows the last product on the second page.
    const test::TextoImpresso *seguinte = test::texto(dois, QStringLiteral("06-03-2024"));
    ASSERT_NE(seguinte, nullptr);
    // Twelve occurrences of 4 mm put the thirteenth at 44 + 48 = 92. Its forty products need 120
    // mm, more than remains above the footer, so the break must fall inside the list.
    EXPECT_TRUE(linha(textosDe(paginas[0]), 92).contains(QStringLiteral("05-03-2024")));
}

// One bad value must cost its own leg and nothing more: the listing still prints and the total is
// still reckoned.
TEST_F(DiarioTempos, AnUnreadableTimePointLeavesItsBandEmptyAndIsLogged)
{
    // Month 13 and day 45 do not exist, so the departure cannot be turned into a date. The
    // registration and the conclusion are good.
    ocorrencia({{"NumProcesso", "0000000001"}, {"DataSaidaTecPolo", "2024-13-45"}, {"HoraSaidaTecPolo", "10:10"},
                {"DataConclusao", "2024-03-05"}, {"HoraConclusao", "11:00"}});
    FrmImpDiarioTempos *f = abre();
    ASSERT_NE(f, nullptr);
    const auto t = textosDe(imprimeNoEcran(*f).at(0));
    // The first leg needs the bad point and the chain stops there. The total does not use it:
    // 10:00 to 11:00 is 60 minutes.
    EXPECT_EQ(bandas(t, 44), (QStringList{{}, {}, {}, {}, QStringLiteral("60 min.")}));
    // Exactly one entry, so the same bad value is not logged again for the legs after it.
    EXPECT_EQ(errosRegistados(), 1);
    const auto erro = rows(QStringLiteral("select MensagemErro from Erros"));
    // The message begins with the listing and the step in which the value was met, so a person
    // reading the log can tell where it came from.
    EXPECT_TRUE(erro.value(0).value(0).startsWith(QStringLiteral("Diário de Intervenções -> Imprimir: ")))
        << erro.value(0).value(0).toStdString();
}

} // namespace listagem_diario_tempos_test
