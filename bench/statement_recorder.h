#pragma once

// The statements a path of ours runs on SQLite, recorded once and replayed:
// the reference of benchmarks that compare our database layers with the very
// statements they produce. Every connection the process opens afterwards is
// traced (install() before the engine opens the file); while recording, each
// statement run on the named file is kept with its text and the values bound.
// The replay prepares each distinct text once and binds it per call.

#include <sqlite3.h>

#include <QFileInfo>
#include <QString>

#include <cctype>
#include <cstdio>
#include <functional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace wd::bench {

// One value bound to a recorded statement.
struct BoundValue {
    int type = SQLITE_NULL;
    qint64 integer = 0;
    double real = 0;
    std::string text;
};

// One statement as the engine ran it: its text with parameters, and the values bound.
struct RecordedStatement {
    std::string sql;
    std::vector<std::pair<std::string, BoundValue>> values; // by parameter name ("?3", ":x") or position ("#1")
};

class StatementRecorder {
public:
    static StatementRecorder &instance()
    {
        static StatementRecorder recorder;
        return recorder;
    }

    // Traces every SQLite connection opened from now on.
    void install() { sqlite3_auto_extension(reinterpret_cast<void (*)()>(&StatementRecorder::watch)); }
    // Keeps the statements run on the database file from now until stop().
    void start(const QString &file)
    {
        m_file = QFileInfo(file).canonicalFilePath().toStdString();
        m_statements.clear();
        m_recording = true;
    }
    void stop() { m_recording = false; }
    const std::vector<RecordedStatement> &statements() const { return m_statements; }

private:
    StatementRecorder() = default;

    static int watch(sqlite3 *db, const char **, const struct sqlite3_api_routines *)
    {
        sqlite3_trace_v2(db, SQLITE_TRACE_STMT, &StatementRecorder::trace, nullptr);
        return SQLITE_OK;
    }

    static int trace(unsigned kind, void *, void *p, void *x)
    {
        StatementRecorder &r = instance();
        if (!r.m_recording || kind != SQLITE_TRACE_STMT)
            return 0;
        auto *st = static_cast<sqlite3_stmt *>(p);
        const char *text = static_cast<const char *>(x);
        if (text && text[0] == '-' && text[1] == '-') // a trigger's statements run inside its statement
            return 0;
        const char *file = sqlite3_db_filename(sqlite3_db_handle(st), "main");
        if (!file || r.m_file != file)
            return 0;
        char *expanded = sqlite3_expanded_sql(st);
        r.m_statements.push_back(record(sqlite3_sql(st), expanded));
        sqlite3_free(expanded);
        return 0;
    }

    // The literal that sqlite3_expanded_sql wrote at `pos` for a parameter.
    static BoundValue literalAt(const std::string &text, size_t &pos)
    {
        BoundValue b;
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
    static RecordedStatement record(const char *sql, const char *expanded)
    {
        RecordedStatement r;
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
                while (end < r.sql.size() &&
                       (std::isalnum(static_cast<unsigned char>(r.sql[end])) || r.sql[end] == '_'))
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

    bool m_recording = false;
    std::string m_file;
    std::vector<RecordedStatement> m_statements;
};

// Replays statements in their order on a connection: each distinct text
// prepared once, its values bound per call, every row stepped (and handed to
// `onRow` with the statement's place in the list). False, with the reason
// on stderr, at the first statement that fails.
class StatementReplay {
public:
    explicit StatementReplay(sqlite3 *db) : m_db(db) {}
    ~StatementReplay()
    {
        for (auto &[sql, st] : m_prepared)
            sqlite3_finalize(st);
    }
    StatementReplay(const StatementReplay &) = delete;
    StatementReplay &operator=(const StatementReplay &) = delete;

    bool run(const std::vector<RecordedStatement> &statements,
             const std::function<void(size_t, sqlite3_stmt *)> &onRow = {})
    {
        for (size_t k = 0; k < statements.size(); ++k) {
            const RecordedStatement &r = statements[k];
            sqlite3_stmt *&st = m_prepared[r.sql];
            if (!st && sqlite3_prepare_v2(m_db, r.sql.c_str(), -1, &st, nullptr) != SQLITE_OK) {
                std::fprintf(stderr, "reference: %s\n%s\n", sqlite3_errmsg(m_db), r.sql.c_str());
                return false;
            }
            bind(st, r);
            int rc;
            while ((rc = sqlite3_step(st)) == SQLITE_ROW)
                if (onRow)
                    onRow(k, st);
            sqlite3_reset(st);
            sqlite3_clear_bindings(st);
            if (rc != SQLITE_DONE) {
                std::fprintf(stderr, "reference: %s\n%s\n", sqlite3_errmsg(m_db), r.sql.c_str());
                return false;
            }
        }
        return true;
    }

private:
    static void bind(sqlite3_stmt *st, const RecordedStatement &r)
    {
        for (const auto &[name, v] : r.values) {
            const int index =
                name[0] == '#' ? std::stoi(name.substr(1)) : sqlite3_bind_parameter_index(st, name.c_str());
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
    }

    sqlite3 *m_db;
    std::unordered_map<std::string, sqlite3_stmt *> m_prepared;
};

} // namespace wd::bench
