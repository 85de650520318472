/*
 * Drives the general settings form from the real menu entry and checks the ConfigAluguer row, the
 * LogGeral rows and the focus it leaves. The fixture prepares the company tables and registers the
 * menu's forms; abreDoMenu opens the form, the small helpers click, type and read its controls,
 * and the tests compare the database through kLinha. Rows a test needs must be inserted before the
 * form opens, because the controls are filled then. Expected message boxes must be queued before
 * the click or key that brings them up.
 */
#include "service/settings/frm_config_geral.h"

#include "startup/clica_menu.h"
#include "startup/startup_fixture.h"

#include "core/logs/log_geral.h"
#include "core/schema/program_tables.h"
#include "platform/db/sql_quote.h"
#include "platform/forms/constants.h"
#include "platform/forms/form_registry.h"
#include "startup/access/acessos.h"
#include "startup/access/menu_forms.h"
#include "startup/access/service_menu_forms.h"
#include "startup/menu/wmenu.h"
#include "support/screenshot.h"
#include "ui/controls/inteiro.h"
#include "ui/controls/valor.h"

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace config_geral_test {

using wd::service::frmConfigGeral;

// Results are read by position: 0 is NumRegisto, 1 to 4 the LocaPor flags and 5 the days, so
// changing the column order breaks the expected rows and the value(3) and value(5) lookups.
const QString kLinha = QStringLiteral(
    "Select NumRegisto, LocaPor_Codigo, LocaPor_Grupo, LocaPor_Fam, LocaPor_SubFam, Android_DiasHistorico "
    "from ConfigAluguer order by NumRegisto");

class ConfigGeral : public wd::test::StartupTest {
protected:
    // This program's tables are in the company already; the upgrade in SetUp finds them.
    bool withProgramTables() const override { return true; }
    void SetUp() override
    {
        // The base SetUp has to come first, as the steps after it use the company connection and
        // the engine.
        StartupTest::SetUp();
        wd::actualizaTabelasPrograma(wd::gConnEmpresa());
        wd::registerMeteNoLogGeral(engine());
        wd::startup::registaFormulariosMenuServico();
    }
    void TearDown() override
    {
        // The registry is a process-wide singleton, so the entry is taken out or it would outlive
        // this test.
        wd::startup::RegistoFormulariosMenu::instance().remove(QString::fromLatin1(frmConfigGeral::FormName));
        StartupTest::TearDown();
    }

    // "&Utilitários", "Configurações Gerais", as a person opens it.
    frmConfigGeral *abreDoMenu()
    {
        auto &m = wd::forms::global<wd::startup::WMenu>();
        // A second call within a test finds the menu already on screen and goes straight to the
        // click.
        if (!m.isVisible()) {
            m.showForm();
            m.resize(1100, 760);
            wd::test::showActive(m);
            settle();
        }
        if (!wd::test::clicaEntradaMenu(m, QStringLiteral("mnuUtilitarios"), QStringLiteral("frmConfigGeral")))
            return nullptr;
        auto *f = dynamic_cast<frmConfigGeral *>(wd::forms::FormRegistry::instance().find(QStringLiteral("frmConfigGeral")));
        // EXPECT rather than ASSERT, since a fatal assertion cannot be used in a function that
        // returns a value; callers check for null themselves.
        EXPECT_NE(f, nullptr);
        return f;
    }

    static void clica(QWidget *w)
    {
        wd::test::focusOn(w);
        // A check box reacts to clicks on its indicator and text, not on the empty space to their
        // right, so the click lands 8 pixels from the left edge instead of in the centre.
        QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(8, w->height() / 2));
        wd::test::settle(3);
    }
    static void escreveDias(frmConfigGeral &f, const QString &dias)
    {
        // Replaces the text and leaves the focus in the box. The bounds are applied when the focus
        // moves on, so a later clica on another control corrects the value, while a shortcut key
        // does not.
        QLineEdit *caixa = f.eintAndroid_DiasHistorico().valorBox()->textBox();
        wd::test::focusOn(caixa);
        caixa->selectAll();
        QTest::keyClick(caixa, Qt::Key_Delete);
        wd::test::typeText(caixa, dias);
    }
    static int dias(frmConfigGeral &f)
    {
        // A Currency holds its amount as an integer multiplied by Scale; the division gives whole
        // days.
        return int(f.eintAndroid_DiasHistorico().valor().scaled() / wd::Currency::Scale);
    }
    // Text form for comparing with a case's string; inside a loop whose variable is called dias,
    // that name hides the function above.
    static QString dias_(frmConfigGeral &f) { return QString::number(dias(f)); }
    static QList<bool> caixas(frmConfigGeral &f)
    {
        return {f.chkLocaPor_Grupo()->isChecked(), f.chkLocaPor_Fam()->isChecked(), f.chkLocaPor_SubFam()->isChecked()};
    }
};

