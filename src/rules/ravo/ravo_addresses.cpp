#include "rules/ravo/ravo.h"
#include "rules/ravo/ravo_reads.h"

#include "core/lookup/field_lookup.h"
#include "core/session/session_state.h"
#include "platform/db/ado/recordset.h"
#include "platform/db/sql_quote.h"
#include "ui/dialogs/msg_informa.h"

namespace wd {

QString Ravo::NomeListagem(const QString &strCodigoListagem, const QString &strCliFor)
{
    if (strCodigoListagem == QLatin1String("001"))
        return QStringLiteral("Extracto de Conta");
    if (strCodigoListagem == QLatin1String("002"))
        return QStringLiteral("Carta para Confirmação de Saldos");
    if (strCodigoListagem == QLatin1String("003"))
        return QStringLiteral("Carta para Confirmação de Notas Débito/Crédito");
    if (strCodigoListagem == QLatin1String("004") && strCliFor.toUpper() == QLatin1String("C"))
        return QStringLiteral("Avisos de Vencimento");
    return {};
}

QString Ravo::Ver_se_Existe_Outras_Moradas_STR(const QString &strCliFor, const QString &strTerceiro,
                                               const QString &strTipoMorada)
{
    QString resultado = QStringLiteral("000");
    const QString filtro = strTipoMorada.trimmed().isEmpty()
                               ? QString()
                               : QStringLiteral(" and TipoMorada=") + db::sqlQuote(strTipoMorada) + u' ';
    const QString tipo = strCliFor.toUpper();
    QString sql;
    if (tipo == QLatin1String("C"))
        sql = QStringLiteral("Select Cliente from ClientesMoradas With (NoLock) where Cliente=");
    else if (tipo == QLatin1String("F"))
        sql = QStringLiteral("Select Fornece from ForneceMoradas With (NoLock) where Fornece=");
    if (!sql.isEmpty()) {
        const bool temMoradas =
            !ravo_reads::firstRow(sql + db::sqlQuote(strTerceiro) + filtro + QStringLiteral(" order by Codigo"),
                                  gConnEmpresa())
                 .isEmpty();
        if (temMoradas && m_moradasTerceiro)
            resultado = m_moradasTerceiro(tipo, strTerceiro, strTipoMorada);
    }
    if (resultado.trimmed().isEmpty())
        resultado = QStringLiteral("000");
    return resultado;
}

Variant Ravo::Morada_Terceiro(const QString &CliFor, const QString &strTerceiro, QString &strDeferencia,
                              QString &strCodigoMorada, QString &strMorada, QString &strLocal, QString &strCodPostal,
                              QString &strTelefone, QString &strFax, QString &strRua, QString &strPolicia)
{
    if (strCodigoMorada.trimmed().isEmpty())
        strCodigoMorada = QStringLiteral("000");
    if (strCodigoMorada.trimmed() == QLatin1String("000"))
        return {};
    const QString tipo = CliFor.trimmed().toUpper();
    QString sql = QStringLiteral("Select deferencia,morada,local,codpost,Telefone,Fax,Rua,Policia from ");
    if (tipo == QLatin1String("C"))
        sql += QStringLiteral("ClientesMoradas With (NoLock) where Cliente=");
    else if (tipo == QLatin1String("F"))
        sql += QStringLiteral("ForneceMoradas With (NoLock) where Fornece=");
    else
        return {};
    ado::Recordset rs;
    rs.Open(sql + db::sqlQuote(strTerceiro) + QStringLiteral(" and Codigo=") + db::sqlQuote(strCodigoMorada),
            gConnEmpresa());
    if (!rs.Eof()) {
        QString *saidas[] = {&strDeferencia, &strMorada, &strLocal, &strCodPostal,
                             &strTelefone,   &strFax,    &strRua,   &strPolicia};
        for (QString *s : saidas)
            s->clear();
        // A Null ends the read at its column: the later outputs stay empty.
        for (int i = 0; i < 8; ++i)
            *saidas[i] = rs(i).Value().toString();
    }
    rs.Close();
    return {};
}

QString Ravo::Morada_Listagem_str(const QString &strCliFor, const QString &strTerceiro,
                                  const QString &strCodigoListagem)
{
    QString resultado;
    const QString tipo = strCliFor.toUpper();
    QString sql;
    if (tipo == QLatin1String("C"))
        sql = QStringLiteral("Select CodigoMorada from ClientesMoradasListagens with(nolock) where Cliente=");
    else if (tipo == QLatin1String("F"))
        sql = QStringLiteral("Select CodigoMorada from ForneceMoradasListagens with(nolock) where Fornecedor=");
    if (!sql.isEmpty()) {
        if (const auto row = ravo_reads::firstRowIfAny(sql + db::sqlQuote(strTerceiro)
                                                           + QStringLiteral(" and CodigoListagem=")
                                                           + db::sqlQuote(strCodigoListagem),
                                                       gConnEmpresa()))
            resultado = row->value(0).toStringOrEmpty();
    }
    if (resultado.trimmed().isEmpty())
        resultado = QStringLiteral("000");
    return resultado;
}

void Ravo::Ver_Observacoes_Terceiro(const QString &strTerceiro, const QString &strCliFor)
{
    if (strCliFor.trimmed().isEmpty() || strTerceiro.trimmed().isEmpty())
        return;
    const QString letra = strCliFor.left(1).toUpper();
    QString tabela;
    QString caption;
    if (letra == QLatin1String("C")) {
        tabela = QStringLiteral("clientes");
        caption = QStringLiteral("Observações do Cliente:");
    } else if (letra == QLatin1String("F")) {
        tabela = QStringLiteral("Fornece");
        caption = QStringLiteral("Observações do Fornecedor");
    } else {
        return;
    }
    ado::Connection semLigacao;
    const QString notas = LeCampoTabela(tabela, QStringLiteral("Observa"), QStringLiteral("Codigo"), strTerceiro,
                                        QString(), semLigacao);
    if (!notas.trimmed().isEmpty())
        frmMsgINFORMA::Informacao(notas, QStringLiteral("E"), caption, QStringLiteral("MS Sans Serif"), false, 10,
                                  false);
}

} // namespace wd
