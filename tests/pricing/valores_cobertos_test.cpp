#include "pricing/valores_cobertos.h"

#include "pricing/calculos.h"
#include "platform/runtime/rt_error.h"
#include "support/company_session.h"

#include <gtest/gtest.h>

namespace valores_cobertos_test {

using wd::Currency;
using wd::pricing::ValoresCobertosDaLista;

Currency money(const char *text) { return *Currency::parse(QString::fromLatin1(text)); }

const QString kDocumentos =
    QStringLiteral("Select NumRegisto,Tipo,Numero,Ano from MovCliente With (NoLock) where Codigo=?");

class ValoresCobertos : public wd::test::CompanySessionTest {
protected:
    void SetUp() override
    {
        CompanySessionTest::SetUp();
        exec(QStringLiteral(
            "insert into MovCliente (Tipo,Numero,Ano,Codigo,Afecta,Data,TotalDoc,SaldoDoc) values "
            "('FAC','00000001','2024','C1','D+','2024-01-01',100,100),"
            "('FAC','00000002','2024','C1','D+','2024-01-02',100,100),"
            "('FAC','00000003','2024','C1','D+','2024-01-03',100,100),"
            "('FAC','00000004','2024','C1','D+','2024-01-04',100,100),"
            "('FAC','00000009','2024','C1','D+','2024-01-09',100,100),"
            "('fac','00000006','2024','C1','D+','2024-01-06',100,100),"
            "('FAC','00000005','2024','C2','D+','2024-01-05',100,100)"));
        exec(QStringLiteral(
            "insert into LinRec (Tipo,Num,Ano,Terceiro,CliFor,Processado,Valor,DescontoPP,ValorIRS_Integra) values "
            "('FAC','00000001','2024','C1','C','N',90,10,NULL),"
            "('FAC','00000002','2024','C1','C','S',90,10,NULL),"
            "('FAC','00000002','2024','C1','C','N',NULL,10,5),"
            "('FAC','00000003','2024','C1','C','N',10,NULL,2.5),"
            "('FAC','00000003','2024','C1','F','N',1000,0,0),"
            "('FAC','00000003','2024','C2','C','N',1000,0,0),"
            "('FAC','00000003','2023','C1','C','N',1000,0,0),"
            "('FAC','00000005','2024','C1','C','N',7,0,0),"
            "('FAC','00000006','2024','C1','C','N',4,0,0)"));
        exec(QStringLiteral(
            "insert into Atribui (Tipo0,Num0,Ano0,Tipo1,Num1,Ano1,CliFor,Terceiro,AValor) values "
            "('FAC','00000004','2024','REC','00000001','2024','C','C1',30),"
            "('NCR','00000001','2024','FAC','00000004','2024','C','C1',20.5),"
            "('FAC','00000004','2024','REC','00000002','2024','C','C1',NULL),"
            "('FAC','00000004','2024','REC','00000003','2024','F','C1',1000),"
            "('FAC','00000004','2024','REC','00000004','2024','C','C2',1000),"
            "('FAC','00000001','2024','REC','00000005','2024','C','C1',1)"));
    }
    static Currency coberto(const char *tipo, const char *numero, const char *ano = "2024", const char *cliFor = "C",
                            const char *terceiro = "C1")
    {
        return wd::pricing::Calcula_Valor_Pendente_Recibo(QString::fromLatin1(tipo), QString::fromLatin1(numero),
                                                         QString::fromLatin1(ano), QString::fromLatin1(cliFor),
                                                         QString::fromLatin1(terceiro));
    }
    struct Caso {
        const char *tipo, *numero, *ano, *cliFor, *terceiro, *coberto;
    };
    // The list's documents, then calls the list does not answer.
    static constexpr Caso casos[] = {
        {"FAC", "00000001", "2024", "C", "C1", "101"},  // 90 + 10 and a settlement
        {"FAC", "00000002", "2024", "C", "C1", "0"},    // processed; a Null Valor adds nothing
        {"FAC", "00000003", "2024", "C", "C1", "12.5"}, // 10 + withholding 2.5
        {"FAC", "00000004", "2024", "C", "C1", "50.5"}, // as the first document and as the second
        {"FAC", "00000009", "2024", "C", "C1", "0"},
        {"fac", "00000006", "2024", "C", "C1", "4"},    // matched as its own statements match it
        {"FAC", "00000003", "2024", "F", "C1", "1000"}, // another kind
        {"FAC", "00000003", "2024", "C", "C2", "1000"}, // another entity
        {"FAC", "00000003", "2023", "C", "C1", "1000"}, // not listed
        {"FAC", "00000005", "2024", "C", "C1", "7"},    // another customer's document
    };
};

TEST_F(ValoresCobertos, EachDocumentGetsWhatItsOwnStatementsGiveAndTheListIsReadOnce)
{
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.numero);
        ASSERT_EQ(coberto(c.tipo, c.numero, c.ano, c.cliFor, c.terceiro), money(c.coberto));
    }
    ValoresCobertosDaLista lista(kDocumentos, {QStringLiteral("C1")}, QStringLiteral("C"), QStringLiteral("C1"));
    EXPECT_EQ(ValoresCobertosDaLista::aberta(), &lista);
    EXPECT_EQ(coberto("FAC", "00000001"), money("101"));
    // Read at the first call: a line written since changes only what the list does not answer.
    exec(QStringLiteral(
        "insert into LinRec (Tipo,Num,Ano,Terceiro,CliFor,Processado,Valor) values "
        "('FAC','00000009','2024','C1','C','N',3),('FAC','00000003','2023','C1','C','N',3)"));
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.numero);
        EXPECT_EQ(coberto(c.tipo, c.numero, c.ano, c.cliFor, c.terceiro),
                  money(c.coberto) + (QByteArray(c.ano) == "2023" ? money("3") : Currency()));
    }
}

TEST_F(ValoresCobertos, AListThatCannotBeReadLeavesEachDocumentToItsOwnStatements)
{
    {
        ValoresCobertosDaLista lista(QStringLiteral("Select Tipo,Numero from MovCliente where Codigo=?"),
                                     {QStringLiteral("C1")}, QStringLiteral("C"), QStringLiteral("C1"));
        for (const Caso &c : casos) {
            SCOPED_TRACE(c.numero);
            EXPECT_EQ(coberto(c.tipo, c.numero, c.ano, c.cliFor, c.terceiro), money(c.coberto));
        }
        // Those statements raise as they do alone, the table named.
        exec(QStringLiteral("drop table Atribui"));
        try {
            coberto("FAC", "00000001");
            ADD_FAILURE() << "no error";
        } catch (const wd::RtError &e) {
            EXPECT_TRUE(e.description().contains(QStringLiteral("Atribui"))) << e.what();
        }
    }
    EXPECT_EQ(ValoresCobertosDaLista::aberta(), nullptr);
}

} // namespace valores_cobertos_test
