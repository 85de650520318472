#include "fiscal/signing/controlo_documento.h"

#include "core/session/session_state.h"
#include "fiscal/signing/controlo_documento_novo.h"
#include "platform/runtime/rt_error.h"

#include <utility>

namespace wd::fiscal {

namespace controlo_documento_cpp {

ServicoGerarControloDocumento &instalado()
{
    static ServicoGerarControloDocumento servico;
    return servico;
}

} // namespace controlo_documento_cpp

QString GerarControloDocumento(bool blnGravar, ado::Connection &Conn, QString &strTipo, QString &strNumero,
                               const QString &strAno, bool blnDocAnulado)
{
    if (const ServicoGerarControloDocumento &servico = controlo_documento_cpp::instalado())
        return servico(blnGravar, Conn, strTipo, strNumero, strAno, blnDocAnulado);
    return geraControloDocumento(blnGravar, Conn, strTipo, strNumero, strAno, blnDocAnulado);
}

QString GerarControloDocumentoOuFalha(bool blnGravar, ado::Connection &Conn, QString &strTipo, QString &strNumero,
                                      const QString &strAno, bool blnDocAnulado)
{
    QString antes = std::exchange(gUltimaMensagemErro(), QString());
    QString valor = GerarControloDocumento(blnGravar, Conn, strTipo, strNumero, strAno, blnDocAnulado);
    if (valor.isEmpty() && !gUltimaMensagemErro().trimmed().isEmpty())
        throw RtError(0, std::exchange(gUltimaMensagemErro(), std::move(antes)));
    gUltimaMensagemErro() = std::move(antes);
    return valor;
}

ServicoGerarControloDocumento defineGerarControloDocumento(ServicoGerarControloDocumento servico)
{
    return std::exchange(controlo_documento_cpp::instalado(), std::move(servico));
}

} // namespace wd::fiscal
