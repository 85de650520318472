#pragma once

#include <QString>

#include <exception>
#include <string>

namespace wd {

// The one error type of the run time, the database layer and the components:
// a number as the program's handlers test it (run-time numbers such as 13 or
// 3021, ADO's HRESULTs such as -2147217865) and its description.
class RtError : public std::exception {
public:
    RtError(long number, QString description, QString source = {});
    // The error with the run time's own description of its number.
    static RtError standard(long number, QString source = {});

    long number() const noexcept { return m_number; }
    const QString &description() const noexcept { return m_description; }
    const QString &source() const noexcept { return m_source; }
    const char *what() const noexcept override { return m_what.c_str(); }

private:
    long m_number;
    QString m_description;
    QString m_source;
    std::string m_what;
};

// Run-time error numbers that callers test.
namespace rterr {
inline constexpr long InvalidProcedureCall = 5;
inline constexpr long Overflow = 6;
inline constexpr long OutOfMemory = 7;
inline constexpr long SubscriptOutOfRange = 9;
inline constexpr long DivisionByZero = 11;
inline constexpr long TypeMismatch = 13;
inline constexpr long BadFileNameOrNumber = 52;
inline constexpr long FileNotFound = 53;
inline constexpr long PathFileAccessError = 75;
inline constexpr long PathNotFound = 76;
inline constexpr long ObjectVariableNotSet = 91;
inline constexpr long InvalidUseOfNull = 94;
inline constexpr long CannotCreateObject = 429;

// The run time's description of one of the numbers above ("Tipos incompatíveis");
// other numbers give "Erro definido pela aplicação ou pelo objecto".
QString description(long number);
} // namespace rterr

} // namespace wd
