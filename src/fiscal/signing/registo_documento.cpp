#include "fiscal/signing/registo_documento.h"

#include "core/lookup/field_lookup.h"
#include "core/sql/comando_valores.h"
#include "fiscal/signing/assina_nova.h"
#include "platform/db/ado/recordset.h"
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
        const QList<Variant> valores{assinatura, strTipo, strNumero, strAno};
        for (const char *tabela : {"MovCliente", "MovFornece"})
            comandoComValores(Conn,
                              QStringLiteral("Update ") + QLatin1String(tabela)
                                  + QStringLiteral(" set Registo=? where Tipo=? and Numero=? and Ano=?"),
                              valores)
                .Execute(nullptr, ado::adExecuteNoRecords);
    }
    return assinatura;
}

} // namespace wd::fiscal
