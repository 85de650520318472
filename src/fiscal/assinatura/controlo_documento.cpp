/*
 * Supplies a document's internal control value through a replaceable service; with none installed
 * the result is an empty string and the reason is left in gUltimaMensagemErro.
 */
#include "fiscal/assinatura/controlo_documento.h"

#include "core/session/session_state.h"

#include <utility>

namespace wd::fiscal {

namespace controlo_documento_cpp {

ServicoGerarControloDocumento &instalado()
{
    static ServicoGerarControloDocumento servico;
    return servico;
}

// The computation itself. Until it is written nothing is computed or stored.
QString geraControlo()
{
    gUltimaMensagemErro() =
        QStringLiteral("O valor de controlo interno dos documentos ainda não está disponível neste programa.");
    return {};
}

} // namespace controlo_documento_cpp

// strTipo and strNumero are passed on by non-const reference, so an installed service may change
// the caller's values; the built-in path leaves them alone.
QString GerarControloDocumento(bool blnGravar, ado::Connection &Conn, QString &strTipo, QString &strNumero,
                               const QString &strAno, bool blnDocAnulado)
{
    if (const ServicoGerarControloDocumento &servico = controlo_documento_cpp::instalado())
        return servico(blnGravar, Conn, strTipo, strNumero, strAno, blnDocAnulado);
    return controlo_documento_cpp::geraControlo();
}

ServicoGerarControloDocumento defineGerarControloDocumento(ServicoGerarControloDocumento servico)
{
    // Moves the new service in and hands the old one back for restoring.
    return std::exchange(controlo_documento_cpp::instalado(), std::move(servico));
}

} // namespace wd::fiscal
