#include "startup/access/service_menu_forms.h"

#include "service/distances/frm_tab_polos_distancias.h"
#include "service/listings/frm_imp_diario_ocorrencias.h"
#include "service/listings/frm_imp_diario_tempos.h"
#include "service/listings/frm_imp_estatisticas.h"
#include "service/listings/frm_imp_extrato_produto.h"
#include "service/listings/frm_imp_localizacao_produtos.h"
#include "service/listings/frm_imp_tabelas.h"
#include "service/map/frm_mapas.h"
#include "service/movements/frm_mov_produtos.h"
#include "service/occurrences/frm_mov_ocorrencias.h"
#include "service/settings/frm_config_geral.h"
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
    registaFormularioMenu<FrmMovProdutos>(FrmMovProdutos::botoes());
    registaFormularioMenu<frmMapas>({QStringLiteral("cmdAnaliseAbrirMapa"), QStringLiteral("cmdFechar")});
    registaFormularioMenu<FrmMovOcorrencias>(FrmMovOcorrencias::botoes());
    registaFormularioMenu<frmConfigGeral>({QStringLiteral("cmdGravar"), QStringLiteral("cmdFechar")});
    // The listings of "&Listagens" and "L&istagens de Tabelas".
    registaFormularioMenu<FrmImpExtratoProduto>(FrmListagemServico::botoes());
    registaFormularioMenu<FrmImpLocalizacaoProdutos>(FrmListagemServico::botoes());
    registaFormularioMenu<FrmImpDiarioOcorrencias>(FrmListagemServico::botoes());
    registaFormularioMenu<FrmImpDiarioTempos>(FrmListagemServico::botoes());
    registaFormularioMenu<FrmImpEstatisticas>(FrmListagemServico::botoes());
    registaFormularioMenu<FrmImpTabOcorrencias>(FrmListagemServico::botoes());
    registaFormularioMenu<FrmImpTabIntervencoes>(FrmListagemServico::botoes());
    registaFormularioMenu<FrmImpTabTecnicos>(FrmListagemServico::botoes());
    registaFormularioMenu<FrmImpTabPolos>(FrmListagemServico::botoes());
    registaFormularioMenu<FrmImpTabContratos>(FrmListagemServico::botoes());
}

} // namespace wd::startup
