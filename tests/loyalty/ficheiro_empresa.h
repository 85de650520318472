#pragma once

// A statement run on the company's SQLite file from outside the program
// (the triggers that make a step fail).

#include <QString>

#include <sqlite3.h>

#include <gtest/gtest.h>

namespace wd::test {

inline void executaNoFicheiro(const QString &ficheiro, const QString &sql)
{
    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(ficheiro.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    char *erro = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &erro), SQLITE_OK) << (erro ? erro : "");
    sqlite3_free(erro);
    sqlite3_close(db);
}

} // namespace wd::test
