#include "rules/ravo/ravo.h"

#include "platform/forms/constants.h"
#include "rules_fixture.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace ravo_cash_float_test {

using wd::gRavo;

QString u(const char *text) { return QString::fromUtf8(text); }

const char *const kLinhas234 =
    "Esta definição permite que seja apresentado um valor fixo de fundo de maneio nos diários com referência a "
    "caixa.\r\nPara alterar esta definição ou introduzir o novo montante de fundo de maneio, pode utilizar a opção "
    "disponível \r\nnos diários de caixa ou na ficha dos caixas, que se encontra disponível no menu Caixa do "
    "WPravenor.";

class CashFloat : public wd::test::RulesTest {
protected:
    void SetUp() override
    {
        RulesTest::SetUp();
        // The tills' table comes with the lookups of the tills.
        if (!wd::test::hasTable(u("Caixas")))
            exec(u("CREATE TABLE [dbo].[Caixas] ([NumRegisto] numeric(18,0) IDENTITY(1,1) NOT NULL, "
                   "[Codigo] varchar(2) NULL, [Descricao] varchar(50) NULL, [Utilizador] varchar(2) NULL, "
                   "[DataSys] datetime NULL)"));
        exec(u("delete from Caixas"));
        exec(u("insert into Caixas (Codigo,Descricao) values ('01','Loja'),('02','Bar'),('03','Esplanada')"));
        gRavo().setJanelaFundoManeio(
            {[this](const QString &caixa) {
                 m_comJanela << caixa;
                 entry(caixa, "2024-01-01", "50", 1);
             },
             [this](const QString &caixa) {
                 m_semInterface << caixa;
                 entry(caixa, "2024-01-01", "0", 0);
             }});
    }
    void TearDown() override
    {
        gRavo().setJanelaFundoManeio({});
        RulesTest::TearDown();
    }
    static void entry(const QString &caixa, const char *data, const char *valor, int considerar)
    {
        exec(u("insert into MovFundoManeio (Caixa,Data,FundoManeio,ConsiderarFM) values ('") + caixa + u("','")
             + u(data) + u("',") + u(valor) + u(",") + QString::number(considerar) + u(")"));
    }
    void expectQuestion(const QString &caixa, const char *button)
    {
        const QString first =
            caixa.isEmpty()
                ? u("Detectou-se que ainda não se encontra definido nenhum montante de fundo de maneio para alguns "
                    "caixas.")
                : u("Detectou-se que ainda não se encontra definido nenhum montante de fundo de maneio para o caixa ")
                      + caixa + u(".");
        const QString shown = QString(first + u("\r\n") + u(kLinhas234)).replace(u("\r\n"), u("\n"));
        prompts().expectWindow(u("frmMsgINFORMA"), [shown](QWidget &w) {
            auto *label = w.findChild<QLabel *>(u("lblMensagem"));
            ASSERT_TRUE(label);
            EXPECT_EQ(label->text(), shown);
            EXPECT_TRUE(label->alignment() & Qt::AlignLeft);
            EXPECT_EQ(w.windowTitle(), u("CONTROLO DO FUNDO DE MANEIO"));
            QTest::mouseClick(w.findChild<QPushButton *>(u("cmdOK")), Qt::LeftButton);
        });
        prompts().expectWindowButton(u("Pretende utilizar esta funcionalidade?"), u(button));
    }
    QStringList m_comJanela;
    QStringList m_semInterface;
};

TEST_F(CashFloat, EveryTillWithAnEntryShowsNothing)
{
    for (const char *c : {"01", "02", "03"})
        entry(u(c), "2024-01-01", "10", 1);
    gRavo().FundoManeio_VerificacaoPorCaixa(QString());
    EXPECT_TRUE(prompts().records().isEmpty());
}