TEST_F(ConfigGeral, TheFirstSaveMakesTheRowAndTheNextRewritesIt)
{
    frmConfigGeral *f = abreDoMenu();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->caption(), QString::fromUtf8("Configurações Gerais"));
    // With no row stored the form starts with nothing ticked and 1 day.
    EXPECT_EQ(caixas(*f), (QList<bool>{false, false, false}));
    EXPECT_EQ(dias(*f), 1);
    wd::test::saveScreenshot(*f, QStringLiteral("frmConfigGeral"));

    clica(f->chkLocaPor_Grupo());
    clica(f->chkLocaPor_SubFam());
    escreveDias(*f, QStringLiteral("45"));
    clica(f->cmdGravar());
    EXPECT_EQ(rows(kLinha), (QList<QStringList>{{"1", "0", "1", "0", "1", "45"}}));
    EXPECT_EQ(QApplication::focusWidget(), f->cmdFechar());
    EXPECT_TRUE(f->isVisible()) << "a save does not close the form";

    // The clicks toggle: Grupo goes off, Fam goes on and SubFam keeps its tick from the first
    // save. NumRegisto stays 1, which shows an update and not a second row.
    clica(f->chkLocaPor_Grupo());
    clica(f->chkLocaPor_Fam());
    escreveDias(*f, QStringLiteral("40000")); // leaving the box holds it to the spinner's bound
    clica(f->cmdGravar());
    EXPECT_EQ(rows(kLinha), (QList<QStringList>{{"1", "0", "0", "1", "1", "32000"}}));
    // Two saves leave two equal log rows, hence the list of size 2.
    EXPECT_EQ(rows(QStringLiteral("Select Modulo, Accao, Descricao, Observa, Utilizador from LogGeral order by NumRegisto")),
              (QList<QStringList>(2, {"TB", "A", QString::fromUtf8("Configurações Gerais"), "", "01"})));
    EXPECT_TRUE(prompts().records().isEmpty());

    // Closed and opened again, it shows what was saved.
    clica(f->cmdFechar());
    EXPECT_EQ(wd::forms::FormRegistry::instance().find(QStringLiteral("frmConfigGeral")), nullptr);
    // Closing takes the form out of the registry, so the old pointer must not be used again.
    f = abreDoMenu();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(caixas(*f), (QList<bool>{false, true, true}));
    EXPECT_EQ(dias(*f), 32000);
}

TEST_F(ConfigGeral, AStoredRowIsShownAndItsProductCodeFlagGoesBackToZero)
{
    exec(QStringLiteral("Insert Into ConfigAluguer (LocaPor_Codigo,LocaPor_Grupo,LocaPor_Fam,LocaPor_SubFam,"
                        "Android_DiasHistorico) Values (1,1,1,0,30)"));
    frmConfigGeral *f = abreDoMenu();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(caixas(*f), (QList<bool>{true, true, false}));
    EXPECT_EQ(dias(*f), 30);
    // Saved without touching a control: the stored LocaPor_Codigo of 1 becomes 0 and the rest is
    // written back as it was.
    clica(f->cmdGravar());
    EXPECT_EQ(rows(kLinha), (QList<QStringList>{{"1", "0", "1", "1", "0", "30"}}));
}

// A value a box cannot take stops the filling there; the rest keep the
// loading state.
TEST_F(ConfigGeral, AValueThatDoesNotFitStopsTheFilling)
{
    exec(QStringLiteral("Insert Into ConfigAluguer (LocaPor_Codigo,LocaPor_Grupo,LocaPor_Fam,LocaPor_SubFam,"
                        "Android_DiasHistorico) Values (0,1,2,1,30)"));
    frmConfigGeral *f = abreDoMenu();
    ASSERT_NE(f, nullptr);
    // Grupo takes its 1, the 2 stored for Fam stops the filling, and so SubFam stays off despite
    // its 1 and the days show 1 instead of 30.
    EXPECT_EQ(caixas(*f), (QList<bool>{true, false, false}));
    EXPECT_EQ(dias(*f), 1);
    EXPECT_TRUE(prompts().records().isEmpty());
}

