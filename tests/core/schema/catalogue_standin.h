#pragma once

// sp_tables and sp_columns for a test engine that has none of its own yet:
// a row when the table (and column) can be read, none otherwise.

#include "platform/db/embedded/embedded_engine.h"

namespace wd::test {

void registerCatalogueStandIns(wd::db::EmbeddedEngine &engine);

} // namespace wd::test
