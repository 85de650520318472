#pragma once

// Settings of the ODBC engine: which driver, how the connection text is
// completed, and the hooks that let another driver stand in for the server.

#include "platform/db/engine.h"

#include <QString>

#include <functional>
#include <vector>

namespace wd::db {

struct OdbcAttribute {
    QString key;
    QString value;
};

struct OdbcOptions {
    // The driver's name as registered in odbcinst.ini.
    QString driver = QStringLiteral("FreeTDS");
    // Sent as TDS_Version; empty leaves it out (for drivers that are not TDS).
    QString tdsVersion = QStringLiteral("auto");
    // Appended to the connection text; a key that the engine already sets
    // (Database, Server...) is replaced instead of repeated. FreeTDS would
    // otherwise cut text and image values at its default text size.
    std::vector<OdbcAttribute> extraAttributes{{QStringLiteral("ClientCharset"), QStringLiteral("UTF-8")},
                                               {QStringLiteral("TextSize"), QStringLiteral("2147483647")}};
    // Whether the driver's native error numbers are SQL Server's (208, 18456...).
    // When not, errors are classified by SQLSTATE alone.
    bool serverNativeNumbers = true;
    // Applied to every statement text before it is prepared.
    std::function<QString(const QString &)> statementTranslator;
    // Lets a driver profile restate a diagnostic (its SQLSTATE, number or text)
    // before the ADO number is chosen; it may also set hresult itself.
    std::function<void(NativeError &)> diagnosticTranslator;
    // Size of each piece when long texts and bytes are read.
    int fetchChunkBytes = 16384;
};

} // namespace wd::db
