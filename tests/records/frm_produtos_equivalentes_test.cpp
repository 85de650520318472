// The equivalents window: the group of a base product with the stocks, in
// confirmed mode (only what is offered) and in search mode (everything), as
// the product lookups open it.

#include "core/parameters/parametros_gerais.h"
#include "lookups/pesquisa_tabelas.h"
#include "platform/forms/list_view.h"
#include "posting/saldo_produto.h"
#include "records/products/frm_produtos_equivalentes.h"
#include "ui/dialogs/msg_informa.h"

#include "moradas_fixture.h"

#include <gtest/gtest.h>

namespace moradas_test {

using wd::forms::vbOK;
using Equivalentes = wd::records::frmProdutosEquivalentes;

class ProdutosEquivalentes : public Moradas {
protected:
    void SetUp() override
    {
        Moradas::SetUp();
        wd::installInformationBox();
        wd::registerSaldoProduto(engine());
        wd::posting::instalaSaldoProduto();
        wd::parametrosGerais().gCasasDecimaisQuant = 3;
        exec(u("insert into Produtos (Codigo,Descricao,DescricaoBorvan,Situacao) values "
               "('A0','Anilha base','','A'),('B1','Bomba base','Extra B','A'),('E1','Bomba um','Extra 1','A'),"
               "('E2','Bomba dois',NULL,'I'),('E3','Bomba três','','A'),('X1','Só pesquisa','',''),"
               "('Y1','Oculto','',''),('Z9','Sem grupo','','')"));
        exec(u("insert into ProdutosEquivalentes (ProdutoBase,ProdutoEquivalente,Ordem,Interactividade) values "
               "('B1','E1',1,0),('B1','E2',2,0),('B1','E3',3,1),('A0','E2',1,0),('X1','Y1',1,1)"));
        exec(u("insert into MovProduto (Codigo,Armazem,QuantNormal,AfectaStk,Estado,Sinal) values "
               "('E1','001',10,'E+','N',1),('E1','001',2.5,'S+','N',1),('B1','001',3,'E+','N',1)"));
    }
    void TearDown() override
    {
        wd::parametrosGerais().gCasasDecimaisQuant = 0;
        Moradas::TearDown();
    }
    // The window as Equivalencias_Produtos shows it; `pessoa` acts in it.
    QString abre(const QString &produto, const QString &confirmado, std::function<void(Equivalentes &)> pessoa)
    {
        prompts().expectWindow(QStringLiteral("frmProdutosEquivalentes"),
                               [pessoa](QWidget &w) { pessoa(comoJanela<Equivalentes>(w)); });
        const QString escolhido = Equivalentes::Equivalencias_Produtos(produto, confirmado);
        EXPECT_FALSE(wd::forms::isLoaded(QStringLiteral("frmProdutosEquivalentes")));
        return escolhido;
    }
    // The list as lines "code|description|other|situation|stock", the
    // selected one marked with "*".
    static QStringList lista(const Equivalentes &e)
    {
        QStringList linhas;
        const auto &l = e.lvwProdutos();
        for (int i = 1; i <= l.itemCount(); ++i)
            linhas << (l.isSelected(i) ? u("*") : QString()) + l.subItem(i, 1) + u'|' + l.subItem(i, 2) + u'|'
                          + l.subItem(i, 3) + u'|' + l.subItem(i, 4) + u'|' + l.subItem(i, 5);
        return linhas;
    }
    static void seleccionaLinha(Equivalentes &e, int linha)
    {
        auto &l = e.lvwProdutos();
        l.setSelectedItem(linha);
        wd::test::settle();
        EXPECT_EQ(l.selectedItem(), linha);
    }
};

TEST_F(ProdutosEquivalentes, ConfirmedModeWithNothingToOfferIsNotShown)
{
    for (const char *codigo : {"Z9", "X1", "Y1"}) {
        SCOPED_TRACE(codigo);
        EXPECT_EQ(Equivalentes::Equivalencias_Produtos(QString(), QString::fromLatin1(codigo)), QString());
        EXPECT_FALSE(wd::forms::isLoaded(QStringLiteral("frmProdutosEquivalentes")));
    }
}

TEST_F(ProdutosEquivalentes, ConfirmedModeShowsTheGroupOfTheBase)
{
    struct Caso {
        const char *confirmado;
        const char *base;
        const char *descricao;
        QStringList linhas;
        int escolher; // the row chosen, 0 for the selected one
        const char *escolhido;
    };
    const Caso casos[] = {
        {"B1", "B1", "Bomba base", {u("*E1|Bomba um|Extra 1|A|7.500"), u("E2|Bomba dois||I|0.000")}, 2, "E2"},
        // Only an equivalent: its base's group, its own row selected.
        {"E1", "B1", "Bomba base", {u("*E1|Bomba um|Extra 1|A|7.500"), u("E2|Bomba dois||I|0.000")}, 0, "E1"},
        // In two groups: the base that sorts first.
        {"E2", "A0", "Anilha base", {u("*E2|Bomba dois||I|0.000")}, 0, "E2"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.confirmado);
        // The product lookup's own notice when it checks the base it found.
        if (QString::fromLatin1(c.confirmado) != u("B1"))
            prompts().expectMessage(u("Produto com Produtos Equivalentes."), vbOK);
        const QString escolhido = abre(QString(), QString::fromLatin1(c.confirmado), [&](Equivalentes &e) {
            EXPECT_EQ(e.txtProdutoBase()->text(), QString::fromLatin1(c.base));
            EXPECT_EQ(e.lblProdutoBase()->text(), u(c.descricao));
            EXPECT_EQ(lista(e).join(u'\n').toStdString(), c.linhas.join(u'\n').toStdString());
            if (c.escolher)
                seleccionaLinha(e, c.escolher);
            if (QString::fromLatin1(c.confirmado) == u("E1")) {
                EXPECT_EQ(e.lblExistencia()->text(), u("3.000"));
                wd::test::saveScreenshot(e, QStringLiteral("frmProdutosEquivalentes"));
            }
            clica(e, "cmdSeleccionar_Equivalencia");
        });
        EXPECT_EQ(escolhido, QString::fromLatin1(c.escolhido));
    }
}

TEST_F(ProdutosEquivalentes, SearchModeListsEveryEquivalentAndChecksTheCode)
{
    const QString escolhido = abre(QString(), QString(), [&](Equivalentes &e) {
        EXPECT_TRUE(e.txtProdutoBase()->text().isEmpty());
        EXPECT_EQ(e.lvwProdutos().itemCount(), 0);
        escreve(e, "txtProdutoBase", u("B1"));
        EXPECT_EQ(lista(e).join(u'\n').toStdString(),
                  u("*E1|Bomba um|Extra 1|A|7.500\nE2|Bomba dois||I|0.000\nE3|Bomba três||A|0.000").toStdString());
        EXPECT_EQ(e.lblProdutoBase()->text(), u("Bomba base"));
        // An unknown code empties box, label and list; the box keeps the focus.
        escreve(e, "txtProdutoBase", u("QQ"));
        EXPECT_TRUE(e.txtProdutoBase()->text().isEmpty());
        EXPECT_TRUE(e.lblProdutoBase()->text().isEmpty());
        EXPECT_EQ(e.lvwProdutos().itemCount(), 0);
        EXPECT_EQ(e.lblExistencia()->text(), u("0.000"));
        EXPECT_EQ(focado(), e.txtProdutoBase());
        // The two refusals.
        prompts().expectMessage(u("Não tem Produtos para seleccionar!"), vbOK);
        clica(e, "cmdSeleccionar_Equivalencia");
        prompts().expectMessage(u("Não definiu o Produto Base!"), vbOK);
        clica(e, "cmdSeleccionar_Base");
        EXPECT_EQ(focado(), e.txtProdutoBase());
        escreve(e, "txtProdutoBase", u("X1"));
        clica(e, "cmdSeleccionar_Base");
    });
    EXPECT_EQ(escolhido, u("X1"));
}

TEST_F(ProdutosEquivalentes, FecharAndTheCloseBoxChooseNothing)
{
    EXPECT_EQ(abre(QString(), u("B1"), [](Equivalentes &e) { clica(e, "cmdFechar"); }), QString());
    EXPECT_EQ(abre(QString(), u("B1"), [](Equivalentes &e) { e.close(); }), QString());
}

TEST_F(ProdutosEquivalentes, ASearchTextWaitsInTheBoxAfterABackslash)
{
    // A double-click on the box hands back what it holds, untouched.
    const QString escolhido = abre(u("bomba"), QString(), [](Equivalentes &e) {
        EXPECT_EQ(e.txtProdutoBase()->text(), u("\\bomba"));
        QTest::mouseDClick(e.txtProdutoBase(), Qt::LeftButton);
        wd::test::settle();
    });
    EXPECT_EQ(escolhido, u("\\bomba"));
}

TEST_F(ProdutosEquivalentes, AProductBoxOpensItThroughTheLookups)
{
    QLineEdit txt;
    QLabel lbl;
    // "|" alone: search mode with an empty box; choosing the base fills the box.
    txt.setText(u("|"));
    prompts().expectWindow(QStringLiteral("frmProdutosEquivalentes"), [](QWidget &w) {
        auto &e = comoJanela<Equivalentes>(w);
        EXPECT_TRUE(e.txtProdutoBase()->text().isEmpty());
        escreve(e, "txtProdutoBase", u("B1"));
        seleccionaLinha(e, 3);
        clica(e, "cmdSeleccionar_Equivalencia");
    });
    wd::lookups::gPesquisaTabelas().Produtos(&txt, &lbl, false);
    EXPECT_EQ(txt.text(), u("E3"));

    // A product that belongs to a group: its group offered for confirmation
    // (the window's check of the base it found gives the lookup's notice).
    txt.setText(u("E1"));
    prompts().expectMessage(u("Produto com Produtos Equivalentes."), vbOK);
    prompts().expectWindow(QStringLiteral("frmProdutosEquivalentes"), [](QWidget &w) {
        auto &e = comoJanela<Equivalentes>(w);
        EXPECT_EQ(e.txtProdutoBase()->text(), u("B1"));
        seleccionaLinha(e, 2);
        clica(e, "cmdSeleccionar_Equivalencia");
    });
    wd::lookups::gPesquisaTabelas().Produtos_Equivalentes(&txt);
    EXPECT_EQ(txt.text(), u("E2"));
}

TEST_F(ProdutosEquivalentes, ColumnWidthsComeBackForTheSameUser)
{
    abre(QString(), u("B1"), [](Equivalentes &e) {
        e.lvwProdutos().setColumnWidthTwips(3, 2400);
        clica(e, "cmdFechar");
    });
    abre(QString(), u("B1"), [](Equivalentes &e) {
        EXPECT_NEAR(e.lvwProdutos().columnWidthTwips(3), 2400, 15);
        clica(e, "cmdFechar");
    });
    wd::gUtilizador() = QStringLiteral("02");
    abre(QString(), u("B1"), [](Equivalentes &e) {
        EXPECT_NEAR(e.lvwProdutos().columnWidthTwips(3), 3000, 15);
        clica(e, "cmdFechar");
    });
}

} // namespace moradas_test
