/*
 * Finds the mdbtools driver, fills the options that read one Access file through it, and opens a
 * session on an engine the caller supplies.
 */
#include "platform/db/odbc/access_driver.h"

#include <QFileInfo>

namespace wd::db {

QString accessOdbcDriver()
{
    static const char *const paths[] = {"/usr/lib/x86_64-linux-gnu/odbc/libmdbodbc.so",
                                        "/usr/lib/aarch64-linux-gnu/odbc/libmdbodbc.so",
                                        "/usr/lib/odbc/libmdbodbc.so"};
    for (const char *path : paths)
        if (QFileInfo(QString::fromLatin1(path)).isFile())
            return QString::fromLatin1(path);
    return QStringLiteral("MDBTools");
}

OdbcOptions accessFileOptions(const QFileInfo &file)
{
    OdbcOptions options;
    options.driver = accessOdbcDriver();
    // Empty, so that buildConnectionText writes no TDS_Version.
    options.tdsVersion.clear();
    // The SQLSTATE then picks the HRESULT, not SQL Server's table of native numbers.
    options.serverNativeNumbers = false;
    options.extraAttributes = {{QStringLiteral("DBQ"), file.absoluteFilePath()}};
    return options;
}

std::unique_ptr<Session> openAccessSession(Engine &engine)
{
    std::unique_ptr<Session> session = engine.createSession();
    // Server, database and user stay empty; a file is named by DBQ in the engine's options.
    ConnectionParams params;
    params.connectionTimeout = 15;
    session->open(params);
    return session;
}

} // namespace wd::db
