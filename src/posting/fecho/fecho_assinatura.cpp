/*
 * Forwards the signing calls of a closing to whatever services were put in the one shared
 * AssinaturaFecho. Each service is tested before its call, because calling an empty std::function
 * throws.
 */
#include "posting/fecho/fecho_assinatura.h"

namespace wd::posting {

AssinaturaFecho &assinaturaFecho()
{
    static AssinaturaFecho servicos;
    return servicos;
}

bool GerarAssinatura(PedidoAssinatura &p)
{
    if (!assinaturaFecho().gerarAssinatura) {
        // The outputs are reset so that a request used before does not keep an earlier hash beside
        // the refusal.
        p.strHash.clear();
        p.intHashControl = 0;
        p.strNota = QStringLiteral("A assinatura dos documentos ainda não está disponível neste programa.");
        return false;
    }
    return assinaturaFecho().gerarAssinatura(p);
}

QString GerarControloDocumento(bool blnGravar, ado::Connection &conn, const QString &strTipo,
                               const QString &strNumero, const QString &strAno, bool blnDocAnulado)
{
    if (!assinaturaFecho().gerarControloDocumento)
        return {};
    // The service takes type and number by changeable reference; it works on copies, so its
    // changes do not reach the caller.
    QString tipo = strTipo, numero = strNumero;
    return assinaturaFecho().gerarControloDocumento(blnGravar, conn, tipo, numero, strAno, blnDocAnulado);
}

QString GerarRegistoDocumento(bool blnGravar, ado::Connection &conn, const QString &strTipo,
                              const QString &strNumero, const QString &strAno, const QString &strVersao)
{
    if (!assinaturaFecho().gerarRegistoDocumento)
        return {};
    return assinaturaFecho().gerarRegistoDocumento(blnGravar, conn, strTipo, strNumero, strAno, strVersao);
}

} // namespace wd::posting
