#include "core/lookup/field_lookup.h"

#include "support/company_session.h"

#include <gtest/gtest.h>

namespace {

class LeCampoTabelaTest : public wd::test::CompanySessionTest {
protected:
    void SetUp() override
    {
        CompanySessionTest::SetUp();
        exec(QStringLiteral("insert into TabPais (Codigo, Descricao) values ('PT', 'Portugal')"));
        exec(QStringLiteral("insert into TabPais (Codigo, Descricao) values ('CI', 'Costa d''Marfim')"));
        exec(QStringLiteral("insert into TabPais (Codigo, Descricao) values ('D''A', 'Apóstrofo')"));
        exec(QStringLiteral("insert into TabPais (Codigo, Descricao) values ('', 'Vazio')"));
        exec(QStringLiteral("insert into TabPais (Codigo, Descricao) values ('NU', NULL)"));
    }
};

TEST_F(LeCampoTabelaTest, Cases)
{
    struct Case {
        const char *column;
        const char *keyColumn;
        const char *keyValue;
        const char *extra;
        const char *expected;
    };
    const Case cases[] = {
        {"Descricao", "Codigo", "PT", "", "Portugal"},
        {"Descricao", "Codigo", "XX", "", ""},
        {"Descricao", "Codigo", "PT", " and Descricao = 'Portugal'", "Portugal"},
        {"Descricao", "Codigo", "PT", " and Descricao = 'Outro'", ""},
        {"Descricao", "", "", " and 1 = 0", "Portugal"},        // the first row; the extra is ignored
        {"Descricao", "Codigo", "", "", "Vazio"},
        {"Descricao", "", "PT", "", ""},                         // a value without its column
        {"Descricao", "Codigo", "D'A", "", "Apóstrofo"},
        {"Descricao", "Codigo", "' or '1'='1", "", ""},
        {"Descricao", "Codigo", "NU", "", ""},                   // Null
        {"NaoExiste", "Codigo", "PT", "", ""},
        {"Descricao", "Codigo", "PT", " and (", ""},             // a malformed extra condition
        {"NumRegisto", "Codigo", "PT", "", "1"},
    };
    // A new command's time-out and another one: the same values either way.
    wd::ado::Connection company = wd::gConnEmpresa();
    const int timeoutBefore = company.CommandTimeout();
    for (const int timeout : {30, 45}) {
        company.setCommandTimeout(timeout);
        for (const Case &c : cases) {
            wd::ado::Connection conn = wd::gConnEmpresa();
            EXPECT_EQ(wd::LeCampoTabela(QStringLiteral("TabPais"), QString::fromUtf8(c.column),
                                        QString::fromUtf8(c.keyColumn), QString::fromUtf8(c.keyValue),
                                        QString::fromUtf8(c.extra), conn),
                      QString::fromUtf8(c.expected))
                << c.column << " " << c.keyColumn << "=" << c.keyValue << c.extra << " timeout " << timeout;
            EXPECT_EQ(conn.CommandTimeout(), timeout);
        }
    }
    company.setCommandTimeout(timeoutBefore);
}

TEST_F(LeCampoTabelaTest, AMissingTableGivesEmpty)
{
    wd::ado::Connection conn = wd::gConnEmpresa();
    EXPECT_EQ(wd::LeCampoTabela(QStringLiteral("NaoExiste"), QStringLiteral("X"), QString(), QString(), QString(), conn),
              QString());
}

TEST_F(LeCampoTabelaTest, AClosedConnectionReadsThroughTheCompanyOne)
{
    wd::ado::Connection closed;
    EXPECT_EQ(wd::LeCampoTabela(QStringLiteral("TabPais"), QStringLiteral("Descricao"), QStringLiteral("Codigo"),
                                QStringLiteral("PT"), QString(), closed),
              QStringLiteral("Portugal"));
    EXPECT_TRUE(closed == wd::gConnEmpresa());
}

} // namespace
