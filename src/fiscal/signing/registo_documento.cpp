#include "fiscal/signing/registo_documento.h"

#include "core/lookup/field_lookup.h"
#include "fiscal/signing/assina_nova.h"
#include "platform/db/ado/recordset.h"
#include "platform/db/sql_quote.h"
#include "platform/runtime/rt_error.h"

namespace wd::fiscal {

QString textoRegistoDocumento(const QString &strTipo, const QString &strNumero, const QString &strAno,
                              const QString &strVersao, const QString &strContribuinte)
{
    return strTipo + u';' + strNumero + u';' + strAno + u';' + strVersao + u';' + strContribuinte;
}

QString GerarRegistoDocumento(bool blnGravar, ado::Connection &Conn, const QString &strTipo, const QString &strNumero,
                              const QString &strAno, QString &strVersao)
{
    // LeCampoTabela answers the empty text on any failure.
    if (strVersao.trimmed().isEmpty())
        strVersao = LeCampoTabela(QStringLiteral("Actualiza"), QStringLiteral("Versao"), {}, {}, {}, Conn);
    const QString contribuinte =
        LeCampoTabela(QStringLiteral("ParamGeral"), QStringLiteral("ContribuinteEmpresa"), {}, {}, {}, Conn);
    const QString registo = textoRegistoDocumento(strTipo, strNumero, strAno, strVersao, contribuinte);

    QString assinatura;
    try {
        assinatura = assinaComChaveDoSistema(registo);
    } catch (const RtError &e) {
        if (blnGravar)
            throw RtError(e.number(), QStringLiteral("Não foi possível gerar a assinatura de registo do documento: ")
                                          + e.description());
        return {};
    }
    if (blnGravar) {
        const QString onde = QStringLiteral("  where Tipo=") + db::sqlQuote(strTipo) + QStringLiteral(" and Numero=")
            + db::sqlQuote(strNumero) + QStringLiteral(" and Ano=") + db::sqlQuote(strAno);
        Conn.Execute(QStringLiteral("Update MovCliente set Registo=") + db::sqlQuote(assinatura) + onde, nullptr,
                     ado::adExecuteNoRecords);
        Conn.Execute(QStringLiteral("Update MovFornece set Registo=") + db::sqlQuote(assinatura) + onde, nullptr,
                     ado::adExecuteNoRecords);
    }
    return assinatura;
}

} // namespace wd::fiscal
