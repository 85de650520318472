// The day-book of occurrences: its order, its cells and their cuts, the
// observations' second line, the filter lines and the title's period, the
// filters as a person types them, and the same pages through a PDF printer.

#include "listagem_ocorrencias_fixture.h"

#include "service/listings/frm_imp_diario_ocorrencias.h"
#include "service/listings/frm_imp_diario_tempos.h"
#include "service/listings/frm_imp_estatisticas.h"
#include "support/pdf_tools.h"
#include "ui/search/search_grid_services.h"
#include "ui/search/wpesquisa_nova.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPrinter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace listagem_diario_ocorrencias_test {

using namespace wd;
using service::FrmImpDiarioOcorrencias;
using service::LinhaFiltro;
using test::linha;
using test::textosDe;

// Adds just the opening of this form; the insertion of occurrences, the typing and the printing
// come from the shared fixture.
class DiarioOcorrencias : public test::ListagemOcorrenciasTest {
protected:
    // Goes through the menu, as a person does. The tests check the pointer with ASSERT_NE before
    // they use it, because everything after it dereferences the form.
    FrmImpDiarioOcorrencias *abre() { return abreDoMenu<FrmImpDiarioOcorrencias>(); }
};

// Body lines start at y 44. An occurrence takes 4 mm, or 7 mm when an observations line is printed
// 3 mm under it. The heights below follow from that: 44 + 7 = 51, 51 + 7 = 58, 58 + 4 = 62, and 66
// for whatever would come next.
TEST_F(DiarioOcorrencias, OneLineAnOccurrenceInTheOrderOfRegistration)
{
    // 23 characters repeated 20 times make 460, more than the observations line holds, so the text
    // must be cut.
    const QString longa = QStringLiteral("Observação muito longa ").repeated(20);
    // Fields not named keep the fixture's values. The line printed at y 51 shows them: registered
    // 05-03-2024 at 10:00, Ana Lda, Loja Ana, Avaria, Reparação, Rui Silva.
    ocorrencia({{"NumProcesso", "0000000001"}, {"Observacao", "Cliente ausente"}, {"DataConclusao", "2024-03-05"},
                {"HoraConclusao", "12:30"}});
    // Same day and hour: after the one recorded first.
    ocorrencia({{"NumProcesso", "0000000002"}, {"Observacao", "   "}});
    // Recorded last, registered first; not yet classified.
    const QByteArray longaUtf8 = longa.toUtf8();
    // An empty Intervencao stands for the unclassified state. The earlier date must bring this row
    // to the top although it is the third one inserted.
    ocorrencia({{"NumProcesso", "0000000003"}, {"DataRegisto", "2024-03-04"}, {"HoraRegisto", "09:00"},
                {"Intervencao", ""}, {"Observacao", longaUtf8.constData()}});
    // A technician that is no longer in the table: not listed.
    ocorrencia({{"NumProcesso", "0000000004"}, {"Tecnico", "00099"}});
    // Differs from the default in customer, pole, intervention, technician and occurrence kind, so
    // its line shows that the names are looked up for each row.
    ocorrencia({{"NumProcesso", "0000000005"}, {"Cliente", "0000000102"}, {"Polo", "00005"},
                {"DataRegisto", "2024-03-06"}, {"HoraRegisto", "08:00"}, {"Intervencao", "00002"},
                {"Tecnico", "00002"}, {"Ocorrencia", "00002"}});
    FrmImpDiarioOcorrencias *f = abre();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->dataInicial()->Conteudo(), QStringLiteral("01-03-2024"));
    // With no final date the title takes its open form, "a partir de"; the other form, "entre ...
    // e ...", needs both dates.
    EXPECT_EQ(f->dataFinal()->Conteudo(), QString());
    test::saveScreenshot(*f, QStringLiteral("frmImpDiarioOcorrencias"));
    const auto paginas = imprimeNoEcran(*f);
    ASSERT_EQ(paginas.size(), 1u);
    EXPECT_EQ(paginas[0].orientation, 1) << "landscape";
    const auto t = textosDe(paginas[0]);
    SCOPED_TRACE(test::dump(paginas[0]));
    EXPECT_EQ(linha(t, 16), QStringList{QStringLiteral("Diário de Ocorrências a partir de 01-03-2024")});
    EXPECT_EQ(linha(t, 24), QStringList{QStringLiteral("Cliente: Todos")});
    EXPECT_EQ(linha(t, 27), QStringList{QStringLiteral("Pólo: Todos")});
    EXPECT_EQ(linha(t, 30), QStringList{QStringLiteral("Técnico: Todos")});
    EXPECT_EQ(linha(t, 33), QStringList{QStringLiteral("Ocorrência: Todas")});
    EXPECT_EQ(test::texto(t, QStringLiteral("Cliente: Todos"))->tamanho, 6);
    EXPECT_EQ(linha(t, 39), (QStringList{QStringLiteral("Data/Hora Registo"), QStringLiteral("Cliente"),
                                         QStringLiteral("Pólo"), QStringLiteral("Ocorrência"),
                                         QStringLiteral("Intervenção"), QStringLiteral("Técnico"),
                                         QStringLiteral("Data/Hora Conclusão")}));
    EXPECT_NEAR(test::texto(t, QStringLiteral("Data/Hora Conclusão"))->x, 240, 0.01);

    // The unclassified one first, its intervention cell empty, its long note cut.
    EXPECT_EQ(linha(t, 44), (QStringList{QStringLiteral("04-03-2024"), QStringLiteral("09:00"), QStringLiteral("Ana Lda"),
                                         QStringLiteral("Loja Ana"), QStringLiteral("Avaria"), QStringLiteral("Rui Silva")}));
    // An empty cell prints no text, so the list above has one entry fewer and cannot show a shift.
    // The x of 200 proves that the technician stayed in its own column.
    EXPECT_NEAR(test::texto(t, QStringLiteral("Rui Silva"))->x, 200, 0.01);
    const QStringList nota = linha(t, 47);
    // Must stop the test here when the line is missing, since front() on an empty list is
    // undefined.
    ASSERT_EQ(nota.size(), 1);
    EXPECT_TRUE(nota.front().endsWith(QStringLiteral("..."))) << nota.front().toStdString();
    // Without its three dots the cut text must be a prefix of the original: cut at the end and
    // otherwise unchanged.
    EXPECT_TRUE(longa.startsWith(nota.front().chopped(3)));
    EXPECT_EQ(linha(t, 51), (QStringList{QStringLiteral("05-03-2024"), QStringLiteral("10:00"), QStringLiteral("Ana Lda"),
                                         QStringLiteral("Loja Ana"), QStringLiteral("Avaria"), QStringLiteral("Reparação"),
                                         QStringLiteral("Rui Silva"), QStringLiteral("05-03-2024"), QStringLiteral("12:30")}));
    EXPECT_EQ(linha(t, 54), QStringList{QStringLiteral("Cliente ausente")});
    for (const test::TextoImpresso &x : t) {
        if (std::abs(x.y - 51) < 0.1 || std::abs(x.y - 54) < 0.1) {
            // Three texts are held to a fixed column: the note at 40, the intervention at 160 and
            // the conclusion hour at 255. Any other text is given its own x as the expected value,
            // so its place is not checked here.
            const double esperado = x.texto == u"Cliente ausente" ? 40
                : x.texto == u"12:30"                            ? 255
                : x.texto == u"Reparação"                        ? 160
                                                                 : x.x;
            EXPECT_NEAR(x.x, esperado, 0.01) << x.texto.toStdString();
        }
    }
    // Blank observations: no second line; open: no conclusion.
    EXPECT_EQ(linha(t, 58), (QStringList{QStringLiteral("05-03-2024"), QStringLiteral("10:00"), QStringLiteral("Ana Lda"),
                                         QStringLiteral("Loja Ana"), QStringLiteral("Avaria"), QStringLiteral("Reparação"),
                                         QStringLiteral("Rui Silva")}));
    // At 62 and not 65: the occurrence above has observations of three spaces, which count as
    // blank and take no second line.
    const QStringList bruno = linha(t, 62);
    ASSERT_EQ(bruno.size(), 7);
    // The customer's name is too long for its column and is cut with dots, like the long note.
    // Index 2 is the customer, after the date and the hour.
    EXPECT_TRUE(bruno.at(2).startsWith(QStringLiteral("Bruno")) && bruno.at(2).endsWith(QStringLiteral("...")))
        << bruno.at(2).toStdString();
    EXPECT_EQ(bruno.at(5), QStringLiteral("Substituição"));
    // Occurrence 4 has the default date and hour, so if it were listed it would stand at 62 and
    // push Bruno's line down to 66.
    EXPECT_TRUE(linha(t, 66).isEmpty()) << "the occurrence without its technician is not listed";
    // Rules: under the filter lines, under the headings, the footer's, all to 270.
    std::vector<double> reguas;
    for (const test::Regua &r : test::reguasDe(paginas[0])) {
        reguas.push_back(r.y);
        EXPECT_NEAR(r.ate, 270, 0.01);
    }
    // The heights are compared exactly and in drawing order. The last one is the footer's, 14 mm
    // above the 203 from which the footer is measured: 189.
    EXPECT_EQ(reguas, (std::vector<double>{34, 39, 203 - 14}));
    EXPECT_EQ(test::contadorDe(paginas[0]), QStringLiteral("Página: 1 / 1"));
}

