#pragma once

#include "platform/runtime/variant.h"

#include <QString>

class QLineEdit;

namespace wd::rules {

// An amount as text with `lngCasaDecimais` decimals (0 to 10) and, on
// request, thousands grouping: 1234.5 -> "1,234.50". An amount above
// 999,999,999 shows "Excedeu o valor máximo!" and counts as 0; a text that is
// no number counts as 0; both write 0 back into VarTexto.
QString Formata_Texto_Valor(Variant &VarTexto, long lngCasaDecimais, bool blnComSeparaMilhares);
// The same for a text box, whose text is the value (and becomes 0 likewise).
QString Formata_Texto_Valor(QLineEdit &box, long lngCasaDecimais, bool blnComSeparaMilhares);

// A date typed in short form in a text box completed into "dd-mm-yyyy" from
// today's date ("5" -> day 5 of this month, "0503", "050399", "05031999",
// "05-03-1999", "--" today). A text that gives no date shows "Data
// Inválida!", empties the box, gives it the focus and returns "".
QString Formata_Texto_Data(QLineEdit &TXTtext);

} // namespace wd::rules
