// The record windows: the delivery addresses of customers and suppliers,
// their edit forms, the addresses per listing and the geographic position,
// each opened as the lookups and the transport data open them.

#include "window_catalogue.h"
#include "window_tour.h"

#include "platform/forms/tree_view.h"
#include "records/addresses/frm_moradas.h"
#include "records/geo/frm_localizacao_geografica.h"
#include "records/records_forms.h"
#include "rules/ravo/ravo.h"

namespace {

using namespace wd;
using test::WindowTour;

void clickButton(QWidget &w, const char *name)
{
    auto *b = w.findChild<QPushButton *>(QString::fromLatin1(name));
    ASSERT_NE(b, nullptr) << name;
    QTest::mouseClick(b, Qt::LeftButton);
    WindowTour::settle();
}

// Company 0002 with a customer and a supplier that have further addresses.
void withAddresses(WindowTour &tour)
{
    tour.logIn(WindowTour::Ana);
    tour.execInTheCompany(QString::fromUtf8(
        "insert into TabPostal (Codigo,Descricao,Rua) values ('1000-001','Lisboa','Rua do Ouro');"
        "insert into Clientes (Codigo,Descricao,Deferencia,Morada,Local,CodPost,Telefone) values "
        "('C1','Maria Lda','Exma. Sra.','Rua do Ouro, 10','Lisboa','1000-001','210000001');"
        "insert into ClientesMoradas (Cliente,Codigo,Descricao,Morada,Local,CodPost,Telefone,Observa,TipoMorada) "
        "values ('C1','001','Armazém Norte','Rua do Ouro, 2','Lisboa','1000-001','220000001','Portão azul','N'),"
        "('C1','002','Cais de Carga','Rua do Ouro, 4','Lisboa','1000-001','','','T');"
        "insert into Fornece (Codigo,Descricao,Morada,Local,CodPost) values "
        "('F1','Fábrica Sul','Rua do Ouro, 1','Lisboa','1000-001');"
        "insert into ForneceMoradas (Fornece,Codigo,Descricao,Morada,Local,CodPost,TipoMorada) values "
        "('F1','001','Oficina','Rua do Ouro, 3','Lisboa','1000-001','N')"));
    records::instalaJanelasRegistos();
}

// The address window of the entity, its tree opened out; `inside` runs while it is shown.
void inAddressWindow(WindowTour &tour, const char *formName, std::function<void(QWidget &)> inside)
{
    tour.prompts().expectWindow(QString::fromLatin1(formName), [inside](QWidget &w) {
        auto &janela = static_cast<records::JanelaMoradas &>(w);
        for (int i = 1; i <= janela.trvMoradas().nodeCount(); ++i)
            janela.trvMoradas().setExpanded(i, true);
        inside(w);
        if (w.isVisible())
            w.close(); // by its title bar
    });
    if (QString::fromLatin1(formName) == QLatin1String("frmClientesMoradas"))
        records::frmClientesMoradas::Carregar(QStringLiteral("C1"), QString(), false);
    else
        records::frmForneceMoradas::Carregar(QStringLiteral("F1"), QString(), false);
    gRavo().setListaRuas({});
    gRavo().setAlertaDocumentosVencidos({});
}

void editForm(WindowTour &tour, const test::LookAtWindow &look, const char *window, const char *edit)
{
    withAddresses(tour);
    tour.prompts().expectWindow(QString::fromLatin1(edit), [&look](QWidget &w) {
        look(w);
        w.close();
    });
    inAddressWindow(tour, window, [](QWidget &w) { clickButton(w, "cmdAdicionar"); });
}

void listingsWindow(WindowTour &tour, const test::LookAtWindow &look, const char *window, const char *listings)
{
    withAddresses(tour);
    tour.prompts().expectWindow(QString::fromLatin1(listings), [&look](QWidget &w) {
        look(w);
        clickButton(w, "cmdFechar"); // its only way out
    });
    inAddressWindow(tour, window, [](QWidget &w) { clickButton(w, "cmdListagens"); });
}

} // namespace

WD_WINDOW_CASE(frmClientesMoradas, {})
{
    withAddresses(tour);
    inAddressWindow(tour, "frmClientesMoradas", [&look](QWidget &w) { look(w); });
}

WD_WINDOW_CASE(frmForneceMoradas, {})
{
    withAddresses(tour);
    inAddressWindow(tour, "frmForneceMoradas", [&look](QWidget &w) { look(w); });
}

WD_WINDOW_CASE(frmClientesMoradasADD, {})
{
    editForm(tour, look, "frmClientesMoradas", "frmClientesMoradasADD");
}

WD_WINDOW_CASE(frmForneceMoradasADD, {})
{
    editForm(tour, look, "frmForneceMoradas", "frmForneceMoradasADD");
}

WD_WINDOW_CASE(frmClientesMoradasListagens, {})
{
    listingsWindow(tour, look, "frmClientesMoradas", "frmClientesMoradasListagens");
}

WD_WINDOW_CASE(frmForneceMoradasListagens, {})
{
    listingsWindow(tour, look, "frmForneceMoradas", "frmForneceMoradasListagens");
}

WD_WINDOW_CASE(frmLocalizacaoGeografica, {})
{
    withAddresses(tour);
    tour.prompts().expectWindow(QStringLiteral("frmLocalizacaoGeografica"), [&look](QWidget &w) {
        look(w);
        w.close();
    });
    tour.prompts().expectWindow(QStringLiteral("frmClientesMoradasADD"), [](QWidget &w) {
        clickButton(w, "cmdLocalizacaoGeografica");
        w.close();
    });
    inAddressWindow(tour, "frmClientesMoradas", [](QWidget &w) { clickButton(w, "cmdAdicionar"); });
}
