// The cash-float entry window as a person uses it: a new date adds a row
// and logs "N", the same date rewrites it and logs "A"; an existing entry
// opened with its register and date fixed; the zero question of the shown
// entries only; the silent first entries the cash-float check writes; the
// line of the entry in force; and a second writer of the same register and
// date held off so that one row stays.

#include "pos_fixture.h"

#include "loyalty/pos/frm_fundo_maneio_ins.h"
#include "rules/ravo/ravo.h"

#include <QCheckBox>
#include <QLabel>

#include <gtest/gtest.h>

namespace wd::test {
namespace {

using loyalty::frmFundoManeioINS;

const QString kJanelaFundo = QString::fromLatin1(frmFundoManeioINS::FormName);
// As the question box shows it.
const QString kPergunta = txt("Atenção!\nNão definiu o valor do fundo de maneio.\nPretende continuar?");

class JanelaFundoManeio : public PosTest {
protected:
    void SetUp() override
    {
        PosTest::SetUp();
        // The user may change registers; the action log is on.
        exec(QStringLiteral("insert into UtilConfGeral (Utilizador,ActivaLogGeral,AltCaixa) values ('01',1,1)"));
    }
    static QList<QStringList> fundos()
    {
        return rows(QStringLiteral("select Caixa,Data,FundoManeio,ConsiderarFM,Utilizador from MovFundoManeio "
                                   "order by NumRegisto"));
    }
    static QList<QStringList> registos()
    {
        return rows(QStringLiteral("select Modulo,Accao,Observa,Descricao,Valor from LogGeral order by NumRegisto"));
    }
    static QString linhaEmVigor(QWidget &w) { return c<QLabel>(w, "lblUltimosDados")->text(); }
    // The zero question: three lines, "&Não" the default; answered with `botao`.
    void respondePergunta(const char *botao)
    {
        prompts().expectWindow(kPergunta, [botao](QWidget &q) {
            EXPECT_EQ(c<QLabel>(q, "lblMensagem")->text().split(u'\n').size(), 3);
            EXPECT_TRUE(c<QPushButton>(q, "cmdBotao2")->isDefault());
            EXPECT_FALSE(c<QPushButton>(q, "cmdCancelar")->isVisible());
            clica(q, botao);
        });
    }
};

TEST_F(JanelaFundoManeio, ANewDateAddsARowAndTheSameDateRewritesIt)
{
    prompts().expectWindow(kJanelaFundo, [&](QWidget &w) {
        showActive(w);
        EXPECT_EQ(w.windowTitle(), txt("Definição do Fundo de Maneio"));
        // The default register proposed, today, the control ticked.
        EXPECT_EQ(c<QLineEdit>(w, "txtCaixa")->text(), QStringLiteral("02"));
        EXPECT_EQ(c<QLabel>(w, "lblDescCaixa")->text(), QStringLiteral("Caixa Dois"));
        EXPECT_EQ(c<QLineEdit>(w, "txtData")->text(), QStringLiteral("10-03-2024"));
        EXPECT_TRUE(c<QCheckBox>(w, "chkConsiderarFM")->isChecked());
        EXPECT_TRUE(c<QLineEdit>(w, "txtCaixa")->isEnabled());
        EXPECT_EQ(linhaEmVigor(w), QString());
        escreve(w, "txtFundoManeio", QStringLiteral("1500.5"));
        EXPECT_EQ(c<QLineEdit>(w, "txtFundoManeio")->text(), QStringLiteral("1,500.50"));
        saveScreenshot(w, QStringLiteral("frmFundoManeioINS"));
        clica(w, "cmdGravar");
        EXPECT_FALSE(w.isVisible());
    });
    EXPECT_TRUE(frmFundoManeioINS::Abrir(QStringLiteral("N"), QStringLiteral("02"), 0));
    EXPECT_EQ(fundos(), (QList<QStringList>{{"02", "2024-03-10", "1500.5", "1", "01"}}));
    EXPECT_EQ(registos(), (QList<QStringList>{{"CA", "N", "Fundo de Maneio para caixa 02 em 10-03-2024",
                                                txt("Definição do Fundo de Maneio"), "1500.5"}}));

    // The same date again rewrites its row; another date adds one.
    prompts().expectWindow(kJanelaFundo, [&](QWidget &w) {
        showActive(w);
        EXPECT_EQ(linhaEmVigor(w), txt("Fundo de Maneio a partir de 10-03-2024 é de 1,500.50"));
        escreve(w, "txtFundoManeio", QStringLiteral("200"));
        clica(w, "cmdGravar");
    });
    EXPECT_TRUE(frmFundoManeioINS::Abrir(QStringLiteral("N"), QStringLiteral("02"), 0));
    prompts().expectWindow(kJanelaFundo, [&](QWidget &w) {
        showActive(w);
        escreve(w, "txtData", QStringLiteral("15-03-2024"));
        escreve(w, "txtFundoManeio", QStringLiteral("300"));
        clica(w, "cmdGravar");
    });
    EXPECT_TRUE(frmFundoManeioINS::Abrir(QStringLiteral("N"), QStringLiteral("02"), 0));
    EXPECT_EQ(fundos(), (QList<QStringList>{{"02", "2024-03-10", "200", "1", "01"},
                                            {"02", "2024-03-15", "300", "1", "01"}}));
    const QList<QStringList> log = registos();
    ASSERT_EQ(log.size(), 3);
    EXPECT_EQ(log[1].mid(0, 3), (QStringList{"CA", "A", "Fundo de Maneio para caixa 02 em 10-03-2024"}));
    EXPECT_EQ(log[2].mid(0, 3), (QStringList{"CA", "N", "Fundo de Maneio para caixa 02 em 15-03-2024"}));

    // The line of the entry in force: the latest not after the date, the
    // latest of all with no date, nothing for a register without rows.
    prompts().expectWindow(kJanelaFundo, [&](QWidget &w) {
        showActive(w);
        escreve(w, "txtData", QStringLiteral("12-03-2024"));
        EXPECT_EQ(linhaEmVigor(w), txt("Fundo de Maneio a partir de 10-03-2024 é de 200.00"));
        escreve(w, "txtData", QString());
        escreve(w, "txtCaixa", QStringLiteral("2"));
        EXPECT_EQ(c<QLineEdit>(w, "txtCaixa")->text(), QStringLiteral("02"));
        EXPECT_EQ(linhaEmVigor(w), txt("Fundo de Maneio a partir de 15-03-2024 é de 300.00"));
        escreve(w, "txtCaixa", QStringLiteral("01"));
        EXPECT_EQ(linhaEmVigor(w), QString());
        // Nothing to save without a date: no message, the focus back on it.
        clica(w, "cmdGravar");
        EXPECT_TRUE(w.isVisible());
        EXPECT_EQ(w.focusWidget(), c<QLineEdit>(w, "txtData"));
        clica(w, "cmdCancelar");
    });
    EXPECT_FALSE(frmFundoManeioINS::Abrir(QStringLiteral("N"), QStringLiteral("02"), 0));
    EXPECT_EQ(fundos().size(), 2);
}

TEST_F(JanelaFundoManeio, AnExistingEntryOpensWithItsRegisterAndDateFixed)
{
    exec(QStringLiteral("insert into MovFundoManeio (Caixa,Data,FundoManeio,ConsiderarFM,Utilizador) "
                        "values ('01','2024-02-01',1234.5,0,'05')"));
    const long numero = valor(QStringLiteral("select max(NumRegisto) from MovFundoManeio")).toLong();
    prompts().expectWindow(kJanelaFundo, [&](QWidget &w) {
        showActive(w);
        EXPECT_EQ(c<QLineEdit>(w, "txtCaixa")->text(), QStringLiteral("01"));
        EXPECT_EQ(c<QLineEdit>(w, "txtData")->text(), QStringLiteral("01-02-2024"));
        EXPECT_EQ(c<QLineEdit>(w, "txtFundoManeio")->text(), QStringLiteral("1,234.50"));
        EXPECT_FALSE(c<QCheckBox>(w, "chkConsiderarFM")->isChecked());
        for (const char *fixo : {"txtCaixa", "txtData"})
            EXPECT_FALSE(c<QLineEdit>(w, fixo)->isEnabled()) << fixo;
        EXPECT_FALSE(c<QPushButton>(w, "cmdPesqCaixa")->isEnabled());
        EXPECT_EQ(linhaEmVigor(w), txt("Fundo de Maneio a partir de 01-02-2024 é de 1,234.50"));
        clica(w, "cmdCancelar");
    });
    EXPECT_FALSE(frmFundoManeioINS::Abrir(QString(), QString(), numero));

    // "N" and a number without a row: the user's register when the user may
    // not change it (the proposed one ignored), today, editable date.
    exec(QStringLiteral("update UtilConfGeral set AltCaixa=0"));
    prompts().expectWindow(kJanelaFundo, [&](QWidget &w) {
        showActive(w);
        EXPECT_EQ(c<QLineEdit>(w, "txtCaixa")->text(), QStringLiteral("01"));
        EXPECT_FALSE(c<QLineEdit>(w, "txtCaixa")->isEnabled());
        EXPECT_TRUE(c<QLineEdit>(w, "txtData")->isEnabled());
        EXPECT_EQ(c<QLineEdit>(w, "txtData")->text(), QStringLiteral("10-03-2024"));
        EXPECT_TRUE(c<QCheckBox>(w, "chkConsiderarFM")->isChecked());
        w.close();
    });
    EXPECT_FALSE(frmFundoManeioINS::Abrir(QStringLiteral("N"), QStringLiteral("02"), numero + 100));
    EXPECT_EQ(fundos().size(), 1);
}

TEST_F(JanelaFundoManeio, AZeroFloatWithTheControlOnAsksInTheShownEntriesOnly)
{
    prompts().expectWindow(kJanelaFundo, [&](QWidget &w) {
        showActive(w);
        escreve(w, "txtFundoManeio", QStringLiteral("0"));
        // "&Não": back to the float, nothing written.
        respondePergunta("cmdBotao2");
        clica(w, "cmdGravar");
        EXPECT_TRUE(w.isVisible());
        EXPECT_EQ(w.focusWidget(), c<QLineEdit>(w, "txtFundoManeio"));
        EXPECT_TRUE(fundos().isEmpty());
        // A negative float stops without a word.
        escreve(w, "txtFundoManeio", QStringLiteral("-5"));
        clica(w, "cmdGravar");
        EXPECT_TRUE(w.isVisible());
        EXPECT_TRUE(fundos().isEmpty());
        // Zero with the control off: saved without a question.
        escreve(w, "txtFundoManeio", QStringLiteral("0"));
        QTest::mouseClick(c<QCheckBox>(w, "chkConsiderarFM"), Qt::LeftButton);
        clica(w, "cmdGravar");
    });
    EXPECT_TRUE(frmFundoManeioINS::Abrir(QStringLiteral("N"), QString(), 0));
    EXPECT_EQ(fundos(), (QList<QStringList>{{"01", "2024-03-10", "0", "0", "01"}}));

    // The first definition shown: the register fixed, "&Sim" goes on.
    prompts().expectWindow(kJanelaFundo, [&](QWidget &w) {
        showActive(w);
        EXPECT_EQ(c<QLineEdit>(w, "txtCaixa")->text(), QStringLiteral("02"));
        EXPECT_FALSE(c<QLineEdit>(w, "txtCaixa")->isEnabled());
        EXPECT_FALSE(c<QPushButton>(w, "cmdPesqCaixa")->isEnabled());
        EXPECT_TRUE(c<QCheckBox>(w, "chkConsiderarFM")->isChecked());
        respondePergunta("cmdBotao1");
        clica(w, "cmdGravar");
        EXPECT_FALSE(w.isVisible());
    });
    frmFundoManeioINS::CriarRegistoPrimeiraVez(QStringLiteral("02"));
    EXPECT_EQ(fundos().value(1), (QStringList{"02", "2024-03-10", "0", "1", "01"}));
    EXPECT_EQ(registos().value(1).mid(0, 3),
              (QStringList{"CA", "N", txt("1ª Def. do Fundo de Maneio para caixa 02 em 10-03-2024")}));
}

TEST_F(JanelaFundoManeio, TheCashFloatCheckWritesTheSilentFirstEntriesWithoutAQuestion)
{
    loyalty::instalaJanelaFundoManeio();
    exec(QStringLiteral("insert into MovFundoManeio (Caixa,Data,FundoManeio,ConsiderarFM,Utilizador) "
                        "values ('02','2023-05-01',10,1,'05')"));
    exec(QStringLiteral("insert into Caixas (Codigo,Descricao) values ('03','Caixa Tres')"));
    parametrosGerais().gAnoCalculo = QStringLiteral("2023");
    prompts().expectWindow(QStringLiteral("frmMsgINFORMA"), [](QWidget &w) { clica(w, "cmdOK"); });
    prompts().expectWindowButton(QStringLiteral("Pretende utilizar esta funcionalidade?"), txt("Não"));
    gRavo().FundoManeio_VerificacaoPorCaixa(QString());
    EXPECT_EQ(fundos(), (QList<QStringList>{{"02", "2023-05-01", "10", "1", "05"},
                                            {"01", "2023-01-01", "0", "0", "01"},
                                            {"03", "2023-01-01", "0", "0", "01"}}));
    EXPECT_EQ(registos(),
              (QList<QStringList>{{"CA", "N", txt("1ª Def. do Fundo de Maneio para caixa 01 em 01-01-2023"),
                                   txt("Definição do Fundo de Maneio"), "0"},
                                  {"CA", "N", txt("1ª Def. do Fundo de Maneio para caixa 03 em 01-01-2023"),
                                   txt("Definição do Fundo de Maneio"), "0"}}));
    // With the log off, no line; the entry is still written.
    exec(QStringLiteral("update UtilConfGeral set ActivaLogGeral=0"));
    exec(QStringLiteral("insert into Caixas (Codigo,Descricao) values ('04','Caixa Quatro')"));
    frmFundoManeioINS::CriarRegistoPrimeiraVez_SemInterface(QStringLiteral("04"));
    EXPECT_EQ(fundos().size(), 4);
    EXPECT_EQ(registos().size(), 2);
}

TEST_F(JanelaFundoManeio, ASecondWriterOfTheSameRegisterAndDateIsHeldOffAndOneRowStays)
{
    // Another workstation is saving register 01 on 10-03-2024.
    ado::Connection outro;
    outro.Open(connectionText());
    outro.BeginTrans();
    outro.Execute(QStringLiteral("insert into MovFundoManeio (Caixa,Data,FundoManeio,ConsiderarFM,Utilizador) "
                                 "values ('01','2024-03-10',50,1,'07')"),
                  nullptr, ado::adExecuteNoRecords);
    gConnEmpresa().setCommandTimeout(1);
    prompts().expectWindow(kJanelaFundo, [&](QWidget &w) {
        showActive(w);
        escreve(w, "txtFundoManeio", QStringLiteral("75"));
        // This save waits for the other, gives up and says so; nothing written.
        prompts().expectWindow(QStringLiteral("frmMsgINFORMA"), [](QWidget &erro) {
            EXPECT_EQ(erro.windowTitle(), txt("Definição do Fundo de Maneio -> Gravar"));
            clica(erro, "cmdOK");
        });
        clica(w, "cmdGravar");
        EXPECT_TRUE(w.isVisible());
        // The other commits; saving again rewrites its row.
        outro.CommitTrans();
        clica(w, "cmdGravar");
        EXPECT_FALSE(w.isVisible());
    });
    EXPECT_TRUE(frmFundoManeioINS::Abrir(QStringLiteral("N"), QString(), 0));
    EXPECT_EQ(fundos(), (QList<QStringList>{{"01", "2024-03-10", "75", "1", "01"}}));
    EXPECT_EQ(registos().value(0).value(1), QStringLiteral("A"));
    outro.Close();
}

} // namespace
} // namespace wd::test
