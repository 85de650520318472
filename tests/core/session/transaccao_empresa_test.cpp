// The transaction guard: on the company connection flagged for the error
// reporter, on another connection not; rolled back on leaving unless
// committed, and left alone once a report rolled it back.

#include "core/session/transaccao_empresa.h"

#include "support/company_session.h"

namespace wd::test {
namespace transaccao_empresa_test {

class TransaccaoEmpresaTest : public CompanySessionTest {
protected:
    static int linhas(ado::Connection conn = gConnEmpresa())
    {
        return rows(QStringLiteral("select count(*) from Erros"), conn).front().front().toInt();
    }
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
        // A report rolled it back: the guard leaves the connection alone (a
        // transaction the caller begins next is not its own).
        TransaccaoEmpresa t(gConnEmpresa());
        insere(gConnEmpresa());
        gConnEmpresa().RollbackTrans();
        gEmTransaccao() = false;
        gConnEmpresa().BeginTrans();
    }
    EXPECT_TRUE(gConnEmpresa().inTransaction());
    gConnEmpresa().RollbackTrans();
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

} // namespace transaccao_empresa_test
} // namespace wd::test
