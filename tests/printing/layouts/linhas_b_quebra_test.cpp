#include "layout_fixture.h"

using namespace wd;
using namespace wd::test;

namespace {

// Lines A (ten rows, one page, a running total of the prices) and lines B
// (the same rows at twice the price, four to a page from 205 mm): the breaks
// of lines B carry lines B's total alone.
class LinhasBQuebraTest : public LayoutTest {
protected:
    void SetUp() override
    {
        LayoutTest::SetUp();
        documento(10);
        layout(QStringLiteral("LB"));
        exec(QStringLiteral("update PDocumentos set MainTable2='MovProduto', ligacoes2='', Ordem2=' order by "
                            "MovProduto.NumRegisto', linhainicial2=205, alturalinhas2=30, saltolinhas2=5 where "
                            "Codigo='LB'"));
        campo(QStringLiteral("LB"), 0, 0, 10, 20, QStringLiteral("FACTURA"));
        campo(QStringLiteral("LB"), 0, 1, 10, 30, QStringLiteral("MovCliente.Descricao"), 80);
        campo(QStringLiteral("LB"), 1, 1, 10, 0, QStringLiteral("MovProduto.Codigo"), 25);
        campo(QStringLiteral("LB"), 1, 1, 190, 0, QStringLiteral("MovProduto.Preco"), 30, 1,
              QStringLiteral("sepmil='.';sepdec=',';decimais=2;AcumSaltoPag=1"));
        campo(QStringLiteral("LB"), 3, 1, 10, 0, QStringLiteral("MovProduto.Descricao"), 50);
        campo(QStringLiteral("LB"), 3, 1, 140, 0, QStringLiteral("MovProduto.Preco*2"), 30, 1,
              QStringLiteral("sepmil='.';sepdec=',';decimais=2;AcumSaltoPag=1"));
    }
    // The texts on the line of `item`, left to right, without it.
    static QStringList naMesmaLinha(const print::Page &page, const print::Item &item)
    {
        QStringList out;
        for (const print::Item *t : texts(page)) {
            if (t != &item && std::abs(t->run.bottom() - item.run.bottom()) < 1.0)
                out << t->text;
        }
        return out;
    }
};

TEST_F(LinhasBQuebraTest, ABreakInLinesBCarriesOnlyLinesBTotals)
{
    const std::vector<print::Page> paginas = paginasNoEcran(QStringLiteral("LB"));
    ASSERT_EQ(paginas.size(), 3u);
    // Lines A fit page 1 and never break.
    EXPECT_NE(findText(paginas[0], QStringLiteral("P010")), nullptr);
    // 2 × (1,50 + 2,50 + 3,50 + 4,50) after page 1; three rows more after page 2.
    const QString levados[] = {QStringLiteral("24,00"), QStringLiteral("63,00")};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const print::Page &pg = paginas[size_t(i)];
        const print::Item *leva = findText(pg, QStringLiteral("A Transportar:"));
        ASSERT_NE(leva, nullptr) << dump(pg);
        EXPECT_NEAR(deviceRun(*leva).bottom(), 230, 0.05);
        // Lines B's leftmost total is at 140: the label at 90.
        EXPECT_NEAR(deviceRun(*leva).left(), 90, 0.05);
        EXPECT_EQ(naMesmaLinha(pg, *leva), QStringList{levados[i]});
        const print::Page &seguinte = paginas[size_t(i) + 1];
        const print::Item *traz = findText(seguinte, QStringLiteral("Transporte:"));
        ASSERT_NE(traz, nullptr) << dump(seguinte);
        EXPECT_NEAR(deviceRun(*traz).bottom(), 205, 0.05);
        EXPECT_EQ(naMesmaLinha(seguinte, *traz), QStringList{levados[i]});
        // The header again, from the document's first row.
        EXPECT_NE(findText(seguinte, QStringLiteral("Cliente de Exemplo, Lda")), nullptr);
    }
    // Lines A's total (60,00) is printed on no page.
    for (const print::Page &pg : paginas)
        EXPECT_EQ(findText(pg, QStringLiteral("60,00")), nullptr) << dump(pg);
    // Each break comes when the next row would pass 230: 4, 3 and 3 rows.
    EXPECT_NE(findText(paginas[0], QStringLiteral("Artigo 004")), nullptr);
    EXPECT_NE(findText(paginas[1], QStringLiteral("Artigo 005")), nullptr);
    EXPECT_NE(findText(paginas[2], QStringLiteral("Artigo 010")), nullptr);
}

// Without a running total in lines B a break there prints neither label,
// whatever lines A carries, and the next row goes at lines B's first line.
TEST_F(LinhasBQuebraTest, WithoutLinesBTotalsABreakThereCarriesNothing)
{
    exec(QStringLiteral("update PCampos set AcumSaltoPag=0 where codigodoc='LB' and posdoc=3"));
    const std::vector<print::Page> paginas = paginasNoEcran(QStringLiteral("LB"));
    ASSERT_GE(paginas.size(), 2u);
    for (const print::Page &pg : paginas) {
        EXPECT_EQ(findText(pg, QStringLiteral("A Transportar:")), nullptr) << dump(pg);
        EXPECT_EQ(findText(pg, QStringLiteral("Transporte:")), nullptr) << dump(pg);
    }
    const print::Item *primeira = nullptr;
    for (const print::Item *t : texts(paginas[1]))
        if (t->text.startsWith(QStringLiteral("Artigo")) && !primeira)
            primeira = t;
    ASSERT_NE(primeira, nullptr) << dump(paginas[1]);
    EXPECT_NEAR(deviceRun(*primeira).bottom(), 205, 0.05);
}

} // namespace
