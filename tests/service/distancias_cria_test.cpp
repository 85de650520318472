/*
 * Saves poles and checks which rows appear in TabPolosDistancias and which distances are asked for
 * on the way. A test inserts poles, gives the counting directions service some answers, saves one
 * code and compares the whole table as a sorted list of pairs. The fake service is a member of the
 * fixture, so it is in place before a test body runs, and its request log shows when an existing
 * row was left alone.
 */
#include "service/distances/polos_distancias.h"

#include "core/schema/program_tables.h"
#include "distancias_fake.h"
#include "support/company_session.h"

#include <gtest/gtest.h>

namespace distancias_test {

// A head office, two service poles and three customer poles.
class CriaDistancias : public wd::test::CompanySessionTest {
protected:
    // This program's tables are in the company already; the upgrade in SetUp finds them.
    bool withProgramTables() const override { return true; }
    void SetUp() override
    {
        CompanySessionTest::SetUp();
        wd::actualizaTabelasPrograma(wd::gConnEmpresa());
        exec(QString::fromUtf8("insert into TabPolos (Codigo,Descricao,Tipo) values "
                               "('00001','Sede Lisboa','Sede'),('00002','Pólo Porto','Pólo'),"
                               "('00003','Pólo Faro','Pólo'),('C0001','Cliente A','Cliente'),"
                               "('C0002','Cliente B','Cliente'),('C0003','Cliente C','Cliente')"));
    }
    // Only codigo has its apostrophes doubled for the SQL text; tipo goes in as given and must not
    // contain one.
    void novoPolo(const QString &codigo, const QString &tipo)
    {
        exec(QStringLiteral("insert into TabPolos (Codigo,Descricao,Tipo) values ('%1','Novo','%2')")
                 .arg(QString(codigo).replace(QLatin1Char('\''), QStringLiteral("''")), tipo));
    }
    static void grava(const QString &codigo)
    {
        QString c = codigo;
        wd::service::CriaPolosDistancias(c);
    }
    // Every row as "Origem>Destino=km", in a stable order.
    QStringList pares()
    {
        QStringList out;
        for (const QStringList &r :
             rows(QStringLiteral("select PoloOrigem,PoloDestino,Cast(Distancia as int) from TabPolosDistancias "
                                 "order by PoloOrigem,PoloDestino")))
            out << r.at(0) + QLatin1Char('>') + r.at(1) + QLatin1Char('=') + r.at(2);
        return out;
    }
    DireccoesContadas direccoes;
};

// The new pole 00004 gives six rows, three with the head office and service poles and three with
// customers.
TEST_F(CriaDistancias, ANewServicePoleGetsOneRowPerPoleCustomersInDestinoAndAFailedOneStoresZero)
{
    novoPolo(QStringLiteral("00004"), QString::fromUtf8("Pólo"));
    direccoes.responde(QStringLiteral("00004"), QStringLiteral("00001"), 300);
    // The answer is registered the other way round from the request 00004-00002. The fake matches
    // a pair in either orientation, so the 15 is still found.
    direccoes.responde(QStringLiteral("00002"), QStringLiteral("00004"), 15);
    direccoes.responde(QStringLiteral("00004"), QStringLiteral("00003"), 280);
    direccoes.responde(QStringLiteral("00004"), QStringLiteral("C0001"), 7);
    direccoes.responde(QStringLiteral("00004"), QStringLiteral("C0003"), 42); // C0002 is not found
    grava(QStringLiteral("00004"));
    EXPECT_EQ(pares(), (QStringList{"00004>00001=300", "00004>00002=15", "00004>00003=280", "00004>C0001=7",
                                    "00004>C0002=0", "00004>C0003=42"}));
    // The log is copied and sorted because the order of the requests is not part of what is
    // checked.
    QStringList pedidos = direccoes.pedidos();
    pedidos.sort();
    EXPECT_EQ(pedidos, (QStringList{"00004-00001", "00004-00002", "00004-00003", "00004-C0001", "00004-C0002",
                                    "00004-C0003"}));

    // Saved again: every pair has its row, nothing is asked, nothing changes
    // (the zero waits for a recalculation).
    direccoes.esquece();
    // esquece cleared the log but not the answers. C0002 could now be found at 9 km, so a stored 0
    // shows that the existing row was not asked for again.
    direccoes.responde(QStringLiteral("00004"), QStringLiteral("C0002"), 9);
    grava(QStringLiteral("00004"));
    EXPECT_TRUE(direccoes.pedidos().isEmpty());
    EXPECT_EQ(pares().size(), 6);
    EXPECT_TRUE(pares().contains(QStringLiteral("00004>C0002=0")));
}

// Three requests for three rows: the other customers are neither paired with the new one nor asked
// about.
TEST_F(CriaDistancias, ANewCustomerPoleIsPairedWithHeadOfficeAndServicePolesOnlyAsDestino)
{
    novoPolo(QStringLiteral("C0004"), QStringLiteral("Cliente"));
    grava(QStringLiteral("C0004"));
    EXPECT_EQ(pares(), (QStringList{"00001>C0004=0", "00002>C0004=0", "00003>C0004=0"}));
    EXPECT_EQ(direccoes.pedidos().size(), 3);
    EXPECT_FALSE(direccoes.pedidos().join(QLatin1Char(' ')).contains(QLatin1String("C0001")));
}

// 00001 already has its two service poles, once as destination and once as origin. Both count as
// existing, which leaves the three customers to ask for, and the stored 310 and 290 stay.
TEST_F(CriaDistancias, ARowInEitherOrientationPreventsASecondOne)
{
    exec(QStringLiteral("insert into TabPolosDistancias (PoloOrigem,PoloDestino,Distancia) values "
                        "('00002','00001',310),('00001','00003',290)"));
    grava(QStringLiteral("00001"));
    EXPECT_EQ(pares(), (QStringList{"00001>00003=290", "00001>C0001=0", "00001>C0002=0", "00001>C0003=0",
                                    "00002>00001=310"}));
    EXPECT_EQ(direccoes.pedidos().size(), 3);
}

// Customers are not paired with each other, so the change of type makes three rows invalid, the
// one turned round included. The pairs with head office and service poles remain as they were,
// with 00004 still in PoloOrigem and the 55 intact, and nothing is asked.
TEST_F(CriaDistancias, AServicePoleTurnedCustomerPoleLosesItsCustomerPairsInBothOrientations)
{
    novoPolo(QStringLiteral("00004"), QString::fromUtf8("Pólo"));
    grava(QStringLiteral("00004"));
    // One customer pair written the other way round by an older save.
    exec(QStringLiteral("update TabPolosDistancias set PoloOrigem='C0002',PoloDestino='00004' where PoloDestino='C0002'"));
    exec(QStringLiteral("update TabPolosDistancias set Distancia=55 where PoloDestino='00002'"));
    exec(QStringLiteral("update TabPolos set Tipo='Cliente' where Codigo='00004'"));
    direccoes.esquece();
    grava(QStringLiteral("00004"));
    EXPECT_EQ(pares(), (QStringList{"00004>00001=0", "00004>00002=55", "00004>00003=0"}));
    EXPECT_TRUE(direccoes.pedidos().isEmpty());
}

// Pasted into SQL, these codes would end a string early or change a condition. Saving X'1 twice
// must still find its row the second time, so the requests are one for X'1 and two for the other
// code, three in all.
TEST_F(CriaDistancias, ACodeWithAnApostropheIsOnlyACode)
{
    exec(QStringLiteral("delete from TabPolos where Codigo<>'00001'"));
    novoPolo(QStringLiteral("X'1"), QString::fromUtf8("Pólo"));
    novoPolo(QStringLiteral("' or "), QStringLiteral("Cliente"));
    grava(QStringLiteral("X'1"));
    grava(QStringLiteral("X'1"));
    grava(QStringLiteral("' or "));
    EXPECT_EQ(pares(), (QStringList{"00001>' or =0", "X'1>' or =0", "X'1>00001=0"}));
    EXPECT_EQ(direccoes.pedidos().size(), 3);
}

} // namespace distancias_test