TEST_F(DiarioOcorrencias, TheFiltersAsAPersonTypesThem)
{
    // The first occurrence meets every filter typed below. The others fail on the pole, the
    // technician, the occurrence kind, the customer together with its pole, and the initial date,
    // in that order, so a filter that is ignored lets a second line through.
    ocorrencia({{"NumProcesso", "0000000001"}});
    ocorrencia({{"NumProcesso", "0000000002"}, {"Polo", "00004"}});
    ocorrencia({{"NumProcesso", "0000000003"}, {"Tecnico", "00002"}});
    ocorrencia({{"NumProcesso", "0000000004"}, {"Ocorrencia", "00002"}});
    ocorrencia({{"NumProcesso", "0000000005"}, {"Cliente", "0000000102"}, {"Polo", "00005"}});
    ocorrencia({{"NumProcesso", "0000000006"}, {"DataRegisto", "2024-02-28"}});
    FrmImpDiarioOcorrencias *f = abre();
    ASSERT_NE(f, nullptr);
    // Typing runs the box's lookup: the short code is padded with zeros to the ten digits of the
    // stored key and the label receives the name.
    escreve(f->txt(LinhaFiltro::Cliente), QStringLiteral("101"));
    EXPECT_EQ(f->txt(LinhaFiltro::Cliente)->text(), QStringLiteral("0000000101"));
    EXPECT_EQ(f->lbl(LinhaFiltro::Cliente)->text(), QStringLiteral("Ana Lda"));
    escreve(f->txt(LinhaFiltro::Polo), QStringLiteral("2"));
    escreve(f->txt(LinhaFiltro::Tecnico), QStringLiteral("1"));
    escreve(f->txt(LinhaFiltro::Ocorrencia), QStringLiteral("1"));
    EXPECT_EQ(f->lbl(LinhaFiltro::Ocorrencia)->text(), QStringLiteral("Avaria"));
    // Changes the title from "a partir de" to "entre ... e ...". None of the six occurrences is
    // later than this date, so it removes no line.
    escreveData(f->dataFinal(), QStringLiteral("31-03-2024"));
    const auto paginas = imprimeNoEcran(*f);
    ASSERT_EQ(paginas.size(), 1u);
    const auto t = textosDe(paginas[0]);
    EXPECT_EQ(linha(t, 16), QStringList{QStringLiteral("Diário de Ocorrências entre 01-03-2024 e 31-03-2024")});
    EXPECT_EQ(linha(t, 24), QStringList{QStringLiteral("Cliente: Ana Lda")});
    EXPECT_EQ(linha(t, 27), QStringList{QStringLiteral("Pólo: Loja Ana")});
    EXPECT_EQ(linha(t, 30), QStringList{QStringLiteral("Técnico: Rui Silva")});
    EXPECT_EQ(linha(t, 33), QStringList{QStringLiteral("Ocorrência: Avaria")});
    // value(0) gives an empty string when the line is missing, so the check fails instead of
    // reading past the end.
    EXPECT_EQ(linha(t, 44).value(0), QStringLiteral("05-03-2024"));
    EXPECT_TRUE(linha(t, 48).isEmpty()) << "only the occurrence that meets every filter";

    // A code the lookup refuses empties its box: that filter then takes everything.
    prompts().expectMessage(QStringLiteral("Técnico Inexistente"), forms::vbOK);
    // The message has to be expected before the typing, because it appears while the lookup runs
    // inside this call.
    escreve(f->txt(LinhaFiltro::Tecnico), QStringLiteral("77"));
    EXPECT_EQ(f->txt(LinhaFiltro::Tecnico)->text(), QString());
    EXPECT_EQ(f->lbl(LinhaFiltro::Tecnico)->text(), QStringLiteral("Todos"));
    const auto outra = textosDe(imprimeNoEcran(*f).at(0));
    EXPECT_EQ(linha(outra, 30), QStringList{QStringLiteral("Técnico: Todos")});
    // With the technician filter gone, occurrences 1 and 3 match. They share date and hour, so
    // number 3 comes second, at 44 + 4 = 48, and index 6 is its technician.
    EXPECT_EQ(linha(outra, 48).value(6), QStringLiteral("Zé Norte"));
}

