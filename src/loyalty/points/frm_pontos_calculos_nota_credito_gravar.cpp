#include "loyalty/points/frm_pontos_calculos_nota_credito.h"

#include "core/ediv/ediv.h"
#include "core/errors/error_reporter.h"
#include "core/lookup/field_lookup.h"
#include "core/parameters/parametros_gerais.h"
#include "core/session/session_state.h"
#include "fiscal/communication/envia_documento_at.h"
#include "fiscal/signing/classificacao_saft.h"
#include "fiscal/transport/dados_transporte.h"
#include "loyalty/points/nota_credito_pontos.h"
#include "loyalty/points/pontos.h"
#include "loyalty/settlement/frm_atribui_novo.h"
#include "platform/forms/constants.h"
#include "platform/forms/form_registry.h"
#include "platform/forms/prompt_service.h"
#include "platform/forms/run_time.h"
#include "posting/closing/frm_mov_cli_motivo_ise.h"
#include "printing/jobs/impressoes.h"
#include "printing/windows/frm_imp_vias.h"
#include "rules/ravo/ravo.h"
#include "ui/dialogs/msg_box.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>

namespace wd::loyalty {

namespace frm_pontos_calculos_nota_credito_gravar_cpp {

const QString kAccao = QStringLiteral("Gravar");
const QString kSemPontos = QStringLiteral("Não tem Pontos Disponíveis para Descontar");

} // namespace frm_pontos_calculos_nota_credito_gravar_cpp

namespace fpcncg = frm_pontos_calculos_nota_credito_gravar_cpp;

void frmPontosCalculosNotaCredito::cmdGravar_Click()
{
    NotaCreditoPontos nota;
    bool imprime = false;
    try {
        nota = entradas();
        if (!verificaEntradas(nota) || !verificaRegras(nota) || !lanca(nota, imprime))
            return;
    } catch (const std::exception &e) {
        // A transaction still open is rolled back by the reporter.
        Erros(e, caption(), fpcncg::kAccao);
        return;
    }
    // Saved once: the note stands whatever the steps after the commit report,
    // and the form closes when they have run.
    cmdGravar->setEnabled(false);
    depoisDoCommit(nota, imprime);
    hide();
}

NotaCreditoPontos frmPontosCalculosNotaCredito::entradas() const
{
    NotaCreditoPontos n;
    n.tipo = txtTipo->text().trimmed();
    n.cliente = lblClienteCodigo->text();
    n.nomeCliente = lblClienteDescricao->text();
    n.cartao = lblNumCartao->text();
    n.data = txtData->text();
    n.pData = gEDiv().PData(n.data);
    n.ano = n.pData.left(4);
    n.vendedor = txtVendedor->text();
    n.pontos = montante(txtPontos);
    n.valor = montante(txtValor);
    n.tipoOrigem = txtTipoDoc->text();
    n.numeroOrigem = txtNumeroDoc->text();
    n.dataOrigem = txtDataDoc->text();
    return n;
}

void frmPontosCalculosNotaCredito::foco(QWidget *caixa)
{
    if (caixa->isEnabled() && caixa->isVisible())
        caixa->setFocus(Qt::OtherFocusReason);
}

// The entries, and the points debit the history writer accepts for them.
bool frmPontosCalculosNotaCredito::verificaEntradas(NotaCreditoPontos &n)
{
    auto recusa = [this](const QString &texto, QWidget *caixa) {
        forms::msgBox(texto, forms::vbCritical);
        foco(caixa);
        return false;
    };
    if (n.tipo.isEmpty())
        return recusa(QStringLiteral("Não definiu o Tipo de Movimento!"), txtTipo);
    if (!gPontos().Controla_Data_Validade(n.cliente, n.cartao, n.pData))
        return recusa(QStringLiteral("Cartão Expirado!\r[Datas de Validade]"), txtPontos);
    if (n.pontos <= Currency())
        return recusa(QStringLiteral("Não definiu os Pontos!"), txtPontos);
    if (n.valor <= Currency())
        return recusa(QStringLiteral("Não definiu o Valor!"), txtValor);
    // Only points the card holds; asked again under the lock row.
    if (gPontos().SaldoPontos_Cliente(QStringLiteral("C"), n.cliente, n.cartao, {}, {}, {}) < n.pontos)
        return recusa(fpcncg::kSemPontos, txtPontos);
    Currency pontos = n.pontos, valorIncid = n.valor;
    QString afecta = QStringLiteral("-");
    const std::optional<internos::MovimentoPontos> debito = internos::preparaMovimento(
        n.cliente, n.cartao, n.tipo, {}, n.pData, 0, pontos, afecta, valorIncid, nullptr, {}, {});
    if (!debito) {
        forms::msgBox(internos::kSemRegistoHistorico, forms::vbExclamation);
        return false;
    }
    n.debito = *debito;
    return true;
}

// The business rules on the type, the date and the customer, each with its
// own message; the questions come here, before anything is written.
bool frmPontosCalculosNotaCredito::verificaRegras(NotaCreditoPontos &n)
{
    Ravo &ravo = gRavo();
    ado::Connection empresa = gConnEmpresa();
    n.afectaCli = LeCampoTabela(QStringLiteral("TabTipoMov"), QStringLiteral("AfectaCli"), QStringLiteral("Codigo"),
                                n.tipo, {}, empresa);
    if (!ravo.ValidaTipoClassifica(empresa, n.tipo, n.pData, true))
        return false;
    if (!ravo.Controlo_DiasData(empresa, n.tipo, n.data, true))
        return false;
    ravo.VerificaSujeitoPassivo(empresa, n.tipo, n.cliente);
    QString cliFor = QStringLiteral("C");
    if (!ravo.VerificaSujeitoPassivo_FICHA(cliFor, n.cliente, empresa, {}))
        return false;
    // Its warnings are all it has to say: the note goes on.
    QString pais, contribuinte, cliForContribuinte = QStringLiteral("C");
    (void)ravo.ValidaContribuinte(pais, contribuinte, cliForContribuinte, n.cliente, true);
    QString iva1, iva2, iva3, iva4;
    // Cancelled, nothing is written.
    return posting::fecho::frmMovCli_MotivoIse::AbreMotivos(empresa, n.tipo, {}, {}, iva1, iva2, iva3, iva4,
                                                            n.motivos[0], n.motivos[1], n.motivos[2], n.motivos[3],
                                                            false);
}

bool frmPontosCalculosNotaCredito::lanca(NotaCreditoPontos &n, bool &imprime)
{
    LancamentoNotaCredito r;
    {
        const forms::SavedMousePointer ampulheta(forms::MousePointer::Hourglass);
        r = lancaNotaCreditoPontos(n, caption());
    }
    switch (r.fim) {
    case LancamentoNotaCredito::Fim::Lancada:
        imprime = r.imprime;
        return true;
    case LancamentoNotaCredito::Fim::SemPontos:
        forms::msgBox(fpcncg::kSemPontos, forms::vbCritical);
        foco(txtPontos);
        return false;
    case LancamentoNotaCredito::Fim::Recusada:
        break;
    }
    // Rolled back: the reason first, then that the process did not end.
    if (!r.motivo.trimmed().isEmpty())
        forms::msgBox(r.motivo, forms::vbExclamation);
    gUltimaMensagemErro().clear();
    Erros(0, QString(), caption(), fpcncg::kAccao);
    return false;
}

void frmPontosCalculosNotaCredito::depoisDoCommit(const NotaCreditoPontos &n, bool imprime)
{
    // Each step on its own: one that fails is reported and the next runs.
    const auto passo = [this](const std::function<void()> &trabalho) {
        try {
            trabalho();
        } catch (const std::exception &e) {
            Erros(e, caption(), fpcncg::kAccao);
        }
    };
    passo([&] {
        fiscal::frmDadosTransporte::Abrir(gConnEmpresa(), n.tipo, n.numero, n.ano, true, false, {}, false, {}, false,
                                          ado::Connection(), {}, {}, {}, {}, {}, {});
    });
    passo([&] {
        ado::Connection lado;
        // A side connection that does not open is reported there; the
        // settlement then reads on the company connection. A pooled session:
        // note after note opens no new one.
        (void)gRavo().Abre_Connexao_Local(lado, 120, 60, false, false, true);
        const auto fecha = qScopeGuard([&] { gRavo().Fecha_Conneccao(lado); });
        frmAtribuiNovo::Abrir(true, n.cliente, n.tipo, n.numero, n.ano, lado, gConnEmpresa());
    });
    if (imprime)
        passo([&] { imprimeNota(n); });
    if (!gRavo().emProgramaSemComunicacaoATPontos())
        passo([&] {
            // Whether it went is the document's own state; an error is kept
            // in the error table.
            (void)fiscal::EnviaDocumentoAT(gConnEmpresa(), n.tipo, n.numero, n.ano, false, false, false);
        });
}

void frmPontosCalculosNotaCredito::imprimeNota(const NotaCreditoPontos &n)
{
    ado::Connection empresa = gConnEmpresa();
    if (!fiscal::ValidarClassificacaoSaft(empresa, n.tipo, n.numero, n.ano, false, false))
        return;
    if (frmMsgBox::Mensagem_int(QStringLiteral("Deseja Imprimir Documento?"), 1, QStringLiteral("&Sim"),
                                QStringLiteral("&Não"), false, {})
        != 1)
        return;
    QPointer<printing::frmImpVias> vias = &forms::global<printing::frmImpVias>();
    const auto descarrega = qScopeGuard([&vias] {
        if (vias && vias->isFormLoaded())
            vias->unload();
    });
    vias->Carregar(n.tipo, false, {}, {}, true, false);
    if (!vias)
        return;
    const qint16 copias = printing::viasPedidas(vias->txtVias()->text());
    const QString layout = vias->txtPapel()->text(), cambio = vias->txtCambio()->text();
    for (qint16 copia = 0; copia < copias; ++copia) {
        QString pdf;
        printing::ImprimeDocumento(layout, parametrosGerais().gArmazem, n.tipo, n.numero, n.ano, Variant(n.data),
                                   n.cliente, n.nomeCliente, Variant(QString()), Variant(QStringLiteral("N")), cambio,
                                   false, false, true, false, pdf, {}, false, Variant(QString()), Variant(QString()),
                                   Variant(0));
    }
}

} // namespace wd::loyalty
