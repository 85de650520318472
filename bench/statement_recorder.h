#pragma once

// The statements a run of ours sends to one SQLite file, recorded through
// SQLite's trace (texts and bound values), and their replay as statements
// prepared once and bound per call: the reference of the benchmarks that
// compare a path of ours with the plainest means to the same work.

#include <sqlite3.h>

#include <cctype>
#include <cstdio>
#include <string>
#include <unordered_map>
#include <vector>

namespace wd::bench::recorder {

// One statement as the engine ran it: its text with parameters, and the values bound.
struct Bound {
    int type = SQLITE_NULL;
    qint64 integer = 0;
    double real = 0;
    std::string text;
};
struct Recorded {
    std::string sql;
    std::vector<std::pair<std::string, Bound>> values;  // by parameter name ("?3", ":x") or position
};

inline bool recording = false;
inline std::string recordedFile;
inline std::vector<Recorded> recorded;

// The literal that sqlite3_expanded_sql wrote at `pos` for a parameter.
inline Bound literalAt(const std::string &text, size_t &pos)
{
    Bound b;
    if (text.compare(pos, 4, "NULL") == 0) {
        pos += 4;
        return b;
    }
    if (text[pos] == '\'') {
        b.type = SQLITE_TEXT;
        ++pos;
        while (pos < text.size()) {
            if (text[pos] == '\'') {
                if (pos + 1 < text.size() && text[pos + 1] == '\'') {
                    b.text += '\'';
                    pos += 2;
                    continue;
                }
                ++pos;
                break;
            }
            b.text += text[pos++];
        }
        return b;
    }
    size_t end = pos;
    while (end < text.size() && (std::isalnum(static_cast<unsigned char>(text[end])) || text[end] == '.' ||
                                 text[end] == '-' || text[end] == '+'))
        ++end;
    const std::string number = text.substr(pos, end - pos);
    pos = end;
    if (number.find_first_of(".eE") != std::string::npos) {
        b.type = SQLITE_FLOAT;
        b.real = std::stod(number);
    } else {
        b.type = SQLITE_INTEGER;
        b.integer = std::stoll(number);
    }
    return b;
}

// The parameters of a statement from its text and its expanded text.
inline Recorded record(const char *sql, const char *expanded)
{
    Recorded r;
    r.sql = sql;
    const std::string e = expanded ? expanded : "";
    size_t i = 0, j = 0;
    int anonymous = 0;
    char quote = 0;
    while (i < r.sql.size() && j < e.size()) {
        const char c = r.sql[i];
        if (quote) {
            if (c == quote)
                quote = 0;
            ++i;
            ++j;
            continue;
        }
        if (c == '\'' || c == '"' || c == '[') {
            quote = c == '[' ? ']' : c;
            ++i;
            ++j;
            continue;
        }
        if (c == '?' || ((c == ':' || c == '@' || c == '$') && i + 1 < r.sql.size() &&
                         (std::isalpha(static_cast<unsigned char>(r.sql[i + 1])) || r.sql[i + 1] == '_'))) {
            size_t end = i + 1;
            while (end < r.sql.size() && (std::isalnum(static_cast<unsigned char>(r.sql[end])) || r.sql[end] == '_'))
                ++end;
            std::string name = r.sql.substr(i, end - i);
            if (name == "?")
                name = "#" + std::to_string(++anonymous);
            r.values.emplace_back(name, literalAt(e, j));
            i = end;
            continue;
        }
        ++i;
        ++j;
    }
    return r;
}

inline int trace(unsigned kind, void *, void *p, void *x)
{
    if (!recording || kind != SQLITE_TRACE_STMT)
        return 0;
    auto *st = static_cast<sqlite3_stmt *>(p);
    const char *text = static_cast<const char *>(x);
    if (text && text[0] == '-' && text[1] == '-')  // a trigger's statements run inside its statement
        return 0;
    const char *file = sqlite3_db_filename(sqlite3_db_handle(st), "main");
    if (!file || recordedFile != file)
        return 0;
    char *expanded = sqlite3_expanded_sql(st);
    recorded.push_back(record(sqlite3_sql(st), expanded));
    sqlite3_free(expanded);
    return 0;
}

inline int watch(sqlite3 *db, const char **, const struct sqlite3_api_routines *)
{
    sqlite3_trace_v2(db, SQLITE_TRACE_STMT, trace, nullptr);
    return SQLITE_OK;
}

// Every statement of the file traced from now on.
inline void install() { sqlite3_auto_extension(reinterpret_cast<void (*)()>(watch)); }

// The recorded statements on a connection of the reference; false (told on
// stderr) at the first that fails. With `rows`, the rows each statement gave.
inline bool replay(sqlite3 *direct, const std::vector<Recorded> &statements = recorded,
                   std::vector<long> *rows = nullptr)
{
    std::unordered_map<std::string, sqlite3_stmt *> prepared;
    bool ok = true;
    for (const Recorded &r : statements) {
        sqlite3_stmt *&st = prepared[r.sql];
        if (!st && sqlite3_prepare_v2(direct, r.sql.c_str(), -1, &st, nullptr) != SQLITE_OK) {
            std::fprintf(stderr, "reference: %s\n%s\n", sqlite3_errmsg(direct), r.sql.c_str());
            ok = false;
            break;
        }
        for (const auto &[name, v] : r.values) {
            const int index = name[0] == '#' ? std::stoi(name.substr(1)) : sqlite3_bind_parameter_index(st, name.c_str());
            switch (v.type) {
            case SQLITE_INTEGER:
                sqlite3_bind_int64(st, index, v.integer);
                break;
            case SQLITE_FLOAT:
                sqlite3_bind_double(st, index, v.real);
                break;
            case SQLITE_TEXT:
                sqlite3_bind_text(st, index, v.text.data(), int(v.text.size()), SQLITE_STATIC);
                break;
            default:
                sqlite3_bind_null(st, index);
            }
        }
        int rc;
        long n = 0;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW)
            ++n;
        if (rows)
            rows->push_back(n);
        sqlite3_reset(st);
        sqlite3_clear_bindings(st);
        if (rc != SQLITE_DONE) {
            std::fprintf(stderr, "reference: %s\n%s\n", sqlite3_errmsg(direct), r.sql.c_str());
            ok = false;
            break;
        }
    }
    for (auto &[sql, st] : prepared)
        sqlite3_finalize(st);
    return ok;
}

} // namespace wd::bench::recorder
