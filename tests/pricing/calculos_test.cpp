#include "pricing/calculos.h"

#include "core/parameters/parametros_gerais.h"
#include "platform/runtime/rt_error.h"
#include "support/company_session.h"

#include <gtest/gtest.h>

namespace calculos_test {

using wd::Currency;

Currency money(const char *text) { return *Currency::parse(QString::fromLatin1(text)); }

class SaldoCliente : public wd::test::CompanySessionTest {
protected:
    void SetUp() override
    {
        CompanySessionTest::SetUp();
        wd::parametrosGerais().gAnoCalculo = QStringLiteral("2023");
        exec(QStringLiteral(
            "insert into MovCliente (Tipo,Numero,Ano,Codigo,Afecta,Data,TotalDoc,SaldoDoc) values "
            "('FAC','00000001','2023','C1','D+','2023-05-01',100.1234,10),"
            "('NCR','00000001','2023','C1','C+','2023-06-01',40,0),"
            "('DEV','00000001','2024','C1','D-','2024-01-10',10,0),"
            "('ACR','00000001','2024','C1','C-','2024-02-01',5.5,0),"
            "('FAC','00000001','2022','C1','D+','2023-01-02',1000,1000),"
            "('ORC','00000001','2024','C1','NA','2024-03-01',77,0),"
            "('FAC','00000002','2024','C2','D+','2024-03-01',100,0),"
            "('REC','00000001','2024','C2','C+','2024-03-02',100,0),"
            "('ORC','00000002','2024','C3','NA','2024-03-01',50,0)"));
    }
    void TearDown() override
    {
        wd::parametrosGerais() = wd::ParametrosGerais();
        CompanySessionTest::TearDown();
    }
    struct Saldo {
        Currency saldo, debito, credito;
        bool movimentos = false;
    };
    Saldo saldo(const QString &cliente, const QString &data = {}, QString campo = {})
    {
        Saldo s;
        wd::ado::Connection conn = wd::gConnEmpresa();
        s.saldo = wd::pricing::Calcula_Saldo_Cliente(cliente, data, s.movimentos, s.debito, s.credito, conn, campo);
        return s;
    }
};

TEST_F(SaldoCliente, DebitsLessCreditsFromTheCalculationYear)
{
    const Saldo c1 = saldo(QStringLiteral("C1"));
    // The 2022 invoice is left out whatever its date; "NA" is not counted.
    EXPECT_EQ(c1.debito, money("105.6234"));
    EXPECT_EQ(c1.credito, money("50"));
    EXPECT_EQ(c1.saldo, money("55.6234"));
    EXPECT_TRUE(c1.movimentos);
    // Up to a date.
    const Saldo ate = saldo(QStringLiteral("C1"), QStringLiteral("2023-12-31"));
    EXPECT_EQ(ate.saldo, money("60.1234"));
    // Debits and credits that cancel: 0, but with movements.
    const Saldo c2 = saldo(QStringLiteral("C2"));
    EXPECT_EQ(c2.saldo, Currency());
    EXPECT_TRUE(c2.movimentos);
    // Only other effects: 0 and no movements.
    const Saldo c3 = saldo(QStringLiteral("C3"));
    EXPECT_EQ(c3.saldo, Currency());
    EXPECT_FALSE(c3.movimentos);
    // A blank code: every customer together.
    EXPECT_EQ(saldo(QStringLiteral("  ")).saldo, money("55.6234"));
    // Another column; a code that is SQL is only a value.
    EXPECT_EQ(saldo(QStringLiteral("C1"), {}, QStringLiteral("SaldoDoc")).saldo, money("10"));
    EXPECT_EQ(saldo(QStringLiteral("C1' or '1'='1")).saldo, Currency());
}

TEST_F(SaldoCliente, EmptySumsLeaveTheCallersValuesAndFailuresRaise)
{
    bool movimentos = true;
    Currency debito = money("7");
    Currency credito = money("2");
    wd::ado::Connection nenhuma;
    QString campo;
    EXPECT_EQ(wd::pricing::Calcula_Saldo_Cliente(QStringLiteral("NAO"), {}, movimentos, debito, credito, nenhuma,
                                                 campo),
              money("5"));
    EXPECT_EQ(campo, QStringLiteral("TotalDoc"));
    EXPECT_TRUE(nenhuma == wd::gConnEmpresa());
    EXPECT_TRUE(movimentos);
    // A sum that fails is no balance of 0: it raises, the table named.
    debito = credito = Currency();
    campo = QStringLiteral("NaoExiste");
    try {
        wd::pricing::Calcula_Saldo_Cliente(QStringLiteral("C1"), {}, movimentos, debito, credito, nenhuma, campo);
        ADD_FAILURE() << "no error";
    } catch (const wd::RtError &e) {
        EXPECT_TRUE(e.description().contains(QStringLiteral("MovCliente"))) << e.what();
    }
    EXPECT_EQ(debito, Currency());
}

class ValorPendente : public wd::test::CompanySessionTest {
protected:
    static Currency coberto(const char *numero, const char *cliFor = "C", const char *terceiro = "C1")
    {
        return wd::pricing::Calcula_Valor_Pendente_Recibo(QStringLiteral("FAC"), QString::fromLatin1(numero),
                                                         QStringLiteral("2024"), QString::fromLatin1(cliFor),
                                                         QString::fromLatin1(terceiro));
    }
};

TEST_F(ValorPendente, ReceiptLinesNotProcessedAndSettlementsOnEitherSide)
{
    exec(QStringLiteral(
        "insert into LinRec (Tipo,Num,Ano,Terceiro,CliFor,Processado,Valor,DescontoPP,ValorIRS_Integra) values "
        "('FAC','00000001','2024','C1','C','N',90,10,NULL),"
        "('FAC','00000002','2024','C1','C','S',90,10,NULL),"
        "('FAC','00000002','2024','C1','C','N',NULL,10,5),"
        "('FAC','00000003','2024','C1','C','N',10,NULL,2.5),"
        "('FAC','00000003','2024','C1','F','N',1000,0,0),"
        "('FAC','00000003','2024','C2','C','N',1000,0,0),"
        "('FAC','00000003','2023','C1','C','N',1000,0,0)"));
    exec(QStringLiteral(
        "insert into Atribui (Tipo0,Num0,Ano0,Tipo1,Num1,Ano1,CliFor,Terceiro,AValor) values "
        "('FAC','00000004','2024','REC','00000001','2024','C','C1',30),"
        "('NCR','00000001','2024','FAC','00000004','2024','C','C1',20.5),"
        "('FAC','00000004','2024','REC','00000002','2024','C','C1',NULL),"
        "('FAC','00000004','2024','REC','00000003','2024','F','C1',1000),"
        "('FAC','00000004','2024','REC','00000004','2024','C','C2',1000)"));
    const struct {
        const char *numero, *coberto;
    } casos[] = {
        {"00000001", "100"},   // 90 + 10
        {"00000002", "0"},     // processed; a Null Valor adds nothing, its discount included
        {"00000003", "12.5"},  // 10 + withholding 2.5
        {"00000004", "50.5"},  // as the first document and as the second
        {"00000009", "0"},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.numero);
        EXPECT_EQ(coberto(c.numero), money(c.coberto));
    }
    EXPECT_EQ(coberto("00000003", "F"), money("1000"));
    EXPECT_EQ(coberto("00000004", "C", "C2"), money("1000"));
    EXPECT_EQ(coberto("00000001' or '1'='1"), Currency());
}

TEST_F(ValorPendente, ASumThatFailsRaises)
{
    exec(QStringLiteral("drop table Atribui"));
    try {
        coberto("00000001");
        ADD_FAILURE() << "no error";
    } catch (const wd::RtError &e) {
        EXPECT_TRUE(e.description().contains(QStringLiteral("Atribui"))) << e.what();
    }
}

} // namespace calculos_test
