/*
 * Passes the signing calls of a closing on to the functions held in one shared AssinaturaFecho,
 * and gives a fixed answer where a function is not set. The two writers of the control value build
 * on that, telling "nothing to store" from "failed" by the text in gUltimaMensagemErro. They
 * therefore clear, read and restore that shared text in a strict order.
 */
#include "posting/closing/assinatura_fecho.h"

#include "core/session/session_state.h"
#include "platform/runtime/rt_error.h"

#include <utility>

namespace wd::posting::fecho {

AssinaturaFecho &assinaturaFecho()
{
    // One object for the whole process, returned by reference, so a function assigned to it serves
    // the next call.
    static AssinaturaFecho servicos;
    return servicos;
}

QString mensagemAssinaturaRecusada(const QString &strNota)
{
    return strNota + QStringLiteral("\r\nNão foi possível Gerar a Assinatura.");
}

bool GerarAssinaturaFecho(QString &strHash, qint16 &intHashControl, QString &strNota, ado::Connection &conn,
                          const QString &strTipo, const QString &strNumero, const QString &strData,
                          const Date &dataSys, Currency curTotal, const QString &strCliFor, bool blnSequencia,
                          const QString &strSerieRecuperado, const QString &strNumeroRecuperado,
                          Currency curValorExtra)
{
    // The outputs are emptied first, so a refusal cannot leave the caller with the hash or control
    // flag of an earlier document.
    strHash.clear();
    intHashControl = 0;
    strNota.clear();
    if (const auto &servico = assinaturaFecho().GerarAssinatura)
        return servico(strHash, intHashControl, strNota, conn, strTipo, strNumero, strData, dataSys, curTotal,
                       strCliFor, blnSequencia, strSerieRecuperado, strNumeroRecuperado, curValorExtra);
    // Nothing pretends to sign.
    strNota = QStringLiteral("A assinatura de documentos ainda não está disponível neste programa.");
    return false;
}

QString GerarControloDocumentoFecho(bool blnGravar, ado::Connection &conn, QString &strTipo, QString &strNumero,
                                    const QString &strAno, bool blnDocAnulado)
{
    if (const auto &servico = assinaturaFecho().GerarControloDocumento)
        return servico(blnGravar, conn, strTipo, strNumero, strAno, blnDocAnulado);
    return {};
}

QString GerarRegistoDocumentoFecho(bool blnGravar, ado::Connection &conn, const QString &strTipo,
                                   const QString &strNumero, const QString &strAno, QString &strVersao)
{
    if (const auto &servico = assinaturaFecho().GerarRegistoDocumento)
        return servico(blnGravar, conn, strTipo, strNumero, strAno, strVersao);
    return {};
}

bool GravaControloDocumentoFecho(ado::Connection &conn, const QString &strTipo, const QString &strNumero,
                                 const QString &strAno, bool blnDocAnulado)
{
    // The service takes type and number by non-const reference; working on copies keeps the
    // caller's key unchanged.
    QString tipo = strTipo, numero = strNumero;
    // Emptied before the call, so that a reason found afterwards can only come from this call and
    // not from an older failure.
    QString antes = std::exchange(gUltimaMensagemErro(), QString());
    const QString valor = GerarControloDocumentoFecho(true, conn, tipo, numero, strAno, blnDocAnulado);
    // An empty value alone is no failure: without a service the value is empty and the message
    // stays blank, which gives true.
    if (valor.isEmpty() && !gUltimaMensagemErro().trimmed().isEmpty())
        return false;
    gUltimaMensagemErro() = std::move(antes);
    return true;
}

void GravaControloDocumentoFechoOuErro(ado::Connection &conn, const QString &strTipo, const QString &strNumero,
                                       const QString &strAno, bool blnDocAnulado)
{
    QString antes = gUltimaMensagemErro();
    // The inner exchange hands the reason to the exception and puts the earlier message back in
    // the same step.
    if (!GravaControloDocumentoFecho(conn, strTipo, strNumero, strAno, blnDocAnulado))
        throw RtError(0, std::exchange(gUltimaMensagemErro(), std::move(antes)));
}

} // namespace wd::posting::fecho
