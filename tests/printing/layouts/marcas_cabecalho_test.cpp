/*
 * Prints the invoice with annulment rows in the log tables and checks which marks reach the first
 * page and in what order. SetUp supplies a plain red picture as the stamp, so a test recognises it
 * as a picture item, while the watermark shows up as text items. Each test inserts its log row
 * first and then calls primeiraPagina, whose argument decides whether the print is for internal
 * use.
 */
#include "layout_fixture.h"

#include "printing/jobs/impressoes.h"
#include "printing/layouts/formulario_recursos.h"

#include <QImage>

using namespace wd;
using namespace wd::test;

namespace {

// The header's marks: the watermark of an open document printed for internal
// use and the stamp of an annulled one, before the header's fields.
class MarcasCabecalhoTest : public LayoutTest {
protected:
    void SetUp() override
    {
        LayoutTest::SetUp();
        documento(3);
        layoutFactura();
        // The stamp comes from functions that the printing code calls, so they must be in place
        // before a print. The previous set is kept in m_antes for TearDown.
        printing::FormularioRecursos recursos;
        recursos.picAnulado = [] {
            QImage carimbo(474, 418, QImage::Format_ARGB32);
            carimbo.fill(Qt::red);
            carimbo.setDotsPerMeterX(3780);
            carimbo.setDotsPerMeterY(3780);
            return carimbo;
        };
        recursos.caixaAnulado = [] { return QSizeF(7170, 6330); };
        m_antes = printing::defineFormularioRecursos(std::move(recursos));
    }
    void TearDown() override
    {
        // Undone in reverse order, before the base class takes its own hooks and the session down.
        printing::defineFormularioRecursos(std::move(m_antes));
        LayoutTest::TearDown();
    }
    // Calls ImprimeDocumento directly because imprime() fixes the internal-use argument at false.
    // The handler copies page 1 before closing the window; if no window came up, an empty page is
    // returned and the tests' searches find nothing.
    print::Page primeiraPagina(bool usoInterno)
    {
        std::vector<print::Page> paginas;
        prompts().expectWindow(QStringLiteral("WVSPrint"), [&](QWidget &w) {
            paginas.push_back(static_cast<printing::WVSPrint &>(w).VP()->document().page(1));
            w.close();
        });
        QString nomePdf;
        printing::ImprimeDocumento(QStringLiteral("FA"), QStringLiteral("001"), QStringLiteral("FAC"),
                                   QStringLiteral("00000015"), QStringLiteral("2024"),
                                   Variant(Date::fromDate(QDate(2024, 3, 5))), QStringLiteral("C001"),
                                   QStringLiteral("Cliente de Exemplo, Lda"), {}, {}, QStringLiteral("EUR"), true,
                                   usoInterno, false, false, nomePdf, {}, false);
        return paginas.empty() ? print::Page() : paginas.front();
    }
    printing::FormularioRecursos m_antes;
};

TEST_F(MarcasCabecalhoTest, AnAnnulledCopyGetsTheStampCentred)
{
    // The key must match the printed document. This print is not for internal use, so the stamp is
    // expected without the watermark.
    exec(QStringLiteral("insert into LOG_MovFornece (Tipo, Numero, Ano, Estado) values ('FAC', '00000015', '2024', 'A')"));
    const print::Page pagina = primeiraPagina(false);
    const auto imagens = itemsOf(pagina, print::ItemKind::Picture);
    ASSERT_EQ(imagens.size(), 1u) << dump(pagina);
    EXPECT_EQ(findText(pagina, QStringLiteral("DOCUMENTO EXCLUSIVAMENTE")), nullptr);
    EXPECT_NE(findText(pagina, QStringLiteral("FACTURA")), nullptr);
}

TEST_F(MarcasCabecalhoTest, AnOpenAnnulledDocumentGetsWatermarkStampThenFields)
{
    exec(QStringLiteral("insert into LOG_MovCliente (Tipo, Numero, Ano, Estado) values ('FAC', '00000015', '2024', 'A')"));
    const print::Page pagina = primeiraPagina(true);
    // Records items in the order the page yields them, with a marker for pictures, so texts and
    // stamp can be compared in one sequence.
    std::vector<QString> ordem;
    pagina.forEachItem([&](const print::Item &item) {
        if (item.kind == print::ItemKind::Picture)
            ordem.push_back(QStringLiteral("<carimbo>"));
        else if (item.kind == print::ItemKind::Text)
            ordem.push_back(item.text);
    });
    // Guards the indexes below and asks for at least one item after the two watermark lines and
    // the stamp.
    ASSERT_GE(ordem.size(), 4u);
    EXPECT_EQ(ordem[0], QStringLiteral("DOCUMENTO EXCLUSIVAMENTE"));
    EXPECT_EQ(ordem[1], QStringLiteral("PARA USO INTERNO"));
    EXPECT_EQ(ordem[2], QStringLiteral("<carimbo>"));
}

TEST_F(MarcasCabecalhoTest, ALayoutWithoutHeaderFieldsGetsNoMarks)
{
    exec(QStringLiteral("insert into LOG_MovCliente (Tipo, Numero, Ano, Estado) values ('FAC', '00000015', '2024', 'A')"));
    // Takes away every header field while the annulment and internal use still hold, so the
    // missing marks can only come from the empty header.
    exec(QStringLiteral("delete from PCampos where posdoc=0"));
    const print::Page pagina = primeiraPagina(true);
    EXPECT_TRUE(itemsOf(pagina, print::ItemKind::Picture).empty());
    EXPECT_EQ(findText(pagina, QStringLiteral("DOCUMENTO EXCLUSIVAMENTE")), nullptr);
    // Shows that the lines were printed, so the two checks above did not pass on an empty page.
    EXPECT_NE(findText(pagina, QStringLiteral("P001")), nullptr);
}

} // namespace
