// The exchange windows: no menu of the program opens them. The free-file
// window as a module shows it, the export window as the free-file window's
// send calls it, and the alert as the exchange's activity check opens it in
// the main window.

#include "window_catalogue.h"
#include "window_tour.h"

#include "exchange/windows/frm_com_net_alert.h"
#include "exchange/windows/frm_com_net_manda_ficheiros.h"
#include "exchange/windows/frm_quelt_com_net_exporta.h"
#include "platform/forms/form_registry.h"

namespace {

using namespace wd;
using test::WindowTour;

} // namespace

WD_WINDOW_CASE(frmComNetMandaFicheiros, {})
{
    tour.logIn(WindowTour::Ana);
    auto &janela = forms::global<exchange::frmComNetMandaFicheiros>();
    janela.showForm();
    WindowTour::settle();
    look(janela);
    janela.close(); // by its title bar
}

WD_WINDOW_CASE(frmQueltComNet_Exporta,
               {"rtfTextoGeralApoio", "lvwListaTMP", "lblCodigoEntidade", "lblCodigoEntidade_QEM"})
{
    tour.logIn(WindowTour::Ana);
    tour.execInTheCompany(QString::fromUtf8("insert into QueltComNet_TiposTransaccoes (Codigo,DescricaoEnvia) "
                                            "values ('9000','Identificação da empresa')"));
    tour.prompts().expectWindow(QString::fromLatin1(exchange::frmQueltComNet_Exporta::FormName),
                                [&look](QWidget &w) {
                                    look(w);
                                    w.close(); // by its title bar
                                });
    // The company's identification needs neither settings nor a right.
    forms::global<exchange::frmQueltComNet_Exporta>().Exporta_Documento(
        QStringLiteral("9000"), QStringLiteral("0002"), QString(), QStringLiteral("0002"),
        QStringLiteral("03-02-2025"), QString(), QString(), false, nullptr, QString(), QString(), QString(),
        QString(), QString(), true);
}

WD_WINDOW_CASE(frmComNet_ALERT, {})
{
    tour.mainWindowOfTheAdministrator();
    const auto alerta = exchange::janelaAlertaDoMenu();
    alerta->mostra();
    alerta->textos(QStringLiteral("Favor de verificar o sistema QEM"), QStringLiteral("Sem ligação ao servidor"));
    WindowTour::settle();
    forms::Form *janela = WindowTour::form(QString::fromLatin1(exchange::frmComNet_ALERT::FormName));
    ASSERT_NE(janela, nullptr);
    look(*janela);
    alerta->descarrega();
}
