// The transport data dialog, shown for a posted guide of the administrator's
// company as a document's posting shows it when asked to.

#include "window_catalogue.h"
#include "window_tour.h"

#include "fiscal/transport/dados_transporte.h"
#include "fiscal/transport/relogio_transporte.h"
#include "core/session/session_state.h"

#include <QPushButton>
#include <QScopeGuard>

#include <utility>

namespace {

using namespace wd;
using test::WindowTour;

// Postal codes and a country, the transport settings, a warehouse, a customer, a guide type that asks for its transport data and
// one guide of that customer.
void umaGuia(WindowTour &tour)
{
    tour.execInTheCompany(QString::fromUtf8(
        "Insert Into TabPostal (Codigo,Descricao,Rua,Distrito) Values ('4000-001','Porto','Rua da Demonstração','Porto'),"
        "('3000-001','Coimbra','Rua Ferreira Borges','Coimbra')"));
    tour.execInTheCompany(QString::fromUtf8("Insert Into TabPais (Codigo,Descricao) Values ('PT','Portugal')"));
    // The administrator's settings: the dates of the present, unloading at the partner's.
    tour.execInTheCompany(QStringLiteral("Delete from UtilConfGeral Where Utilizador='01'"));
    tour.execInTheCompany(QStringLiteral(
        "Insert Into UtilConfGeral (Utilizador,Carga_DH,Carga_DH_AddHora,Carga_DH_AddMinutos,Carga_DH_AddFuso,"
        "Carga_DH_HoraInicial_Fixa,Carga_DH_HoraFinal_Fixa,Carga_LD,ParaCargas_DH,ParaCargas,ParaDescargas) "
        "Values ('01','H',0,0,0,'','','F',1,'1',1)"));
    tour.execInTheCompany(QString::fromUtf8(
        "Insert Into Armazens (Codigo,Descricao,Carga_ArmazemDescricao,Carga_Localizacao,Carga_CodPostal,Carga_Rua,"
        "Carga_Policia,Carga_Morada,Carga_Localidade,Carga_Distrito,Carga_Pais) Values ('T01','Armazém do Transporte',"
        "'Armazém do Transporte','Cais 2','4000-001','Rua da Demonstração','100','Rua da Demonstração, 100','Porto',"
        "'Porto','PT')"));
    tour.execInTheCompany(QString::fromUtf8(
        "Insert Into Clientes (Codigo,Descricao,CodPost,Rua,Policia,Morada,Local,Distrito,Pais) Values ('T1',"
        "'Cliente do Transporte, Lda','3000-001','Rua Ferreira Borges','12','Rua Ferreira Borges, 12','Coimbra',"
        "'Coimbra','PT')"));
    tour.execInTheCompany(QString::fromUtf8(
        "Insert Into TabTipoMov (Codigo,Descricao,Modulo,TipoMovClassifica,AfectaStk,PedeDadosTransp) Values "
        "('GTX','Guia de Transporte','CL','GT','S+',1)"));
    tour.execInTheCompany(QString::fromUtf8(
        "Insert Into MovCliente (Tipo,Numero,Ano,Codigo,Armazem,Data,DataSys,Matricula,Expedicao) Values "
        "('GTX','00000001','2024','T1','T01','2024-03-10',Convert(DateTime,'2024-03-10T09:15:00'),'12-AB-34','')"));
}

} // namespace

WD_WINDOW_CASE(frmDadosTransporte, {})
{
    tour.mainWindowOfTheAdministrator();
    umaGuia(tour);
    // The proposed start is the workstation's clock's: a fixed one keeps the picture the same.
    auto relogio = fiscal::defineRelogioTransporte([] { return QDateTime(QDate(2024, 3, 10), QTime(10, 30)); });
    const auto repoe = qScopeGuard([&relogio] { fiscal::defineRelogioTransporte(std::move(relogio)); });
    // Modal: looked at while it is shown, then left by "&Cancelar".
    tour.prompts().expectWindow(QStringLiteral("frmDadosTransporte"), [&look](QWidget &w) {
        WindowTour::settle();
        look(w);
        if (auto *cancelar = w.findChild<QPushButton *>(QStringLiteral("cmdCancelar")); cancelar && cancelar->isVisible())
            QTest::mouseClick(cancelar, Qt::LeftButton);
        if (w.isVisible())
            w.hide();
    });
    fiscal::frmDadosTransporte::Abrir(gConnEmpresa(), QStringLiteral("GTX"), QStringLiteral("00000001"),
                                      QStringLiteral("2024"), true, true, QString(), false, QString(), false,
                                      ado::Connection(), QString(), QString(), QString(), QString(), QString(),
                                      QString());
}
