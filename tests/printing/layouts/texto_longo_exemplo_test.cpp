#include "layout_fixture.h"

#include "platform/print/preview_document.h"
#include "platform/runtime/format.h"

using namespace wd;
using namespace wd::test;

namespace {

// The long text of a row in a monospaced font (every character 0.6 of the
// size wide: 120 twips at 10 points), on a row of lines A at 100 mm.
class TextoLongoExemploTest : public LayoutTest {
protected:
    void SetUp() override
    {
        LayoutTest::SetUp();
        documento(2);
        layout(QStringLiteral("TL"));
        campo(QStringLiteral("TL"), 1, 1, 10, 0, QStringLiteral("MovProduto.Codigo"), 25);
    }
    void textoLongo(const QString &texto, int linhainicialmemo)
    {
        exec(QStringLiteral("update MovProduto set Descricao='%1' where Codigo='P001'").arg(texto));
        campo(QStringLiteral("TL"), 1, 1, 120, 0, QStringLiteral("MovProduto.Descricao"), 35, 0,
              QStringLiteral("nlobs=5;linhainicialmemo=%1").arg(linhainicialmemo));
        exec(QStringLiteral("update PCampos set obsc=1, fname='Courier New', fsize=10 where ID=(select max(ID) from "
                            "PCampos)"));
    }
    // The height of "ABCDEFGHIJ" in the field's font on the print device, mm.
    static double alturaLinha()
    {
        print::PreviewDocument medida;
        print::FontSpec f;
        f.name = QStringLiteral("Courier New");
        f.size = 10;
        medida.setFont(f);
        return double(float(medida.textHeight(QStringLiteral("ABCDEFGHIJ")) / 56.7));
    }
    // The long text's lines (those at x 120; row 2 has a one-line text
    // "Artigo 002" there) and the next row's code.
    struct Impresso {
        std::vector<const print::Item *> linhas;
        const print::Item *seguinte = nullptr;
    };
    Impresso impresso(const print::Page &pg)
    {
        Impresso r;
        for (const print::Item *t : texts(pg))
            if (std::abs(deviceRun(*t).left() - 120) < 0.05 && !t->text.startsWith(QStringLiteral("Artigo")))
                r.linhas.push_back(t);
        r.seguinte = findText(pg, QStringLiteral("P002"));
        return r;
    }
};

// One line: the worked example with the measured height h in place of 4 mm
// (there 103.5 and 107.5, or 113.5 and 122.5).
TEST_F(TextoLongoExemploTest, OneLineWithAndWithoutAFirstLineOffset)
{
    const double h = alturaLinha();
    struct Caso {
        int memo;
        double linha;    // the line's bottom edge
        double resultado; // where the section goes on
    };
    const Caso casos[] = {{0, 100 + h - 0.5, 100 + h - 0.5 + h}, {5, 105 + (h + 5) - 0.5, 105 + (h + 5) - 0.5 + h + 5}};
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.memo);
        exec(QStringLiteral("delete from PCampos where codigodoc='TL' and fieldid='MovProduto.Descricao'"));
        textoLongo(QStringLiteral("abcd efgh"), c.memo);
        const std::vector<print::Page> paginas = paginasNoEcran(QStringLiteral("TL"));
        ASSERT_EQ(paginas.size(), 1u);
        const Impresso r = impresso(paginas.front());
        ASSERT_EQ(r.linhas.size(), 1u) << dump(paginas.front());
        EXPECT_EQ(r.linhas[0]->text, QStringLiteral("abcd efgh"));
        EXPECT_NEAR(deviceRun(*r.linhas[0]).bottom(), c.linha, 0.01);
        // The section rounds the result and goes on one below it.
        ASSERT_NE(r.seguinte, nullptr);
        EXPECT_NEAR(deviceRun(*r.seguinte).bottom(), rt::roundHalfEven(c.resultado) + 1, 0.01);
    }
}

// Cut by words where the next word would pass 35 mm (16.5 characters), the
// lines before the last justified with one blank per gap from the left while
// one more character stays narrower than the width.
TEST_F(TextoLongoExemploTest, TheCutsInAMonospacedFont)
{
    print::PreviewDocument medida;
    print::FontSpec f;
    f.name = QStringLiteral("Courier New");
    f.size = 10;
    medida.setFont(f);
    ASSERT_NEAR(medida.textWidth(QStringLiteral("abcdefghij")), 1200, 1) << "a monospaced font stands for Courier New";

    const double h = alturaLinha();
    textoLongo(QStringLiteral("abcd efgh ijkl mnop qrst uvwx yz"), 0);
    const std::vector<print::Page> paginas = paginasNoEcran(QStringLiteral("TL"));
    ASSERT_EQ(paginas.size(), 1u);
    const Impresso r = impresso(paginas.front());
    ASSERT_EQ(r.linhas.size(), 3u) << dump(paginas.front());
    EXPECT_EQ(r.linhas[0]->text, QStringLiteral("abcd  efgh  ijkl"));
    EXPECT_EQ(r.linhas[1]->text, QStringLiteral("mnop  qrst  uvwx"));
    EXPECT_EQ(r.linhas[2]->text, QStringLiteral("yz"));
    for (size_t i = 0; i < r.linhas.size(); ++i)
        EXPECT_NEAR(deviceRun(*r.linhas[i]).bottom(), 100 + h - 0.5 + double(i) * h, 0.01) << i;
    ASSERT_NE(r.seguinte, nullptr);
    EXPECT_NEAR(deviceRun(*r.seguinte).bottom(), rt::roundHalfEven(100 + h - 0.5 + 3 * h) + 1, 0.01);
}

} // namespace
