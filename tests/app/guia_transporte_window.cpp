// The transport guide of an occurrence, reached from the occurrence list.

#include "window_catalogue.h"
#include "window_tour.h"

#include "platform/forms/list_view.h"
#include "service/service_forms.h"
#include "startup/access/service_menu_forms.h"

#include <QDate>
#include <QPushButton>

namespace {

using namespace wd;
using test::WindowTour;

} // namespace

WD_WINDOW_CASE(frmMovOcorrencias_GuiaTransp, {})
{
    service::instalaFormulariosServico();
    startup::registaFormulariosMenuServico();
    startup::WMenu &menu = tour.mainWindowOfTheAdministrator();
    const QString hoje = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    tour.execInTheCompany(QStringLiteral("insert into Clientes (Codigo,Descricao) values ('0000000001','Hotel Atlântico')"));
    tour.execInTheCompany(QStringLiteral("insert into TabPolos (Codigo,Descricao,Tipo,Cliente) values "
                                         "('00001','Sede Porto','Sede',''),('00002','Hotel - Receção','Cliente','0000000001')"));
    tour.execInTheCompany(QStringLiteral("insert into TabOcorrencias (Codigo,Descricao) values ('00001','Avaria')"));
    tour.execInTheCompany(QStringLiteral("insert into Produtos (Codigo,Descricao) values ('ASP-001','Aspirador Industrial 30L')"));
    tour.execInTheCompany(QStringLiteral("insert into MovOcorrencias (NumProcesso,DataRegisto,HoraRegisto,Cliente,Polo,"
                                         "Ocorrencia) values ('0000000001','%1','09:00','0000000001','00002','00001')")
                              .arg(hoje));
    tour.execInTheCompany(QStringLiteral("insert into MovAluguerProdutos (NumProcesso,Data,Hora,Movimento,Sinal,"
                                         "Quantidade,Polo,Produto) values ('0000000001','%1','10:00','S+',-1,1,'00001',"
                                         "'ASP-001')")
                              .arg(hoje));
    QAction *entry = menu.accaoForm(QStringLiteral("frmMovOcorrencias"));
    ASSERT_NE(entry, nullptr);
    WindowTour::clickMenu(menu, QStringLiteral("mnuMovimentos"), entry);
    WindowTour::settle();
    forms::Form *list = WindowTour::form(QStringLiteral("frmMovOcorrencias"));
    ASSERT_NE(list, nullptr);
    auto *rows = list->findChild<forms::ListView *>(QStringLiteral("lvwTabela"));
    ASSERT_NE(rows, nullptr);
    ASSERT_EQ(rows->itemCount(), 1);
    // Modal: looked at while it is shown, then closed by its title bar.
    tour.prompts().expectWindow(QStringLiteral("frmMovOcorrencias_GuiaTransp"), [&look](QWidget &w) {
        look(w);
        w.close();
    });
    auto *guide = list->findChild<QPushButton *>(QStringLiteral("cmdDocTransporte"));
    ASSERT_NE(guide, nullptr);
    QTest::mouseClick(guide, Qt::LeftButton);
    WindowTour::settle();
    EXPECT_EQ(WindowTour::form(QStringLiteral("frmMovOcorrencias_GuiaTransp")), nullptr);
}
