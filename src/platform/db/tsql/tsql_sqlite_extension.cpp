// The T-SQL layer's functions and collations as a SQLite extension, for a
// SQLite connection this program does not open itself (unixODBC's SQLite
// driver loads it through its "LoadExt" attribute). Built as its own shared
// module; it calls SQLite directly, so it serves a process whose driver uses
// the system's libsqlite3, as that driver does.

#include "platform/db/tsql/tsql_functions.h"

#include <sqlite3.h>

#include <memory>

namespace wd::db::tsql {

namespace sqlite_extension {
namespace {

void deleteContext(void *context)
{
    delete static_cast<FunctionContext *>(context);
}

// tsql_note_write(rows, identity): what the last INSERT/UPDATE/DELETE left for
// @@ROWCOUNT and @@IDENTITY (identity NULL: unchanged). The engine that runs the
// statement calls it, as only it knows whether the target has an identity.
void noteWrite(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    auto *context = static_cast<FunctionContext *>(sqlite3_user_data(ctx));
    context->rowCount = sqlite3_value_int64(argv[0]);
    if (sqlite3_value_type(argv[1]) != SQLITE_NULL)
        context->identity = sqlite3_value_int64(argv[1]);
    sqlite3_result_null(ctx);
}

} // namespace
} // namespace sqlite_extension

} // namespace wd::db::tsql

// The entry point SQLite derives from the module's file name (libwdtsqlsqlite.so).
extern "C" __attribute__((visibility("default"))) int sqlite3_wdtsqlsqlite_init(sqlite3 *db, char **, const void *)
{
    using namespace wd::db::tsql;
    // One context per connection. tsql_note_write owns it: SQLite frees it
    // with that function, when the connection closes (or at once if the
    // function cannot be made).
    FunctionContext *context = std::make_unique<FunctionContext>().release();
    const int rc = sqlite3_create_function_v2(db, "tsql_note_write", 2, SQLITE_UTF8, context,
                                              sqlite_extension::noteWrite, nullptr, nullptr,
                                              sqlite_extension::deleteContext);
    if (rc != SQLITE_OK)
        return rc;
    registerFunctions(db, context);
    return SQLITE_OK;
}
