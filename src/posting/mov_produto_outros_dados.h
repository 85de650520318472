#pragma once

// The row of MovProdutoOutrosDados beside a document line: its SAF-T serial
// number and reason, the agricultural module's department, programme and
// means, and DaaDic.

#include "platform/db/ado/connection.h"

#include <QString>

namespace wd::posting {

// Creates or completes the row of the line (type, number, year, IdentificaMP)
// on Conn: each non-blank argument is written, a blank one leaves the column
// as it is. With the agricultural module in use the product's defaults
// replace the department, programme and means first. Nothing at all to write:
// no query. Errors go to the caller.
void GravaMovProdutoOutrosDados(ado::Connection &Conn, const QString &strTipo, const QString &strNumero,
                                const QString &strAno, const QString &strIdentificaMP, const QString &strProduto,
                                QString &strDepartamento, QString &strPrograma, QString &strMeio,
                                const QString &strDaaDic, const QString &strSaftSerialNumber,
                                const QString &strSaftReason);

} // namespace wd::posting