TEST_F(DiarioOcorrencias, ACustomerCodeWithAnApostropheStaysAValue)
{
    // The apostrophe is inside the key itself, not just in the name, so it reaches the query as a
    // filter value.
    ocorrencia({{"NumProcesso", "0000000001"}, {"Cliente", "0000O'NEIL"}, {"Polo", "00006"}});
    ocorrencia({{"NumProcesso", "0000000002"}});
    FrmImpDiarioOcorrencias *f = abre();
    ASSERT_NE(f, nullptr);
    // As the search grid leaves it.
    f->txt(LinhaFiltro::Cliente)->setText(QStringLiteral("0000O'NEIL"));
    // setText skips the steps that escreve goes through, so the label is filled by hand as well.
    f->lbl(LinhaFiltro::Cliente)->setText(QStringLiteral("O'Neil & Filhos"));
    // This box is typed, so the pole's lookup runs while the customer box holds the code with the
    // apostrophe.
    escreve(f->txt(LinhaFiltro::Polo), QStringLiteral("6"));
    EXPECT_EQ(f->lbl(LinhaFiltro::Polo)->text(), QStringLiteral("Loja O'Neil"));
    const auto t = textosDe(imprimeNoEcran(*f).at(0));
    EXPECT_EQ(linha(t, 24), QStringList{QStringLiteral("Cliente: O'Neil & Filhos")});
    EXPECT_EQ(linha(t, 44).value(2), QStringLiteral("O'Neil & Filhos"));
    EXPECT_TRUE(linha(t, 48).isEmpty());
    // An apostrophe pasted raw into the SQL would end the literal early and break the statement.
    // An empty error log, together with the line found above, shows that it did not.
    EXPECT_EQ(errosRegistados(), 0);
}

