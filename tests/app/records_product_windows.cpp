// The product record windows: the duplication from its menu entry, the
// equivalents window as a product box opens it, and the search filter.

#include "window_catalogue.h"
#include "window_tour.h"

#include "lookups/pesquisa_tabelas.h"
#include "records/products/frm_pesquisa_tabelas.h"
#include "records/records_forms.h"
#include "startup/access/records_menu_forms.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

using namespace wd;
using test::WindowTour;

} // namespace

WD_WINDOW_CASE(frmDuplicaProdutos, {})
{
    startup::registaFormulariosMenuRegistos();
    startup::WMenu &menu = tour.mainWindowOfTheAdministrator();
    QAction *entry = menu.accaoForm(QStringLiteral("frmDuplicaProdutos"));
    ASSERT_NE(entry, nullptr);
    WindowTour::clickMenu(menu, QStringLiteral("mnuUtilitarios"), entry);
    WindowTour::settle();
    forms::Form *form = WindowTour::form(QStringLiteral("frmDuplicaProdutos"));
    ASSERT_NE(form, nullptr);
    look(*form);
}

WD_WINDOW_CASE(frmProdutosEquivalentes, {})
{
    tour.logIn(WindowTour::Ana);
    tour.execInTheCompany(QString::fromUtf8(
        "insert into Produtos (Codigo,Descricao,DescricaoBorvan,Situacao) values "
        "('B1','Bomba base','Extra B','A'),('E1','Bomba de água com pressostato','Extra 1','A');"
        "insert into ProdutosEquivalentes (ProdutoBase,ProdutoEquivalente,Ordem,Interactividade) values "
        "('B1','E1',1,0)"));
    records::instalaJanelasRegistos();
    QLineEdit box;
    QLabel label;
    box.setText(QStringLiteral("B1"));
    tour.prompts().expectWindow(QStringLiteral("frmProdutosEquivalentes"), [&look](QWidget &w) {
        look(w);
        w.close(); // by its title bar
    });
    lookups::gPesquisaTabelas().Produtos_Equivalentes(&box);
}

WD_WINDOW_CASE(frmPesquisaTabelas, {})
{
    tour.logIn(WindowTour::Ana);
    tour.prompts().expectWindow(QStringLiteral("frmPesquisaTabelas"), [&look](QWidget &w) {
        look(w);
        w.close(); // by its title bar
    });
    EXPECT_EQ(records::frmPesquisaTabelas::Pesquisa(QStringLiteral("Produtos"), QString()), QString());
}