TEST_F(ConfigGeral, EnterAndEscMoveBetweenTheControlsAndTheSpinnerStopsAtItsBounds)
{
    frmConfigGeral *f = abreDoMenu();
    ASSERT_NE(f, nullptr);
    wd::test::focusOn(f->chkLocaPor_Grupo());
    QTest::keyClick(f->chkLocaPor_Grupo(), Qt::Key_Return);
    wd::test::settle();
    EXPECT_EQ(QApplication::focusWidget(), f->chkLocaPor_Fam());
    QTest::keyClick(f->chkLocaPor_Fam(), Qt::Key_Escape);
    wd::test::settle();
    EXPECT_EQ(QApplication::focusWidget(), f->chkLocaPor_Grupo());
    EXPECT_TRUE(wd::forms::FormRegistry::instance().find(QStringLiteral("frmConfigGeral"))) << "Esc does not close it";
    QLineEdit *caixa = f->eintAndroid_DiasHistorico().valorBox()->textBox();
    wd::test::focusOn(caixa);
    // One is the lower bound, so stepping down changes nothing; from 31999 the first step up
    // reaches 32000 and the second has no effect.
    f->eintAndroid_DiasHistorico().stepDown();
    EXPECT_EQ(dias(*f), 1);
    escreveDias(*f, QStringLiteral("31999"));
    f->eintAndroid_DiasHistorico().stepUp();
    f->eintAndroid_DiasHistorico().stepUp();
    EXPECT_EQ(dias(*f), 32000);
}

// Days typed outside 1 to 32000 and saved by the button's key from inside
// the box (which holds them to its bounds only when it is left): refused,
// the row as it was, the focus back in the box.
TEST_F(ConfigGeral, TypedDaysOutsideOneTo32000AreRefused)
{
    exec(QStringLiteral("Insert Into ConfigAluguer (LocaPor_Codigo,LocaPor_Grupo,LocaPor_Fam,LocaPor_SubFam,"
                        "Android_DiasHistorico) Values (0,0,0,0,10)"));
    const QList<QStringList> antes = rows(kLinha);
    frmConfigGeral *f = abreDoMenu();
    ASSERT_NE(f, nullptr);
    QLineEdit *caixa = f->eintAndroid_DiasHistorico().valorBox()->textBox();
    for (const char *digitado : {"0", "32001", "99999"}) {
        SCOPED_TRACE(digitado);
        // Gives the form another unsaved change, so an unchanged row shows that the refusal stops
        // the whole save. Three rounds toggle it three times from 0, leaving it on for the final
        // save with 7.
        clica(f->chkLocaPor_Fam());
        prompts().expectMessage(QString::fromUtf8("Os dias para consulta de histórico devem estar entre 1 e 32000."),
                                wd::forms::vbOK);
        escreveDias(*f, QString::fromLatin1(digitado));
        QTest::keyClick(caixa, Qt::Key_G, Qt::AltModifier);
        EXPECT_TRUE(QTest::qWaitFor([&] { return prompts().unanswered().isEmpty(); }, 2000));
        wd::test::settle(3);
        EXPECT_EQ(rows(kLinha), antes);
        EXPECT_EQ(QApplication::focusWidget(), caixa);
    }
    escreveDias(*f, QStringLiteral("7"));
    QTest::keyClick(caixa, Qt::Key_G, Qt::AltModifier);
    EXPECT_TRUE(QTest::qWaitFor([&] { return rows(kLinha).value(0).value(5) == QLatin1String("7"); }, 2000));
    EXPECT_EQ(rows(kLinha).value(0).value(3), QStringLiteral("1")) << "Família ticked three times";
}

// Days written elsewhere that the spinner would not give (the column takes
// up to 32767) are refused at the save, the row as it was.
TEST_F(ConfigGeral, StoredDaysOutsideOneTo32000AreRefusedAtTheSave)
{
    for (const char *dias : {"-3", "0", "32001"}) {
        SCOPED_TRACE(dias);
        exec(QStringLiteral("Delete from ConfigAluguer"));
        exec(QStringLiteral("Insert Into ConfigAluguer (LocaPor_Codigo,LocaPor_Grupo,LocaPor_Fam,LocaPor_SubFam,"
                            "Android_DiasHistorico) Values (1,0,0,0,%1)")
                 .arg(QString::fromLatin1(dias)));
        const QList<QStringList> antes = rows(kLinha);
        frmConfigGeral *f = abreDoMenu();
        ASSERT_NE(f, nullptr);
        // Loading shows the stored number as it is. The days box is not entered before the save,
        // so its bounds are not applied and the check at the save is what refuses it.
        EXPECT_EQ(dias_(*f), QString::fromLatin1(dias));
        clica(f->chkLocaPor_Fam());
        prompts().expectMessage(QString::fromUtf8("Os dias para consulta de histórico devem estar entre 1 e 32000."),
                                wd::forms::vbOK);
        clica(f->cmdGravar());
        EXPECT_TRUE(prompts().unanswered().isEmpty());
        EXPECT_EQ(rows(kLinha), antes);
        EXPECT_EQ(QApplication::focusWidget(), f->eintAndroid_DiasHistorico().valorBox()->textBox());
        // Closes the form so that the next round reads its own row on opening.
        f->unload();
        wd::test::settle(3);
    }
    EXPECT_EQ(rows(QStringLiteral("Select count(*) from LogGeral")).value(0).value(0), QStringLiteral("0"));
}

