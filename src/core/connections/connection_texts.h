#pragma once

#include <QString>

namespace wd {

// The connection text of an authentication type: "SQL" (the login in the
// text; the pooling prefix "OLE DB Services=-2;" when asked) or "WIN"
// (integrated security, never the prefix), compared without regard to case
// and blanks; any other type gives the empty text. Every value is quoted
// where it would otherwise add attributes. The password is never part of it.
QString connectionTextFor(const QString &tipoAutentica, const QString &servidor, const QString &baseDados,
                          const QString &login, bool comPooling);

// "Pravenor" + company code, and its documents database.
QString companyDatabaseName(const QString &codigoEmpresa);
QString documentsDatabaseName(const QString &codigoEmpresa);

} // namespace wd
