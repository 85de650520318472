// A scripted ODBC driver, loaded by the driver manager in the engine's tests,
// for what the SQLite driver cannot show: several results, output
// parameters and SQL Server's own diagnostics.

#include "fake_odbc_script.h"

#include <sql.h>
#include <sqlext.h>
#include <sqlucode.h>

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <algorithm>
#include <cstring>
#include <memory>

using namespace wd::test::fakeodbc;

namespace {

// Answers ODBC calls from prepared responses and records what the caller sent. A test reaches the
// one global script through wdFakeOdbcScript, fills in responses keyed by statement text, and can
// read back the executions, connection texts, time-outs and commit counts. SQLExecDirectW and
// SQLExecute both end in execute, which finds the response; SQLFetch, SQLGetData and
// SQLMoreResults then move the statement's positions over it, while errors wait in the handle for
// SQLGetDiagRecW. Statements point into the script, so a response must stay in place while a
// statement still reads it.
Script g_script;

// The diagnostic calls get a bare handle and cast it straight to this type. That works because
// each handle derives from it alone and has no virtual members, so the base sits at the handle's
// own address.
struct HandleBase {
    SQLSMALLINT kind = 0;
    std::vector<Diag> diags;
};
struct Env : HandleBase {};
struct Dbc : HandleBase {
    bool connected = false;
};
// A binding keeps the caller's addresses, not a value. Input is read from them when the statement
// executes and output is written to them later, so buffer and indicator must live until then.
struct Param {
    SQLSMALLINT ioType, cType, sqlType;
    SQLULEN columnSize;
    SQLSMALLINT digits;
    SQLPOINTER buffer;
    SQLLEN bufferLength;
    SQLLEN *indicator;
};
// One statement's text, bindings and place in its response. Parameters are keyed by their ODBC
// number, from 1, and survive an execution, so a prepared statement can run again with new values
// in the same buffers.
struct Stmt : HandleBase {
    Dbc *dbc = nullptr;
    std::string text;
    bool prepared = false;
    std::map<SQLUSMALLINT, Param> params;
    // Not owned: points into g_script.responses, and is null before the first execution and after
    // SQL_CLOSE.
    const Response *response = nullptr;
    size_t result = 0;
    // -1 is before the first row; SQLFetch steps to 0.
    long row = -1;
    SQLUSMALLINT dataColumn = 0;
    // How far SQLGetData has read in dataColumn: UTF-16 units for SQL_C_WCHAR, bytes for
    // SQL_C_CHAR and SQL_C_BINARY.
    size_t dataOffset = 0;
};

// The length counts UTF-16 units, not bytes; SQL_NTS means the text runs to its terminator, which
// is searched for here. A null pointer gives an empty text.
std::string utf8(SQLWCHAR *text, SQLINTEGER length)
{
    if (!text)
        return {};
    qsizetype n = length;
    if (length == SQL_NTS) {
        n = 0;
        while (text[n])
            ++n;
    }
    return QString::fromUtf16(reinterpret_cast<const char16_t *>(text), n).toStdString();
}

// Replaces the handle's earlier diagnostics with a single one of native code 0, and returns
// SQL_ERROR so that a caller can fail in one statement.
SQLRETURN fail(HandleBase *h, const char *state, const std::string &message)
{
    h->diags = {Diag{state, 0, message}};
    return SQL_ERROR;
}

// Reports the length of the whole text in bytes, terminator excluded, even when less was copied,
// so the caller can tell that it was cut. "abcd" into 6 bytes writes "ab" and a terminator and
// reports 8. Under 2 bytes nothing is written, as not even the terminator fits.
void putWide(const std::string &text, SQLPOINTER out, SQLLEN outBytes, SQLLEN *lengthBytes)
{
    const QString s = QString::fromStdString(text);
    if (lengthBytes)
        *lengthBytes = SQLLEN(s.size() * 2);
    if (out && outBytes >= 2) {
        const qsizetype chars = std::min<qsizetype>(s.size(), outBytes / 2 - 1);
        std::memcpy(out, s.utf16(), size_t(chars) * 2);
        static_cast<SQLWCHAR *>(out)[chars] = 0;
    }
}

// For the calls whose lengths are 16 bits wide. The local n stands between because putWide writes
// a full SQLLEN, which would overrun the caller's SQLSMALLINT.
void putWideSmall(const std::string &text, SQLPOINTER out, SQLSMALLINT outBytes, SQLSMALLINT *lengthBytes)
{
    SQLLEN n = 0;
    putWide(text, out, outBytes, &n);
    if (lengthBytes)
        *lengthBytes = SQLSMALLINT(n);
}

// Null when nothing was executed, when the response has no results, and once SQLMoreResults has
// passed the last one. Callers turn that into zero columns, a row count of -1 or an error.
const Result *currentResult(Stmt *s)
{
    if (!s->response || s->result >= s->response->results.size())
        return nullptr;
    return &s->response->results[s->result];
}

SQL_TIMESTAMP_STRUCT timestampOf(const std::string &text)
{
    QDateTime dt = QDateTime::fromString(QString::fromStdString(text), QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
    // Scripted moments may leave out the milliseconds; the first format refuses those.
    if (!dt.isValid())
        dt = QDateTime::fromString(QString::fromStdString(text), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    SQL_TIMESTAMP_STRUCT ts{};
    ts.year = SQLSMALLINT(dt.date().year());
    ts.month = SQLUSMALLINT(dt.date().month());
    ts.day = SQLUSMALLINT(dt.date().day());
    ts.hour = SQLUSMALLINT(dt.time().hour());
    ts.minute = SQLUSMALLINT(dt.time().minute());
    ts.second = SQLUSMALLINT(dt.time().second());
    // ODBC counts the fraction in nanoseconds: 123 ms becomes 123000000.
    ts.fraction = SQLUINTEGER(dt.time().msec()) * 1000000u;
    return ts;
}

// Writes a value given as text into a buffer of the asked C type; for the
// variable types from `offset` on, as SQLGetData does piece by piece.
SQLRETURN convert(const std::string &value, SQLSMALLINT cType, SQLPOINTER out, SQLLEN outBytes, SQLLEN *indicator,
                  size_t &offset)
{
    // Fixed-size types are written whole, whatever outBytes and offset say, so the caller's buffer
    // must hold the type.
    auto fixed = [&](auto v) {
        std::memcpy(out, &v, sizeof v);
        if (indicator)
            *indicator = sizeof v;
        return SQL_SUCCESS;
    };
    switch (cType) {
    case SQL_C_WCHAR: {
        const QString all = QString::fromStdString(value);
        // Testing offset > 0 first lets an empty value through its first call, which has to report
        // length 0 instead of SQL_NO_DATA.
        if (offset > 0 && offset >= size_t(all.size()))
            return SQL_NO_DATA;
        const QString rest = all.mid(qsizetype(offset));
        const qsizetype room = std::max<qsizetype>(0, outBytes / 2 - 1);
        const qsizetype chars = std::min(room, rest.size());
        std::memcpy(out, rest.utf16(), size_t(chars) * 2);
        static_cast<SQLWCHAR *>(out)[chars] = 0;
        // The indicator tells what was left before this piece, not what was copied. "abcdef" into
        // 8 bytes has room for 3 characters: the first call gives "abc", 12 and
        // SQL_SUCCESS_WITH_INFO, the second "def", 6 and SQL_SUCCESS, the third SQL_NO_DATA.
        if (indicator)
            *indicator = SQLLEN(rest.size() * 2);
        offset += size_t(chars);
        return chars < rest.size() ? SQL_SUCCESS_WITH_INFO : SQL_SUCCESS;
    }
    case SQL_C_CHAR: {
        if (offset > 0 && offset >= value.size())
            return SQL_NO_DATA;
        const std::string rest = value.substr(offset);
        const size_t room = outBytes > 0 ? size_t(outBytes) - 1 : 0;
        const size_t n = std::min(room, rest.size());
        std::memcpy(out, rest.data(), n);
        static_cast<char *>(out)[n] = 0;
        if (indicator)
            *indicator = SQLLEN(rest.size());
        offset += n;
        return n < rest.size() ? SQL_SUCCESS_WITH_INFO : SQL_SUCCESS;
    }
    case SQL_C_BINARY: {
        // Scripts write binary values as hex digits, so "FF00" is two bytes. There is no
        // terminator, and the whole buffer can take data.
        const QByteArray all = QByteArray::fromHex(QByteArray::fromStdString(value));
        if (offset > 0 && offset >= size_t(all.size()))
            return SQL_NO_DATA;
        const QByteArray rest = all.mid(qsizetype(offset));
        const qsizetype n = std::min<qsizetype>(outBytes, rest.size());
        std::memcpy(out, rest.constData(), size_t(n));
        if (indicator)
            *indicator = SQLLEN(rest.size());
        offset += size_t(n);
        return n < rest.size() ? SQL_SUCCESS_WITH_INFO : SQL_SUCCESS;
    }
    // The scripted text has to be a number for these conversions: the std::sto functions throw on
    // anything else.
    case SQL_C_SLONG: return fixed(SQLINTEGER(std::stol(value)));
    case SQL_C_SSHORT: return fixed(SQLSMALLINT(std::stoi(value)));
    case SQL_C_UTINYINT: return fixed(SQLCHAR(std::stoi(value)));
    case SQL_C_BIT: return fixed(SQLCHAR(std::stoi(value) != 0));
    case SQL_C_SBIGINT: return fixed(SQLBIGINT(std::stoll(value)));
    case SQL_C_DOUBLE: return fixed(SQLDOUBLE(std::stod(value)));
    case SQL_C_FLOAT: return fixed(SQLREAL(std::stof(value)));
    case SQL_C_TYPE_TIMESTAMP: return fixed(timestampOf(value));
    // No diagnostic is set here, as convert has no handle; SQLGetData adds its own.
    default: return SQL_ERROR;
    }
}

// The way back from convert: turns a bound buffer into text for the execution record. An
// output-only parameter has no input to show and is recorded like a null, as nullopt.
std::optional<std::string> inputText(const Param &p)
{
    if (p.ioType == SQL_PARAM_OUTPUT || (p.indicator && *p.indicator == SQL_NULL_DATA))
        return std::nullopt;
    // Without an indicator a text is taken as zero-terminated.
    const SQLLEN n = p.indicator ? *p.indicator : SQL_NTS;
    switch (p.cType) {
    case SQL_C_WCHAR:
        // The indicator counts bytes and fromUtf16 counts units, so 10 bytes are 5 units; -1 makes
        // Qt look for the terminator.
        return QString::fromUtf16(static_cast<const char16_t *>(p.buffer), n == SQL_NTS ? -1 : n / 2).toStdString();
    case SQL_C_CHAR: return n == SQL_NTS ? std::string(static_cast<const char *>(p.buffer))
                                         : std::string(static_cast<const char *>(p.buffer), size_t(n));
    case SQL_C_BINARY:
        return QByteArray(static_cast<const char *>(p.buffer), qsizetype(n)).toHex().toStdString();
    case SQL_C_SLONG: return std::to_string(*static_cast<SQLINTEGER *>(p.buffer));
    case SQL_C_SSHORT: return std::to_string(*static_cast<SQLSMALLINT *>(p.buffer));
    case SQL_C_UTINYINT: return std::to_string(*static_cast<SQLCHAR *>(p.buffer));
    case SQL_C_BIT: return std::to_string(*static_cast<SQLCHAR *>(p.buffer));
    case SQL_C_SBIGINT: return std::to_string(*static_cast<SQLBIGINT *>(p.buffer));
    case SQL_C_DOUBLE: return QString::number(*static_cast<SQLDOUBLE *>(p.buffer)).toStdString();
    case SQL_C_FLOAT: return QString::number(*static_cast<SQLREAL *>(p.buffer)).toStdString();
    case SQL_C_TYPE_TIMESTAMP: {
        // Written in the form timestampOf reads. Nanoseconds are cut to milliseconds: a fraction
        // of 3330000 becomes .003.
        const auto *ts = static_cast<SQL_TIMESTAMP_STRUCT *>(p.buffer);
        return QDateTime(QDate(ts->year, ts->month, ts->day),
                         QTime(ts->hour, ts->minute, ts->second, int(ts->fraction / 1000000)))
            .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"))
            .toStdString();
    }
    default: return std::string("?");
    }
}

// SQL Server hands over output parameters only after the last result is used up. Hence execute
// calls this at once only for a response without results, and otherwise SQLMoreResults does at the
// end.
void writeOutputs(Stmt *s)
{
    if (!s->response)
        return;
    for (const auto &[position, value] : s->response->outputs) {
        // Scripted outputs count from 0 and ODBC parameters from 1: position 0 goes to parameter
        // 1.
        auto it = s->params.find(SQLUSMALLINT(position + 1));
        // An output that the caller did not bind, or bound as input only, is passed over.
        if (it == s->params.end() || it->second.ioType == SQL_PARAM_INPUT)
            continue;
        Param &p = it->second;
        if (!value) {
            *p.indicator = SQL_NULL_DATA;
            continue;
        }
        // Each output is written once from its start, not in pieces, so the offset is thrown away.
        size_t offset = 0;
        convert(*value, p.cType, p.buffer, p.bufferLength, p.indicator, offset);
    }
}

// The execution is recorded before the response is looked up, so statements that fail or have no
// script show up in the record too.
SQLRETURN execute(Stmt *s)
{
    Execution e;
    e.text = s->text;
    e.prepared = s->prepared;
    // The map gives the parameters in number order, whatever order they were bound in. Their
    // values are turned to text now because the buffers belong to the caller, who may refill them
    // for the next run.
    for (const auto &[number, p] : s->params)
        e.params.push_back(BoundInput{p.ioType, p.cType, p.sqlType, (unsigned long)p.columnSize, p.digits, inputText(p)});
    g_script.executions.push_back(e);
    auto it = g_script.responses.find(s->text);
    // The message carries the statement's text, so a failing test names the statement that its
    // script lacks.
    if (it == g_script.responses.end())
        return fail(s, "42000", "[FakeDriver][SQL Server]No script for: " + s->text);
    s->response = &it->second;
    s->result = 0;
    s->row = -1;
    // Zero results before the failure means that the execution itself fails; a larger count leaves
    // the errors to SQLMoreResults.
    if (!s->response->errors.empty() && s->response->failAfterResults == 0) {
        s->diags = s->response->errors;
        return SQL_ERROR;
    }
    if (s->response->results.empty())
        writeOutputs(s);
    return SQL_SUCCESS;
}

// ODBC passes integer attributes in the pointer argument itself, so the pointer is converted and
// not followed. Other attributes are accepted and dropped, so that the caller's setup goes on.
SQLRETURN setConnectAttr(SQLINTEGER attribute, SQLPOINTER value)
{
    const auto number = reinterpret_cast<SQLULEN>(value);
    if (attribute == SQL_ATTR_LOGIN_TIMEOUT)
        g_script.loginTimeout = number;
    if (attribute == SQL_ATTR_AUTOCOMMIT)
        g_script.autocommit = number == SQL_AUTOCOMMIT_ON;
    return SQL_SUCCESS;
}

// The time-out is kept once for the driver, not by statement: the last one set is what a test
// sees.
SQLRETURN setStmtAttr(SQLINTEGER attribute, SQLPOINTER value)
{
    if (attribute == SQL_ATTR_QUERY_TIMEOUT)
        g_script.queryTimeout = reinterpret_cast<SQLULEN>(value);
    return SQL_SUCCESS;
}

} // namespace

extern "C" {

// C linkage keeps the name plain for a lookup in the loaded library. The pointer leads to the very
// script the driver's calls use.
Script *wdFakeOdbcScript() { return &g_script; }

// A handle is the address of a new object, which lives until SQLFreeHandle, or SQLFreeStmt with
// SQL_DROP, deletes it.
SQLRETURN SQL_API SQLAllocHandle(SQLSMALLINT type, SQLHANDLE input, SQLHANDLE *output)
{
    switch (type) {
    case SQL_HANDLE_ENV: {
        auto *e = new Env;
        e->kind = SQL_HANDLE_ENV;
        *output = e;
        return SQL_SUCCESS;
    }
    case SQL_HANDLE_DBC: {
        auto *d = new Dbc;
        d->kind = SQL_HANDLE_DBC;
        *output = d;
        return SQL_SUCCESS;
    }
    case SQL_HANDLE_STMT: {
        auto *s = new Stmt;
        s->kind = SQL_HANDLE_STMT;
        s->dbc = static_cast<Dbc *>(input);
        *output = s;
        return SQL_SUCCESS;
    }
    default: return SQL_ERROR;
    }
}

// The type must be the one given at allocation: it alone chooses the type to delete, as the
// structs have no virtual destructor.
SQLRETURN SQL_API SQLFreeHandle(SQLSMALLINT type, SQLHANDLE handle)
{
    switch (type) {
    case SQL_HANDLE_ENV: delete static_cast<Env *>(handle); break;
    case SQL_HANDLE_DBC: delete static_cast<Dbc *>(handle); break;
    case SQL_HANDLE_STMT: delete static_cast<Stmt *>(handle); break;
    default: return SQL_ERROR;
    }
    return SQL_SUCCESS;
}

// SQL_CLOSE drops the response but keeps text and bindings, and SQL_RESET_PARAMS drops only the
// bindings, so a prepared statement can run again after either. After SQL_DROP the handle is gone.
SQLRETURN SQL_API SQLFreeStmt(SQLHSTMT handle, SQLUSMALLINT option)
{
    auto *s = static_cast<Stmt *>(handle);
    if (option == SQL_RESET_PARAMS)
        s->params.clear();
    if (option == SQL_CLOSE)
        s->response = nullptr;
    if (option == SQL_DROP)
        delete s;
    return SQL_SUCCESS;
}

SQLRETURN SQL_API SQLSetEnvAttr(SQLHENV, SQLINTEGER, SQLPOINTER, SQLINTEGER) { return SQL_SUCCESS; }

SQLRETURN SQL_API SQLGetInfoW(SQLHDBC, SQLUSMALLINT type, SQLPOINTER value, SQLSMALLINT max, SQLSMALLINT *length)
{
    // The driver manager asks for this version to learn which ODBC level the driver speaks.
    if (type == SQL_DRIVER_ODBC_VER) {
        putWideSmall("03.80", value, max, length);
        return SQL_SUCCESS;
    }
    // Other questions may expect a number or a text. Up to 8 zero bytes read as 0 in the one case
    // and as a text without characters in the other.
    if (value && max >= 4)
        std::memset(value, 0, size_t(std::min<SQLSMALLINT>(max, 8)));
    if (length)
        *length = 0;
    return SQL_SUCCESS;
}

SQLRETURN SQL_API SQLGetInfo(SQLHDBC, SQLUSMALLINT type, SQLPOINTER value, SQLSMALLINT max, SQLSMALLINT *length)
{
    if (type == SQL_DRIVER_ODBC_VER) {
        // Five characters and the terminator need 6 bytes.
        if (value && max > 5)
            std::strcpy(static_cast<char *>(value), "03.80");
        if (length)
            *length = 5;
        return SQL_SUCCESS;
    }
    if (value && max >= 4)
        std::memset(value, 0, size_t(std::min<SQLSMALLINT>(max, 8)));
    if (length)
        *length = 0;
    return SQL_SUCCESS;
}

// The text is recorded before the scripted errors are looked at, so a refused connection leaves
// its text as well. Attempts go on failing while connectErrors is not empty.
SQLRETURN SQL_API SQLDriverConnectW(SQLHDBC handle, SQLHWND, SQLWCHAR *in, SQLSMALLINT inLength, SQLWCHAR *out,
                                    SQLSMALLINT outMax, SQLSMALLINT *outLength, SQLUSMALLINT)
{
    auto *dbc = static_cast<Dbc *>(handle);
    const std::string text = utf8(in, inLength);
    g_script.connectionTexts.push_back(text);
    if (!g_script.connectErrors.empty()) {
        dbc->diags = g_script.connectErrors;
        return SQL_ERROR;
    }
    // This call measures its buffer in characters and putWideSmall in bytes, so the size is
    // doubled on the way in and the length halved on the way out.
    putWideSmall(text, out, SQLSMALLINT(outMax * 2), outLength);
    if (outLength)
        *outLength = SQLSMALLINT(*outLength / 2);
    dbc->connected = true;
    return SQL_SUCCESS;
}

SQLRETURN SQL_API SQLDisconnect(SQLHDBC handle)
{
    static_cast<Dbc *>(handle)->connected = false;
    return SQL_SUCCESS;
}

SQLRETURN SQL_API SQLSetConnectAttrW(SQLHDBC, SQLINTEGER attribute, SQLPOINTER value, SQLINTEGER)
{
    return setConnectAttr(attribute, value);
}

SQLRETURN SQL_API SQLSetConnectAttr(SQLHDBC, SQLINTEGER attribute, SQLPOINTER value, SQLINTEGER)
{
    return setConnectAttr(attribute, value);
}

SQLRETURN SQL_API SQLGetConnectAttrW(SQLHDBC, SQLINTEGER attribute, SQLPOINTER value, SQLINTEGER max,
                                     SQLINTEGER *length)
{
    // Lengths are in bytes in this call, so putWide's count goes out unchanged. The current
    // catalog is the one attribute that can be read.
    if (attribute == SQL_ATTR_CURRENT_CATALOG) {
        SQLLEN n = 0;
        putWide(g_script.currentCatalog, value, max, &n);
        if (length)
            *length = SQLINTEGER(n);
        return SQL_SUCCESS;
    }
    return SQL_ERROR;
}

SQLRETURN SQL_API SQLSetStmtAttrW(SQLHSTMT, SQLINTEGER attribute, SQLPOINTER value, SQLINTEGER)
{
    return setStmtAttr(attribute, value);
}

SQLRETURN SQL_API SQLSetStmtAttr(SQLHSTMT, SQLINTEGER attribute, SQLPOINTER value, SQLINTEGER)
{
    return setStmtAttr(attribute, value);
}

SQLRETURN SQL_API SQLExecDirectW(SQLHSTMT handle, SQLWCHAR *text, SQLINTEGER length)
{
    auto *s = static_cast<Stmt *>(handle);
    s->text = utf8(text, length);
    s->prepared = false;
    return execute(s);
}

// Nothing is looked up yet: a text without a script fails only in SQLExecute.
SQLRETURN SQL_API SQLPrepareW(SQLHSTMT handle, SQLWCHAR *text, SQLINTEGER length)
{
    auto *s = static_cast<Stmt *>(handle);
    s->text = utf8(text, length);
    s->prepared = true;
    return SQL_SUCCESS;
}

SQLRETURN SQL_API SQLExecute(SQLHSTMT handle)
{
    return execute(static_cast<Stmt *>(handle));
}

// Binding a number again replaces its earlier binding.
SQLRETURN SQL_API SQLBindParameter(SQLHSTMT handle, SQLUSMALLINT number, SQLSMALLINT ioType, SQLSMALLINT cType,
                                   SQLSMALLINT sqlType, SQLULEN columnSize, SQLSMALLINT digits, SQLPOINTER buffer,
                                   SQLLEN bufferLength, SQLLEN *indicator)
{
    static_cast<Stmt *>(handle)->params[number] =
        Param{ioType, cType, sqlType, columnSize, digits, buffer, bufferLength, indicator};
    return SQL_SUCCESS;
}

// Zero columns tell the caller that there is no row set to fetch.
SQLRETURN SQL_API SQLNumResultCols(SQLHSTMT handle, SQLSMALLINT *count)
{
    const Result *r = currentResult(static_cast<Stmt *>(handle));
    *count = r ? SQLSMALLINT(r->columns.size()) : 0;
    return SQL_SUCCESS;
}

SQLRETURN SQL_API SQLRowCount(SQLHSTMT handle, SQLLEN *count)
{
    const Result *r = currentResult(static_cast<Stmt *>(handle));
    *count = r ? r->rowCount : -1;
    return SQL_SUCCESS;
}

SQLRETURN SQL_API SQLDescribeColW(SQLHSTMT handle, SQLUSMALLINT column, SQLWCHAR *name, SQLSMALLINT max,
                                  SQLSMALLINT *nameLength, SQLSMALLINT *type, SQLULEN *size, SQLSMALLINT *digits,
                                  SQLSMALLINT *nullable)
{
    auto *s = static_cast<Stmt *>(handle);
    const Result *r = currentResult(s);
    // Columns count from 1, so column 0, ODBC's bookmark column, is refused too.
    if (!r || column < 1 || column > r->columns.size())
        return fail(s, "07009", "bad column");
    const Column &c = r->columns[column - 1];
    SQLSMALLINT bytes = 0;
    putWideSmall(c.name, name, SQLSMALLINT(max * 2), &bytes);
    if (nameLength)
        *nameLength = SQLSMALLINT(bytes / 2);
    *type = c.sqlType;
    *size = c.size;
    *digits = c.digits;
    *nullable = c.nullable;
    return SQL_SUCCESS;
}

// Text fields go to the text buffer with lengths in bytes, unlike SQLDescribeColW, which counts
// characters; the other fields go to number. Any field not listed fails with HY091.
SQLRETURN SQL_API SQLColAttributeW(SQLHSTMT handle, SQLUSMALLINT column, SQLUSMALLINT field, SQLPOINTER text,
                                   SQLSMALLINT max, SQLSMALLINT *length, SQLLEN *number)
{
    auto *s = static_cast<Stmt *>(handle);
    const Result *r = currentResult(s);
    if (!r || column < 1 || column > r->columns.size())
        return fail(s, "07009", "bad column");
    const Column &c = r->columns[column - 1];
    switch (field) {
    case SQL_DESC_TYPE_NAME: putWideSmall(c.typeName, text, max, length); return SQL_SUCCESS;
    case SQL_DESC_BASE_TABLE_NAME: putWideSmall(c.baseTable, text, max, length); return SQL_SUCCESS;
    case SQL_DESC_BASE_COLUMN_NAME: putWideSmall(c.baseColumn, text, max, length); return SQL_SUCCESS;
    case SQL_DESC_AUTO_UNIQUE_VALUE: *number = c.autoUnique ? SQL_TRUE : SQL_FALSE; return SQL_SUCCESS;
    case SQL_DESC_UPDATABLE: *number = SQL_ATTR_READWRITE_UNKNOWN; return SQL_SUCCESS;
    default: return fail(s, "HY091", "field");
    }
}

SQLRETURN SQL_API SQLFetch(SQLHSTMT handle)
{
    auto *s = static_cast<Stmt *>(handle);
    const Result *r = currentResult(s);
    if (!r)
        return fail(s, "24000", "no result");
    // The step comes before the check: the first fetch moves from -1 to row 0, and with two rows
    // the third fetch reaches 2 and returns SQL_NO_DATA. The piecewise reading starts afresh with
    // the row.
    ++s->row;
    s->dataColumn = 0;
    s->dataOffset = 0;
    return size_t(s->row) < r->rows.size() ? SQL_SUCCESS : SQL_NO_DATA;
}

SQLRETURN SQL_API SQLGetData(SQLHSTMT handle, SQLUSMALLINT column, SQLSMALLINT cType, SQLPOINTER out,
                             SQLLEN outBytes, SQLLEN *indicator)
{
    auto *s = static_cast<Stmt *>(handle);
    const Result *r = currentResult(s);
    if (!r || s->row < 0 || size_t(s->row) >= r->rows.size() || column < 1 || column > r->columns.size())
        return fail(s, "07009", "bad column");
    // Asking for the same column again continues its value where the last piece ended; another
    // column starts from its beginning.
    if (column != s->dataColumn) {
        s->dataColumn = column;
        s->dataOffset = 0;
    }
    const auto &value = r->rows[size_t(s->row)][column - 1];
    if (!value) {
        // A null has no length to count, so offset 1 only marks it as delivered, and the next call
        // for the column ends with SQL_NO_DATA.
        if (s->dataOffset > 0)
            return SQL_NO_DATA;
        s->dataOffset = 1;
        *indicator = SQL_NULL_DATA;
        return SQL_SUCCESS;
    }
    const SQLRETURN rc = convert(*value, cType, out, outBytes, indicator, s->dataOffset);
    if (rc == SQL_ERROR)
        return fail(s, "07006", "conversion");
    return rc;
}

// Steps to the next result and puts the row before its first. With failAfterResults at 2, the
// first call moves to the second result and the second call fails.
SQLRETURN SQL_API SQLMoreResults(SQLHSTMT handle)
{
    auto *s = static_cast<Stmt *>(handle);
    if (!s->response)
        return SQL_NO_DATA;
    ++s->result;
    s->row = -1;
    // Checked before the end of the results, so that a failure after the last one is still
    // reported.
    if (!s->response->errors.empty() && s->response->failAfterResults == s->result) {
        s->diags = s->response->errors;
        return SQL_ERROR;
    }
    if (s->result >= s->response->results.size()) {
        writeOutputs(s);
        return SQL_NO_DATA;
    }
    return SQL_SUCCESS;
}

// Only counts: nothing recorded is undone by a rollback. Any completion other than SQL_COMMIT
// counts as one.
SQLRETURN SQL_API SQLEndTran(SQLSMALLINT, SQLHANDLE, SQLSMALLINT completion)
{
    if (completion == SQL_COMMIT)
        ++g_script.commits;
    else
        ++g_script.rollbacks;
    return SQL_SUCCESS;
}

SQLRETURN SQL_API SQLGetDiagRecW(SQLSMALLINT, SQLHANDLE handle, SQLSMALLINT record, SQLWCHAR *state,
                                 SQLINTEGER *native, SQLWCHAR *message, SQLSMALLINT max, SQLSMALLINT *length)
{
    auto *h = static_cast<HandleBase *>(handle);
    // Records count from 1, and the caller reads upwards until SQL_NO_DATA.
    if (!h || record < 1 || size_t(record) > h->diags.size())
        return SQL_NO_DATA;
    const Diag &d = h->diags[size_t(record) - 1];
    // An SQLSTATE has five characters; with the terminator that is 6 units, or 12 bytes.
    putWideSmall(d.sqlState, state, 12, nullptr);
    if (native)
        *native = SQLINTEGER(d.native);
    SQLSMALLINT bytes = 0;
    putWideSmall(d.message, message, SQLSMALLINT(max * 2), &bytes);
    if (length)
        *length = SQLSMALLINT(bytes / 2);
    return SQL_SUCCESS;
}

SQLRETURN SQL_API SQLGetDiagFieldW(SQLSMALLINT, SQLHANDLE handle, SQLSMALLINT record, SQLSMALLINT field,
                                   SQLPOINTER value, SQLSMALLINT, SQLSMALLINT *)
{
    auto *h = static_cast<HandleBase *>(handle);
    // Record 0 is the header, and its count of records is the one field answered here.
    if (record == 0 && field == SQL_DIAG_NUMBER) {
        *static_cast<SQLINTEGER *>(value) = SQLINTEGER(h ? h->diags.size() : 0);
        return SQL_SUCCESS;
    }
    return SQL_NO_DATA;
}

} // extern "C"
