/*
 * Works out a renewed contract's dates and converts dates between text and QDate.
 */
#include "service/contracts/periodo_contrato.h"

namespace wd::service {

std::optional<PeriodoContrato> periodoRenovado(const QDate &inicio, const QDate &fim)
{
    if (!inicio.isValid() || !fim.isValid())
        return std::nullopt;
    // The length is counted in days, not months: 01-01-2023..31-12-2023 gives 364, so the renewal
    // runs 01-01-2024..30-12-2024 in a leap year.
    const qint64 dias = inicio.daysTo(fim);
    const QDate novoInicio = fim.addDays(1);
    return PeriodoContrato{novoInicio, novoInicio.addDays(dias)};
}

QDate dataContrato(const QString &texto)
{
    const QString t = texto.trimmed();
    QDate d = QDate::fromString(t, QStringLiteral("dd-MM-yyyy"));
    if (!d.isValid())
        d = QDate::fromString(t, QStringLiteral("yyyy-MM-dd"));
    return d;
}

QString textoDataCaixa(const QDate &data)
{
    return data.isValid() ? data.toString(QStringLiteral("dd-MM-yyyy")) : QString();
}

} // namespace wd::service
