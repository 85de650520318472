#include "records/records_forms.h"

#include "lookups/janelas_registos.h"
#include "platform/forms/form_registry.h"
#include "records/addresses/frm_moradas.h"
#include "records/customers/frm_cliente_bloqueio_documentos_alert.h"
#include "records/postal/frm_tab_postal_ruas.h"
#include "records/products/frm_produtos_equivalentes.h"
#include "rules/ravo/ravo.h"

namespace wd::records {

void mandaImagemParaTras()
{
    if (forms::Form *imagem = forms::FormRegistry::instance().find(QStringLiteral("frmImagemNova")))
        imagem->setZOrder(1);
}

void instalaJanelasRegistos()
{
    gRavo().setListaRuas(&frmTabPostalRuas::AbreRuas);
    gRavo().setAlertaDocumentosVencidos(&frmClienteBloqueioDocumentos_ALERT::Mensagem_Vencimentos_int);
    lookups::janelasRegistos().clientesMoradas = &frmClientesMoradas::Carregar;
    lookups::janelasRegistos().forneceMoradas = &frmForneceMoradas::Carregar;
    lookups::janelasRegistos().equivalenciasProdutos = [](const QString &strProduto, const QString &strProdutoConfirmado_) {
        return frmProdutosEquivalentes::Equivalencias_Produtos(strProduto, strProdutoConfirmado_);
    };
}

} // namespace wd::records
