#pragma once

// Rows that a document's pricing and taxes read again and again (the user's
// settings, the customer's roundings, a VAT code's rate): while a scope is
// open on a thread, the same read (connection, database, text and keys) is
// answered from memory. A statement of this program that may write the
// table read (on any connection, in any thread), a procedure call or a
// rollback forgets it; the scope's end forgets everything.

#include "platform/db/ado/connection.h"
#include "platform/runtime/variant.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <memory>
#include <optional>
#include <type_traits>

namespace wd::ado {

using CachedRow = std::optional<QList<Variant>>;

// Opened by whoever prices or taxes a whole document; scopes nest.
class ReadCacheScope {
public:
    ReadCacheScope();
    ~ReadCacheScope();
    ReadCacheScope(const ReadCacheScope &) = delete;
    ReadCacheScope &operator=(const ReadCacheScope &) = delete;
};

// Whether a scope is open on this thread.
bool readCacheOpen();

// A callable borrowed for one call: a look-up made thousands of times a
// document copies and allocates nothing for it.
template <class R>
class BorrowedCall {
public:
    template <class F>
        requires(!std::is_same_v<std::remove_cvref_t<F>, BorrowedCall> && std::is_invocable_r_v<R, F &>)
    BorrowedCall(F &&f) // NOLINT: lambdas convert as they did to a std::function
        : m_callable(const_cast<void *>(static_cast<const void *>(std::addressof(f)))),
          m_call([](void *c) -> R { return (*static_cast<std::remove_reference_t<F> *>(c))(); })
    {
    }
    R operator()() const { return m_call(m_callable); }

private:
    void *m_callable;
    R (*m_call)(void *);
};

using RowRead = BorrowedCall<CachedRow>;

// The row `read` gives; within an open scope, the one it gave before for the
// same read of `table` unless that table may have been written since. A read
// that throws keeps nothing. Without a scope, `read` runs every time.
CachedRow cachedRow(const Connection &conn, const QString &table, const QString &sql, const QStringList &keys,
                    RowRead read);

// The row `cachedRow` would answer from what it keeps, without reading:
// nothing when no scope is open or the read is not kept.
std::optional<CachedRow> keptRow(const Connection &conn, const QString &table, const QString &sql,
                                 const QStringList &keys);

// Where a connection's cached reads stand: while the mark stays equal (the
// same scope, connection and database, and no statement noted since that
// may have written anything), every read made under it answers the same,
// so that a value worked out of them may be kept with it. Without an open
// scope the mark is invalid and equals no other.
class ReadCacheMark {
public:
    bool valid() const { return m_conn != nullptr; }
    bool operator==(const ReadCacheMark &o) const
    {
        return valid() && m_conn == o.m_conn && m_opening == o.m_opening && m_scope == o.m_scope
            && m_generation == o.m_generation && m_database == o.m_database;
    }

    // Whether this mark was taken where `before` was with exactly one
    // statement noted in between (one that may have written): a value kept
    // with `before` and brought up to date by what that statement did may be
    // kept with this one.
    bool oneStatementAfter(const ReadCacheMark &before) const
    {
        return valid() && m_conn == before.m_conn && m_opening == before.m_opening && m_scope == before.m_scope
            && m_generation == before.m_generation + 1 && m_database == before.m_database;
    }

private:
    friend ReadCacheMark readCacheMark(const Connection &conn);
    const void *m_conn = nullptr;
    // Numbers instead of texts, so that a mark taken many times a line copies
    // and compares no strings: which open of the connection (a session
    // opened again may live where the last one did), and the server and
    // database asked, one number for each pair seen.
    quint64 m_opening = 0, m_scope = 0, m_generation = 0, m_database = 0;
};

ReadCacheMark readCacheMark(const Connection &conn);

namespace detail {
// What the connections tell the cache of each statement they run.
void noteStatement(QStringView tsql);
// A procedure or a rollback may change any table.
void forgetAll();
} // namespace detail

} // namespace wd::ado
