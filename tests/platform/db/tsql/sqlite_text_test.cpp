#include "platform/db/tsql/sqlite_text.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <memory>

namespace {

// The bytes SQLite holds for a text bound as every layer binds it.
QByteArray boundBytes(const QString &text)
{
    sqlite3 *raw = nullptr;
    EXPECT_EQ(sqlite3_open_v2(":memory:", &raw, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    const std::unique_ptr<sqlite3, decltype(&sqlite3_close)> db(raw, sqlite3_close);
    sqlite3_stmt *st = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(db.get(), "SELECT ?1", -1, &st, nullptr), SQLITE_OK);
    wd::db::sqlite_text::bindText(st, 1, text);
    EXPECT_EQ(sqlite3_step(st), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_type(st, 0), SQLITE_TEXT);
    const QByteArray bytes(reinterpret_cast<const char *>(sqlite3_column_blob(st, 0)), sqlite3_column_bytes(st, 0));
    sqlite3_finalize(st);
    return bytes;
}

// Every text reaches SQLite as the UTF-8 Qt makes of it, whatever its length or
// characters: through the stack's buffer or not, with surrogate pairs and lone
// surrogates.
TEST(SqliteText, ABoundTextIsItsUtf8WhateverItsLengthAndCharacters)
{
    const QString accents = QStringLiteral("Observação nº 5, 2º Esq. ");
    const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80"); // a surrogate pair
    const struct {
        const char *what;
        QString text;
    } cases[] = {
        {"empty", QString()},
        {"short ASCII", QStringLiteral("Braga")},
        {"long ASCII", QStringLiteral("x").repeated(300)},
        {"accents", accents},
        {"accents past the ASCII buffer", accents.repeated(12)},
        {"ASCII filling the buffer", QStringLiteral("y").repeated(256)},
        {"ASCII just past it", QStringLiteral("y").repeated(257)},
        {"a pair after long ASCII", QStringLiteral("a").repeated(1022) + emoji},
        {"wide", QString(1025, QChar(0x20AC))},
        {"long text with pairs", (accents + emoji).repeated(100)},
        {"a lone high surrogate last", QStringLiteral("fim") + QChar(0xD83D)},
        {"a lone low surrogate first", QChar(0xDE00) + QStringLiteral("início")},
        {"a lone surrogate, long", QString(2000, QChar(0xD83D))},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(boundBytes(c.text), c.text.toUtf8());
    }
}

// A value SQLite holds as text reads as Qt decodes its UTF-8 bytes, plain
// ASCII or not: the empty text stays empty and not null, a NUL inside stays,
// bytes that are not UTF-8 are replaced as the decoder replaces them.
TEST(SqliteText, AValueReadsAsItsUtf8Decoded)
{
    sqlite3 *raw = nullptr;
    ASSERT_EQ(sqlite3_open_v2(":memory:", &raw, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    const std::unique_ptr<sqlite3, decltype(&sqlite3_close)> db(raw, sqlite3_close);
    const struct {
        const char *what;
        QByteArray bytes;
    } cases[] = {
        {"empty", QByteArray("")},
        {"ASCII", QByteArray("62.1.1.1")},
        {"the last ASCII byte", QByteArray("a\x7F")},
        {"a NUL inside", QByteArray("a\0b", 3)},
        {"accents", QStringLiteral("Serviços à peça").toUtf8()},
        {"ASCII then one accent last", QByteArray("Armaz") + QStringLiteral("é").toUtf8()},
        {"not UTF-8", QByteArray("ab\xFF\xC3")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        sqlite3_stmt *st = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(db.get(), "SELECT CAST(?1 AS TEXT)", -1, &st, nullptr), SQLITE_OK);
        sqlite3_bind_blob(st, 1, c.bytes.constData(), int(c.bytes.size()), SQLITE_TRANSIENT);
        ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
        const QString read = wd::db::sqlite_text::valueText(sqlite3_column_value(st, 0));
        const QString decoded = QString::fromUtf8(c.bytes);
        EXPECT_EQ(read, decoded);
        EXPECT_EQ(read.size(), decoded.size());
        EXPECT_FALSE(read.isNull());
        sqlite3_finalize(st);
    }
}

} // namespace
