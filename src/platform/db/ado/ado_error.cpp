/*
 * Turns error numbers into thrown RtErrors for the ADO layer. A caller gives the number and the
 * source; the shorter raiseAdoError looks the text up through adoErrorText, the longer one takes
 * the caller's own text and skips the look-up. Both leave only by throwing, as their noreturn
 * declarations require, so callers may go on as if the checked condition held.
 */
#include "platform/db/ado/ado_error.h"

#include "platform/runtime/rt_error.h"

namespace wd::ado {

QString providerErrorSource()
{
    return QStringLiteral("Microsoft OLE DB Provider for SQL Server");
}

QString adoErrorText(long number)
{
    // The labels mix ADO's small numbers with provider HRESULTs from the shared list. Their values
    // must stay distinct, since two equal case labels do not compile.
    switch (number) {
    case adoerr::InvalidArgument:
        return QStringLiteral("Arguments are of the wrong type, are out of acceptable range, or are in conflict with one another.");
    case adoerr::NoCurrentRecord:
        return QStringLiteral("Either BOF or EOF is True, or the current record has been deleted. Requested operation requires a current record.");
    case adoerr::IllegalOperation:
        return QStringLiteral("Operation is not allowed in this context.");
    case adoerr::InTransaction:
        return QStringLiteral("Connection object cannot be explicitly closed while in a transaction.");
    case adoerr::FeatureNotAvailable:
        return QStringLiteral("Current Recordset does not support updating. This may be a limitation of the provider, or of the selected locktype.");
    case adoerr::ItemNotFound:
        return QStringLiteral("Item cannot be found in the collection corresponding to the requested name or ordinal.");
    case adoerr::ObjectClosed:
        return QStringLiteral("Operation is not allowed when the object is closed.");
    case adoerr::ObjectOpen:
        return QStringLiteral("Operation is not allowed when the object is open.");
    case adoerr::ProviderNotFound:
        return QStringLiteral("Provider cannot be found. It may not be properly installed.");
    case adoerr::InvalidConnection:
        return QStringLiteral("The connection cannot be used to perform this operation. It is either closed or invalid in this context.");
    case adoerr::MultipleStepErrors:
        return QStringLiteral("Multiple-step operation generated errors. Check each status value.");
    case adoerr::RowNotFound:
        return QStringLiteral("Row cannot be located for updating. Some values may have been changed since it was last read.");
    case adoerr::CannotFetchBackwards:
        return QStringLiteral("Rowset does not support fetching backward.");
    case adoerr::NoCommandText:
        return QStringLiteral("Command text was not set for the command object.");
    case adoerr::BadConnectionText:
        return QStringLiteral("Format of the initialization string does not conform to the OLE DB specification.");
    case adoerr::TransactionExists:
        return QStringLiteral("Only one transaction can be active on this session.");
    case adoerr::NoTransaction:
        return QStringLiteral("No transaction is active.");
    default:
        // A number without a case gives a null string, and the shorter raiseAdoError would then
        // throw with an empty description; give such a number its text through the longer one.
        return {};
    }
}

void raiseAdoError(long number, const QString &source)
{
    throw RtError(number, adoErrorText(number), source);
}

void raiseAdoError(long number, const QString &source, const QString &description)
{
    // RtError takes the description before the source, the reverse of this function's parameters.
    // Both are QStrings, so a swap would compile unnoticed.
    throw RtError(number, description, source);
}

} // namespace wd::ado
