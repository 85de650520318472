#include "rules/ravo/ravo.h"

#include "platform/db/sql_quote.h"
#include "rules_fixture.h"
#include "support/company_session.h"

#include <gtest/gtest.h>

namespace ravo_advance_payments_test {

using wd::gRavo;

QString u(const char *text) { return QString::fromUtf8(text); }

class AdvancePayments : public wd::test::CompanySessionTest {
protected:
    void SetUp() override
    {
        CompanySessionTest::SetUp();
        // The links' table comes with the settlements.
        if (!wd::test::hasTable(u("Atribui")))
            exec(u("CREATE TABLE [dbo].[Atribui] ([NumRegisto] numeric(18,0) IDENTITY(1,1) NOT NULL, "
                   "[Tipo0] varchar(3) NULL, [Num0] varchar(8) NULL, [Ano0] varchar(4) NULL, [Data0] varchar(10) NULL, "
                   "[Tipo1] varchar(3) NULL, [Num1] varchar(8) NULL, [Ano1] varchar(4) NULL, [Data1] varchar(10) NULL, "
                   "[AValor] money NULL, [CliFor] varchar(1) NULL, [Terceiro] varchar(10) NULL, "
                   "[Utilizador] varchar(2) NULL, [DataSys] datetime NULL)"));
        exec(u("delete from TabTipoMov"));
        exec(u("insert into TabTipoMov (Codigo,Descricao,Modulo,Adiantamento) values ('ADI','Adiantamento','FC',1),"
               "('FAC','Factura','FC',0),('ADF','Adiant. fornecedor','FF',1),('ADX','Sem marca','FC',NULL)"));
    }
    static QString q(const QString &text) { return wd::db::sqlQuote(text); }
    static void doc(const char *cliente, const char *tipo, const char *numero, const char *data,
                    const char *estado = nullptr)
    {
        exec(u("insert into MovCliente (Codigo,Tipo,Numero,Data,Estado) values (") + q(u(cliente)) + u(",")
             + q(u(tipo)) + u(",") + q(u(numero)) + u(",") + q(u(data)) + u(",")
             + (estado ? q(u(estado)) : u("NULL")) + u(")"));
    }
    static void link(const char *clifor, const char *terceiro, const char *side0, const char *side1)
    {
        // A side is "tipo|numero|data".
        QStringList values{u(clifor), u(terceiro)};
        values << u(side0).split(u'|') << u(side1).split(u'|');
        for (QString &v : values)
            v = q(v);
        exec(u("insert into Atribui (CliFor,Terceiro,Tipo0,Num0,Data0,Tipo1,Num1,Data1) values (") + values.join(u(","))
             + u(")"));
    }
    static bool pendentes(const char *cliente)
    {
        return gRavo().VerAdiantamentosPendentes(wd::gConnEmpresa(), u(cliente));
    }
};

TEST_F(AdvancePayments, NoAdvanceOfAnAdvanceType)
{
    doc("C1", "FAC", "1", "2024-01-10");
    doc("C1", "ADF", "1", "2024-01-10");
    doc("C1", "ADX", "1", "2024-01-10");
    doc("C1", "ADI", "2", "2024-01-10", "A"); // annulled
    EXPECT_FALSE(pendentes("C1"));
    EXPECT_FALSE(pendentes("NINGUEM"));
}

TEST_F(AdvancePayments, AnAdvanceIsCoveredByALinkOnEitherSide)
{
    doc("C1", "ADI", "1", "2024-01-10");
    EXPECT_TRUE(pendentes("C1"));
    link("C", "C1", "FAC|9|2024-02-01", "ADI|1|2024-01-10");
    EXPECT_FALSE(pendentes("C1"));
    doc("C1", "ADI", "2", "2024-02-10", "N");
    EXPECT_TRUE(pendentes("C1"));
    link("C", "C1", "ADI|2|2024-02-10", "FAC|9|2024-02-01");
    EXPECT_FALSE(pendentes("C1"));
}

TEST_F(AdvancePayments, LinksThatDoNotCover)
{
    doc("C1", "ADI", "1", "2024-01-10");
    link("C", "C2", "ADI|1|2024-01-10", "FAC|9|2024-02-01");  // another customer
    link("F", "C1", "ADI|1|2024-01-10", "FAC|9|2024-02-01");  // a supplier's link
    link("C", "C1", "ADI|1|2024-01-11", "FAC|9|2024-02-01");  // another date
    link("C", "C1", "ADI|1|", "FAC|9|2024-02-01");
    EXPECT_TRUE(pendentes("C1"));
}

TEST_F(AdvancePayments, TheNewestWithoutALinkIsFound)
{
    doc("C1", "ADI", "1", "2024-01-10");
    doc("C1", "ADI", "2", "2024-02-10");
    doc("C1", "ADI", "3", "2024-03-10");
    link("C", "C1", "ADI|1|2024-01-10", "FAC|1|2024-04-01");
    link("C", "C1", "ADI|2|2024-02-10", "FAC|2|2024-04-01");
    EXPECT_TRUE(pendentes("C1"));
}

TEST_F(AdvancePayments, ValuesWithApostrophesStayValues)
{
    doc("O'B", "ADI", "1'", "2024-01-10");
    EXPECT_TRUE(pendentes("O'B"));
    link("C", "O'B", "ADI|1'|2024-01-10", "FAC|1|2024-04-01");
    EXPECT_FALSE(pendentes("O'B"));
}

TEST_F(AdvancePayments, AFailingQueryCountsAsOpen)
{
    doc("C1", "ADI", "1", "2024-01-10");
    link("C", "C1", "ADI|1|2024-01-10", "FAC|1|2024-04-01");
    exec(u("drop table Atribui"));
    exec(u("CREATE TABLE [dbo].[Atribui] ([NumRegisto] numeric(18,0) IDENTITY(1,1) NOT NULL, [CliFor] varchar(1) NULL,"
           " [Terceiro] varchar(10) NULL)"));
    EXPECT_TRUE(pendentes("C1"));
    exec(u("drop table TabTipoMov"));
    EXPECT_TRUE(pendentes("C1"));
}

} // namespace ravo_advance_payments_test