// The pole search of each form offers the typed customer's poles; the two
// intervention listings only those of kind "Cliente".
class PesquisaPolos : public DiarioOcorrencias {
protected:
    // The search services are shared by the whole program. They are emptied first and then given
    // an accent setting that is fixed at false and never stored, so the result does not depend on
    // a saved preference.
    void SetUp() override
    {
        DiarioOcorrencias::SetUp();
        ui::searchGridServices() = {};
        ui::searchGridServices().loadIgnoreAccents = [] { return false; };
        ui::searchGridServices().saveIgnoreAccents = [](bool) {};
    }
    void TearDown() override
    {
        // Cleared again so that a later test does not inherit these lambdas, and before the base
        // fixture takes down its own part.
        ui::searchGridServices() = {};
        DiarioOcorrencias::TearDown();
    }
    // Clicks the pole's search button and returns the codes that the grid lists, in their order.
    // If no grid opens, the list stays empty.
    QStringList polosOferecidos(service::FrmListagemOcorrencias &f)
    {
        QStringList vistos;
        // The handler is set before the click and fills vistos through a reference, so it must
        // have run by the time clica returns.
        prompts().expectWindow(QString::fromLatin1(ui::WPesquisaNOVA::FormName), [&vistos](QWidget &w) {
            auto &grelha = static_cast<ui::WPesquisaNOVA &>(w);
            // The list counts its items from 1, so the last index is itemCount() itself.
            for (int i = 1; i <= grelha.lista()->itemCount(); ++i)
                vistos << grelha.lista()->text(i);
            // Puts the grid away without a choice; the form keeps its pole box as it was.
            w.hide();
        });
        clica(f.cmd(LinhaFiltro::Polo));
        return vistos;
    }
};

