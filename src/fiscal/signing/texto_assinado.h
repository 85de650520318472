#pragma once

// The signed text of a document (Assinatura_TextoAssinado), a format shared
// with the tax authority and the suite:
//   date ";" DataSys "yyyy-mm-ddTHH:mm:ss" ";" Tipo " " year "/" Numero ";"
//   total (two decimals, "." point) ";" Hash of the predecessor
// and the pieces the signing routines build it from.

#include "platform/db/ado/connection.h"
#include "platform/runtime/currency.h"
#include "platform/runtime/variant.h"

#include <QString>

namespace wd::fiscal {

// The posting date-time in the form "yyyy-mm-ddTHH:mm:ss", a fraction of a
// second rounded to the nearest second. It is read as a date-time of the
// program's own forms ("yyyy-mm-ddTHH:mm:ss", "yyyy-mm-dd HH:mm:ss[.zzz]"),
// never as regional text; anything else raises RtError 13.
QString dataSysAssinatura(const QString &dataSys);
// A stored DataSys (a date-time) as the text the signing routines take, its
// milliseconds kept so that they round it as the posting did: what a check
// passes as the posting date-time. Null or Empty gives "".
QString textoDataSys(const Variant &dataSys);

// The total as signed: two decimals (halves away from zero), "." as the
// decimal point, no thousands separator, "-" in front when negative.
QString totalAssinatura(Currency total);

// An optional amount: absent, Null or Empty is 0, anything else as currency.
Currency valorExtra(const Variant &valor);

// The Hash of the document of the same type and year with the greatest
// number below Numero, in MovCliente (entidade "C") or MovFornece ("F");
// empty when there is none. comNoLock: the checks read without locks, the
// posting reads through its own transaction. RtError 5 for another entidade.
QString hashAnterior(ado::Connection &conn, const QString &entidade, const QString &tipo, const QString &numero,
                     const QString &ano, bool comNoLock);

QString textoAssinado(const QString &data, const QString &dataSys, const QString &tipo, const QString &numero,
                      const QString &total, const QString &hashAnterior);

} // namespace wd::fiscal
