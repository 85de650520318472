#include "fiscal/signing/valores_controlo.h"

#include "core/ediv/ediv.h"
#include "platform/db/ado/field.h"
#include "platform/runtime/date.h"
#include "platform/runtime/format.h"

#include <cmath>

namespace wd::fiscal::controlo {

ColunasLidas::ColunasLidas(const ado::Recordset &rs) : m_rs(rs), m_campos(m_rs.Fields()) {}

std::optional<Variant> ColunasLidas::valor(const QString &coluna) const
{
    const std::optional<int> i = m_campos.IndexOf(coluna);
    if (!i)
        return std::nullopt;
    return m_campos.Item(*i).Value();
}

std::optional<int> ColunasLidas::indice(const QString &coluna) const
{
    return m_campos.IndexOf(coluna);
}

Variant ColunasLidas::valorEm(int indice) const { return m_campos.Item(indice).Value(); }

QString formaTexto(const Variant &v)
{
    return v.toStringOrEmpty();
}

QString formaValor(const Variant &v)
{
    if (v.isNull() || v.isEmpty())
        return QStringLiteral("0");
    const Currency valor = v.toCurrency();
    // Most amounts of a header are nought: their text, which no setting
    // changes, is written once.
    static const QString zero = gEDiv().CurToSQL(Currency()).trimmed();
    return valor == Currency() ? zero : gEDiv().CurToSQL(valor).trimmed();
}

QString formaDataHora(const Variant &v)
{
    if (v.isNull() || v.isEmpty())
        return {};
    // Rounded on the stored clock itself: through the machine's local time a
    // moment its summer-time change skips would move by an hour.
    const Date d = v.toDate();
    const QTime t = d.time();
    const Date segundo = Date::fromDate(d.date(), QTime(t.hour(), t.minute(), t.second()));
    return (t.msec() >= 500 ? segundo.addSeconds(1) : segundo).toIso();
}

QString formaInteiroCondPag(const Variant &v)
{
    const double n = v.isNumeric() && !v.isText() ? v.toDouble() : rt::val(v.toStringOrEmpty());
    const double arredondado = std::nearbyint(n); // the default mode: halves to even
    if (!std::isfinite(arredondado) || arredondado < -32768 || arredondado > 32767)
        return QStringLiteral("0");
    return QString::number(qint64(arredondado));
}

qint64 numeroVersao(const QString &versao)
{
    qsizetype i = 0;
    const QString t = versao.trimmed();
    while (i < t.size() && t[i].isDigit())
        ++i;
    return i == 0 ? 0 : t.left(qMin<qsizetype>(i, 18)).toLongLong();
}

} // namespace wd::fiscal::controlo
