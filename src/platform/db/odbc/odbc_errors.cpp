#include "platform/db/odbc/odbc_errors.h"

#include "platform/db/odbc/odbc_handles.h"

namespace wd::db::odbc {

namespace odbc_errors {
namespace {

struct NativeRule {
    long native;
    long hresult;
};

// SQL Server's numbers whose HRESULT under ADO differs from what their
// SQLSTATE alone would give, or that drivers report with a vague SQLSTATE.
constexpr NativeRule nativeRules[] = {
    {18456, hresult::LoginFailed},        // login failed
    {18452, hresult::LoginFailed},        // login from an untrusted domain
    {18470, hresult::LoginFailed},        // account disabled
    {18487, hresult::LoginFailed},        // password expired
    {18488, hresult::LoginFailed},        // password must be changed
    {4060, hresult::ConnectionFailure},   // cannot open the database of the login
    {4064, hresult::ConnectionFailure},   // cannot open the login's default database
    {911, hresult::ConnectionFailure},    // "Use" of a database that is not there
    {208, hresult::NoSuchTable},          // invalid object name
    {207, hresult::ErrorsInCommand},      // invalid column name
    {102, hresult::ErrorsInCommand},      // incorrect syntax
    {156, hresult::ErrorsInCommand},      // incorrect syntax near a keyword
    {170, hresult::ErrorsInCommand},
    {105, hresult::ErrorsInCommand},      // unclosed quotation mark
    {2627, hresult::IntegrityViolation},  // unique constraint
    {2601, hresult::IntegrityViolation},  // unique index
    {547, hresult::IntegrityViolation},   // foreign key or check constraint
    {515, hresult::IntegrityViolation},   // NULL into a NOT NULL column
    {8152, hresult::DoesNotFit},          // string or binary data would be truncated
    {2628, hresult::DoesNotFit},
    {8115, hresult::DoesNotFit},          // arithmetic overflow converting to numeric
    {245, hresult::CannotConvert},        // conversion failed
    {241, hresult::CannotConvert},        // conversion of a text to datetime
    {242, hresult::CannotConvert},        // datetime out of range
    {8114, hresult::CannotConvert},       // error converting data type
    {295, hresult::CannotConvert},
    {296, hresult::CannotConvert},
};

long hresultForSqlState(const QString &state, Phase phase)
{
    const QString s = state.toUpper();
    if (s == u"28000")
        return hresult::LoginFailed;
    if (s == u"42S02")
        return hresult::NoSuchTable;
    if (s.startsWith(u"42") || s == u"37000")
        return hresult::ErrorsInCommand;
    if (s.startsWith(u"23"))
        return hresult::IntegrityViolation;
    if (s == u"22001" || s == u"22003")
        return hresult::DoesNotFit;
    if (s == u"22018" || s == u"22007" || s == u"22008" || s == u"22005")
        return hresult::CannotConvert;
    if (s == u"HYT00" || s == u"HYT01" || s == u"S1T00")
        return hresult::Timeout;
    if (s.startsWith(u"08") || s.startsWith(u"IM"))
        return hresult::ConnectionFailure;
    return phase == Phase::Connect ? hresult::ConnectionFailure : hresult::ErrorsInCommand;
}

bool isInformation(const QString &state)
{
    return state.startsWith(u"01");
}

} // namespace
} // namespace odbc_errors

long adoHresultFor(long nativeError, const QString &sqlState, bool serverNativeNumbers, Phase phase)
{
    if (serverNativeNumbers) {
        for (const auto &rule : odbc_errors::nativeRules)
            if (rule.native == nativeError)
                return rule.hresult;
    }
    return odbc_errors::hresultForSqlState(sqlState, phase);
}

QString withoutDriverPrefixes(const QString &message)
{
    qsizetype start = 0;
    while (start < message.size() && message.at(start) == u'[') {
        const qsizetype close = message.indexOf(u']', start);
        if (close < 0)
            break;
        start = close + 1;
    }
    return message.mid(start).trimmed();
}

std::vector<NativeError> toNativeErrors(const std::vector<DiagRecord> &records, const OdbcOptions &options,
                                        Phase phase)
{
    // Information records (changed database context, warnings) accompany
    // failures on SQL Server; the error is what failed, not what was noted.
    bool anyError = false;
    for (const DiagRecord &r : records)
        anyError = anyError || !odbc_errors::isInformation(r.sqlState);

    std::vector<NativeError> errors;
    for (const DiagRecord &r : records) {
        if (anyError && odbc_errors::isInformation(r.sqlState))
            continue;
        NativeError e;
        e.nativeError = r.nativeError;
        e.sqlState = r.sqlState;
        e.description = withoutDriverPrefixes(r.message);
        if (options.diagnosticTranslator)
            options.diagnosticTranslator(e);
        if (e.hresult == 0)
            e.hresult = adoHresultFor(e.nativeError, e.sqlState, options.serverNativeNumbers, phase);
        errors.push_back(std::move(e));
    }
    return errors;
}

DbError odbcError(SQLSMALLINT handleType, SQLHANDLE handle, const OdbcOptions &options, Phase phase,
                  const QString &fallbackText)
{
    std::vector<NativeError> errors = toNativeErrors(readDiagnostics(handleType, handle), options, phase);
    if (errors.empty()) {
        const long number = phase == Phase::Connect ? hresult::ConnectionFailure : hresult::ErrorsInCommand;
        errors.push_back(NativeError{0, QStringLiteral("HY000"), fallbackText, number});
    }
    return DbError(std::move(errors));
}

DbError engineError(long hresultNumber, const QString &text, const QString &sqlState)
{
    return DbError(NativeError{0, sqlState, text, hresultNumber});
}

} // namespace wd::db::odbc
