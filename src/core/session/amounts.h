#pragma once

#include "platform/runtime/currency.h"

#include <QString>

namespace wd {

// Rounds to Decimais (0 to 4) places. Modo 1: halves away from zero;
// 2: cut toward zero; 3: away from zero (any dropped digit raises the last
// kept one); 4: unchanged; any other mode cuts toward zero. A value with no
// more decimals than asked comes back unchanged; nothing is ever reported.
Currency ArredondaValor(Currency Valor, int Decimais, int Modo);

// The same rounding for amounts of more than four decimals, on the value's 15
// significant digits (as it prints): 2.675 to two decimals in mode 1 is 2.68.
// A value with no more decimals than asked, a negative Decimais and mode 4
// come back unchanged.
double ArredondaValorDbl(double Valor, int Decimais, int Modo);

// An amount typed or stored as text: on the trimmed text, characters equal to
// the thousands separator are dropped and those equal to the decimal
// separator become "."; the number at the start is read (sign, digits,
// decimals, exponent, blanks skipped; reading stops at the first character
// that cannot continue it) to four decimals. No number, or one beyond the
// currency range, gives 0. "  12.5" gives 12.5; "1,234.50" with "," and "."
// gives 1234.5; "12-" gives 12.
Currency TextoParaValor(const QString &Texto, const QString &SepMilhares, const QString &SepDecimal);

} // namespace wd
