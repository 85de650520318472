/*
 * Checks the ODBC call escape that procedureCallText builds from a procedure name and its
 * parameters. Only the number of parameters and their directions shape the text; values are never
 * part of it. The name goes into the text as it is, so the second test feeds it names that must
 * raise a DbError.
 */
#include "platform/db/odbc/odbc_parameters.h"

#include <gtest/gtest.h>

namespace odbc_procedure_call_test {
namespace {

using wd::db::BoundParameter;
using wd::db::ParameterDirection;

BoundParameter param(ParameterDirection direction)
{
    BoundParameter p;
    p.direction = direction;
    return p;
}

// A return value takes the leading "? =" and is not counted in the brackets, so {ret, in, out}
// gives two markers there. With no other parameter the brackets are left out altogether, and
// blanks around the name are trimmed.
TEST(OdbcProcedureCall, CallTextHasOneMarkerPerParameterAndTheReturnValueFirst)
{
    const auto in = param(ParameterDirection::Input);
    const auto out = param(ParameterDirection::Output);
    const auto inOut = param(ParameterDirection::InputOutput);
    const auto ret = param(ParameterDirection::ReturnValue);
    const struct {
        const char *name;
        std::vector<BoundParameter> params;
        const char *expected;
    } cases[] = {
        {"MeteNoLogGeral", {}, "{call MeteNoLogGeral}"},
        {"dbo.SaldoProduto", {in, inOut}, "{call dbo.SaldoProduto(?, ?)}"},
        {"MeteNoMovPro", {ret, in, out}, "{? = call MeteNoMovPro(?, ?)}"},
        {"[dbo].[Meu Proc]", {ret}, "{? = call [dbo].[Meu Proc]}"},
        {"Pravenor001..InsertMovDiario", {in}, "{call Pravenor001..InsertMovDiario(?)}"},
        {"  ConverteCodigoProduto ", {in, out, out}, "{call ConverteCodigoProduto(?, ?, ?)}"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(wd::db::odbc::procedureCallText(QString::fromUtf8(c.name), c.params).toStdString(), c.expected);
}

// The name cannot be bound as a parameter, so text that could end the escape or add to the
// statement must not get through. Quoting does not excuse a '}', as "[a}b]" shows, and an empty
// last part as in "dbo." is refused as well.
TEST(OdbcProcedureCall, NamesThatWouldChangeTheCallAreRefused)
{
    const char *names[] = {"", "x; drop table t", "p}", "[a}b]", "a b", "dbo.", "[unclosed", "p(1)", "p--"};
    for (const char *name : names) {
        try {
            wd::db::odbc::procedureCallText(QString::fromUtf8(name), {});
            ADD_FAILURE() << "accepted: " << name;
        } catch (const wd::db::DbError &e) {
            EXPECT_EQ(e.first().hresult, -2147217900) << name;
        }
    }
    // Markers are bound by position and the return value's marker comes first, so a return value
    // further down the list would not match its marker.
    const std::vector<BoundParameter> returnLast = {param(ParameterDirection::Input),
                                                    param(ParameterDirection::ReturnValue)};
    EXPECT_THROW(wd::db::odbc::procedureCallText(QStringLiteral("p"), returnLast), wd::db::DbError);
}

} // namespace
} // namespace odbc_procedure_call_test