// Another workstation holds the row: the save waits to its timeout, says so,
// and the row stays as that workstation leaves it.
TEST_F(ConfigGeral, AFailedSaveIsReportedAndTheRowIsUnchanged)
{
    exec(QStringLiteral("Insert Into ConfigAluguer (LocaPor_Codigo,LocaPor_Grupo,LocaPor_Fam,LocaPor_SubFam,"
                        "Android_DiasHistorico) Values (0,1,0,0,10)"));
    const QList<QStringList> antes = rows(kLinha);
    frmConfigGeral *f = abreDoMenu();
    ASSERT_NE(f, nullptr);
    clica(f->chkLocaPor_SubFam());
    escreveDias(*f, QStringLiteral("20"));
    // Keeps the wait for the lock short.
    wd::gConnEmpresa().setCommandTimeout(1);
    // conn plays the other workstation: its update writes the value already there, but the open
    // transaction keeps the row locked until the rollback.
    conn.BeginTrans();
    conn.Execute(QStringLiteral("Update ConfigAluguer Set Android_DiasHistorico=10"), nullptr,
                 wd::ado::adExecuteNoRecords);
    QString titulo;
    prompts().expectMessage(QStringLiteral("Expirou o tempo"), [&](const wd::forms::Prompt &p) {
        titulo = p.title;
        return wd::forms::vbOK;
    });
    clica(f->cmdGravar());
    conn.RollbackTrans();
    EXPECT_EQ(titulo, QString::fromUtf8("Configurações Gerais -> Gravar"));
    EXPECT_EQ(rows(kLinha), antes);
    EXPECT_EQ(rows(QStringLiteral("Select count(*) from LogGeral")).value(0).value(0), QStringLiteral("0"));
    EXPECT_TRUE(f->isVisible());
    EXPECT_TRUE(f->chkLocaPor_SubFam()->isChecked()) << "what was entered stays";
}

// A user's rights: the form refused without its own, or opened with the
// save button as the user's row for it says.
TEST_F(ConfigGeral, TheUsersRightsDecideTheFormAndItsSaveButton)
{
    const QString form = QStringLiteral("frmConfigGeral"), caption = QString::fromUtf8("Configurações Gerais");
    // A right is stored under the form's key with the button's name appended; an empty name gives
    // the right to the form itself. sqlQuote supplies the quote marks, so %1 stands bare in the
    // statement.
    const auto concede = [&](const QString &botao, int valor) {
        conn.Execute(QStringLiteral("insert into acessos (Utilizador, Chave, Value) values ('02', %1, %2)")
                         .arg(wd::db::sqlQuote(wd::startup::chaveAcessoForm(form, caption) + botao))
                         .arg(valor));
    };
    wd::gUtilizador() = QStringLiteral("02");
    concede(QString(), 1);
    concede(QStringLiteral("cmdGravar"), 0);
    concede(QStringLiteral("cmdFechar"), 0);
    frmConfigGeral *f = abreDoMenu();
    ASSERT_NE(f, nullptr);
    EXPECT_FALSE(f->cmdGravar()->isEnabled());
    EXPECT_TRUE(f->cmdFechar()->isEnabled()) << "closing is never taken away";
    clica(f->cmdFechar());

    conn.Execute(QStringLiteral("update acessos set Value=0 where Utilizador='02' and Chave=%1")
                     .arg(wd::db::sqlQuote(wd::startup::chaveAcessoForm(form, caption))));
    prompts().expectMessage(QStringLiteral("Acesso Negado !"), wd::forms::vbOK);
    // abreDoMenu reports a failure when no form appears, so the refused opening is clicked through
    // by hand.
    auto &m = wd::forms::global<wd::startup::WMenu>();
    QMenu *utilitarios = m.menuBar()->findChild<QMenu *>(QStringLiteral("mnuUtilitarios"));
    ASSERT_NE(utilitarios, nullptr);
    QTest::mouseClick(m.menuBar(), Qt::LeftButton, {}, m.menuBar()->actionGeometry(utilitarios->menuAction()).center());
    settle();
    QTest::mouseClick(utilitarios, Qt::LeftButton, {},
                      utilitarios->actionGeometry(m.accaoForm(form)).center());
    wd::test::settle(3);
    EXPECT_EQ(wd::forms::FormRegistry::instance().find(form), nullptr);
}

} // namespace config_geral_test
