#pragma once

// The HRESULTs ADO raises with SQL Server's provider, as the program's
// handlers test them. Every layer of platform/db names them from here.

namespace wd::db::hresult {
inline constexpr long ConnectionFailure = -2147467259;    // 0x80004005 E_FAIL: connection, cannot open database
inline constexpr long NoSuchTable = -2147217865;          // 0x80040E37 missing table or database
inline constexpr long ErrorsInCommand = -2147217900;      // 0x80040E14
inline constexpr long LoginFailed = -2147217843;          // 0x80040E4D
inline constexpr long CannotConvert = -2147217913;        // 0x80040E07 incompatible content (conversion)
inline constexpr long DoesNotFit = -2147217887;           // 0x80040E21 a value that does not fit; multiple-step errors
inline constexpr long Timeout = -2147217871;              // 0x80040E31
inline constexpr long IntegrityViolation = -2147217873;   // 0x80040E2F duplicate key or constraint
inline constexpr long TransactionExists = -2147168237;    // 0x8004D013 a second BeginTrans
inline constexpr long NoTransaction = -2147168242;        // 0x8004D00E commit or rollback without one
inline constexpr long RowNotFound = -2147217864;          // 0x80040E38
inline constexpr long CannotFetchBackwards = -2147217884; // 0x80040E24
inline constexpr long NoCommandText = -2147217908;        // 0x80040E0C
inline constexpr long BadConnectionText = -2147217805;    // 0x80040E73
} // namespace wd::db::hresult
