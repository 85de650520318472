/*
 * Places a box and two aligned texts in a layout's header, renders it for the screen and measures
 * the result on the first page. SetUp must run first, as it creates the document and the layout
 * that the test extends.
 */
#include "layout_fixture.h"

using namespace wd;
using namespace wd::test;

namespace {

// Where header fields land, in the print device's millimetres.
class GeometriaCamposTest : public LayoutTest {
protected:
    void SetUp() override
    {
        LayoutTest::SetUp();
        documento(1);
        layout(QStringLiteral("G"));
        campo(QStringLiteral("G"), 1, 1, 10, 0, QStringLiteral("MovProduto.Codigo"), 25);
    }
};

TEST_F(GeometriaCamposTest, BoxRightEdgeAndCentre)
{
    // x2 and y2 act as width and height: the right edge is 10 + 50 = 60 and the bottom 20 + 5 =
    // 25.
    campo(QStringLiteral("G"), 0, 2, 0, 0, QString(), 0, 0, QStringLiteral("drawtype=1;x1=10;y1=20;x2=50;y2=5;width=1"));
    // The field's x of 100 is its right edge: right-aligned text ends 1 mm inside, at 99, and
    // centred text has its middle at 100 - 40 / 2 = 80.
    campo(QStringLiteral("G"), 0, 0, 100, 40, QStringLiteral("Direita"), 40, 1);
    campo(QStringLiteral("G"), 0, 0, 100, 50, QStringLiteral("Centro"), 40, 2);
    const std::vector<print::Page> paginas = paginasNoEcran(QStringLiteral("G"));
    ASSERT_FALSE(paginas.empty());
    const print::Page &pg = paginas.front();
    const auto caixas = itemsOf(pg, print::ItemKind::Rectangle);
    ASSERT_EQ(caixas.size(), 1u) << dump(pg);
    const QRectF caixa = deviceBox(*caixas.front());
    EXPECT_NEAR(caixa.left(), 10, 0.05);
    EXPECT_NEAR(caixa.right(), 60, 0.05);
    EXPECT_NEAR(caixa.top(), 20, 0.05);
    EXPECT_NEAR(caixa.bottom(), 25, 0.05);
    const print::Item *direita = findText(pg, QStringLiteral("Direita"));
    ASSERT_NE(direita, nullptr);
    EXPECT_NEAR(deviceRun(*direita).right(), 99, 0.05);
    const print::Item *centro = findText(pg, QStringLiteral("Centro"));
    ASSERT_NE(centro, nullptr);
    EXPECT_NEAR(deviceRun(*centro).center().x(), 80, 0.05);
}

} // namespace
