#pragma once

// The errors ADO raises itself (numbers as the program's handlers see them)
// and the HRESULTs of the provider that this layer reports on its own.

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

// Provider HRESULTs
inline constexpr long Fail = -2147467259;                 // 0x80004005
inline constexpr long MultipleStepErrors = -2147217887;   // 0x80040E21
inline constexpr long RowNotFound = -2147217864;          // 0x80040E38
inline constexpr long CannotFetchBackwards = -2147217884; // 0x80040E24
inline constexpr long NoCommandText = -2147217908;        // 0x80040E0C
inline constexpr long BadConnectionText = -2147217805;    // 0x80040E73
inline constexpr long TransactionExists = -2147168237;    // 0x8004D013
inline constexpr long NoTransaction = -2147168242;        // 0x8004D00E
} // namespace adoerr

// The provider's name as the error source of its failures.
QString providerErrorSource();

// ADO's English text for its own numbers and for the provider numbers above.
QString adoErrorText(long number);

// Raises RtError(number, its text, source), e.g. source "ADODB.Recordset".
[[noreturn]] void raiseAdoError(long number, const QString &source);
[[noreturn]] void raiseAdoError(long number, const QString &source, const QString &description);

} // namespace wd::ado
