#pragma once

#include <QDate>

#include <optional>

namespace wd::service {

struct PeriodoContrato {
    QDate inicio;
    QDate fim;
};

// The period that follows a contract's when it is renewed: it starts the day
// after the old end and lasts as many days as the old one (end minus start),
// so 01-02-2024..29-02-2024 becomes 01-03-2024..29-03-2024. Nothing without
// both dates.
std::optional<PeriodoContrato> periodoRenovado(const QDate &inicio, const QDate &fim);

// "dd-mm-yyyy" (as the date boxes hold it) or "yyyy-mm-dd" (as stored); an
// invalid date for anything else.
QDate dataContrato(const QString &texto);
QString textoDataCaixa(const QDate &data); // "dd-mm-yyyy", empty for none

} // namespace wd::service