TEST_F(CashFloat, OneQuestionForEveryTillWithoutAFloat)
{
    entry(u("01"), "2024-01-01", "10", 1);
    expectQuestion(QString(), "Não");
    gRavo().FundoManeio_VerificacaoPorCaixa(u("  "));
    EXPECT_EQ(prompts().records().size(), 2);
    EXPECT_EQ(prompts().records()[1].title, u("Confirmação"));
    EXPECT_EQ(m_semInterface, (QStringList{u("02"), u("03")}));
    EXPECT_EQ(rows(u("select Caixa,FundoManeio,ConsiderarFM from MovFundoManeio where Caixa<>'01' order by Caixa")),
              (QList<QStringList>{{u("02"), u("0"), u("0")}, {u("03"), u("0"), u("0")}}));
    // Now every till has an entry: nothing more is asked.
    prompts().clear();
    gRavo().FundoManeio_VerificacaoPorCaixa(QString());
    EXPECT_TRUE(prompts().records().isEmpty());
}

TEST_F(CashFloat, SimOpensTheWindowForEachTill)
{
    expectQuestion(u("02"), "Sim");
    gRavo().FundoManeio_VerificacaoPorCaixa(u("02"));
    EXPECT_EQ(m_comJanela, QStringList{u("02")});
    EXPECT_TRUE(m_semInterface.isEmpty());
    EXPECT_TRUE(gRavo().FundoManeio_Controlo(u("02"), u("2024-06-01")));
}

TEST_F(CashFloat, CancelWritesNothingAndAsksAgain)
{
    expectQuestion(QString(), "Cancelar");
    gRavo().FundoManeio_VerificacaoPorCaixa(QString());
    EXPECT_TRUE(m_comJanela.isEmpty() && m_semInterface.isEmpty());
    EXPECT_EQ(rows(u("select count(*) from MovFundoManeio")), QList<QStringList>{{u("0")}});
    prompts().clear();
    expectQuestion(QString(), "Cancelar");
    gRavo().FundoManeio_VerificacaoPorCaixa(QString());
    EXPECT_EQ(prompts().records().size(), 2);
}

TEST_F(CashFloat, AnUnknownTillReadsNothing)
{
    gRavo().FundoManeio_VerificacaoPorCaixa(u("99"));
    gRavo().FundoManeio_VerificacaoPorCaixa(u("0'"));
    EXPECT_TRUE(prompts().records().isEmpty());
}

TEST_F(CashFloat, TheEntryInForce)
{
    entry(u("01"), "2024-02-01", "100", 1);
    entry(u("01"), "2024-03-01", "150", 1);
    entry(u("01"), "2024-03-01", "175", 1); // the later of the day
    entry(u("01"), "2024-05-01", "200", 0);
    struct Case {
        const char *data;
        bool controlo;
        double valor;
    };
    const Case cases[] = {
        {"2024-01-31", false, 0}, {"2024-02-01", true, 100}, {"2024-02-29", true, 100},
        {"2024-03-01", true, 175}, {"2024-04-30", true, 175}, {"2024-05-01", false, 0},
        {"2025-01-01", false, 0},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(gRavo().FundoManeio_Controlo(u("01"), u(c.data)), c.controlo) << c.data;
        EXPECT_EQ(gRavo().FundoManeio_Valor(u("01"), u(c.data)), wd::Currency::fromDouble(c.valor))
            << c.data;
    }
    EXPECT_FALSE(gRavo().FundoManeio_Controlo(u("02"), u("2024-06-01")));
    EXPECT_EQ(gRavo().FundoManeio_Valor(u("02"), u("2024-06-01")), wd::Currency());
}

TEST_F(CashFloat, AFailingReadGoesToTheCaller)
{
    exec(u("drop table MovFundoManeio"));
    EXPECT_ANY_THROW(gRavo().FundoManeio_Controlo(u("01"), u("2024-06-01")));
    EXPECT_ANY_THROW(gRavo().FundoManeio_Valor(u("01"), u("2024-06-01")));
}

} // namespace ravo_cash_float_test
