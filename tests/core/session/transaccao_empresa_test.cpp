// The transaction guard: on the company connection flagged for the error
// reporter, on another connection not; rolled back on leaving unless
// committed, left alone once a report rolled it back, rolled back when its
// flag was cleared with the transaction still open.

#include "core/session/transaccao_empresa.h"

#include "core/errors/error_reporter.h"
#include "platform/forms/constants.h"
#include "support/company_session.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace wd::test {
namespace transaccao_empresa_test {

class TransaccaoEmpresaTest : public CompanySessionTest {
protected:
    static int linhas(ado::Connection conn = gConnEmpresa())
    {
        return rows(QStringLiteral("select count(*) from Erros"), conn).front().front().toInt();
    }
    static void inserePais(const char *codigo)
    {
        exec(QStringLiteral("insert into TabPais (Codigo, Descricao) values ('%1', 'País')").arg(QLatin1String(codigo)));
    }
    static int paises() { return rows(QStringLiteral("select count(*) from TabPais")).front().front().toInt(); }
    static void insere(ado::Connection &conn)
    {
        conn.Execute(QStringLiteral("insert into Erros (MensagemErro) values ('x')"), nullptr, ado::adExecuteNoRecords);
    }
};

TEST_F(TransaccaoEmpresaTest, OnTheCompanyConnectionItIsFlaggedAndRolledBackUnlessCommitted)
{
    {
        TransaccaoEmpresa t(gConnEmpresa());
        EXPECT_TRUE(gEmTransaccao());
        insere(gConnEmpresa());
    }
    EXPECT_FALSE(gEmTransaccao());
    EXPECT_FALSE(gConnEmpresa().inTransaction());
    EXPECT_EQ(linhas(), 0);
    {
        ado::Connection copia = gConnEmpresa(); // the same connection
        TransaccaoEmpresa t(copia);
        EXPECT_TRUE(gEmTransaccao());
        insere(copia);
        t.commit();
        EXPECT_FALSE(gEmTransaccao());
    }
    EXPECT_EQ(linhas(), 1);
    {
        // A report rolled it back: the guard leaves the connection alone.
        TransaccaoEmpresa t(gConnEmpresa());
        insere(gConnEmpresa());
        gConnEmpresa().RollbackTrans();
        gEmTransaccao() = false;
    }
    EXPECT_FALSE(gConnEmpresa().inTransaction());
    EXPECT_EQ(linhas(), 1);
}

TEST_F(TransaccaoEmpresaTest, OnAnotherConnectionTheFlagIsNotTouched)
{
    ado::Connection outra;
    outra.Open(connectionText());
    {
        TransaccaoEmpresa t(outra);
        EXPECT_FALSE(gEmTransaccao());
        insere(outra);
    }
    EXPECT_FALSE(outra.inTransaction());
    EXPECT_EQ(linhas(outra), 0);
    {
        gEmTransaccao() = true; // a writer's on the company connection
        TransaccaoEmpresa t(outra);
        insere(outra);
        t.commit();
        EXPECT_TRUE(gEmTransaccao());
        gEmTransaccao() = false;
    }
    EXPECT_EQ(linhas(outra), 1);
    outra.Close();
}

TEST_F(TransaccaoEmpresaTest, ACommitKeepsTheRowsAndClearsTheFlag)
{
    {
        TransaccaoEmpresa transaccao(gConnEmpresa());
        EXPECT_TRUE(gEmTransaccao());
        inserePais("PT");
        transaccao.commit();
    }
    EXPECT_FALSE(gEmTransaccao());
    EXPECT_FALSE(gConnEmpresa().inTransaction());
    EXPECT_EQ(paises(), 1);
}

// Leaving by an error rolls back before the caller's handler shows anything.
TEST_F(TransaccaoEmpresaTest, LeavingWithoutACommitRollsBack)
{
    try {
        TransaccaoEmpresa transaccao(gConnEmpresa());
        inserePais("PT");
        throw std::runtime_error("falha");
    } catch (const std::runtime_error &) {
        EXPECT_FALSE(gEmTransaccao());
        EXPECT_FALSE(gConnEmpresa().inTransaction());
    }
    EXPECT_EQ(paises(), 0);
}

// A routine inside that cleared the flag leaves the connection in the
// guard's transaction: the guard still rolls it back.
TEST_F(TransaccaoEmpresaTest, AClearedFlagWithTheTransactionStillOpenRollsBack)
{
    {
        TransaccaoEmpresa transaccao(gConnEmpresa());
        inserePais("PT");
        gEmTransaccao() = false;
    }
    EXPECT_FALSE(gConnEmpresa().inTransaction());
    EXPECT_EQ(paises(), 0);
}

// The error reporter rolled it back already: nothing more happens, and the
// next transaction opens.
TEST_F(TransaccaoEmpresaTest, AReportThatRolledBackLeavesNothingToDo)
{
    {
        TransaccaoEmpresa transaccao(gConnEmpresa());
        inserePais("PT");
        prompts().expectMessage(QStringLiteral("Falha"), forms::vbOK);
        Erros(1234, QStringLiteral("Falha"), QStringLiteral("C"), QString());
        EXPECT_FALSE(gConnEmpresa().inTransaction());
    }
    EXPECT_FALSE(gEmTransaccao());
    TransaccaoEmpresa seguinte(gConnEmpresa());
    inserePais("ES");
    seguinte.commit();
    EXPECT_EQ(paises(), 1);
}

} // namespace transaccao_empresa_test
} // namespace wd::test
