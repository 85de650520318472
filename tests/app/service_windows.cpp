// The service program's own windows: the lists of its tables, their edit
// forms, the distances between poles and the map, each reached from the menu.

#include "window_catalogue.h"
#include "window_tour.h"

#include "core/parameters/parametros_gerais.h"
#include "service/service_forms.h"
#include "startup/access/service_menu_forms.h"

#include <QDate>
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

// A customer's pole supported by a service pole with its technician, a
// contract valid today, the kinds, a product at each pole and an occurrence
// registered today, as the occurrence list opens on today.
void storeAnOccurrence(WindowTour &tour)
{
    const QDate today = QDate::currentDate();
    auto day = [&](int days) { return today.addDays(days).toString(QStringLiteral("yyyy-MM-dd")); };
    for (const QString &sql : {
             QStringLiteral("insert into Clientes (Codigo,Descricao,Situacao) values ('0000000001','Hotel Atlântico Lda','A')"),
             QStringLiteral("insert into TabPolos (Codigo,Descricao,DescricaoMorada,Tipo,Cliente,PoloApoio,Responsavel,"
                            "Contactos) values ('00001','Sede Porto','Rua de Santa Catarina','Pólo','','','',''),"
                            "('00002','Hotel Atlântico - Receção','Avenida da Boavista','Cliente','0000000001','00001',"
                            "'Sr. Abel Martins','912 000 111')"),
             QStringLiteral("insert into TabTecnicos (Codigo,Descricao,PoloDefault) values ('00001','Rui Silva','00001')"),
             QStringLiteral("insert into TabOcorrencias (Codigo,Descricao) values ('00001','Avaria eléctrica')"),
             QStringLiteral("insert into TabIntervencoes (Codigo,Descricao) values ('00001','Substituição')"),
             QStringLiteral("insert into TabContratos (NumContrato,Descricao,Cliente,DataInicio,DataFim,"
                            "TempoMaxIntervencao,TipoTempoIntervencao) values ('0000000001','Avença anual do hotel',"
                            "'0000000001','%1','%2',30,'Minutos')")
                 .arg(day(-30), day(335)),
             QStringLiteral("insert into TabContratosPolos (NumContrato,Polo) values ('0000000001','00002')"),
             QStringLiteral("insert into Produtos (Codigo,Descricao,DescricaoBorvan,Grupo) values "
                            "('ASP-001','Aspirador Industrial 30L','','G1'),('BOM-002','Bomba Submersível 1,5 kW','','G1')"),
             QStringLiteral("insert into MovAluguerProdutos (NumProcesso,Data,Hora,Movimento,Estado,Sinal,Quantidade,Polo,"
                            "Produto) values ('','%1','08:00','E+','',1,1,'00002','ASP-001'),"
                            "('','%1','08:00','E+','',1,1,'00001','BOM-002')")
                 .arg(day(-1)),
             QStringLiteral("insert into MovOcorrencias (NumProcesso,NumProcessoReclamado,DataRegisto,HoraRegisto,"
                            "DataSaidaTecPolo,HoraSaidaTecPolo,DataChegadaTecCli,HoraChegadaTecCli,Cliente,NumContrato,"
                            "Polo,Ocorrencia,Responsavel,Contactos,Observacao,Tecnico,PoloIntervencao,Intervencao) values "
                            "('0000000001','','%1','09:15','%1','09:30','%1','10:10','0000000001','0000000001','00002',"
                            "'00001','Sr. Abel Martins','912 000 111','O aspirador não liga','00001','00001','00001')")
                 .arg(day(0)),
             // Lists with grid lines, as the demonstration company has them.
             QStringLiteral("update ParamGeral set GridLine=1"),
         })
        tour.execInTheCompany(sql);
    ASSERT_TRUE(CarregaParametrosGerais());
}

// "Histórico de Ocorrências" on a main window 1024 pixels wide, the size the
// entry form is made for (the offscreen screen is 800), then the button.
void lookAtTheOccurrenceEntry(WindowTour &tour, const test::LookAtWindow &look, const char *button)
{
    startup::WMenu &menu = mainWindow(tour);
    menu.showNormal();
    menu.resize(1024, 768);
    WindowTour::settle();
    storeAnOccurrence(tour);
    QAction *entry = menu.accaoForm(QStringLiteral("frmMovOcorrencias"));
    ASSERT_NE(entry, nullptr);
    WindowTour::clickMenu(menu, QStringLiteral("mnuMovimentos"), entry);
    WindowTour::settle();
    forms::Form *list = WindowTour::form(QStringLiteral("frmMovOcorrencias"));
    ASSERT_NE(list, nullptr);
    auto *press = list->findChild<QPushButton *>(QString::fromLatin1(button));
    ASSERT_NE(press, nullptr) << button;
    QTest::mouseClick(press, Qt::LeftButton);
    WindowTour::settle();
    forms::Form *entryForm = WindowTour::form(QStringLiteral("frmMovOcorrenciasINS"));
    ASSERT_NE(entryForm, nullptr) << button;
    look(*entryForm);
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

WD_WINDOW_CASE(frmMovOcorrenciasINS_N, {}) { lookAtTheOccurrenceEntry(tour, look, "cmdAdicionar"); }
WD_WINDOW_CASE(frmMovOcorrenciasINS_A, {}) { lookAtTheOccurrenceEntry(tour, look, "cmdAlterar"); }
WD_WINDOW_CASE(frmMovOcorrenciasINS_V, {}) { lookAtTheOccurrenceEntry(tour, look, "cmdVer"); }
WD_WINDOW_CASE(frmMovOcorrenciasINS_R, {}) { lookAtTheOccurrenceEntry(tour, look, "cmdReclamacao"); }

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
