#include "pricing/valores_cobertos.h"

#include "pricing/calculos.h"
#include "platform/runtime/rt_error.h"
#include "support/company_session.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>

namespace valores_cobertos_test {

using wd::Currency;
using wd::pricing::paraCadaDocumentoComCoberto;

Currency money(const char *text) { return *Currency::parse(QString::fromLatin1(text)); }

const QString kDocumentos =
    QStringLiteral("Select NumRegisto,Tipo,Numero,Ano from MovCliente With (NoLock) where Codigo=?");
const QString kOrdem = QStringLiteral(" order by Numero desc");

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
            "('FAC','00000005','2024','C2','D+','2024-01-05',100,100),"
            "('FAC','00000007',NULL,'C1','D+','2024-01-07',100,100)"));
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
            "('FAC','00000006','2024','C1','C','N',4,0,0),"
            "('FAC','00000007','','C1','C','N',8,0,0),"
            "('FAC','00000007',NULL,'C1','C','N',800,0,0)"));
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
    // C1's documents, then documents of another kind, entity, year or customer.
    static constexpr Caso casos[] = {
        {"FAC", "00000001", "2024", "C", "C1", "101"},  // 90 + 10 and a settlement
        {"FAC", "00000002", "2024", "C", "C1", "0"},    // processed; a Null Valor adds nothing
        {"FAC", "00000003", "2024", "C", "C1", "12.5"}, // 10 + withholding 2.5
        {"FAC", "00000004", "2024", "C", "C1", "50.5"}, // as the first document and as the second
        {"FAC", "00000009", "2024", "C", "C1", "0"},
        {"fac", "00000006", "2024", "C", "C1", "4"},    // matched as its own statements match it
        {"FAC", "00000007", "", "C", "C1", "8"},        // a Null year binds as ""
        {"FAC", "00000003", "2024", "F", "C1", "1000"}, // another kind
        {"FAC", "00000003", "2024", "C", "C2", "1000"}, // another entity
        {"FAC", "00000003", "2023", "C", "C1", "1000"}, // not listed
        {"FAC", "00000005", "2024", "C", "C1", "7"},    // another customer's document
    };
};

TEST_F(ValoresCobertos, EachDocumentGetsWhatItsOwnStatementsGive)
{
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.numero);
        EXPECT_EQ(coberto(c.tipo, c.numero, c.ano, c.cliFor, c.terceiro), money(c.coberto));
    }
}

// C1's documents read with their covered values, for the kind and entity given.
struct Lido {
    QString numero;
    Currency coberto;
    bool operator==(const Lido &) const = default;
};

QList<Lido> leLista(const char *cliFor, const char *terceiro)
{
    QList<Lido> lidos;
    paraCadaDocumentoComCoberto(kDocumentos, {QStringLiteral("C1")}, kOrdem, QString::fromLatin1(cliFor),
                                QString::fromLatin1(terceiro), [&](const QList<wd::Variant> &r, Currency coberto) {
                                    lidos.push_back({r[2].toString(), coberto});
                                });
    return lidos;
}

TEST_F(ValoresCobertos, TheListReadsEachDocumentWithWhatItsOwnStatementsGive)
{
    struct Leitura {
        const char *cliFor, *terceiro;
        QList<const char *> cobertos; // 00000009 down to 00000001
    };
    const Leitura leituras[] = {
        {"C", "C1", {"0", "8", "4", "50.5", "12.5", "0", "101"}},
        {"F", "C1", {"0", "0", "0", "1000", "1000", "0", "0"}},
        {"C", "C2", {"0", "0", "0", "1000", "1000", "0", "0"}},
        {"C", "C9", {"0", "0", "0", "0", "0", "0", "0"}},
    };
    const QStringList numeros{QStringLiteral("00000009"), QStringLiteral("00000007"), QStringLiteral("00000006"),
                              QStringLiteral("00000004"), QStringLiteral("00000003"), QStringLiteral("00000002"),
                              QStringLiteral("00000001")};
    for (const Leitura &l : leituras) {
        SCOPED_TRACE(std::string(l.cliFor) + l.terceiro);
        QList<Lido> esperados;
        for (qsizetype i = 0; i < numeros.size(); ++i)
            esperados.push_back({numeros[i], money(l.cobertos[i])});
        EXPECT_EQ(leLista(l.cliFor, l.terceiro), esperados);
        // Each as the document's own statements give it.
        for (const auto &r : rows(QStringLiteral("Select Tipo,Numero,IsNull(Ano,'') from MovCliente where Codigo='C1'"))) {
            SCOPED_TRACE(r[1].toStdString());
            const auto lido = std::find_if(esperados.begin(), esperados.end(), [&](const Lido &e) { return e.numero == r[1]; });
            ASSERT_NE(lido, esperados.end());
            EXPECT_EQ(wd::pricing::Calcula_Valor_Pendente_Recibo(r[0], r[1], r[2], QString::fromLatin1(l.cliFor),
                                                                 QString::fromLatin1(l.terceiro)),
                      lido->coberto);
        }
    }
}

TEST_F(ValoresCobertos, WhenTheSumsCannotBeReadEachDocumentsOwnStatementsSayWhatFails)
{
    exec(QStringLiteral("drop table Atribui"));
    try {
        leLista("C", "C1");
        ADD_FAILURE() << "no error";
    } catch (const wd::RtError &e) {
        EXPECT_TRUE(e.description().contains(QStringLiteral("Atribui"))) << e.what();
    }
}

TEST_F(ValoresCobertos, AFailureOfTheCallerGoesBackAsItIsAndTheListIsNotReadAgain)
{
    int chamadas = 0;
    try {
        paraCadaDocumentoComCoberto(kDocumentos, {QStringLiteral("C1")}, kOrdem, QStringLiteral("C"),
                                    QStringLiteral("C1"), [&](const QList<wd::Variant> &, Currency) {
                                        ++chamadas;
                                        throw std::runtime_error("caller");
                                    });
        ADD_FAILURE() << "no error";
    } catch (const std::runtime_error &e) {
        EXPECT_STREQ(e.what(), "caller");
    }
    EXPECT_EQ(chamadas, 1);
}

} // namespace valores_cobertos_test
