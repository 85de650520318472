/*
 * Routes the sending of a document to the tax authority through one replaceable function kept for
 * the whole process. A call goes to the function in place, or, while there is none, to a fallback
 * that leaves an error text and returns 0.
 */
#include "fiscal/comunicacao/envia_documento_at.h"

#include "core/session/session_state.h"

#include <utility>

namespace wd::fiscal {

namespace envia_documento_at_cpp {

ServicoEnviaDocumentoAT &instalado()
{
    static ServicoEnviaDocumentoAT servico;
    return servico;
}

// The decision and the sending. Until they are written nothing is sent.
qint16 enviaDocumento()
{
    gUltimaMensagemErro() = QStringLiteral(
        "A comunicação de documentos em tempo real à Autoridade Tributária ainda não está disponível neste programa.");
    return 0;
}

} // namespace envia_documento_at_cpp

qint16 EnviaDocumentoAT(ado::Connection &Conn, const QString &strTipo, const QString &strNumero,
                        const QString &strAno, bool blnVariosDocumentos, bool blnDiferido, bool blnAnulado)
{
    if (const ServicoEnviaDocumentoAT &servico = envia_documento_at_cpp::instalado())
        return servico(Conn, strTipo, strNumero, strAno, blnVariosDocumentos, blnDiferido, blnAnulado);
    return envia_documento_at_cpp::enviaDocumento();
}

ServicoEnviaDocumentoAT defineEnviaDocumentoAT(ServicoEnviaDocumentoAT servico)
{
    // The function replaced goes back to the caller, who can restore it later; passing an empty
    // one brings the fallback back.
    return std::exchange(envia_documento_at_cpp::instalado(), std::move(servico));
}

} // namespace wd::fiscal
