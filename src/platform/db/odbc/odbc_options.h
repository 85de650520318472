#pragma once

// Settings of the ODBC engine: which driver, how the connection text is
// completed, and the hooks that let another driver stand in for the server.

#include "platform/db/engine.h"

#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace wd::db {

struct OdbcAttribute {
    QString key;
    QString value;
};

// For a driver that does not speak T-SQL: runs each batch as the driver's own
// statements. One per connection, made when the connection opens.
class OdbcDialect {
public:
    // Runs one text as it stands on the connection (results read in full).
    using Runner = std::function<StatementResult(const QString &text, std::vector<BoundParameter> &params)>;
    virtual ~OdbcDialect() = default;
    // Once the connection is open, before its first batch.
    virtual void opened(const Runner &run, Session &session) = 0;
    // A batch of T-SQL; session is the connection's own (for its transactions).
    virtual StatementResult execute(const QString &batch, std::vector<BoundParameter> &params, const Runner &run,
                                    Session &session) = 0;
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
    // When set, every batch goes through a dialect of its connection instead
    // (the statement translator is not applied then).
    std::function<std::unique_ptr<OdbcDialect>()> dialect;
    // Lets a driver profile restate a diagnostic (its SQLSTATE, number or text)
    // before the ADO number is chosen; it may also set hresult itself.
    std::function<void(NativeError &)> diagnosticTranslator;
    // Lets a driver profile restate a result column before its values are read.
    std::function<void(ColumnInfo &)> columnTranslator;
    // Size of each piece when long texts and bytes are read.
    int fetchChunkBytes = 16384;
};

} // namespace wd::db
