#include "fiscal/signing/texto_assinado.h"

#include "core/ediv/ediv.h"
#include "platform/db/ado/recordset.h"
#include "platform/db/sql_quote.h"
#include "platform/runtime/date.h"
#include "platform/runtime/rt_error.h"
#include "rules/ravo/ravo.h"

namespace wd::fiscal {

QString dataSysAssinatura(const QString &dataSys)
{
    const std::optional<Date> lida = Date::parseIso(dataSys.trimmed());
    if (!lida)
        throw RtError(rterr::TypeMismatch,
                      QStringLiteral("A data e hora do documento (%1) não é uma data válida.").arg(dataSys));
    QDateTime dt = lida->toDateTime();
    const int ms = dt.time().msec();
    dt = dt.addMSecs(ms >= 500 ? 1000 - ms : -ms);
    return Date::fromDateTime(dt).toIso();
}

QString textoDataSys(const Variant &dataSys)
{
    if (dataSys.isNull() || dataSys.isEmpty())
        return {};
    return dataSys.toDate().toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
}

QString totalAssinatura(Currency total)
{
    const QString comMilhares =
        gEDiv().FDNum(total, 2, 0, 0, QStringLiteral(","), QStringLiteral(".")).trimmed();
    return Ravo::Tirar_Letras_e_Substituir_str(comMilhares, QStringLiteral(","), QString());
}

Currency valorExtra(const Variant &valor)
{
    if (valor.isEmpty() || valor.isNull())
        return Currency();
    return valor.toCurrency();
}

QString hashAnterior(ado::Connection &conn, const QString &entidade, const QString &tipo, const QString &numero,
                     const QString &ano, bool comNoLock)
{
    QString tabela;
    if (entidade == QLatin1String("C"))
        tabela = QStringLiteral("MovCliente");
    else if (entidade == QLatin1String("F"))
        tabela = QStringLiteral("MovFornece");
    else
        throw RtError(rterr::InvalidProcedureCall,
                      QStringLiteral("A entidade do documento (%1) não é cliente nem fornecedor.").arg(entidade));
    ado::Recordset rs;
    rs.Open(QStringLiteral("Select Top 1 MHash=IsNull([Hash],'') from ") + tabela
                + (comNoLock ? QStringLiteral(" With (NoLock)") : QString()) + QStringLiteral(" where Tipo=")
                + db::sqlQuote(tipo) + QStringLiteral(" and Numero<") + db::sqlQuote(numero)
                + QStringLiteral(" and Ano=") + db::sqlQuote(ano) + QStringLiteral(" Order by Numero DESC"),
            conn, ado::adOpenForwardOnly, ado::adLockReadOnly);
    QString hash;
    if (!rs.Eof())
        hash = rs(QStringLiteral("MHash")).Value().toStringOrEmpty();
    rs.Close();
    return hash;
}

QString textoAssinado(const QString &data, const QString &dataSys, const QString &tipo, const QString &numero,
                      const QString &total, const QString &hashAnterior)
{
    return data + u';' + dataSys + u';' + tipo + u' ' + data.left(4) + u'/' + numero + u';' + total + u';'
        + hashAnterior;
}

} // namespace wd::fiscal
