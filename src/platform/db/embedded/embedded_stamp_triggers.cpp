#include "platform/db/embedded/embedded_database.h"

#include "platform/db/tsql/sqlite_text.h"
#include "platform/db/tsql/tsql_translator.h"

#include <sqlite3.h>

namespace wd::db::embedded {

namespace embedded_stamp_triggers_cpp {

bool existe(sqlite3 *db, const char *sql, const QString &a, const QString &b = {})
{
    sqlite3_stmt *st = nullptr;
    bool found = false;
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK) {
        sqlite_text::bindText(st, 1, a);
        if (!b.isNull())
            sqlite_text::bindText(st, 2, b);
        found = sqlite3_step(st) == SQLITE_ROW;
    }
    sqlite3_finalize(st);
    return found;
}

QString literal(QString text) { return QLatin1Char('\'') + text.replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\''); }

} // namespace embedded_stamp_triggers_cpp

void Database::installStampTriggers(const QList<NativeStampTrigger> &triggers)
{
    using namespace embedded_stamp_triggers_cpp;
    if (triggers.isEmpty())
        return;
    std::lock_guard<std::recursive_mutex> lock(m_call);
    const int version = readSchemaVersion();
    if (version != m_stampsSchemaVersion || m_schemaGeneration != m_stampsGeneration) {
        m_stampsChecked.clear();
        m_stampsSchemaVersion = version;
        m_stampsGeneration = m_schemaGeneration;
    }
    // Found only outside a transaction (a rollback would take away a trigger
    // made inside it), what was found holds inside one too: a schema change
    // there forgets it.
    const bool remember = version >= 0 && sqlite3_get_autocommit(m_db) != 0;
    for (const NativeStampTrigger &t : triggers) {
        const QString key = t.name.toLower();
        if (version >= 0 && m_stampsChecked.contains(key))
            continue;
        if (existe(m_db, "SELECT 1 FROM temp.sqlite_master WHERE type='trigger' AND name=?1 COLLATE NOCASE", t.name)
            || !existe(m_db, "SELECT 1 FROM main.pragma_table_info(?1) WHERE name=?2 COLLATE NOCASE", t.table,
                       t.column)) {
            if (remember)
                m_stampsChecked.insert(key);
            continue;
        }
        // A trigger's own statements name their table unqualified (SQLite's rule).
        const QString column = tsql::quoteName(t.column);
        const QString sql =
            QStringLiteral("CREATE TEMP TRIGGER %1 AFTER INSERT ON main.%2 FOR EACH ROW WHEN IFNULL(NEW.%3,'')='' "
                           "BEGIN UPDATE %2 SET %3=%4 WHERE rowid=NEW.rowid; END")
                .arg(tsql::quoteName(t.name), tsql::quoteName(t.table), column, literal(t.value));
        drainOpenReads();
        if (sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, nullptr) == SQLITE_OK && remember)
            m_stampsChecked.insert(key);
    }
}

} // namespace wd::db::embedded
