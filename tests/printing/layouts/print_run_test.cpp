/*
 * Prints a 45-row invoice and checks where its texts land and what the print writes to the
 * database. The fixture stores the document and its layout; a test then changes layout or counter
 * columns with SQL, queues the answers to the boxes it expects, and prints. The answers must be
 * queued first, because the print asks while it runs. Results are read from the preview's pages,
 * from the PDF's text or from the tables afterwards. The clock and the print gate outlive a single
 * print, so the tests that replace them put them back.
 */
#include "layout_fixture.h"

#include "printing/layouts/numeracao_impressao.h"
#include "support/pdf_tools.h"
#include "support/screenshot.h"
#include "ui/controls/control_clock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QScopeGuard>

using namespace wd;
using namespace wd::test;

namespace {

// The tests queue their answers under these texts, so a change to the program's wording has to be
// made here too.
const QString kContador = QStringLiteral("Actualiza o Contador no Documento? (Incremento de Numeração)");
const QString kFalha = QStringLiteral("O Documento não deverá estar devidamente configurado.");

class PrintRunTest : public LayoutTest {
protected:
    void SetUp() override
    {
        LayoutTest::SetUp();
        // 45 rows fill three pages. The first takes 18 of them, from 100 mm to 185 mm in steps of
        // 5 mm, and the tests on page breaks, page numbers and carried totals count on this.
        documento(45);
        layoutFactura();
    }
    // Turns the counter on at 41, so a print answered with yes stores 00000042. It must run before
    // the print; tests that leave it out get no counter question.
    void comContador()
    {
        exec(QStringLiteral("update PDocumentos set ActivaContador=1, Contador='00000041' where Codigo='FA'"));
    }
    // The texts on the same line as `item`, left to right, without it.
    static QStringList naMesmaLinha(const print::Page &page, const print::Item &item)
    {
        QStringList out;
        for (const print::Item *t : texts(page)) {
            // The item is left out by its address, so it has to come from this same page object.
            // The tops are compared with a margin, since a label and its amount need not have
            // exactly equal coordinates.
            if (t != &item && std::abs(t->run.top() - item.run.top()) < 1.0)
                out << t->text;
        }
        return out;
    }
};

// The counter moves from 00000041 to 00000042, keeping its eight digits, and the same number goes
// into the document's own row. The three pages then show how the sections follow each other over a
// page break.
TEST_F(PrintRunTest, CounterAnsweredYesAndThreePagesInThePreview)
{
    comContador();
    prompts().expectWindowButton(kContador, QStringLiteral("Sim"));
    const std::vector<print::Page> paginas = paginasNoEcran(QStringLiteral("FA"));
    EXPECT_EQ(valor(QStringLiteral("select Contador from PDocumentos where Codigo='FA'")), QStringLiteral("00000042"));
    EXPECT_EQ(valor(QStringLiteral("select NumDocPsico from MovCliente where Tipo='FAC'")), QStringLiteral("00000042"));
    ASSERT_EQ(paginas.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        const print::Page &pg = paginas[size_t(i)];
        EXPECT_NE(findText(pg, QStringLiteral("FACTURA")), nullptr) << i;
        EXPECT_NE(findText(pg, QStringLiteral("Cliente de Exemplo, Lda")), nullptr) << i;
        const print::Item *numero = findText(pg, QStringLiteral("%1 / 3").arg(i + 1));
        ASSERT_NE(numero, nullptr) << dump(pg);
        // In the field's font, right-aligned on its x.
        EXPECT_FALSE(numero->font->bold);
        EXPECT_EQ(numero->font->size, 9);
        EXPECT_NEAR(deviceRun(*numero).right(), 189, 0.05);
        // The footer belongs to the last page alone. The carried total closes each page that has a
        // successor and opens each page that has a predecessor, so page 2 has both labels and
        // pages 1 and 3 one each.
        EXPECT_EQ(findText(pg, QStringLiteral("Processado por computador")) != nullptr, i == 2) << i;
        EXPECT_EQ(findText(pg, QStringLiteral("A Transportar:")) != nullptr, i < 2) << i;
        EXPECT_EQ(findText(pg, QStringLiteral("Transporte:")) != nullptr, i > 0) << i;
    }
    // Rows at the line positions: from the area's top, 5 mm apart; after a
    // break the next row comes one step below the carried total.
    const std::vector<std::pair<const char *, double>> linhas = {{"P001", 100}, {"P002", 105}, {"P018", 185}};
    for (const auto &[codigo, y] : linhas) {
        const print::Item *item = findText(paginas[0], QString::fromLatin1(codigo));
        ASSERT_NE(item, nullptr) << codigo;
        EXPECT_NEAR(deviceRun(*item).bottom(), y, 0.01) << codigo;
    }
    const print::Item *depois = findText(paginas[1], QStringLiteral("P019"));
    ASSERT_NE(depois, nullptr);
    // P019 is the nineteenth row and the first of page 2. It stands 6 mm below the carried total
    // at 100 mm, not at the 100 mm where page 1 starts its rows.
    EXPECT_NEAR(deviceRun(*depois).bottom(), 106, 0.01);
    EXPECT_NEAR(deviceRun(*findText(paginas[0], QStringLiteral("A Transportar:"))).bottom(), 195, 0.01);
    EXPECT_NEAR(deviceRun(*findText(paginas[1], QStringLiteral("Transporte:"))).bottom(), 100, 0.01);
    // The totals carried equal.
    for (int i = 0; i < 2; ++i) {
        const print::Item *leva = findText(paginas[size_t(i)], QStringLiteral("A Transportar:"));
        const print::Item *traz = findText(paginas[size_t(i) + 1], QStringLiteral("Transporte:"));
        ASSERT_TRUE(leva && traz);
        const QStringList levado = naMesmaLinha(paginas[size_t(i)], *leva);
        // Without this check two empty lists would compare equal, and the test would pass with no
        // amounts printed at all.
        EXPECT_FALSE(levado.isEmpty());
        EXPECT_EQ(levado, naMesmaLinha(paginas[size_t(i) + 1], *traz)) << i;
    }
    // 18 rows on page 1: 1.5 + ... + 18.5 = 180.
    const print::Item *leva = findText(paginas[0], QStringLiteral("A Transportar:"));
    ASSERT_NE(leva, nullptr);
    EXPECT_EQ(naMesmaLinha(paginas[0], *leva), QStringList{QStringLiteral("180,00")});
}

// A layout's date field prints the program's day, never the machine's.
TEST_F(PrintRunTest, TheDateFieldPrintsTheProgramsDay)
{
    ui::setControlsToday([] { return QDate(2031, 12, 31); });
    // The replaced clock is shared by later tests, so the guard resets it even when an ASSERT
    // leaves the test early.
    const auto relogio = qScopeGuard([] { ui::setControlsToday({}); });
    campo(QStringLiteral("FA"), 0, 5, 10, 45, QString(), 30, 0, QStringLiteral("special=0"));
    const std::vector<print::Page> paginas = paginasNoEcran(QStringLiteral("FA"));
    ASSERT_EQ(paginas.size(), 3u);
    // The expected text is made by the program's own date conversion, so the test checks which day
    // is printed and does not fix a date format.
    const QString dia = Variant(Date::fromDate(QDate(2031, 12, 31))).toString();
    for (const print::Page &pg : paginas)
        EXPECT_NE(findText(pg, dia), nullptr) << dump(pg);
}

// The layout's paper: the standard paper in the layout's orientation, the
// landscape flag winning over the portrait one; the defined paper 210 by 102
// mm, which replaces the standard one when both are set.
TEST_F(PrintRunTest, ThePaperOfTheLayout)
{
    struct Caso {
        const char *nome;
        const char *papel;
        int orientacao;
        double larguraMm, alturaMm;
    };
    // Each case sets all four columns, because the loop reuses one layout and a column left out
    // would keep the value of the case before. In the last case the landscape flag has no effect:
    // the defined paper stays 210 by 102 with orientation 0.
    const Caso casos[] = {
        {"standard, portrait", "TPapelSt=1, OriPort=1, OriLand=0, TPapelDef=0", 0, 210, 297},
        {"standard, both orientations", "TPapelSt=1, OriPort=1, OriLand=1, TPapelDef=0", 1, 297, 210},
        {"defined", "TPapelSt=0, OriPort=1, OriLand=0, TPapelDef=1", 0, 210, 102},
        {"both papers, landscape", "TPapelSt=1, OriPort=0, OriLand=1, TPapelDef=1", 0, 210, 102},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        exec(QStringLiteral("update PDocumentos set %1 where Codigo='FA'").arg(QLatin1String(c.papel)));
        const std::vector<print::Page> paginas = paginasNoEcran(QStringLiteral("FA"));
        ASSERT_FALSE(paginas.empty());
        EXPECT_EQ(paginas.front().orientation, c.orientacao);
        // The page is measured in twips, about 56.7 to a millimetre (1440 / 25.4). A width of 210
        // mm is therefore about 11907, and the margin of 1 mm absorbs the rounding.
        EXPECT_NEAR(paginas.front().paper.width() / 56.7, c.larguraMm, 1.0);
        EXPECT_NEAR(paginas.front().paper.height() / 56.7, c.alturaMm, 1.0);
    }
}

// A header field's enabled flag other than 0 and 1 is told once per field
// and run, not on every page the header prints on; the field does not print.
TEST_F(PrintRunTest, ABadEnabledFlagIsToldOncePerFieldAndRun)
{
    // Two header fields get different bad values, 2 and 5, so the count shows one message per
    // field and not one for the whole run.
    exec(QStringLiteral("update PCampos set enabled=2 where fieldid='FACTURA'"));
    exec(QStringLiteral("update PCampos set enabled=5 where fieldid='MovCliente.Descricao'"));
    const QString aviso = QStringLiteral("Esta Função só deve ser utilizada com valores de 1 e 0");
    // The last argument keeps this answer in force for repeated boxes; the two runs raise four of
    // them.
    prompts().expectMessage(aviso, forms::vbOK, true);
    // Counts over everything recorded since the test began, so the second run brings the total to
    // 4, not back to 2.
    auto avisos = [&] {
        int n = 0;
        for (const auto &r : prompts().records())
            n += r.text == aviso;
        return n;
    };
    const std::vector<print::Page> paginas = paginasNoEcran(QStringLiteral("FA"));
    ASSERT_EQ(paginas.size(), 3u);
    EXPECT_EQ(avisos(), 2) << "one for each field, over three pages";
    for (const print::Page &pg : paginas) {
        EXPECT_EQ(findText(pg, QStringLiteral("FACTURA")), nullptr);
        EXPECT_EQ(findText(pg, QStringLiteral("Cliente de Exemplo, Lda")), nullptr);
    }
    paginasNoEcran(QStringLiteral("FA"));
    EXPECT_EQ(avisos(), 4) << "and again in the next run";
}

// The counter's document number goes to the rows the whole condition selects
// when it has no order clause to cut off.
TEST_F(PrintRunTest, ACounterConditionWithoutAnOrderClauseIsUsedWhole)
{
    comContador();
    // A second document of the same customer, number 16, lies outside the condition. It would
    // receive the counter's number too if the condition were lost or cut short.
    exec(QStringLiteral("insert into MovCliente (Codigo, Descricao, Tipo, Numero, Ano, Data) values ('C001', "
                        "'Cliente de Exemplo, Lda', 'FAC', '00000016', '2024', '2024-03-06')"));
    prompts().expectWindowButton(kContador, QStringLiteral("Sim"));
    prompts().expectWindow(QStringLiteral("WVSPrint"), [](QWidget &w) { w.close(); });
    // The request is filled in by hand because this test needs an sWhere without "order by".
    printing::PedidoPrintDoc pedido;
    pedido.Config = QStringLiteral("FA");
    pedido.sWhere = QStringLiteral("MovProduto.Tipo='FAC' and MovProduto.Numero='00000015' and MovProduto.Ano='2024'");
    pedido.blnEcran = true;
    pedido.Cambio = QStringLiteral("EUR");
    pedido.strMainTable = QStringLiteral("MovProduto");
    pedido.strCodigoEntidade = QStringLiteral("C001");
    pedido.strTipoDOC = QStringLiteral("FAC");
    pedido.strNumeroDOC = QStringLiteral("00000015");
    pedido.strAnoDoc = QStringLiteral("2024");
    pedido.strPDataDoc = QStringLiteral("2024-03-05");
    printing::layouts::PrintDoc_2004().Imprime(pedido);
    EXPECT_TRUE(prompts().unanswered().isEmpty());
    // Document 15 takes the new number and document 16 keeps its null, which IsNull turns into an
    // empty text. In Qt that compares equal to QString().
    EXPECT_EQ(rows(QStringLiteral("select Numero, IsNull(NumDocPsico,'') from MovCliente order by Numero")),
              (QList<QStringList>{{QStringLiteral("00000015"), QStringLiteral("00000042")},
                                  {QStringLiteral("00000016"), QString()}}));
}

// "Não" still prints all three pages but leaves the counter at 41 and the document without a
// number. Cancelling stops the print itself.
TEST_F(PrintRunTest, CounterAnsweredNoOrCancelled)
{
    comContador();
    prompts().expectWindowButton(kContador, QStringLiteral("Não"));
    EXPECT_EQ(paginasNoEcran(QStringLiteral("FA")).size(), 3u);
    EXPECT_EQ(valor(QStringLiteral("select Contador from PDocumentos where Codigo='FA'")), QStringLiteral("00000041"));
    EXPECT_EQ(valor(QStringLiteral("select IsNull(NumDocPsico,'') from MovCliente where Tipo='FAC'")), QString());
    // The first half's prompts are dropped, so the check at the end speaks for the cancelled print
    // alone.
    prompts().clear();
    // Cancel: no preview opens, nothing is written.
    prompts().expectWindowButton(kContador, QStringLiteral("cmdCancelar"));
    imprime(QStringLiteral("FA"));
    EXPECT_EQ(valor(QStringLiteral("select Contador from PDocumentos where Codigo='FA'")), QStringLiteral("00000041"));
    EXPECT_TRUE(prompts().unanswered().isEmpty());
}

TEST_F(PrintRunTest, ThePdfFileReadBack)
{
    const QString nome = imprime(QStringLiteral("FA"), true);
    ASSERT_TRUE(QFile::exists(nome)) << nome.toStdString();
    EXPECT_EQ(pdfPageCount(nome), 3);
    const QString um = pdfText(nome, 1, 1);
    EXPECT_TRUE(um.contains(QStringLiteral("FACTURA"))) << um.toStdString();
    EXPECT_TRUE(um.contains(QStringLiteral("A Transportar:")));
    // pdftotext closes up the blanks of "1 / 3".
    const QRegularExpression pagina(QStringLiteral("\\b(\\d) ?/ ?3\\b"));
    // The group captures the page number, and the optional blanks let the pattern match both "1 /
    // 3" and "1/3".
    EXPECT_EQ(pagina.match(um).captured(1), QStringLiteral("1"));
    EXPECT_FALSE(um.contains(QStringLiteral("Processado por computador")));
    const QString tres = pdfText(nome, 3, 3);
    EXPECT_TRUE(tres.contains(QStringLiteral("Transporte:")));
    EXPECT_EQ(pagina.match(tres).captured(1), QStringLiteral("3"));
    EXPECT_TRUE(tres.contains(QStringLiteral("Processado por computador")));
    // Kept with the tests' output, for a person to look at.
    const QString guardado = testOutputDir() + QStringLiteral("/layouts/factura.pdf");
    QDir().mkpath(QFileInfo(guardado).path());
    // QFile::rename does not overwrite, so the copy kept from an earlier run has to go first. The
    // folder is made beforehand because rename does not create it either.
    QFile::remove(guardado);
    QFile::rename(nome, guardado);
}

// Without a counter the first print of a document writes its history row,
// a second print nothing, another layout its own; a four-character type none.
TEST_F(PrintRunTest, PrintHistory)
{
    const QString nome = imprime(QStringLiteral("FA"), true);
    QFile::remove(nome);
    EXPECT_EQ(rows(QStringLiteral("select Tipo, Numero, Ano, DocPrint, DocNumero from MovHistPrintDoc")),
              (QList<QStringList>{{QStringLiteral("FAC"), QStringLiteral("00000015"), QStringLiteral("2024"),
                                   QStringLiteral("FA"), QStringLiteral("00000001")}}));
    // The same document and layout again: the count below stays at 1.
    QFile::remove(imprime(QStringLiteral("FA"), true));
    EXPECT_EQ(valor(QStringLiteral("select count(*) from MovHistPrintDoc")), QStringLiteral("1"));
    // The numbering is kept per layout, so the first print with FB gets 00000001 as well, not
    // 00000002.
    layoutFactura(QStringLiteral("FB"));
    QFile::remove(imprime(QStringLiteral("FB"), true));
    EXPECT_EQ(rows(QStringLiteral("select DocPrint, DocNumero from MovHistPrintDoc order by NumRegisto")),
              (QList<QStringList>{{QStringLiteral("FA"), QStringLiteral("00000001")},
                                  {QStringLiteral("FB"), QStringLiteral("00000001")}}));
    ado::Connection conn = gConnEmpresa();
    EXPECT_EQ(printing::layouts::registaHistoricoImpressao(conn, QStringLiteral("FAC"), QStringLiteral("00000015"),
                                                           QStringLiteral("2024"), {}, QStringLiteral("FA")),
              QString());
}

// One object printing run after run, as copies and attached layouts do:
// nothing of a run's totals or page numbers is carried into the next.
TEST_F(PrintRunTest, RunsOnOneObjectCarryNoTotalsOrPageNumbers)
{
    layoutFactura(QStringLiteral("FB"));
    printing::layouts::PrintDoc_2004 doc;
    std::vector<std::vector<print::Page>> corridas;
    // One standing answer serves all four previews and adds one entry to corridas for each.
    prompts().expectWindow(
        QStringLiteral("WVSPrint"),
        [&](QWidget &w) {
            const print::PreviewDocument &d = static_cast<printing::WVSPrint &>(w).VP()->document();
            corridas.emplace_back();
            // The pages are copied out, counting from 1, before the window is closed, because the
            // document is reached through the window.
            for (int i = 1; i <= d.pageCount(); ++i)
                corridas.back().push_back(d.page(i));
            w.close();
        },
        true);
    // The layouts alternate, so a run follows one with the other layout and later meets its own
    // layout again on the same object.
    for (const char *layout : {"FA", "FB", "FA", "FB"}) {
        printing::PedidoPrintDoc p;
        p.Config = QString::fromLatin1(layout);
        p.sWhere = QStringLiteral("MovProduto.tipo='FAC' and MovProduto.numero='00000015' and MovProduto.ano='2024' "
                                  "order by MovProduto.NumRegisto");
        p.blnEcran = true;
        p.Cambio = QStringLiteral("EUR");
        p.strMainTable = QStringLiteral("MovProduto");
        p.strTipoDOC = QStringLiteral("FAC");
        p.strNumeroDOC = QStringLiteral("00000015");
        p.strAnoDoc = QStringLiteral("2024");
        doc.Imprime(p);
        // Imprime changes the request it is given: the condition went in with lower-case letters
        // and comes back in capitals. That is why each run builds a new request.
        EXPECT_EQ(p.sWhere, p.sWhere.toUpper());
    }
    ASSERT_EQ(corridas.size(), 4u);
    for (const std::vector<print::Page> &paginas : corridas) {
        ASSERT_EQ(paginas.size(), 3u);
        const print::Item *leva = findText(paginas[0], QStringLiteral("A Transportar:"));
        ASSERT_NE(leva, nullptr);
        // A total left over from an earlier run would make this amount larger than the 180,00 of
        // the first 18 rows.
        EXPECT_EQ(naMesmaLinha(paginas[0], *leva), QStringList{QStringLiteral("180,00")});
        EXPECT_NE(findText(paginas[2], QStringLiteral("3 / 3")), nullptr);
        EXPECT_EQ(findTextStarting(paginas[0], QStringLiteral("1 / 3<@>")), nullptr);
    }
}

// A layout query is one SELECT: a second statement in a field is refused
// with the failure box and runs never.
TEST_F(PrintRunTest, ASecondStatementInAFieldIsRefused)
{
    // The field's text becomes part of the layout's query, where its semicolons would make three
    // statements out of one.
    campo(QStringLiteral("FA"), 0, 1, 10, 60, QStringLiteral("MovCliente.Codigo from MovCliente; delete from MovCliente; select 1"));
    QString texto;
    prompts().expectMessage(kFalha, [&](const forms::Prompt &p) {
        // The text is kept and checked after the print, so the handler only has to answer the box.
        texto = p.text;
        return forms::vbOK;
    });
    imprime(QStringLiteral("FA"));
    EXPECT_TRUE(texto.startsWith(kFalha + u'\r')) << texto.toStdString();
    // The customer row is still there, which shows that the delete did not run.
    EXPECT_EQ(valor(QStringLiteral("select count(*) from MovCliente")), QStringLiteral("1"));
}

// A lines-B query the server refuses names its section in the failure box.
TEST_F(PrintRunTest, ALinesBQueryTheServerRefusesNamesLinesB)
{
    // The join names a table that does not exist, so the server itself rejects the query when
    // lines B are read.
    exec(QStringLiteral("update PDocumentos set MainTable2='MovCliente', ligacoes2='inner join TabelaQueNaoExiste on "
                        "1=1' where Codigo='FA'"));
    // The second argument is the section: 0 for the header, 1 for lines A, 2 for the footer and 3
    // for lines B.
    campo(QStringLiteral("FA"), 3, 1, 10, 0, QStringLiteral("MovCliente.Descricao"), 50);
    QString texto;
    prompts().expectMessage(kFalha, [&](const forms::Prompt &p) {
        texto = p.text;
        return forms::vbOK;
    });
    imprime(QStringLiteral("FA"));
    EXPECT_TRUE(texto.endsWith(QStringLiteral("\rLinhas B"))) << texto.toStdString();
}

TEST_F(PrintRunTest, WithoutAGateNothingPrints)
{
    // Installing an empty gate returns the one in force. It has to be kept and put back below, or
    // later tests would find no gate to print through.
    printing::PortaImpressao antes = printing::definePortaImpressao({});
    prompts().expectMessage(printing::textoPortaIndisponivel(), forms::vbOK);
    imprime(QStringLiteral("FA"));
    printing::definePortaImpressao(std::move(antes));
    // The print stops before its history is written, so a refused print does not count as the
    // document's first one.
    EXPECT_EQ(valor(QStringLiteral("select count(*) from MovHistPrintDoc")), QStringLiteral("0"));
}

} // namespace
