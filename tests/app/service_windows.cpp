// The service program's own windows: the lists of its tables, their edit
// forms, the distances between poles and the map, each reached from the menu.

#include "window_catalogue.h"
#include "window_tour.h"

#include "service/service_forms.h"
#include "startup/access/service_menu_forms.h"

#include <QPushButton>

namespace {

using namespace wd;
using test::WindowTour;

// The administrator's main window with the service forms on its menu.
startup::WMenu &mainWindow(WindowTour &tour)
{
    service::instalaFormulariosServico();
    startup::registaFormulariosMenuServico();
    return tour.mainWindowOfTheAdministrator();
}

forms::Form *fromTheMenu(WindowTour &tour, const char *menuName, const char *formName)
{
    startup::WMenu &menu = mainWindow(tour);
    const QString name = QString::fromLatin1(formName);
    QAction *entry = menu.accaoForm(name);
    EXPECT_NE(entry, nullptr) << formName;
    if (!entry)
        return nullptr;
    WindowTour::clickMenu(menu, QString::fromLatin1(menuName), entry);
    WindowTour::settle();
    forms::Form *form = WindowTour::form(name);
    EXPECT_NE(form, nullptr) << formName;
    return form;
}

void lookAtList(WindowTour &tour, const test::LookAtWindow &look, const char *list)
{
    if (forms::Form *form = fromTheMenu(tour, "mnuTabelas", list))
        look(*form);
}

// The edit form a list's "&Adicionar" opens.
void lookAtNewRecord(WindowTour &tour, const test::LookAtWindow &look, const char *list, const char *editForm)
{
    forms::Form *form = fromTheMenu(tour, "mnuTabelas", list);
    if (!form)
        return;
    auto *add = form->findChild<QPushButton *>(QStringLiteral("cmdAdicionar"));
    ASSERT_NE(add, nullptr);
    QTest::mouseClick(add, Qt::LeftButton);
    WindowTour::settle();
    forms::Form *edit = WindowTour::form(QString::fromLatin1(editForm));
    ASSERT_NE(edit, nullptr) << editForm;
    look(*edit);
}

} // namespace

WD_WINDOW_CASE(frmTabOcorrencias, {}) { lookAtList(tour, look, "frmTabOcorrencias"); }
WD_WINDOW_CASE(frmTabIntervencoes, {}) { lookAtList(tour, look, "frmTabIntervencoes"); }
WD_WINDOW_CASE(frmTabTecnicos, {}) { lookAtList(tour, look, "frmTabTecnicos"); }
WD_WINDOW_CASE(frmTabPolos, {}) { lookAtList(tour, look, "frmTabPolos"); }
WD_WINDOW_CASE(frmTabContratos, {}) { lookAtList(tour, look, "frmTabContratos"); }

WD_WINDOW_CASE(frmTabOcorrenciasIns, {}) { lookAtNewRecord(tour, look, "frmTabOcorrencias", "frmTabOcorrenciasIns"); }
WD_WINDOW_CASE(frmTabIntervencoesINS, {})
{
    lookAtNewRecord(tour, look, "frmTabIntervencoes", "frmTabIntervencoesINS");
}
WD_WINDOW_CASE(frmTabTecnicosINS, {}) { lookAtNewRecord(tour, look, "frmTabTecnicos", "frmTabTecnicosINS"); }
WD_WINDOW_CASE(frmTabPolosINS, {}) { lookAtNewRecord(tour, look, "frmTabPolos", "frmTabPolosINS"); }
WD_WINDOW_CASE(frmTabContratosIns, {}) { lookAtNewRecord(tour, look, "frmTabContratos", "frmTabContratosIns"); }

WD_WINDOW_CASE(frmTabPolosDistancias, {})
{
    if (forms::Form *form = fromTheMenu(tour, "mnuTabelas", "frmTabPolosDistancias"))
        look(*form);
}

WD_WINDOW_CASE(frmMapas, {})
{
    if (forms::Form *form = fromTheMenu(tour, "mnuMovimentos", "frmMapas"))
        look(*form);
}

WD_WINDOW_CASE(frmMovOcorrencias, {})
{
    if (forms::Form *form = fromTheMenu(tour, "mnuMovimentos", "frmMovOcorrencias"))
        look(*form);
}

WD_WINDOW_CASE(frmMovProdutos, {})
{
    if (forms::Form *form = fromTheMenu(tour, "mnuMovimentos", "frmMovProdutos"))
        look(*form);
}

WD_WINDOW_CASE(frmMovProdutosINS, {})
{
    forms::Form *list = fromTheMenu(tour, "mnuMovimentos", "frmMovProdutos");
    if (!list)
        return;
    // Modal: looked at while it is shown, then closed by its own button.
    tour.prompts().expectWindow(QStringLiteral("frmMovProdutosINS"), [&look](QWidget &w) {
        look(w);
        if (auto *close = w.findChild<QPushButton *>(QStringLiteral("cmdFechar")))
            QTest::mouseClick(close, Qt::LeftButton);
        if (w.isVisible())
            w.hide();
    });
    auto *add = list->findChild<QPushButton *>(QStringLiteral("cmdAdicionar"));
    ASSERT_NE(add, nullptr);
    QTest::mouseClick(add, Qt::LeftButton);
    WindowTour::settle();
}

WD_WINDOW_CASE(frmConfigGeral, {})
{
    if (forms::Form *form = fromTheMenu(tour, "mnuUtilitarios", "frmConfigGeral"))
        look(*form);
}
