// The listings of the service program, each reached from its menu.

#include "window_catalogue.h"
#include "window_tour.h"

#include "service/service_forms.h"
#include "startup/access/service_menu_forms.h"

namespace {

using namespace wd;
using test::WindowTour;

void lookAtListing(WindowTour &tour, const test::LookAtWindow &look, const char *menuName, const char *formName)
{
    service::instalaFormulariosServico();
    startup::registaFormulariosMenuServico();
    startup::WMenu &menu = tour.mainWindowOfTheAdministrator();
    const QString name = QString::fromLatin1(formName);
    QAction *entry = menu.accaoForm(name);
    ASSERT_NE(entry, nullptr) << formName;
    WindowTour::clickMenu(menu, QString::fromLatin1(menuName), entry);
    WindowTour::settle();
    forms::Form *form = WindowTour::form(name);
    ASSERT_NE(form, nullptr) << formName;
    look(*form);
}

} // namespace

WD_WINDOW_CASE(frmImpExtratoProduto, {}) { lookAtListing(tour, look, "mnuListagens", "frmImpExtratoProduto"); }
WD_WINDOW_CASE(frmImpLocalizacaoProdutos, {})
{
    lookAtListing(tour, look, "mnuListagens", "frmImpLocalizacaoProdutos");
}
WD_WINDOW_CASE(frmImpDiarioOcorrencias, {}) { lookAtListing(tour, look, "mnuListagens", "frmImpDiarioOcorrencias"); }
WD_WINDOW_CASE(frmImpDiarioTempos, {}) { lookAtListing(tour, look, "mnuListagens", "frmImpDiarioTempos"); }
WD_WINDOW_CASE(frmImpEstatisticas, {}) { lookAtListing(tour, look, "mnuListagens", "frmImpEstatisticas"); }
WD_WINDOW_CASE(frmImpTabOcorrencias, {})
{
    lookAtListing(tour, look, "mnuListagensdeTabelas", "frmImpTabOcorrencias");
}
WD_WINDOW_CASE(frmImpTabIntervencoes, {})
{
    lookAtListing(tour, look, "mnuListagensdeTabelas", "frmImpTabIntervencoes");
}
WD_WINDOW_CASE(frmImpTabTecnicos, {}) { lookAtListing(tour, look, "mnuListagensdeTabelas", "frmImpTabTecnicos"); }
WD_WINDOW_CASE(frmImpTabPolos, {}) { lookAtListing(tour, look, "mnuListagensdeTabelas", "frmImpTabPolos"); }
WD_WINDOW_CASE(frmImpTabContratos, {}) { lookAtListing(tour, look, "mnuListagensdeTabelas", "frmImpTabContratos"); }
