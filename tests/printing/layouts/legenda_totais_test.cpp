/*
 * Prints the same thirty lines through four layouts that differ in where their totals stand, and
 * checks the position of the carry labels on both sides of the page break. Thirty lines of 5 mm
 * need 150 mm and the block has 100, hence two pages.
 */
#include "layout_fixture.h"

using namespace wd;
using namespace wd::test;

namespace {

// The label of the carried totals: 50 mm left of the leftmost total, never
// left of the margin.
class LegendaTotaisTest : public LayoutTest {
protected:
    void SetUp() override
    {
        LayoutTest::SetUp();
        documento(30);
    }
    void total(const QString &codigo, int x, int align)
    {
        campo(codigo, 1, 1, x, 0, QStringLiteral("MovProduto.Preco"), 25, align,
              QStringLiteral("sepmil='.';sepdec=',';decimais=2;AcumSaltoPag=1"));
    }
};

TEST_F(LegendaTotaisTest, TheLabelGoesFiftyMillimetresLeftOfTheLeftmostTotalOrToTheMargin)
{
    struct Caso {
        const char *codigo;
        std::vector<std::pair<int, int>> totais; // x and align of each total
        double legenda;
    };
    // T1 would give 30 - 50 = -20 and stops at 0; T2 takes 120, not the first total listed, giving
    // 70; T3 lands exactly on 0 and T4 just past it, at 1.
    const Caso casos[] = {
        {"T1", {{30, 0}}, 0},
        {"T2", {{190, 1}, {120, 0}}, 70},
        {"T3", {{50, 0}}, 0},
        {"T4", {{51, 2}}, 1},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.codigo);
        const QString codigo = QString::fromLatin1(c.codigo);
        layout(codigo);
        // Not a total: in T2 it stands left of both totals, yet the label still goes by 120.
        campo(codigo, 1, 1, 60, 0, QStringLiteral("MovProduto.Codigo"), 25);
        for (const auto &[x, align] : c.totais)
            total(codigo, x, align);
        const std::vector<print::Page> paginas = paginasNoEcran(codigo);
        ASSERT_EQ(paginas.size(), 2u);
        const print::Item *leva = findText(paginas[0], QStringLiteral("A Transportar:"));
        ASSERT_NE(leva, nullptr) << dump(paginas[0]);
        EXPECT_NEAR(deviceRun(*leva).left(), c.legenda, 0.05);
        // One 5 mm line above the end of the block at 200; on the next page the label takes the
        // first line, 100.
        EXPECT_NEAR(deviceRun(*leva).bottom(), 195, 0.05);
        const print::Item *traz = findText(paginas[1], QStringLiteral("Transporte:"));
        ASSERT_NE(traz, nullptr) << dump(paginas[1]);
        EXPECT_NEAR(deviceRun(*traz).left(), c.legenda, 0.05);
        EXPECT_NEAR(deviceRun(*traz).bottom(), 100, 0.05);
    }
}

} // namespace
