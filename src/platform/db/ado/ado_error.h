#pragma once

// The errors ADO raises itself (numbers as the program's handlers see them)
// and the HRESULTs of the provider that this layer reports on its own.

#include "platform/db/hresults.h"

#include <QString>

namespace wd::ado {

namespace adoerr {
// ADO's own ErrorValueEnum
inline constexpr long InvalidArgument = 3001;
inline constexpr long NoCurrentRecord = 3021;
inline constexpr long IllegalOperation = 3219;
inline constexpr long InTransaction = 3246;
inline constexpr long FeatureNotAvailable = 3251;
inline constexpr long ItemNotFound = 3265;
inline constexpr long ObjectClosed = 3704;
inline constexpr long ObjectOpen = 3705;
inline constexpr long ProviderNotFound = 3706;
inline constexpr long InvalidConnection = 3709;

// Provider HRESULTs, named from the one list
inline constexpr long Fail = db::hresult::ConnectionFailure;
inline constexpr long MultipleStepErrors = db::hresult::DoesNotFit;
inline constexpr long RowNotFound = db::hresult::RowNotFound;
inline constexpr long CannotFetchBackwards = db::hresult::CannotFetchBackwards;
inline constexpr long NoCommandText = db::hresult::NoCommandText;
inline constexpr long BadConnectionText = db::hresult::BadConnectionText;
inline constexpr long TransactionExists = db::hresult::TransactionExists;
inline constexpr long NoTransaction = db::hresult::NoTransaction;
} // namespace adoerr

// The provider's name as the error source of its failures.
QString providerErrorSource();

// ADO's English text for its own numbers and for the provider numbers above.
QString adoErrorText(long number);

// Raises RtError(number, its text, source), e.g. source "ADODB.Recordset".
[[noreturn]] void raiseAdoError(long number, const QString &source);
[[noreturn]] void raiseAdoError(long number, const QString &source, const QString &description);

} // namespace wd::ado
