#pragma once

// The module lookups' session: the company and, for the KRV departments and
// programmes, the accounting database named by the SNC settings.

#include "lookup_fixture.h"

#include "core/ediv/ediv.h"
#include "platform/db/sql_quote.h"

namespace wd::test {

class ModulosTest : public LookupTest {
protected:
    void SetUp() override
    {
        LookupTest::SetUp();
        engine().setLoginValidator([this](const db::ConnectionParams &) { ++m_aberturas; });
        ASSERT_TRUE(engine().createDatabase(serverName(), QStringLiteral("ContabSNC01")));
        emBase(QStringLiteral("ContabSNC01"),
               {QStringLiteral("create table KRV_TabDepartamentos (NumRegisto int identity(1,1), Codigo varchar(10), "
                               "Descricao varchar(50))"),
                QStringLiteral("create table KRV_TabProgramas (NumRegisto int identity(1,1), Codigo varchar(10), "
                               "Descricao varchar(50))")});
        contabilidadeSNC();
    }
    void emBase(const QString &base, const QStringList &comandos)
    {
        ado::Connection c;
        c.Open(connectionText(base));
        for (const QString &sql : comandos)
            c.Execute(sql, nullptr, ado::adExecuteNoRecords);
        c.Close();
    }
    // The SNC accounting settings, the password scrambled as stored; a blank
    // server leaves the accounting database unreachable.
    void contabilidadeSNC(const QString &servidor = QStringLiteral("*"))
    {
        exec(QStringLiteral("delete from ParamGeral"));
        exec(QStringLiteral("insert into ParamGeral (ServerSNC, empresaSNC, LoginSNC, PasswordSNC, ContabAutenticaSQLSNC) "
                            "values (%1, 'ContabSNC01', 'sa', %2, 'SQL')")
                 .arg(db::sqlQuote(servidor == QStringLiteral("*") ? serverName() : servidor),
                      db::sqlQuote(gEDiv().Encrypt(QStringLiteral("teste")))));
    }
    // Connections opened on the server since the last look.
    int aberturas()
    {
        const int n = m_aberturas;
        m_aberturas = 0;
        return n;
    }
    int m_aberturas = 0;
};

} // namespace wd::test
