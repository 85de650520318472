#include "fiscal/signing/pode_imprimir_documento.h"

#include "fiscal/gate/servicos_assinatura_porta.h"
#include "fiscal/gate/verificacoes_impressao.h"
#include "fiscal/signing/validar_assinatura.h"
#include "fiscal/signing/validar_controlo_documento.h"
#include "printing/layouts/porta_impressao.h"

#include <utility>

namespace wd::fiscal {

namespace pode_imprimir_documento_cpp {

ServicoPodeImprimirDocumento &instalado()
{
    static ServicoPodeImprimirDocumento servico;
    return servico;
}

} // namespace pode_imprimir_documento_cpp

bool PodeImprimirDocumento(bool blnMostraMensagens, const QString &strTipo, const QString &strNumero,
                           const QString &strAno, const QString &strLayout)
{
    if (const ServicoPodeImprimirDocumento &servico = pode_imprimir_documento_cpp::instalado())
        return servico(blnMostraMensagens, strTipo, strNumero, strAno, strLayout);
    return verificaImpressaoDocumento(blnMostraMensagens, strTipo, strNumero, strAno, strLayout);
}

ServicoPodeImprimirDocumento definePodeImprimirDocumento(ServicoPodeImprimirDocumento servico)
{
    return std::exchange(pode_imprimir_documento_cpp::instalado(), std::move(servico));
}

void instalaPortaImpressao()
{
    printing::definePortaImpressao(&PodeImprimirDocumento);
    // The gate checks signatures and control values with the signing's own.
    defineValidarAssinaturaPorta(&ValidarAssinatura);
    defineValidarControloDocumentoPorta(&ValidarControloDocumento);
}

} // namespace wd::fiscal
