#pragma once

#include "platform/db/tsql/tsql_functions.h"
#include "platform/runtime/currency.h"
#include "platform/runtime/decimal.h"

#include <sqlite3.h>

#include <QString>

#include <cstdio>
#include <initializer_list>
#include <map>
#include <string>

namespace wd::bench {

// The reference's connection: the same SQLite file, with the T-SQL layer's
// functions and collations (the columns are declared with them) and the
// engine's cache, without SQLite's own mutex as the engine opens it.
inline sqlite3 *openDirect(const QString &file, wd::db::tsql::FunctionContext &context)
{
    sqlite3 *direct = nullptr;
    sqlite3_open_v2(file.toUtf8().constData(), &direct, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    wd::db::tsql::registerFunctions(direct, &context);
    sqlite3_exec(direct, "PRAGMA cache_size=-65536", nullptr, nullptr, nullptr);
    return direct;
}

// Money and smallmoney columns hold their value as a 64-bit count of
// ten-thousandths (NULL reads as zero, as the program's Currency of a NULL).
inline wd::Currency moneyColumn(sqlite3_stmt *st, int column)
{
    return wd::Currency::fromScaled(sqlite3_column_int64(st, column));
}

// A money value bound as the column keeps it.
inline int bindMoney(sqlite3_stmt *st, int index, wd::Currency value)
{
    return sqlite3_bind_int64(st, index, value.scaled());
}

// Numeric columns of up to 18 digits with decimals hold a 64-bit count of
// 10^-scale (scale 0: the integer itself).
inline wd::Decimal numericColumn(sqlite3_stmt *st, int column, int scale)
{
    return wd::Decimal(sqlite3_column_int64(st, column), scale);
}

// A numeric value bound as such a column keeps it: its count of 10^-scale.
inline int bindNumeric(sqlite3_stmt *st, int index, qint64 count)
{
    return sqlite3_bind_int64(st, index, count);
}

// What the queries read on `folder`'s company file, a row a line and each
// value followed by ";" (NULL as "NULL"): how a benchmark checks that ours
// and the reference left the same rows. A query that does not prepare is
// passed over.
inline std::string rowsAsText(const QString &folder, std::initializer_list<const char *> queries)
{
    wd::db::tsql::FunctionContext context;
    sqlite3 *direct = openDirect(folder + QStringLiteral("/Pravenor0001.sqlite"), context);
    std::string out;
    for (const char *sql : queries) {
        sqlite3_stmt *st = nullptr;
        if (sqlite3_prepare_v2(direct, sql, -1, &st, nullptr) != SQLITE_OK)
            continue;
        while (sqlite3_step(st) == SQLITE_ROW) {
            for (int c = 0; c < sqlite3_column_count(st); ++c) {
                const unsigned char *v = sqlite3_column_text(st, c);
                out += (v ? reinterpret_cast<const char *>(v) : "NULL") + std::string(";");
            }
            out += "\n";
        }
        sqlite3_finalize(st);
    }
    sqlite3_close(direct);
    return out;
}

// A reference's statements, each prepared once on first use and handed out
// reset with no bindings; finalized with the cache.
class PreparedStatements {
public:
    PreparedStatements() = default;
    PreparedStatements(const PreparedStatements &) = delete;
    PreparedStatements &operator=(const PreparedStatements &) = delete;
    ~PreparedStatements()
    {
        for (auto &[sql, st] : m_st)
            sqlite3_finalize(st);
    }
    sqlite3_stmt *operator()(sqlite3 *db, const char *sql)
    {
        auto it = m_st.find(sql);
        if (it == m_st.end()) {
            sqlite3_stmt *s = nullptr;
            if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) != SQLITE_OK)
                std::fprintf(stderr, "reference: %s: %s\n", sql, sqlite3_errmsg(db));
            it = m_st.emplace(sql, s).first;
        }
        sqlite3_reset(it->second);
        sqlite3_clear_bindings(it->second);
        return it->second;
    }

private:
    std::map<std::string, sqlite3_stmt *> m_st;
};

} // namespace wd::bench