TEST_F(PesquisaPolos, EveryKindInTheDayBookOfOccurrencesOnlyCustomerPolesInTheOthers)
{
    struct Caso {
        const char *form;
        const char *cliente;
        QStringList polos;
    };
    // Customer 101 has poles 00002 and 00004, and only 00002 is of kind "Cliente". The day-book of
    // occurrences therefore offers both and the other two forms offer one. Without a customer,
    // 00001, 00003 and 00004 drop out in the same way.
    const Caso casos[] = {
        {"frmImpDiarioOcorrencias", "", {"00001", "00002", "00003", "00004", "00005", "00006"}},
        {"frmImpDiarioOcorrencias", "101", {"00002", "00004"}},
        {"frmImpDiarioTempos", "", {"00002", "00005", "00006"}},
        {"frmImpDiarioTempos", "101", {"00002"}},
        {"frmImpEstatisticas", "", {"00002", "00005", "00006"}},
        {"frmImpEstatisticas", "101", {"00002"}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(std::string(c.form) + " " + c.cliente);
        // The three forms share this base class, which is all that the typing and the pole search
        // need.
        service::FrmListagemOcorrencias *f = nullptr;
        if (QLatin1String(c.form) == QLatin1String("frmImpDiarioOcorrencias"))
            f = abreDoMenu<FrmImpDiarioOcorrencias>();
        else if (QLatin1String(c.form) == QLatin1String("frmImpDiarioTempos"))
            f = abreDoMenu<service::FrmImpDiarioTempos>();
        else
            f = abreDoMenu<service::FrmImpEstatisticas>();
        ASSERT_NE(f, nullptr);
        escreve(f->txt(LinhaFiltro::Cliente), QString::fromLatin1(c.cliente));
        EXPECT_EQ(polosOferecidos(*f), c.polos);
        // Each form comes twice in a row with another customer, so it is unloaded before the next
        // case opens it again.
        f->unload();
        settle();
    }
}

// A printer that keeps the pages and prints them to a PDF file as well.
class PdfEGravacao : public print::PrintBackend {
public:
    // The path is captured by value, because the lambda is kept in m_pdf and must not refer to the
    // constructor's parameter.
    explicit PdfEGravacao(QString caminho) : m_pdf([caminho](QPrinter &printer) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(caminho);
    }) {}
    // Both backends receive the same document and job, so any difference between the record and
    // the PDF comes from the printing itself.
    void print(const print::PreviewDocument &document, const print::PrintJob &job) override
    {
        m_gravacao.print(document, job);
        m_pdf.print(document, job);
    }
    print::RecordingPrintBackend m_gravacao;
    print::QtPrintBackend m_pdf;
};

