// The one transaction guard of the company connection.

#include "core/session/transaccao_empresa.h"

#include "core/errors/error_reporter.h"
#include "core/session/session_state.h"
#include "platform/forms/constants.h"
#include "support/company_session.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using wd::TransaccaoEmpresa;
using wd::test::CompanySessionTest;

class TransaccaoEmpresaTest : public CompanySessionTest {
protected:
    static void inserePais(const char *codigo)
    {
        exec(QStringLiteral("insert into TabPais (Codigo, Descricao) values ('%1', 'País')").arg(QLatin1String(codigo)));
    }
    static int paises() { return rows(QStringLiteral("select count(*) from TabPais")).front().front().toInt(); }
};

TEST_F(TransaccaoEmpresaTest, ACommitKeepsTheRowsAndClearsTheFlag)
{
    {
        TransaccaoEmpresa transaccao(wd::gConnEmpresa());
        EXPECT_TRUE(wd::gEmTransaccao());
        inserePais("PT");
        transaccao.commit();
    }
    EXPECT_FALSE(wd::gEmTransaccao());
    EXPECT_FALSE(wd::gConnEmpresa().inTransaction());
    EXPECT_EQ(paises(), 1);
}

// Leaving by an error rolls back before the caller's handler shows anything.
TEST_F(TransaccaoEmpresaTest, LeavingWithoutACommitRollsBack)
{
    try {
        TransaccaoEmpresa transaccao(wd::gConnEmpresa());
        inserePais("PT");
        throw std::runtime_error("falha");
    } catch (const std::runtime_error &) {
        EXPECT_FALSE(wd::gEmTransaccao());
        EXPECT_FALSE(wd::gConnEmpresa().inTransaction());
    }
    EXPECT_EQ(paises(), 0);
}

// A routine inside that cleared the flag leaves the connection in the
// guard's transaction: the guard still rolls it back.
TEST_F(TransaccaoEmpresaTest, AClearedFlagWithTheTransactionStillOpenRollsBack)
{
    {
        TransaccaoEmpresa transaccao(wd::gConnEmpresa());
        inserePais("PT");
        wd::gEmTransaccao() = false;
    }
    EXPECT_FALSE(wd::gConnEmpresa().inTransaction());
    EXPECT_EQ(paises(), 0);
}

// The error reporter rolled it back already: nothing more happens, and the
// next transaction opens.
TEST_F(TransaccaoEmpresaTest, AReportThatRolledBackLeavesNothingToDo)
{
    {
        TransaccaoEmpresa transaccao(wd::gConnEmpresa());
        inserePais("PT");
        prompts().expectMessage(QStringLiteral("Falha"), wd::forms::vbOK);
        wd::Erros(1234, QStringLiteral("Falha"), QStringLiteral("C"), QString());
        EXPECT_FALSE(wd::gConnEmpresa().inTransaction());
    }
    EXPECT_FALSE(wd::gEmTransaccao());
    TransaccaoEmpresa seguinte(wd::gConnEmpresa());
    inserePais("ES");
    seguinte.commit();
    EXPECT_EQ(paises(), 1);
}

} // namespace
