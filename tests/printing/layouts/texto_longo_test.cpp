#include "layout_fixture.h"


using namespace wd;
using namespace wd::test;

namespace {

// The long texts of lines A: wrapped to the field's width by words, at most
// nlobs lines, each line one measured "ABCDEFGHIJ" height below the one
// before, the next row below the last line.
class TextoLongoTest : public LayoutTest {
protected:
    void SetUp() override
    {
        LayoutTest::SetUp();
        documento(3);
        layoutFactura();
        exec(QStringLiteral("update MovProduto set Descricao='Uma descrição comprida que passa a largura toda' "
                             "where Codigo='P001'"));
        campo(QStringLiteral("FA"), 1, 1, 120, 0, QStringLiteral("MovProduto.Descricao"), 30, 0,
              QStringLiteral("nlobs=2"));
        exec(QStringLiteral("update PCampos set obsc=1 where ID=(select max(ID) from PCampos)"));
    }
};

TEST_F(TextoLongoTest, TwoLinesAtTheMeasuredHeightThenTheNextRow)
{
    const std::vector<print::Page> paginas = paginasNoEcran(QStringLiteral("FA"));
    ASSERT_FALSE(paginas.empty());
    const print::Page &pg = paginas.front();
    std::vector<const print::Item *> longas;
    for (const print::Item *t : texts(pg)) {
        // Rows 2 and 3 have one short line each there.
        if (test::deviceRun(*t).left() > 119 && test::deviceRun(*t).left() < 121
            && !t->text.startsWith(QStringLiteral("Artigo")))
            longas.push_back(t);
    }
    ASSERT_EQ(longas.size(), 2u) << dump(pg);
    // The first line justified to the width, the words kept whole.
    EXPECT_EQ(longas[0]->text.simplified(), QStringLiteral("Uma descrição"));
    EXPECT_TRUE(longas[0]->text.contains(QStringLiteral("  ")));
    // "ABCDEFGHIJ" measures one line of the font: what a text line takes.
    const double altura = deviceRun(*longas[0]).height();
    EXPECT_NEAR(deviceRun(*longas[1]).bottom() - deviceRun(*longas[0]).bottom(), altura, 0.05);
    // Both lines within the field's 30 mm.
    for (const print::Item *l : longas)
        EXPECT_LE(deviceRun(*l).right(), 150.05) << l->text.toStdString();
    // The next row starts below the long text.
    const print::Item *seguinte = findText(pg, QStringLiteral("P002"));
    ASSERT_NE(seguinte, nullptr);
    EXPECT_GT(deviceRun(*seguinte).bottom(), deviceRun(*longas[1]).bottom());
}

} // namespace
