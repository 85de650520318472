#pragma once

// What the scripted ODBC driver of the engine's tests answers, and what it
// saw. The driver is a module the driver manager loads; the test reaches the
// same script through wdFakeOdbcScript() of that module.

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace wd::test::fakeodbc {

struct Column {
    std::string name;
    short sqlType = 12; // SQL_VARCHAR
    unsigned long size = 0;
    short digits = 0;
    short nullable = 1;
    std::string typeName;
    std::string baseTable;
    std::string baseColumn;
    bool autoUnique = false;
};

// A row set (columns given) or a count of rows affected (no columns).
struct Result {
    std::vector<Column> columns;
    std::vector<std::vector<std::optional<std::string>>> rows; // values as text, binary as hex
    long rowCount = -1;
};

struct Diag {
    std::string sqlState;
    long native = 0;
    std::string message;
};

struct Response {
    std::vector<Result> results;
    std::vector<Diag> errors;        // the execution fails with these...
    size_t failAfterResults = 0;     // ...after this many results were given
    // Values the server gives the output parameters, by position, once every
    // result has been read. Absent: not written; nullopt: NULL.
    std::map<size_t, std::optional<std::string>> outputs;
};

struct BoundInput {
    short ioType = 0;
    short cType = 0;
    short sqlType = 0;
    unsigned long columnSize = 0;
    short digits = 0;
    std::optional<std::string> value; // as text
};

struct Execution {
    std::string text;
    bool prepared = false;
    std::vector<BoundInput> params;
};

struct Script {
    std::map<std::string, Response> responses; // by statement text
    std::vector<Diag> connectErrors;
    std::string currentCatalog;

    std::vector<std::string> connectionTexts;
    std::vector<Execution> executions;
    bool autocommit = true;
    int commits = 0;
    int rollbacks = 0;
    unsigned long queryTimeout = 0;
    unsigned long loginTimeout = 0;

    void reset() { *this = Script(); }
};

} // namespace wd::test::fakeodbc

extern "C" wd::test::fakeodbc::Script *wdFakeOdbcScript();
