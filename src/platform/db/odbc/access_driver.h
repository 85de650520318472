#pragma once

#include "platform/db/engine.h"
#include "platform/db/odbc/odbc_options.h"

#include <QString>

#include <memory>

class QFileInfo;

namespace wd::db {

// The ODBC driver for the suite's Access files (mdbtools'): the library where
// the Debian package puts it, else the name it registers with the driver
// manager.
QString accessOdbcDriver();

// The options that read one Access file through that driver (DBQ is its
// absolute path); callers add what else they need to extraAttributes.
OdbcOptions accessFileOptions(const QFileInfo &file);
// A session of the engine, opened with a 15 second connection timeout.
// Throws DbError when it cannot be opened.
std::unique_ptr<Session> openAccessSession(Engine &engine);

} // namespace wd::db
