/*
 * Checks how a product's stock balance is worked out, from the choice of stored procedure to the
 * sum it returns. A set of keys picks the procedure, the call sends it those keys with blanks
 * turned into "%" or left blank, and the balance comes back in @Existencia. Some tests run the
 * real procedures on rows of MovProduto; others first call recordCalls, which puts recorders under
 * the same names, so it has to come after the set-up that registers the real ones. The recorders
 * share m_sent, the calls received, and m_answer, the balance they give back.
 */
#include "posting/saldo_produto.h"

#include "platform/db/ado/command.h"

#include "support/company_session.h"
#include "ui/dialogs/msg_informa.h"

#include <gtest/gtest.h>

namespace {

using wd::ChavesSaldoProduto;

class SaldoProduto : public wd::test::CompanySessionTest {
protected:
    void SetUp() override
    {
        CompanySessionTest::SetUp();
        // CalculaSaldoProduto reports a failure in a message box, so the box is installed for
        // prompts() to catch and count.
        wd::installInformationBox();
        wd::registerSaldoProduto(engine());
    }

    // What a call sent: the procedure and each parameter as name=value.
    struct Sent {
        QString procedure;
        QStringList parameters;
    };
    // Every procedure answers 7 and records its call.
    void recordCalls()
    {
        // These are the eight names that the choice of procedure yields in the test below, so a
        // call is recorded whichever of them it picks.
        for (const char *name : {"SaldoProduto", "SaldoProduto_Pro", "SaldoProduto_ProLote", "SaldoProduto_ProArm",
                                 "SaldoProduto_ProArmLoc", "SaldoProduto_ProArmLote", "SaldoProduto_ProArmLocLote",
                                 "SaldoProduto_ProArmLocLote_DtFabricoValidade"}) {
            const QString procedure = QString::fromLatin1(name);
            // The name is captured by value because the handler runs after the loop variable is
            // gone. The handler also holds this fixture, whose lists it fills.
            engine().registerProcedure(procedure, [this, procedure](wd::db::ProcedureCall &call) {
                Sent sent{procedure, {}};
                for (wd::db::BoundParameter &p : call.parameters) {
                    // The value is noted before the answer replaces it, so @Existencia is recorded
                    // as the 0 that was sent and not as the 7 given back.
                    sent.parameters << p.name + u'=' + p.value.toStringOrEmpty();
                    if (p.name == QLatin1String("@Existencia"))
                        p.value = m_answer;
                }
                m_sent << sent;
                return wd::db::StatementResult{};
            });
        }
    }
    // Pairs of field and value are applied over a default product P1, so a case lists just the
    // keys that matter to it. Produto can be among them, which replaces P1.
    static ChavesSaldoProduto keys(std::initializer_list<std::pair<QString ChavesSaldoProduto::*, const char *>> given)
    {
        ChavesSaldoProduto c;
        c.Produto = QStringLiteral("P1");
        for (const auto &[field, value] : given)
            c.*field = QString::fromUtf8(value);
        return c;
    }
    QList<Sent> m_sent;
    // A test sets this to Null to stand for a procedure that runs but gives no balance.
    wd::Variant m_answer = wd::Currency::fromInt(7);
};

TEST_F(SaldoProduto, TheProcedureFollowsTheKeysGiven)
{
    using C = ChavesSaldoProduto;
    struct Case {
        ChavesSaldoProduto keys;
        bool variante;
        bool geral;
        const char *procedure;
    };
    // A colour, a supplier or the general flag leads to the general procedure, and so does a
    // location without a warehouse. Otherwise the name follows the keys filled in. A location of
    // spaces counts as blank, while "%" counts as a warehouse. The dates matter when both are
    // given along with warehouse, location and lot: with DataFabrico alone the choice stays at
    // SaldoProduto_ProArmLocLote, and without location and lot both dates are ignored.
    const Case cases[] = {
        {keys({}), false, false, "SaldoProduto_Pro"},
        {keys({{&C::Lote, "L1"}}), false, false, "SaldoProduto_ProLote"},
        {keys({{&C::Localizacao, "A1"}}), false, false, "SaldoProduto"},
        {keys({{&C::Localizacao, "A1"}, {&C::Lote, "L1"}}), false, false, "SaldoProduto"},
        {keys({{&C::Armazem, "001"}}), false, false, "SaldoProduto_ProArm"},
        {keys({{&C::Armazem, "%"}}), false, false, "SaldoProduto_ProArm"},
        {keys({{&C::Armazem, "001"}, {&C::Lote, "L1"}, {&C::Localizacao, "  "}}), false, false, "SaldoProduto_ProArmLote"},
        {keys({{&C::Armazem, "001"}, {&C::Localizacao, "A1"}}), false, false, "SaldoProduto_ProArmLoc"},
        {keys({{&C::Armazem, "001"}, {&C::Localizacao, "A1"}, {&C::Lote, "L1"}, {&C::DataFabrico, "2024-01-01"}}),
         false, false, "SaldoProduto_ProArmLocLote"},
        {keys({{&C::Armazem, "001"}, {&C::Localizacao, "A1"}, {&C::Lote, "L1"}, {&C::DataFabrico, "2024-01-01"},
               {&C::DataValidade, "2025-01-01"}}),
         false, false, "SaldoProduto_ProArmLocLote_DtFabricoValidade"},
        {keys({{&C::Armazem, "001"}, {&C::DataFabrico, "2024-01-01"}, {&C::DataValidade, "2025-01-01"}}), false, false,
         "SaldoProduto_ProArm"},
        {keys({{&C::Armazem, "001"}, {&C::Cor, "C1"}}), false, false, "SaldoProduto"},
        {keys({{&C::Fornece, "F1"}}), false, false, "SaldoProduto"},
        {keys({{&C::Armazem, "001"}}), false, true, "SaldoProduto"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(wd::procedimentoSaldoProduto(c.keys, c.geral), QString::fromLatin1(c.procedure));
}

TEST_F(SaldoProduto, WhatIsSentToTheProcedures)
{
    recordCalls();
    using C = ChavesSaldoProduto;
    // The start shared by the three general calls: the warehouse and lot left blank go out as "%",
    // and the location as given.
    const QStringList allPercent = {"RETURN_VALUE=", "@Produto=P1", "@Armazem=%", "@Localizacao=A1", "@Lote=%"};
    struct Case {
        ChavesSaldoProduto keys;
        bool variante;
        bool geral;
        QStringList sent;
    };
    // Without the variant flag, blank dimensions go out as "%" and so don't restrict the sum. With
    // it they go out blank, to be matched exactly; adding the general flag turns the supplier
    // alone back into "%". The narrower procedures get just their own keys, and the leading space
    // of " 01" is kept.
    const Case cases[] = {
        {keys({{&C::Localizacao, "A1"}}), false, false,
         allPercent + QStringList{"@Estacao=%", "@Sexo=%", "@Referencia=%", "@Modelo=%", "@Cor=%", "@Tamanho=%",
                                  "@Comprimento=%", "@Fornece=%", "@Existencia=0"}},
        {keys({{&C::Localizacao, "A1"}, {&C::Cor, "C1"}}), true, false,
         allPercent + QStringList{"@Estacao=", "@Sexo=", "@Referencia=", "@Modelo=", "@Cor=C1", "@Tamanho=",
                                  "@Comprimento=", "@Fornece=", "@Existencia=0"}},
        {keys({{&C::Localizacao, "A1"}}), true, true,
         allPercent + QStringList{"@Estacao=", "@Sexo=", "@Referencia=", "@Modelo=", "@Cor=", "@Tamanho=",
                                  "@Comprimento=", "@Fornece=%", "@Existencia=0"}},
        {keys({{&C::Armazem, " 01"}}), false, false, {"RETURN_VALUE=", "@Produto=P1", "@Armazem= 01", "@Existencia=0"}},
        {keys({{&C::Armazem, "001"}, {&C::Localizacao, "A1"}, {&C::Lote, "L1"}, {&C::DataFabrico, "2024-01-01"},
               {&C::DataValidade, "2025-01-01"}}),
         false, false,
         {"RETURN_VALUE=", "@Produto=P1", "@Armazem=001", "@Localizacao=A1", "@Lote=L1", "@DataFabrico=2024-01-01",
          "@DataValidade=2025-01-01", "@Existencia=0"}},
    };
    for (const Case &c : cases) {
        m_sent.clear();
        // A local connection is passed because the call may assign to it, as the unset one further
        // down shows.
        wd::ado::Connection conn = wd::gConnEmpresa();
        EXPECT_EQ(wd::CalculaSaldoProduto(c.keys, conn, c.variante, c.geral), wd::Currency::fromInt(7));
        ASSERT_EQ(m_sent.size(), 1);
        // The joined texts are compared whole, so the order of the parameters counts as well as
        // their names and values.
        EXPECT_EQ(m_sent[0].parameters.join(u' ').toStdString(), c.sent.join(u' ').toStdString());
    }

    // A blank product: 0 and no call; an unset connection is the company's.
    m_sent.clear();
    wd::ado::Connection unset;
    ChavesSaldoProduto blank;
    blank.Produto = QStringLiteral("   ");
    EXPECT_EQ(wd::CalculaSaldoProduto(blank, unset), wd::Currency());
    EXPECT_TRUE(m_sent.isEmpty());
    // The connection is filled in even though the blank product ends the call before any procedure
    // runs.
    EXPECT_EQ(unset, wd::gConnEmpresa());

    // A closed connection is opened with its own settings.
    wd::ado::Connection closed;
    closed.setConnectionString(connectionText());
    EXPECT_EQ(wd::CalculaSaldoProduto(keys({}), closed), wd::Currency::fromInt(7));
    // The caller's object stays open after the call, so closing it is left to the caller.
    EXPECT_EQ(closed.State(), wd::ado::adStateOpen);
}

TEST_F(SaldoProduto, AFailureIsReportedAndGivesZero)
{
    recordCalls();
    // The procedure itself succeeds here; a Null balance is treated as a failure, not as zero
    // stock.
    m_answer = wd::Variant::null();
    prompts().expectWindow(QStringLiteral("SP Saldo do Produto -> SP Saldo do Produto"), [](QWidget &w) { w.close(); }, true);
    EXPECT_EQ(wd::CalculaSaldoProduto(keys({}), wd::gConnEmpresa()), wd::Currency());
    // The real procedures replace the recorders, and dropping their table then makes the second
    // failure come from the database.
    wd::registerSaldoProduto(engine());
    wd::gConnEmpresa().Execute(QStringLiteral("drop table MovProduto"));
    EXPECT_EQ(wd::CalculaSaldoProduto(keys({}), wd::gConnEmpresa()), wd::Currency());
    // One window for each of the two failures. Both calls return 0, so the box is what tells a
    // failure from an empty stock.
    EXPECT_EQ(prompts().records().size(), 2);
}

TEST_F(SaldoProduto, ThePostingsOwnCallRaisesInsteadOfShowingABox)
{
    recordCalls();
    m_answer = wd::Variant::null();
    wd::ado::Connection conn = wd::gConnEmpresa();
    // The same Null answer that gives 0 and a box in CalculaSaldoProduto raises here, so the
    // caller can't take the failure for a balance of zero.
    EXPECT_ANY_THROW(wd::SaldoProdutoSemAviso(keys({}), conn));
    EXPECT_TRUE(prompts().records().isEmpty());
}

TEST_F(SaldoProduto, BlankAndSpacedKeysMatchByEquality)
{
    exec(QStringLiteral("insert into MovProduto (Codigo,Armazem,Localizacao,Lote,DataFabrico,DataValidade,QuantNormal,"
                        "AfectaStk,Estado) values "
                        "('P1','001','A1','L1','2024-01-01','2025-01-01',4,'E+','N'),"
                        "('P1','001','A1','L1','2024-02-01','2025-02-01',2,'E+','N'),"
                        "('P1',' 01','A1',NULL,NULL,NULL,1,'E+',NULL),"
                        "('P1','001','A1','',NULL,NULL,8,'E+','N')"));
    struct Case {
        const char *procedure;
        QStringList values;  // after @Produto
        const char *saldo;
    };
    // Warehouse " 01" finds its row of 1, whose state is Null, while "01" finds nothing. An empty
    // lot matches the row with an empty lot, 8. Lot L1 sums 4 + 2 = 6, and the February dates
    // narrow that to 2; "%" for both dates brings back 6.
    const Case cases[] = {
        {"SaldoProduto_ProArm", {" 01"}, "1"},
        {"SaldoProduto_ProArm", {"01"}, "0"},
        {"SaldoProduto_ProArmLote", {"001", ""}, "8"},
        {"SaldoProduto_ProArmLote", {"%", "L1"}, "6"},
        {"SaldoProduto_ProArmLocLote_DtFabricoValidade", {"001", "A1", "L1", "2024-02-01", "2025-02-01"}, "2"},
        {"SaldoProduto_ProArmLocLote_DtFabricoValidade", {"001", "A1", "L1", "%", "%"}, "6"},
    };
    for (const Case &c : cases) {
        // The procedures are called directly because CalculaSaldoProduto would take an empty lot
        // as not given and pick another procedure.
        wd::ado::Command cmd;
        cmd.setActiveConnection(wd::gConnEmpresa());
        cmd.setCommandText(QString::fromLatin1(c.procedure));
        cmd.setCommandType(wd::ado::adCmdStoredProc);
        cmd.Parameters().Append(cmd.CreateParameter(QStringLiteral("RETURN_VALUE"), wd::ado::adInteger,
                                                    wd::ado::adParamReturnValue));
        cmd.Parameters().Append(cmd.CreateParameter(QStringLiteral("@Produto"), wd::ado::adVarWChar,
                                                    wd::ado::adParamInput, 15, QStringLiteral("P1")));
        const char *names[] = {"@Armazem", "@Localizacao", "@Lote", "@DataFabrico", "@DataValidade"};
        // Values are matched to names by position, but this procedure has no location, so its
        // second value is the lot: {"001", ""} becomes @Armazem=001 and an empty @Lote.
        const bool semLocal = QString::fromLatin1(c.procedure) == QLatin1String("SaldoProduto_ProArmLote");
        for (int i = 0; i < c.values.size(); ++i) {
            const char *name = semLocal && i == 1 ? "@Lote" : names[i];
            cmd.Parameters().Append(cmd.CreateParameter(QString::fromLatin1(name), wd::ado::adVarWChar,
                                                        wd::ado::adParamInput, 10, c.values[i]));
        }
        // Goes in as 0 and comes back with the balance, which is read from this parameter after
        // Execute and not from a recordset.
        cmd.Parameters().Append(cmd.CreateParameter(QStringLiteral("@Existencia"), wd::ado::adCurrency,
                                                    wd::ado::adParamInputOutput, 0, wd::Variant(0)));
        cmd.Execute();
        EXPECT_EQ(cmd.Parameters(QStringLiteral("@Existencia")).Value().toCurrency().toString(),
                  QString::fromLatin1(c.saldo))
            << c.procedure << " " << c.values.join(u'|').toStdString();
    }
}

TEST_F(SaldoProduto, TheProceduresSumTheLinesNotAnnulled)
{
    // The direction comes from AfectaStk: E+ and S- add, E- and S+ subtract, and NA counts for
    // nothing. Sinal plays no part, as the first row adds 10 despite its -1. State A leaves a row
    // out, a Null state doesn't, and a Null quantity adds nothing.
    exec(QStringLiteral(
        "insert into MovProduto (Codigo,Armazem,Localizacao,Lote,Cor,Fornece,DataFabrico,DataValidade,QuantNormal,"
        "AfectaStk,Estado,Sinal) values "
        "('P1','001','A1','L1',NULL,'F1','2024-01-01','2025-01-01',10,'E+','N',-1),"
        "('P1','001','A1','L1',NULL,'F1','2024-01-01','2025-01-01',1.5,'S+',NULL,1),"
        "('P1','001','A1','L2','C1','F1','2024-02-01','2025-02-01',2,'S-','N',1),"
        "('P1','001','B1','L1',NULL,NULL,NULL,NULL,3,'E-','N',1),"
        "('P1','002','A1','L1',NULL,NULL,NULL,NULL,100,'E+','N',1),"
        "('P1','001','A1','L1',NULL,NULL,NULL,NULL,1000,'E+','A',1),"
        "('P1','001','A1','L1',NULL,NULL,NULL,NULL,50,'NA','N',1),"
        "('P1','001','A1','L1',NULL,NULL,NULL,NULL,NULL,'E+','N',1),"
        "('P2','001','A1','L1',NULL,NULL,NULL,NULL,9,'E+','N',1)"));
    using C = ChavesSaldoProduto;
    struct Case {
        ChavesSaldoProduto keys;
        bool variante;
        bool geral;
        const char *saldo;
    };
    // For P1 the rows give 10 - 1.5 + 2 - 3 + 100 = 107.5. Warehouse 001 drops the 100 and leaves
    // 7.5; location A1 within it also drops the -3, giving 10.5; lot L1 there drops the 2 as well,
    // giving 8.5. In the exact variant, supplier F1 gives 10 - 1.5 = 8.5, because the row of 2 has
    // a colour.
    const Case cases[] = {
        {keys({}), false, false, "107.5"},
        {keys({{&C::Armazem, "001"}}), false, false, "7.5"},
        {keys({{&C::Armazem, "%"}}), false, false, "107.5"},
        {keys({{&C::Armazem, "001"}, {&C::Localizacao, "A1"}}), false, false, "10.5"},
        {keys({{&C::Armazem, "001"}, {&C::Lote, "L1"}}), false, false, "5.5"},
        {keys({{&C::Lote, "L1"}}), false, false, "105.5"},
        {keys({{&C::Localizacao, "A1"}}), false, false, "110.5"},
        {keys({{&C::Armazem, "001"}, {&C::Localizacao, "A1"}, {&C::Lote, "L1"}}), false, false, "8.5"},
        {keys({{&C::Armazem, "001"}, {&C::Localizacao, "A1"}, {&C::Lote, "L1"}, {&C::DataFabrico, "2024-01-01"},
               {&C::DataValidade, "2025-01-01"}}),
         false, false, "8.5"},
        {keys({{&C::Armazem, "001"}, {&C::Cor, "C1"}}), false, false, "2"},
        // Exact variant: a blank dimension means the lines without it.
        {keys({{&C::Armazem, "001"}, {&C::Fornece, "F1"}}), true, false, "8.5"},
        {keys({{&C::Armazem, "001"}, {&C::Localizacao, "B1"}}), false, false, "-3"},
        {keys({{&C::Armazem, "009"}}), false, false, "0"},
        {keys({{&C::Produto, "P2"}}), false, true, "9"},
    };
    for (const Case &c : cases) {
        wd::ado::Connection conn = wd::gConnEmpresa();
        EXPECT_EQ(wd::CalculaSaldoProduto(c.keys, conn, c.variante, c.geral).toString(), QString::fromLatin1(c.saldo))
            << wd::procedimentoSaldoProduto(c.keys, c.geral).toStdString() << " " << c.keys.Armazem.toStdString() << "/"
            << c.keys.Localizacao.toStdString() << "/" << c.keys.Lote.toStdString();
    }
    // A failed call also returns 0, so this check shows that the 0 of warehouse 009 is a real
    // balance.
    EXPECT_TRUE(prompts().records().isEmpty());
}

} // namespace
