#include "rules/ravo/ravo.h"

#include "core/text/vb_text.h"
#include "platform/runtime/format.h"
#include "platform/runtime/rt_error.h"

#include <QDate>

#include <cmath>

namespace wd {

namespace ravo_periodicities {

// A date typed as the program writes them ("dd-mm-yyyy", by the program's
// regional settings); RtError 13 when it is none.
QDate readDate(const QString &text)
{
    const std::optional<Date> d = rt::parseRegionalDate(text);
    if (!d)
        throw RtError::standard(rterr::TypeMismatch);
    return d->date();
}

qint64 months(const QDate &d) { return qint64(d.year()) * 12 + d.month(); }

// Weeks begin on Sunday: the count steps at each Sunday (day number 6 modulo 7).
qint64 weekOf(const QDate &d) { return qint64(std::floor(double(d.toJulianDay() + 1) / 7.0)); }

qint32 halvedEven(qint64 value, int by) { return qint32(rt::roundHalfEven(double(value) / by)); }

// One period after the date; nothing for an unknown key.
std::optional<QDate> advanced(const QString &key, const QDate &d)
{
    if (key == QLatin1String("DIA"))
        return d.addDays(1);
    if (key == QLatin1String("SEMANA"))
        return d.addDays(7);
    if (key == QLatin1String("QUINZE"))
        return d.addDays(14);
    if (key == QLatin1String("MES"))
        return d.addMonths(1);
    if (key == QLatin1String("TRIMESTRE"))
        return d.addMonths(3);
    if (key == QLatin1String("QUADRIMESTRE"))
        return d.addMonths(4);
    if (key == QLatin1String("SEMESTRE"))
        return d.addMonths(6);
    if (key == QLatin1String("ANO"))
        return d.addYears(1);
    return std::nullopt;
}

qint32 fixedDays(const QString &key)
{
    struct Fixed {
        const char *key;
        qint32 days;
    };
    static const Fixed table[] = {{"DIA", 1},          {"SEMANA", 7},   {"QUINZE", 15},  {"MES", 30},
                                  {"TRIMESTRE", 90},   {"QUADRIMESTRE", 120}, {"SEMESTRE", 182}, {"ANO", 364}};
    for (const Fixed &f : table) {
        if (key == QLatin1String(f.key))
            return f.days;
    }
    return 0; // not a periodicity
}

} // namespace ravo_periodicities

QString Ravo::Periodicidade_Lista()
{
    return QStringLiteral("DIA:Diário;SEMANA:Semanal;QUINZE:Quinzenal;MES:Mensal;TRIMESTRE:Trimestral;"
                          "QUADRIMESTRE:Quadrimestral;SEMESTRE:Semestral;ANO:Anual;");
}

qint32 Ravo::Periodicidade_Dias(const QString &strTipoPeriodicidade, const QString &strDataInicial,
                                const QString &strDataFinal)
{
    using namespace ravo_periodicities;
    if (text::isBlank(strDataInicial) || text::isBlank(strDataFinal))
        return 0;
    const QString key = strTipoPeriodicidade.toUpper();
    if (fixedDays(key) == 0)
        return 0;
    const QDate from = readDate(strDataInicial);
    const QDate to = readDate(strDataFinal);
    const qint64 monthDiff = months(to) - months(from);
    const qint64 weekDiff = weekOf(to) - weekOf(from);
    if (key == QLatin1String("DIA"))
        return qint32(1 + from.daysTo(to));
    if (key == QLatin1String("SEMANA"))
        return qint32(weekDiff);
    if (key == QLatin1String("QUINZE"))
        return halvedEven(weekDiff, 2);
    if (key == QLatin1String("MES"))
        return qint32(1 + monthDiff);
    if (key == QLatin1String("TRIMESTRE"))
        return halvedEven(monthDiff, 3);
    if (key == QLatin1String("QUADRIMESTRE"))
        return halvedEven(monthDiff, 4);
    if (key == QLatin1String("SEMESTRE"))
        return halvedEven(monthDiff, 6);
    if (key == QLatin1String("ANO"))
        return qint32(to.year() - from.year());
    return 0;
}

qint32 Ravo::Periodicidade_Salta_Dias_por_Tipo_Peiodicidade(const QString &strTipoPeriodicidade,
                                                            const QString &strData)
{
    using namespace ravo_periodicities;
    const QString key = strTipoPeriodicidade.toUpper();
    if (text::isBlank(strData))
        return fixedDays(key);
    const QDate from = readDate(strData);
    const std::optional<QDate> to = advanced(key, from);
    return to ? qint32(from.daysTo(*to)) : 0;
}

} // namespace wd
