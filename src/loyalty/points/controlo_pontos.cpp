#include "loyalty/points/pontos.h"

#include "core/ediv/ediv.h"
#include "core/errors/error_reporter.h"
#include "core/lookup/field_lookup.h"
#include "core/session/session_state.h"
#include "loyalty/points/calculo_pontos.h"
#include "loyalty/points/frm_browse_cartoes_pontos.h"
#include "loyalty/points/frm_pontos_altera_cliente.h"
#include "loyalty/points/frm_pontos_calculos.h"
#include "loyalty/points/pontos_tabelas.h"
#include "platform/forms/constants.h"
#include "platform/forms/prompt_service.h"
#include "platform/forms/run_time.h"
#include "platform/runtime/format.h"
#include "rules/ravo/ravo.h"

namespace wd::loyalty {

namespace controlo_pontos_cpp {

const QString kCaption = QStringLiteral("Lançamento no Histórico de Pontos");
const QString kAccao = QStringLiteral("Controlo de Pontos");

bool recusa(const QString &texto)
{
    forms::setMousePointer(forms::MousePointer::Default);
    forms::msgBox(texto, forms::vbCritical);
    return false;
}

// Whether the customer's configuration lists the type under the code's
// column; a code the configuration does not know passes.
bool tipoConfigurado(const QString &strCliente, const QString &strTipo, const QString &codigo)
{
    const QString coluna = codigo == QLatin1String("+")    ? QStringLiteral("TipoSoma")
                           : codigo == QLatin1String("-")  ? QStringLiteral("TipoSubtrai")
                           : codigo == QLatin1String("+-") ? QStringLiteral("TipoDevolve")
                                                           : QString();
    if (coluna.isEmpty())
        return true;
    return primeiraLinha(gConnEmpresa(),
                         QStringLiteral("Select Top 1 NumRegisto from PontosTiposClientes With (NoLock) where "
                                        "Cliente=? and %1=?")
                             .arg(coluna),
                         {strCliente, strTipo})
        .has_value();
}

// The card's own checks: the customer's card, in a situation that moves.
bool cartaoAceite(const QString &strCliente, const QString &strNumCartao)
{
    const std::optional<LinhaLida> cartao =
        primeiraLinha(gConnEmpresa(),
                      QStringLiteral("Select Situacao from PontosCartoes With (NoLock) where Cliente=? and NumCartao=?"),
                      {strCliente, strNumCartao});
    if (!cartao)
        return recusa(QStringLiteral("Cartão Inexistente!"));
    ado::Connection empresa = gConnEmpresa();
    const QString movimenta =
        LeCampoTabela(QStringLiteral("TabSituacao"), QStringLiteral("Movimenta"), QStringLiteral("Codigo"),
                      cartao->campo(QStringLiteral("Situacao")).toStringOrEmpty(), {}, empresa);
    if (rt::val(movimenta) == 0.0)
        return recusa(QStringLiteral("Não de Movimentar este Cartão (Situação)"));
    return true;
}

bool controla(QString &strCliente, QString &strNumCartao, const QString &strTipo, const QString &strNumero,
              const QString &strPData, QString &strAfectaPontos)
{
    ado::Connection empresa = gConnEmpresa();
    if (ConfiguracaoPontos::le(empresa).permiteAlterarCliente() && !emRestaurante())
        strCliente = frmPontosAlteraCliente::AlterarClientePontos(strCliente);
    const std::optional<LinhaLida> cliente = primeiraLinha(
        empresa, QStringLiteral("Select ClientePontos,ControlaContaCorrente from Clientes With (NoLock) where Codigo=?"),
        {strCliente});
    if (!cliente || !sinalPontos(cliente->campo(QStringLiteral("ClientePontos"))))
        return false;
    const Variant contaCorrente = cliente->campo(QStringLiteral("ControlaContaCorrente"));
    if (!contaCorrente.isNull() && !contaCorrente.toStringOrEmpty().trimmed().isEmpty()
        && rt::val(contaCorrente.toStringOrEmpty()) == 0.0
        && LeCampoTabela(QStringLiteral("TabTipoMov"), QStringLiteral("Modulo"), QStringLiteral("Codigo"), strTipo,
                         {}, empresa)
               == QLatin1String("CL"))
        return false;
    if (strAfectaPontos.trimmed().isEmpty()) {
        if (const std::optional<AfectacaoPontos> a = afectacaoPontos(strCliente, strTipo))
            strAfectaPontos = a->codigo;
    }
    if (strAfectaPontos.trimmed().isEmpty())
        return false;
    if (strTipo.trimmed().isEmpty())
        return recusa(QStringLiteral("Não definiu o Tipo de Movimento"));
    if (!tipoConfigurado(strCliente, strTipo, strAfectaPontos))
        return recusa(QStringLiteral("Tipo de Mov. não Configurado para este Cliente"));
    if (strNumCartao.trimmed().isEmpty())
        strNumCartao = frmBrowseCartoesPontos::SeleccionarCartao(strCliente, true, strPData);
    if (strNumCartao.trimmed().isEmpty())
        return false;
    if (!cartaoAceite(strCliente, strNumCartao))
        return false;
    frmPontosCalculos::CalcularPontos(strCliente, strNumCartao, strTipo, strNumero, gEDiv().GData(strPData));
    return false;
}

} // namespace controlo_pontos_cpp

bool Pontos::ControloPontos(QString &strCliente, QString &strNumCartao, const QString &strTipo,
                            const QString &strNumero, const QString &strPData, qint16, Currency,
                            QString &strAfectaPontos)
{
    using namespace controlo_pontos_cpp;
    const forms::SavedMousePointer ampulheta(forms::MousePointer::Hourglass);
    try {
        controla(strCliente, strNumCartao, strTipo, strNumero, strPData, strAfectaPontos);
    } catch (const std::exception &e) {
        forms::setMousePointer(forms::MousePointer::Default);
        Erros(e, kCaption, kAccao);
    }
    return false;
}

} // namespace wd::loyalty
