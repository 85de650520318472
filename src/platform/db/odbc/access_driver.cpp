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

} // namespace wd::db
