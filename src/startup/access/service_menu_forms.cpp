#include "startup/access/service_menu_forms.h"

#include "service/distances/frm_tab_polos_distancias.h"
#include "service/map/frm_mapas.h"
#include "service/settings/frm_config_geral.h"
#include "service/occurrences/frm_mov_ocorrencias.h"
#include "service/tables/listas_tabelas.h"
#include "startup/access/menu_forms.h"

namespace wd::startup {

void registaFormulariosMenuServico()
{
    using namespace wd::service;
    registaFormularioMenu<FrmTabOcorrencias>(FrmListaTabela::botoes());
    registaFormularioMenu<FrmTabIntervencoes>(FrmListaTabela::botoes());
    registaFormularioMenu<FrmTabTecnicos>(FrmListaTabela::botoes());
    registaFormularioMenu<FrmTabPolos>(FrmListaTabela::botoes());
    registaFormularioMenu<FrmTabContratos>(FrmListaTabela::botoes());
    registaFormularioMenu<frmTabPolosDistancias>({QStringLiteral("cmdRefresh"), QStringLiteral("cmdGravar"),
                                                  QStringLiteral("cmdCalcDistancia"), QStringLiteral("cmdFechar")});
    registaFormularioMenu<frmMapas>({QStringLiteral("cmdAnaliseAbrirMapa"), QStringLiteral("cmdFechar")});
    registaFormularioMenu<frmConfigGeral>({QStringLiteral("cmdGravar"), QStringLiteral("cmdFechar")});
    registaFormularioMenu<FrmMovOcorrencias>(FrmMovOcorrencias::botoes());
}

} // namespace wd::startup
