#include "rules/ravo/ravo.h"

#include "support/company_session.h"

#include <QDateTime>

#include <gtest/gtest.h>

namespace {

class RavoSelect : public wd::test::CompanySessionTest {
protected:
    void SetUp() override
    {
        CompanySessionTest::SetUp();
        exec(QStringLiteral("insert into TabPais (Codigo, Descricao) values ('PT', 'Portugal')"));
        exec(QStringLiteral("insert into TabPais (Codigo, Descricao) values ('ES', 'Espanha')"));
        exec(QStringLiteral("insert into TabPais (Codigo, Descricao) values ('NU', NULL)"));
    }
};

TEST_F(RavoSelect, DefaultsAndValues)
{
    struct Case {
        const char *select;
        bool numeric;
        wd::Variant expected;
    };
    const Case cases[] = {
        {"select Descricao from TabPais where Codigo='PT'", false, QStringLiteral("Portugal")},
        {"select Descricao from TabPais order by Codigo", false, QStringLiteral("Espanha")}, // first row only
        {"select Descricao from TabPais where Codigo='XX'", false, QString()},
        {"select Descricao from TabPais where Codigo='XX'", true, wd::Variant(0)},
        {"select Descricao from TabPais where Codigo='NU'", false, QString()},
        {"select Descricao from TabPais where Codigo='NU'", true, wd::Variant(0)},
        {"select Descricao from NaoExiste", false, QString()},
        {"select Descricao from NaoExiste", true, wd::Variant(0)},
        {"select Codigo from TabPais where Codigo='PT'", false, wd::Variant()}, // no column Descricao
    };
    for (const Case &c : cases) {
        const wd::Variant got = wd::gRavo().Select_Retorna_Campo_var(QString::fromLatin1(c.select),
                                                                     QStringLiteral("Descricao"),
                                                                     wd::gConnEmpresa(), c.numeric);
        if (c.expected.isEmpty())
            EXPECT_EQ(got, wd::Variant(QString())) << c.select;
        else
            EXPECT_EQ(got, c.expected) << c.select;
    }
}

TEST_F(RavoSelect, KeepsTheColumnsType)
{
    const wd::Variant n = wd::gRavo().Select_Retorna_Campo_var(
        QStringLiteral("select count(*) as N from TabPais"), QStringLiteral("N"), wd::gConnEmpresa(), true);
    EXPECT_EQ(n.toLong(), 3);
    EXPECT_TRUE(n.isNumeric());
}

TEST_F(RavoSelect, AClosedConnectionGivesTheDefault)
{
    wd::ado::Connection closed;
    EXPECT_EQ(wd::gRavo().Select_Retorna_Campo_var(QStringLiteral("select 1 as X"), QStringLiteral("X"), closed, true),
              wd::Variant(0));
}

class RavoServerDate : public wd::test::CompanySessionTest {};

TEST_F(RavoServerDate, TheServersClockNotTheWorkstations)
{
    engine().setClock([] { return QDateTime(QDate(2024, 3, 5), QTime(23, 59, 30)); });
    EXPECT_EQ(wd::gRavo().Get_DataSysServer(wd::gConnEmpresa()).toDateTime(),
              QDateTime(QDate(2024, 3, 5), QTime(23, 59, 30)));
    EXPECT_EQ(wd::gRavo().Get_DataServer(wd::gConnEmpresa()).toDateTime(), QDateTime(QDate(2024, 3, 5), QTime(0, 0)));
    engine().setClock([] { return QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9)); });
    EXPECT_EQ(wd::gRavo().Get_DataSysServer_InsertIntoSQL(wd::gConnEmpresa()),
              QStringLiteral(" Convert(DateTime,'2024-03-05T14:07:09') "));
}

TEST_F(RavoServerDate, FailuresGoToTheCaller)
{
    wd::ado::Connection closed;
    EXPECT_ANY_THROW(wd::gRavo().Get_DataSysServer(closed));
    EXPECT_ANY_THROW(wd::gRavo().Get_DataServer(closed));
    EXPECT_ANY_THROW(wd::gRavo().Get_DataSysServer_InsertIntoSQL(closed));
}

} // namespace
