// The statistics of interventions: the six counters over one fixture of
// products, complaints, time limits by unit, missing contracts and pending
// conclusions, whatever the order of the rows.

#include "listagem_ocorrencias_fixture.h"

#include "service/listings/frm_imp_estatisticas.h"

#include <gtest/gtest.h>

namespace listagem_estatisticas_test {

using namespace wd;
using service::FrmImpEstatisticas;
using service::LinhaFiltro;
using test::linha;
using test::textosDe;

// The unit is compared with its exact spelling: "horas" in lower case, an empty text and NULL all
// give the factor 1, so an unrecognised unit is taken as minutes. A month is a flat 30 days: 30 *
// 24 * 60 = 43200.
TEST(MinutosPorUnidade, TheUnitsOfTheContractsTimeLimit)
{
    const std::pair<Variant, qint32> casos[] = {
        {Variant(QStringLiteral("Minutos")), 1}, {Variant(QStringLiteral("Horas")), 60},
        {Variant(QStringLiteral("Dias")), 1440}, {Variant(QStringLiteral("Semanas")), 10080},
        {Variant(QStringLiteral("Mês")), 43200}, {Variant(QStringLiteral("horas")), 1},
        {Variant(QString()), 1},                 {Variant::null(), 1},
    };
    for (const auto &[unidade, minutos] : casos)
        EXPECT_EQ(service::MinutosPorUnidade(unidade), minutos) << unidade.toStringOrEmpty().toStdString();
}

// The form is checked through the page it prints, so these tests fix the labels, their positions
// and the alignment of the values along with the counts.
class Estatisticas : public test::ListagemOcorrenciasTest {
protected:
    void SetUp() override
    {
        ListagemOcorrenciasTest::SetUp();
        // The limits in minutes are 120, 43200, 10 (the unknown unit), none and 0. NULL and 0 must
        // stay apart: NULL sets no limit, while 0 is passed after one minute.
        contrato("CT00000001", "2", "Horas");
        contrato("CT00000002", "1", "Mês");
        contrato("CT00000003", "10", "Xpto");
        contrato("CT00000004", nullptr, "Horas");
        contrato("CT00000005", "0", "Minutos");
    }
    // A concluded occurrence registered on 05-03-2024 at 10:00 with the columns given.
    static void concluida(const char *processo, std::vector<std::pair<const char *, const char *>> colunas)
    {
        // Put in front because ocorrencia lets the last pair of a column win: a test that passes
        // its own DataConclusao replaces the date given here, which is how the pending cases are
        // written.
        colunas.insert(colunas.begin(), {{"NumProcesso", processo}, {"DataConclusao", "2024-03-10"},
                                         {"HoraConclusao", "18:00"}});
        ocorrencia(colunas);
    }
    // Prints the form to the preview and returns the six values from top to bottom. Without a page
    // it returns an empty list, which fails the caller's comparison too; ASSERT_EQ cannot stand
    // here because the function returns a value.
    QStringList totais(FrmImpEstatisticas &f)
    {
        const auto paginas = imprimeNoEcran(f);
        EXPECT_EQ(paginas.size(), 1u);
        if (paginas.empty())
            return {};
        const auto t = textosDe(paginas[0]);
        QStringList out;
        const QString rotulos[] = {QStringLiteral("Total de Intervenções"),
                                   QStringLiteral("Total de Intervenções sem Produtos"),
                                   QStringLiteral("Total de Intervenções com Produtos"),
                                   QStringLiteral("Total de Reclamações"),
                                   QStringLiteral("Total de Intervenções que ultrapassaram o limite de tempo"),
                                   QStringLiteral("Total de Intervenções Pendentes")};
        const test::TextoImpresso *primeiroValor = nullptr;
        for (int i = 0; i < 6; ++i) {
            // The lines are 5 mm apart: 56, 61 and so on down to 81.
            const double y = 56 + 5 * i;
            const QStringList l = linha(t, y);
            EXPECT_EQ(l.value(0), rotulos[i]) << "line at " << y;
            EXPECT_NEAR(test::texto(t, rotulos[i])->x, 20, 0.01);
            out << l.value(1);
            // The counters right-aligned on one edge.
            for (const test::TextoImpresso &x : t) {
                // linha gives texts without positions, so the printed item is looked up again by
                // line and text. The first value found sets the reference edge; "16" and "1"
                // differ in width, so their left edges could not be compared.
                if (std::abs(x.y - y) < 0.1 && x.texto == l.value(1)) {
                    if (!primeiroValor)
                        primeiroValor = &x;
                    EXPECT_NEAR(x.direita, primeiroValor->direita, 0.01);
                    EXPECT_LT(x.direita, 100.01);
                }
            }
        }
        return out;
    }
};

TEST_F(Estatisticas, TheSixCountersOfThePartsCases)
{
    // Two product movements and a complaint.
    concluida("0000000001", {{"NumProcessoReclamado", "0000000099"}});
    // Both movements carry the number of process 1, which must count as one intervention with
    // products and not two; the other 15 have none.
    movimento(QStringLiteral("BOMBA-A"), QStringLiteral("00002"), QStringLiteral("E+"), 1, QStringLiteral("2024-03-05"),
              QStringLiteral("11:00"), QStringLiteral("0000000001"));
    movimento(QStringLiteral("FILTRO-B"), QStringLiteral("00002"), QStringLiteral("S+"), 1,
              QStringLiteral("2024-03-05"), QStringLiteral("11:00"), QStringLiteral("0000000001"));
    // 2 hours: 120 minutes within, 121 over.
    concluida("0000000002", {{"NumContrato", "CT00000001"}, {"NumProcessoReclamado", "  "}, {"DataChegadaTecCli", "2024-03-05"},
                             {"HoraChegadaTecCli", "12:00"}});
    concluida("0000000003", {{"NumContrato", "CT00000001"}, {"DataChegadaTecCli", "2024-03-05"}, {"HoraChegadaTecCli", "12:01"}});
    // A month of 30 days: 43200 minutes within, one more over.
    concluida("0000000004", {{"NumContrato", "CT00000002"}, {"DataChegadaTecCli", "2024-04-04"}, {"HoraChegadaTecCli", "10:00"}});
    // Thirty days after 05-03-2024 10:00 is 04-04-2024 10:00, because March has 31 days; 10:01 is
    // therefore minute 43201.
    concluida("0000000005", {{"NumContrato", "CT00000002"}, {"DataChegadaTecCli", "2024-04-04"}, {"HoraChegadaTecCli", "10:01"}});
    // An unknown unit counts minutes.
    concluida("0000000006", {{"NumContrato", "CT00000003"}, {"DataChegadaTecCli", "2024-03-05"}, {"HoraChegadaTecCli", "10:11"}});
    // No contract, a contract without a limit: no limit to pass.
    concluida("0000000007", {{"DataChegadaTecCli", "2024-03-05"}, {"HoraChegadaTecCli", "18:00"}});
    // SetUp writes no CT00000009: the occurrence names a contract without a row, and must still be
    // part of the total of 16.
    concluida("0000000008", {{"NumContrato", "CT00000009"}, {"DataChegadaTecCli", "2024-03-05"}, {"HoraChegadaTecCli", "18:00"}});
    // This contract has a unit but a NULL limit, so the eight hours from 10:00 to 18:00 pass
    // nothing.
    concluida("0000000009", {{"NumContrato", "CT00000004"}, {"DataChegadaTecCli", "2024-03-05"}, {"HoraChegadaTecCli", "18:00"}});
    // A stored limit of 0: one minute later is over.
    concluida("0000000010", {{"NumContrato", "CT00000005"}, {"DataChegadaTecCli", "2024-03-05"}, {"HoraChegadaTecCli", "10:01"}});
    // Arrival before the registration; no arrival; an arrival without its hour.
    concluida("0000000011", {{"NumContrato", "CT00000001"}, {"DataChegadaTecCli", "2024-03-05"}, {"HoraChegadaTecCli", "09:00"}});
    // With a limit of 0 a single elapsed minute would count, so this row shows that a missing
    // arrival is left out and not taken for a late one.
    concluida("0000000012", {{"NumContrato", "CT00000005"}});
    // Were the blank hour read as midnight, the arrival would be 14 hours after the registration
    // and over the limit of 0.
    concluida("0000000013", {{"NumContrato", "CT00000005"}, {"DataChegadaTecCli", "2024-03-06"}, {"HoraChegadaTecCli", " "}});
    // Pending: NULL is not an empty text; empty texts are.
    concluida("0000000014", {{"DataConclusao", nullptr}, {"HoraConclusao", nullptr}, {"NumProcessoReclamado", nullptr}});
    concluida("0000000015", {{"DataConclusao", ""}, {"HoraConclusao", ""}});
    // A conclusion date is not enough: with the hour empty the occurrence is still pending.
    concluida("0000000016", {{"DataConclusao", "2024-03-06"}, {"HoraConclusao", ""}});
    FrmImpEstatisticas *f = abreDoMenu<FrmImpEstatisticas>();
    ASSERT_NE(f, nullptr);
    test::saveScreenshot(*f, QStringLiteral("frmImpEstatisticas"));
    // In page order: 16 occurrences; 15 without products; process 1 with products; process 1 as
    // the one complaint, since blanks and NULL do not count; processes 3, 5, 6 and 10 over the
    // limit; processes 15 and 16 pending.
    const QStringList esperados{QStringLiteral("16"), QStringLiteral("15"), QStringLiteral("1"),
                                QStringLiteral("1"),  QStringLiteral("4"),  QStringLiteral("2")};
    EXPECT_EQ(totais(*f), esperados);

    // The counts do not depend on the order of the rows.
    exec(QStringLiteral("update MovOcorrencias set HoraRegisto='10:00', DataRegisto='2024-03-05'"));
    // Processes 9 to 16 go back one day, registration and arrival together, so the elapsed minutes
    // stay (process 10 still has 1) while their dates now precede those of 1 to 8. Comparing the
    // numbers as text works because they are padded to ten digits. 04-03-2024 is still inside the
    // default dates, which start on 01-03-2024.
    exec(QStringLiteral("update MovOcorrencias set DataRegisto='2024-03-04', DataChegadaTecCli=CASE WHEN "
                        "DataChegadaTecCli='2024-03-05' THEN '2024-03-04' WHEN DataChegadaTecCli='2024-04-04' THEN "
                        "'2024-04-03' ELSE DataChegadaTecCli END where NumProcesso>'0000000008'"));
    // The same form prints a second time, so its counters must start again from zero; carried
    // over, the total would read 32.
    EXPECT_EQ(totais(*f), esperados);
}

// Each of two contracts has one occurrence. Filtering by the first must leave a total of 1, which
// shows that the filter reaches the count as well as the header.
TEST_F(Estatisticas, OnePortraitPageWithTheFiltersInItsHeader)
{
    concluida("0000000001", {{"NumContrato", "CT00000001"}});
    concluida("0000000002", {{"NumContrato", "CT00000002"}});
    FrmImpEstatisticas *f = abreDoMenu<FrmImpEstatisticas>();
    ASSERT_NE(f, nullptr);
    // Leaving the box with Tab fills the label beside it. The description stored by contrato
    // repeats the number, hence the doubled code in the header line.
    escreve(f->txt(LinhaFiltro::Contrato), QStringLiteral("CT00000001"));
    EXPECT_EQ(f->lbl(LinhaFiltro::Contrato)->text(), QStringLiteral("Contrato CT00000001"));
    const auto paginas = imprimeNoEcran(*f);
    ASSERT_EQ(paginas.size(), 1u);
    EXPECT_EQ(paginas[0].orientation, 0);
    const auto t = textosDe(paginas[0]);
    // The fixture sets the controls' day to 20-03-2024, so the default start is the first of that
    // month.
    EXPECT_EQ(linha(t, 16), QStringList{QStringLiteral("Estatisticas de Intervenções a partir de 01-03-2024")});
    EXPECT_EQ(linha(t, 26), QStringList{QStringLiteral("Contrato: CT00000001 Contrato CT00000001")});
    EXPECT_EQ(linha(t, 30), QStringList{QStringLiteral("Cliente: Todos")});
    EXPECT_EQ(linha(t, 34), QStringList{QStringLiteral("Pólo do Cliente: Todos")});
    EXPECT_EQ(linha(t, 38), QStringList{QStringLiteral("Técnico: Todos")});
    EXPECT_EQ(linha(t, 42), QStringList{QStringLiteral("Ocorrência: Todas")});
    EXPECT_EQ(linha(t, 46), QStringList{QStringLiteral("Intervenção: Todas")});
    EXPECT_EQ(linha(t, 56), (QStringList{QStringLiteral("Total de Intervenções"), QStringLiteral("1")}));
    std::vector<double> reguas;
    for (const test::Regua &r : test::reguasDe(paginas[0])) {
        reguas.push_back(r.y);
        EXPECT_NEAR(r.ate, 190, 0.01);
    }
    // The lower rule lies 14 mm above the end of the 270 mm of usable height. Comparing doubles
    // exactly works because reguasDe rounds to a hundredth of a millimetre.
    EXPECT_EQ(reguas, (std::vector<double>{49, 270 - 14}));
    EXPECT_EQ(test::contadorDe(paginas[0]), QStringLiteral("Página: 1 / 1"));
}

} // namespace listagem_estatisticas_test
