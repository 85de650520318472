#pragma once

#include "platform/db/engine.h"

#include <QString>
#include <QStringList>

namespace wd::db {

// The folder of the suite's table scripts (schema/ of the source tree, or the
// one installed beside the program); WD_SCHEMA_DIR overrides it.
QString schemaFolder();

// The .sql files of one schema subfolder ("company", "documents", "demo"), in name order.
QStringList schemaScripts(const QString &subfolder);

// Runs every script of a subfolder on a session, each as one batch, all in one
// transaction (the caller's when one is open). Throws DbError naming the
// script that failed; nothing of the scripts is then left.
void runSchemaScripts(Session &session, const QString &subfolder);

} // namespace wd::db
