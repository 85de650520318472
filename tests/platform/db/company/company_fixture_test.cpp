/*
 * Opens the fixture's company through ADO and counts Clientes, reading column N back as "n".
 */
#include "platform/db/ado/connection.h"
#include "platform/db/ado/recordset.h"
#include "support/embedded_company.h"

class DemoCompany : public wd::test::EmbeddedCompanyTest {
protected:
    // Asks for demo rows, so that Clientes is not empty.
    bool withDemoData() const override { return true; }
};

TEST_F(DemoCompany, AdoReachesTheFixtureCompany)
{
    wd::ado::Connection conn;
    conn.Open(connectionText());
    wd::ado::Recordset rs;
    rs.Open(QStringLiteral("Select Count(*) as N from Clientes With (NoLock)"), conn);
    ASSERT_FALSE(rs.Eof());
    EXPECT_GT(rs.Fields(QStringLiteral("n")).Value().toLong(), 0);
}
