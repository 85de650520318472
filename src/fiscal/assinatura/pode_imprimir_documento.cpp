/*
 * Decides whether a document may be printed and offers that decision to the printing code. An
 * installed service answers first; otherwise verifica refuses every full document key.
 * instalaPortaImpressao must run for the printing side to receive this gate.
 */
#include "fiscal/assinatura/pode_imprimir_documento.h"

#include "core/session/session_state.h"
#include "platform/forms/constants.h"
#include "platform/forms/prompt_service.h"
#include "printing/layouts/porta_impressao.h"

#include <utility>

namespace wd::fiscal {

namespace pode_imprimir_documento_cpp {

ServicoPodeImprimirDocumento &instalado()
{
    static ServicoPodeImprimirDocumento servico;
    return servico;
}

// The checks themselves. Until they are written no document prints
// unchecked; what has no document key (a voucher) has nothing to check.
bool verifica(bool blnMostraMensagens, const QString &strTipo, const QString &strNumero, const QString &strAno)
{
    // One blank part is enough: "FT" and "12" with a blank year returns true, and the last error
    // message stays as it was.
    if (strTipo.trimmed().isEmpty() || strNumero.trimmed().isEmpty() || strAno.trimmed().isEmpty())
        return true;
    gUltimaMensagemErro() = printing::textoPortaIndisponivel();
    if (blnMostraMensagens)
        forms::msgBox(gUltimaMensagemErro(), forms::vbInformation);
    return false;
}

} // namespace pode_imprimir_documento_cpp

bool PodeImprimirDocumento(bool blnMostraMensagens, const QString &strTipo, const QString &strNumero,
                           const QString &strAno, const QString &strLayout)
{
    // Only a service sees strLayout; the built-in check ignores it.
    if (const ServicoPodeImprimirDocumento &servico = pode_imprimir_documento_cpp::instalado())
        return servico(blnMostraMensagens, strTipo, strNumero, strAno, strLayout);
    return pode_imprimir_documento_cpp::verifica(blnMostraMensagens, strTipo, strNumero, strAno);
}

ServicoPodeImprimirDocumento definePodeImprimirDocumento(ServicoPodeImprimirDocumento servico)
{
    return std::exchange(pode_imprimir_documento_cpp::instalado(), std::move(servico));
}

// The dispatching function is registered, not the current service, so one installed later still
// takes effect.
void instalaPortaImpressao() { printing::definePortaImpressao(&PodeImprimirDocumento); }

} // namespace wd::fiscal
