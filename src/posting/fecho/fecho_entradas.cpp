/*
 * Forwards the entries a closing makes to the services held in the one shared EntradasFecho. A
 * service not in place becomes a refusal: recusa leaves the reason in gUltimaMensagemErro and the
 * caller gets an empty text or false.
 */
#include "posting/fecho/fecho_entradas.h"

#include "core/session/session_state.h"

namespace wd::posting {

namespace fecho_entradas_cpp {

QString recusa(const char *oQue)
{
    // oQue begins the second line of the message, so it must be a capitalised subject that reads
    // on into the fixed ending.
    gUltimaMensagemErro() = QStringLiteral("Não foi possível encerrar o Documento.") + QStringLiteral("\r\n")
                            + QString::fromUtf8(oQue) + QStringLiteral(" ainda não está disponível neste programa.");
    return {};
}

} // namespace fecho_entradas_cpp

EntradasFecho &entradasFecho()
{
    static EntradasFecho entradas;
    return entradas;
}

QString LancMovFornece(ArgumentosLancMovFornece &a)
{
    if (!entradasFecho().lancMovFornece)
        return fecho_entradas_cpp::recusa("O lançamento de documentos de fornecedores");
    return entradasFecho().lancMovFornece(a);
}

bool ActualizarMovFornece(ado::Connection &conn, const QString &strTipo, const QString &strNumero,
                          const QString &strAno)
{
    if (!entradasFecho().actualizarMovFornece) {
        fecho_entradas_cpp::recusa("O preenchimento dos motivos de isenção de fornecedores");
        return false;
    }
    entradasFecho().actualizarMovFornece(conn, strTipo, strNumero, strAno);
    // True tells only that a service was in place and came back, not that it wrote anything.
    return true;
}

bool LancMovCaixa(ArgumentosLancMovCaixa &a)
{
    if (!entradasFecho().lancMovCaixa) {
        fecho_entradas_cpp::recusa("O movimento de caixa");
        return false;
    }
    return entradasFecho().lancMovCaixa(a);
}

} // namespace wd::posting
