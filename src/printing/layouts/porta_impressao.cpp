/*
 * Holds the one print gate and asks it whether a document may print. Until start-up installs a
 * gate, podeImprimir refuses every document.
 */
#include "printing/layouts/porta_impressao.h"

#include "core/session/session_state.h"
#include "platform/forms/constants.h"
#include "platform/forms/prompt_service.h"

#include <utility>

namespace wd::printing {

namespace porta_impressao_cpp {

PortaImpressao &instalada()
{
    static PortaImpressao porta;
    return porta;
}

} // namespace porta_impressao_cpp

QString textoPortaIndisponivel()
{
    return QStringLiteral("A verificação dos documentos antes da impressão ainda não está disponível neste programa: "
                          "o documento não é impresso.");
}

PortaImpressao definePortaImpressao(PortaImpressao porta)
{
    return std::exchange(porta_impressao_cpp::instalada(), std::move(porta));
}

bool podeImprimir(bool blnMostraMensagens, const QString &strTipo, const QString &strNumero, const QString &strAno,
                  const QString &strLayout)
{
    // An empty std::function would throw when called, hence the test.
    if (const PortaImpressao &porta = porta_impressao_cpp::instalada())
        return porta(blnMostraMensagens, strTipo, strNumero, strAno, strLayout);
    // Stored even when messages are off, so a silent caller can still find out why nothing was
    // printed.
    gUltimaMensagemErro() = textoPortaIndisponivel();
    if (blnMostraMensagens)
        forms::msgBox(textoPortaIndisponivel(), forms::vbInformation);
    return false;
}

} // namespace wd::printing
