/*
 * Does the work that follows a committed credit document: settlement, transport data, printing and
 * sending to the tax authority, in that order. It reads the type, number and year left in the
 * shared fields by the transaction steps. No step catches errors, so an exception skips the
 * remaining ones and reaches processaVales, while the credit document stays recorded.
 */
#include "loyalty/vouchers/processamento_detalhe.h"

#include "core/parameters/parametros_gerais.h"
#include "core/session/session_state.h"
#include "fiscal/communication/envia_documento_at.h"
#include "fiscal/signing/classificacao_saft.h"
#include "fiscal/transport/dados_transporte.h"
#include "loyalty/settlement/frm_atribui_novo.h"
#include "platform/forms/form_registry.h"
#include "platform/forms/run_time.h"
#include "printing/jobs/impressoes.h"
#include "printing/windows/frm_imp_vias.h"
#include "rules/ravo/ravo.h"

#include <QLineEdit>
#include <QScopeGuard>

#include <cmath>

namespace wd::loyalty::vales::detalhe {

void Processamento::concluiDepoisDoCommit()
{
    liquida();
    transporte();
    imprime();
    // Reached even when imprime returns early, since that return is not an error.
    fiscal::EnviaDocumentoAT(gConnEmpresa(), tipoCredito, numeroCredito, anoCredito, false, false, false);
}

void Processamento::liquida()
{
    ado::Connection leitura;
    gRavo().Abre_Connexao_Local(leitura, 120, 60, false, false);
    // Closes the local connection on every way out, including an exception from Abrir.
    const auto fecha = qScopeGuard([&] { gRavo().Fecha_Conneccao(leitura); });
    // The chosen document, not the credit: Abrir decides whether it is under
    // cash-basis VAT.
    frmAtribuiNovo::Abrir(true, p.cliente, p.tipoDoc, p.numeroDoc, dataDoc.left(4), leitura, gConnEmpresa());
}

void Processamento::transporte()
{
    fiscal::frmDadosTransporte::Abrir(gConnEmpresa(), tipoCredito, numeroCredito, anoCredito, true, false, {}, false,
                                      {}, false, ado::Connection(), {}, {}, {}, {}, {}, {});
}

void Processamento::imprime()
{
    ado::Connection &conn = gConnEmpresa();
    // A failed classification skips the rest voucher as well as the credit document.
    if (!fiscal::ValidarClassificacaoSaft(conn, tipoCredito, numeroCredito, anoCredito, false, false))
        return;
    // Filled by gastaVales only when a voucher left a rest, so otherwise no voucher is printed.
    if (!valeResto.isEmpty()) {
        printing::ImprimeVale(valeResto, serieResto, false);
        forms::doEvents();
    }
    printing::frmImpVias &vias = forms::global<printing::frmImpVias>();
    // The window is a shared instance and its fields are read up to the last copy, so it is
    // unloaded only on leaving.
    const auto descarrega = qScopeGuard([&] { vias.unload(); });
    vias.Carregar(tipoCredito, false, {}, {}, true, false);
    const qint16 copias = printing::viasPedidas(vias.txtVias()->text());
    QString semPdf;
    for (qint16 via = 1; via <= copias; ++via)
        printing::ImprimeDocumento(vias.txtPapel()->text(), parametrosGerais().gArmazem, tipoCredito, numeroCredito,
                                   anoCredito, Variant(dataCredito), p.cliente, p.nomeCliente, Variant(QString()),
                                   Variant(QStringLiteral("N")), vias.txtCambio()->text(), false, false, true, false,
                                   semPdf, {}, false);
}

} // namespace wd::loyalty::vales::detalhe
