#pragma once

// Texts in and out of SQLite statements, as every layer over SQLite reads
// and binds them: UTF-8, NULL as a null QString.

#include <sqlite3.h>

#include <QByteArray>
#include <QString>

#include <cmath>

namespace wd::db::sqlite_text {

// A column of the current row as text; a null QString for NULL.
inline QString columnText(sqlite3_stmt *st, int i)
{
    const auto *p = reinterpret_cast<const char *>(sqlite3_column_text(st, i));
    return p ? QString::fromUtf8(p, sqlite3_column_bytes(st, i)) : QString();
}

// A value of SQLite's as text; a null QString for NULL.
inline QString valueText(sqlite3_value *v)
{
    const auto *p = reinterpret_cast<const char *>(sqlite3_value_text(v));
    if (!p)
        return QString();
    const int n = sqlite3_value_bytes(v);
    // Plain ASCII, the most of a result's texts, is widened as it stands,
    // without the UTF-8 decoder's work; the same characters either way.
    bool ascii = n > 0;
    for (int i = 0; ascii && i < n; ++i)
        ascii = static_cast<unsigned char>(p[i]) < 0x80;
    return ascii ? QString::fromLatin1(p, n) : QString::fromUtf8(p, n);
}

// Binds text (copied by SQLite) to parameter index; a short text of plain
// ASCII through a buffer on the stack, without a UTF-8 copy of its own.
inline void bindText(sqlite3_stmt *st, int index, const QString &text)
{
    char ascii[256];
    const qsizetype n = text.size();
    bool plain = n <= qsizetype(sizeof ascii);
    for (qsizetype i = 0; plain && i < n; ++i) {
        const char16_t c = text.constData()[i].unicode();
        plain = c < 0x80;
        ascii[i] = char(c);
    }
    if (plain) {
        sqlite3_bind_text(st, index, ascii, int(n), SQLITE_TRANSIENT);
        return;
    }
    const QByteArray utf8 = text.toUtf8();
    sqlite3_bind_text(st, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
}

// Binds UTF-8 that the caller keeps until the binding is cleared or bound
// over, without SQLite's copy. Told that the text ends in its NUL where it
// holds none before (a QByteArray always ends in one): a function reading it
// as text then takes it as it is instead of copying it to add one.
inline void bindKeptUtf8(sqlite3_stmt *st, int index, const QByteArray &utf8)
{
    const bool nulInside = utf8.contains('\0');
    sqlite3_bind_text(st, index, utf8.constData(), nulInside ? int(utf8.size()) : -1, SQLITE_STATIC);
}

// Shortest text of a double as the server writes implicit conversions.
inline QString numberText(double d)
{
    if (d == std::floor(d) && std::fabs(d) < 1e15)
        return QString::number(qint64(d));
    return QString::number(d, 'g', 15);
}

} // namespace wd::db::sqlite_text
