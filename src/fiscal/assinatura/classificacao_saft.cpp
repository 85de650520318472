/*
 * Decides whether a document passes the SAF-T classification gate: an installed service answers,
 * and without one the built-in check refuses and leaves its message in gUltimaMensagemErro.
 */
#include "fiscal/assinatura/classificacao_saft.h"

#include "core/session/session_state.h"

#include <utility>

namespace wd::fiscal {

namespace classificacao_saft_cpp {

// Built on first use, so a service can be installed even during static initialisation.
ServicoValidarClassificacaoSaft &instalado()
{
    static ServicoValidarClassificacaoSaft servico;
    return servico;
}

// The check itself. Until it is written no document passes the gate.
bool validaClassificacao()
{
    gUltimaMensagemErro() = QStringLiteral(
        "A validação da classificação SAF-T dos documentos ainda não está disponível neste programa.");
    return false;
}

} // namespace classificacao_saft_cpp

bool ValidarClassificacaoSaft(ado::Connection &Conn, const QString &strTipo, const QString &strNumero,
                              const QString &strAno, bool blnMensagens, bool blnPergunta)
{
    if (const ServicoValidarClassificacaoSaft &servico = classificacao_saft_cpp::instalado())
        return servico(Conn, strTipo, strNumero, strAno, blnMensagens, blnPergunta);
    return classificacao_saft_cpp::validaClassificacao();
}

// Returns the previous service so that a caller can restore it; passing an empty one brings the
// built-in refusal back.
ServicoValidarClassificacaoSaft defineValidarClassificacaoSaft(ServicoValidarClassificacaoSaft servico)
{
    return std::exchange(classificacao_saft_cpp::instalado(), std::move(servico));
}

} // namespace wd::fiscal
