/*
 * Entry point for communicating a document to the tax authority: it passes its arguments unchanged
 * to an installed service or, without one, to decideEEnviaDocumentoAT, and returns the result as
 * it comes.
 */
#include "fiscal/communication/envia_documento_at.h"

#include "fiscal/sending/decisao_envio.h"

#include <utility>

namespace wd::fiscal {

namespace envia_documento_at_cpp {

ServicoEnviaDocumentoAT &instalado()
{
    static ServicoEnviaDocumentoAT servico;
    return servico;
}

} // namespace envia_documento_at_cpp

qint16 EnviaDocumentoAT(ado::Connection &Conn, const QString &strTipo, const QString &strNumero,
                        const QString &strAno, bool blnVariosDocumentos, bool blnDiferido, bool blnAnulado)
{
    if (const ServicoEnviaDocumentoAT &servico = envia_documento_at_cpp::instalado())
        return servico(Conn, strTipo, strNumero, strAno, blnVariosDocumentos, blnDiferido, blnAnulado);
    return decideEEnviaDocumentoAT(Conn, strTipo, strNumero, strAno, blnVariosDocumentos, blnDiferido, blnAnulado);
}

// The old service is returned so that it can be put back; an empty one restores the normal
// sending.
ServicoEnviaDocumentoAT defineEnviaDocumentoAT(ServicoEnviaDocumentoAT servico)
{
    return std::exchange(envia_documento_at_cpp::instalado(), std::move(servico));
}

} // namespace wd::fiscal
