#include "rules/listview/currency_conversion.h"

#include "platform/db/ado/connection.h"
#include "platform/db/ado/field.h"
#include "platform/db/ado/recordset.h"
#include "platform/db/sql_quote.h"
#include "platform/runtime/rt_error.h"

namespace wd::rules {

namespace currency_conversion {

// The rate of a currency, as a currency value; 1 when cambios has no row for
// it; nullopt when it cannot be read.
std::optional<Currency> rateOf(const ado::Connection &connection, const QString &code)
{
    try {
        ado::Recordset rs;
        rs.Open(QStringLiteral("select valor from cambios where codigo=") + db::sqlQuote(code), connection);
        Currency rate = Currency::fromInt(1);
        if (!rs.Eof()) {
            const Variant v = rs(QStringLiteral("valor")).Value();
            rate = v.isNull() ? Currency() : v.toCurrency();
        }
        rs.Close();
        return rate;
    } catch (const std::exception &) {
        return std::nullopt;
    }
}

Decimal product(const Decimal &a, const Decimal &b)
{
    __int128 mantissa = a.mantissa() * b.mantissa();
    int scale = a.scale() + b.scale();
    while (scale > 28) {
        const __int128 rest = mantissa % 10;
        mantissa /= 10;
        if (rest >= 5)
            ++mantissa;
        else if (rest <= -5)
            --mantissa;
        --scale;
    }
    return Decimal(mantissa, scale);
}

std::optional<Decimal> quotient(const Variant &value, Currency rate)
{
    if (rate.scaled() == 0)
        return std::nullopt;
    return Decimal::fromDouble(value.toDouble() / rate.toDouble());
}

Decimal decimalOf(Currency c)
{
    return Decimal(c.scaled(), 4);
}

} // namespace currency_conversion

Variant ConverteCambio_SEIS_Decimais(const Variant &varValor, QString &strCambio, const QString &Sentido,
                                     const ado::Connection &connection, const CurrencyCodes &codes)
{
    using namespace currency_conversion;
    if (strCambio.trimmed().isEmpty())
        strCambio = codes.defaultCode;
    try {
        if (strCambio.toUpper() == codes.defaultCode.toUpper())
            return Variant(varValor.toDecimal());
        if (Sentido != QLatin1String("-") && Sentido != QLatin1String("+"))
            return {};
        const bool minus = Sentido == QLatin1String("-");
        const bool euro = minus ? strCambio.toUpper() == codes.euroCode.toUpper() : strCambio == codes.euroCode;
        const auto euroRate = rateOf(connection, codes.euroCode);
        if (!euroRate)
            return {};
        if (euro) {
            if (minus) {
                const auto q = quotient(varValor, *euroRate);
                return q ? Variant(*q) : Variant();
            }
            return Variant(product(varValor.toDecimal(), decimalOf(*euroRate)));
        }
        const auto otherRate = rateOf(connection, strCambio);
        if (!otherRate)
            return {};
        const auto q = minus ? quotient(varValor, *euroRate) : quotient(varValor, *otherRate);
        if (!q)
            return {};
        return Variant(product(*q, decimalOf(minus ? *otherRate : *euroRate)));
    } catch (const RtError &) {
        return {};
    }
}

} // namespace wd::rules
