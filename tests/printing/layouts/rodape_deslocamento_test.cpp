/*
 * Checks where the footer lands when it may follow the last row of lines A. The layout has a code
 * column in lines A and a label, a line and a box in the footer, whose stored heights count from
 * 0. When the layout asks for it, the end of lines A is added to those heights; otherwise they are
 * used as they stand. The tests print to the preview and compare the positions in millimetres.
 */
#include "layout_fixture.h"

using namespace wd;
using namespace wd::test;

namespace {

// The footer placed after the last line of lines A: ten rows from 100 mm,
// 5 mm apart, end at 150 mm.
class RodapeDeslocamentoTest : public LayoutTest {
protected:
    void SetUp() override
    {
        LayoutTest::SetUp();
        documento(10);
        layout(QStringLiteral("R"));
        campo(QStringLiteral("R"), 1, 1, 10, 0, QStringLiteral("MovProduto.Codigo"), 25);
        campo(QStringLiteral("R"), 2, 0, 10, 5, QStringLiteral("Fim do documento"));
        campo(QStringLiteral("R"), 2, 2, 0, 0, QString(), 0, 0, QStringLiteral("drawtype=2;x1=10;y1=0;x2=190;y2=0;width=3"));
        // For the box x2 and y2 are its width and height, while for the line above they are its
        // other end. Its top is thus at 8 and its height is 6.
        campo(QStringLiteral("R"), 2, 2, 0, 0, QString(), 0, 0, QStringLiteral("drawtype=1;x1=20;y1=8;x2=40;y2=6;width=1"));
    }
};

TEST_F(RodapeDeslocamentoTest, TheFooterFollowsLinesAOnlyWhenTheLayoutSaysSo)
{
    struct Caso {
        const char *semQuebra;
        double deslocamento;
    };
    // The values are put into the SQL as text, so NULL can be a case of its own; it moves the
    // footer just as 1 does.
    const Caso casos[] = {{"1", 150}, {"NULL", 150}, {"0", 0}};
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.semQuebra);
        exec(QStringLiteral("update PDocumentos set SemQuebraPagina=%1 where Codigo='R'").arg(QLatin1String(c.semQuebra)));
        const std::vector<print::Page> paginas = paginasNoEcran(QStringLiteral("R"));
        ASSERT_EQ(paginas.size(), 1u);
        const print::Page &pg = paginas.front();
        const print::Item *ultima = findText(pg, QStringLiteral("P010"));
        ASSERT_NE(ultima, nullptr) << dump(pg);
        // The tenth row stands at 100 + 9 * 5 = 145 mm in all three cases, since the setting moves
        // the footer and not the rows.
        EXPECT_NEAR(deviceRun(*ultima).bottom(), 145, 0.05);
        // 150 + 5: the label's bottom edge.
        const print::Item *fim = findText(pg, QStringLiteral("Fim do documento"));
        ASSERT_NE(fim, nullptr) << dump(pg);
        EXPECT_NEAR(deviceRun(*fim).bottom(), c.deslocamento + 5, 0.05);
        // The line keeps level: both ends move down by the offset.
        const auto linhas = itemsOf(pg, print::ItemKind::Line);
        ASSERT_EQ(linhas.size(), 1u) << dump(pg);
        const QRectF linha = deviceBox(*linhas.front());
        EXPECT_NEAR(linha.top(), c.deslocamento, 0.05);
        EXPECT_NEAR(linha.bottom(), c.deslocamento, 0.05);
        EXPECT_NEAR(linha.left(), 10, 0.05);
        EXPECT_NEAR(linha.right(), 190, 0.05);
        // The box moves down and keeps its height.
        const auto caixas = itemsOf(pg, print::ItemKind::Rectangle);
        ASSERT_EQ(caixas.size(), 1u) << dump(pg);
        const QRectF caixa = deviceBox(*caixas.front());
        // With the offset of 150 the box starts at 158 mm, without it at 8 mm.
        EXPECT_NEAR(caixa.top(), c.deslocamento + 8, 0.05);
        EXPECT_NEAR(caixa.height(), 6, 0.05);
    }
}

// Lines A without fields end at 0: the footer keeps its own place.
TEST_F(RodapeDeslocamentoTest, WithoutLinesAFieldsTheFooterStaysWhereItIsStored)
{
    // The setting is on, so it is the missing end of lines A, and not the setting, that leaves the
    // footer in place.
    exec(QStringLiteral("update PDocumentos set SemQuebraPagina=1 where Codigo='R'"));
    exec(QStringLiteral("update PCampos set enabled=0 where codigodoc='R' and posdoc=1"));
    campo(QStringLiteral("R"), 0, 1, 10, 30, QStringLiteral("MovCliente.Descricao"), 80);
    const std::vector<print::Page> paginas = paginasNoEcran(QStringLiteral("R"));
    ASSERT_EQ(paginas.size(), 1u);
    const print::Item *fim = findText(paginas.front(), QStringLiteral("Fim do documento"));
    ASSERT_NE(fim, nullptr) << dump(paginas.front());
    // The label keeps its stored 5 mm, where ten printed rows would have put it at 155 mm.
    EXPECT_NEAR(deviceRun(*fim).bottom(), 5, 0.05);
}

} // namespace