TEST_F(DiarioOcorrencias, ToAPdfPrinterTheSameLinesAndPageNumbersAsRecorded)
{
    for (int i = 1; i <= 40; ++i) {
        const QByteArray processo = QStringLiteral("%1").arg(i, 10, 10, QLatin1Char('0')).toLatin1();
        // One occurrence every ten minutes: i = 1 gives 08:10, i = 6 gives 09:00 and i = 40 gives
        // 14:40. No two hours are equal, so the order is certain.
        const QByteArray hora = QStringLiteral("%1:%2").arg(8 + i / 6, 2, 10, QLatin1Char('0')).arg(i % 6 * 10, 2, 10, QLatin1Char('0')).toLatin1();
        // Every fifth occurrence has a note, 8 in all. The body needs 8 x 7 + 32 x 4 = 184 mm,
        // more than the 145 between 44 and the footer's rule at 189, hence two pages.
        ocorrencia({{"NumProcesso", processo.constData()}, {"HoraRegisto", hora.constData()},
                    {"Observacao", i % 5 == 0 ? "Voltar amanhã" : ""}});
    }
    // The directory and the PDF vanish when this object goes out of scope, so whatever reads the
    // file has to stay inside this test.
    QTemporaryDir dir;
    const QString caminho = dir.filePath(QStringLiteral("diario.pdf"));
    // The plain pointer is kept to read the record later. Ownership passes to the program with
    // setPrintBackend, so it is valid only while this backend is installed.
    auto *impressora = new PdfEGravacao(caminho);
    auto anterior = print::setPrintBackend(std::unique_ptr<print::PrintBackend>(impressora));
    FrmImpDiarioOcorrencias *f = abre();
    ASSERT_NE(f, nullptr);
    // The button clicked next asks where to print. The answer is prepared first and chooses the
    // printer instead of the screen.
    prompts().expectWindowButton(QStringLiteral("frmMsgBox"), QStringLiteral("Impressora"));
    clica(f->botaoImprimir());
    ASSERT_EQ(impressora->m_gravacao.jobs().size(), 1);
    // A copy, not a reference: putting the former backend back on the next line gives up this one
    // together with its record.
    const std::vector<print::Page> paginas = impressora->m_gravacao.jobs().front().pages;
    print::setPrintBackend(std::move(anterior));
    ASSERT_EQ(paginas.size(), 2u);
    ASSERT_EQ(test::pdfPageCount(caminho), 2);
    for (int p = 1; p <= 2; ++p) {
        const QString pdf = test::pdfText(caminho, p, p);
        QStringList linhasPdf;
        // simplified() reduces runs of spaces to one, so the gaps that the text extraction leaves
        // between columns do not matter in the comparison.
        for (const QString &l : pdf.split(u'\n'))
            if (!l.simplified().isEmpty())
                linhasPdf << l.simplified();
        // Each recorded line, its texts joined, is a line of the PDF, in order.
        const auto t = textosDe(paginas[size_t(p - 1)]);
        // Collects each height once. Only the last one is compared, which relies on the texts of a
        // line standing next to each other in the record.
        std::vector<double> ys;
        for (const test::TextoImpresso &x : t)
            if (ys.empty() || std::abs(ys.back() - x.y) > 0.1)
                ys.push_back(x.y);
        int onde = 0;
        for (double y : ys) {
            const QString esperada = linha(t, y).join(u' ').simplified();
            int achada = -1;
            // The search starts at the last line found and never before it, which is what proves
            // the order. It stops at the first match.
            for (int i = onde; i < linhasPdf.size() && achada < 0; ++i)
                if (linhasPdf.at(i).contains(esperada))
                    achada = i;
            EXPECT_GE(achada, 0) << "page " << p << " line at " << y << ": " << esperada.toStdString() << "\n"
                                 << pdf.toStdString();
            // A missing line leaves the starting point where it was, so one failure does not make
            // the lines after it fail too.
            if (achada >= 0)
                onde = achada;
        }
        EXPECT_TRUE(pdf.contains(QStringLiteral("Página: %1 / 2").arg(p)));
        EXPECT_EQ(test::contadorDe(paginas[size_t(p - 1)]), QStringLiteral("Página: %1 / 2").arg(p));
    }
    // Page 1 as a picture, to look at.
    const QString screens = QDir(test::testOutputDir()).filePath(QStringLiteral("screens"));
    QDir().mkpath(screens);
    // The picture is only for a person to look at; the tool's result is not checked here. With
    // -singlefile the name gets no page number.
    test::runTool(QStringLiteral("pdftoppm"), {QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                                               QStringLiteral("1"), QStringLiteral("-r"), QStringLiteral("80"),
                                               QStringLiteral("-png"), QStringLiteral("-singlefile"), caminho,
                                               QDir(screens).filePath(QStringLiteral("frmImpDiarioOcorrencias_pdf"))});
}

} // namespace listagem_diario_ocorrencias_test
