#pragma once

#include "platform/runtime/variant.h"

#include <QString>

namespace wd::ado { class Connection; }

namespace wd::rules {

// The currencies of the company: its default currency's code and the euro's
// (general parameters cambiodef and cambioeuro).
struct CurrencyCodes {
    QString defaultCode;
    QString euroCode;
};

// Converts an amount between the default currency and `strCambio` through
// the euro with the rates of table cambios, unrounded (a Decimal): "-" is
// (amount / euro rate) x rate, "+" (amount / rate) x euro rate; with the
// euro's own code one rate. A blank code becomes the default code (written
// back). Empty for another direction, a zero rate divided by, or a
// rate that could not be read. A code with no row converts at rate 1.
Variant ConverteCambio_SEIS_Decimais(const Variant &varValor, QString &strCambio, const QString &Sentido,
                                     const ado::Connection &connection, const CurrencyCodes &codes);

} // namespace wd::rules
