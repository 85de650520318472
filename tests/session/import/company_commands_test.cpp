/*
 * Runs the three menu commands that take a company out of service, import its files and put it
 * back, against the fixture's test server. Each test sets the server version and the company's
 * state, queues the answers to the coming prompts, calls the command, then compares the database
 * state, the rows, the files, the status texts and the prompt records. Answers must be queued
 * before the command, because it opens its windows while it runs. Version 8.00.2039 leads to
 * detach and attach, while the fixture's usual version leads to offline and online. Markers in the
 * table Armazens show which copy of the data is in use.
 */
#include "session/import/company_commands.h"

#include "platform/settings/settings_store.h"
#include "platform/app_info.h"
#include "rules/ravo/ravo.h"
#include "session/import/caminho_importacao.h"
#include "session/import/company_server_fixture.h"
#include "session/import/seleccao_manual.h"
#include "support/screenshot.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>

namespace {

using wd::test::JanelaEmpresasTeste;

// Adds scripted window answers, marker rows and a recorded wait hook to the server fixture. The
// hook and the remembered folder live outside the object, so SetUp and TearDown have to put them
// into a known state around each test.
class CompanyCommands : public wd::test::CompanyServerTest {
protected:
    void SetUp() override
    {
        CompanyServerTest::SetUp();
        // Each test starts with no remembered folder.
        wd::settings::deleteSetting(wd::appName(), QStringLiteral("PathVendedores"));
        // Records the seconds instead of sleeping. At 5 seconds a wait, the test that uses up
        // twenty attempts would otherwise stand still for 100 seconds. The lambda holds this, so
        // it must not outlive the fixture object.
        wd::session::esperaEntreTentativas() = [this](int segundos) { esperas << segundos; };
    }
    void TearDown() override
    {
        // Puts a waiting hook without captures back before the base class cleans up. The one from
        // SetUp points to this object, which is destroyed after the test.
        wd::session::esperaEntreTentativas() = [](int segundos) { wd::gEDiv().Espera(segundos); };
        CompanyServerTest::TearDown();
    }

    // The folder window answered as a person does: the folder typed, then OK.
    void respondePasta(const QString &pasta, QString *sugerida = nullptr)
    {
        // Queues the answer; the lambda runs later, when the command opens the window. The folder
        // is therefore captured by value, while sugerida is a plain pointer whose target must
        // still exist when the command runs.
        prompts().expectWindow(QString::fromLatin1(wd::session::frmCaminhoImportacao::FormName),
                               [pasta, sugerida](QWidget &w) {
                                   // The cast is unchecked. It holds because the answer was queued
                                   // under this class's own FormName.
                                   auto &janela = static_cast<wd::session::frmCaminhoImportacao &>(w);
                                   // The suggested folder has to be read before the field is
                                   // cleared, or it would be lost.
                                   if (sugerida)
                                       *sugerida = janela.txtCaminho()->text();
                                   // Typing adds to what is in the field, so a remembered folder
                                   // left there would be joined to the new one.
                                   janela.txtCaminho()->clear();
                                   QTest::keyClicks(janela.txtCaminho(), pasta);
                                   QTest::mouseClick(janela.cmdOK(), Qt::LeftButton);
                               });
    }
    // The manual choice filled with this server's values and the database.
    void respondeManual(const QString &baseDados)
    {
        // Captures just the database name. The server, login and password come from functions that
        // need no fixture object, which is why the lambda does without this.
        prompts().expectWindow(QString::fromLatin1(wd::session::frmSeleccaoManualEmpresa::FormName),
                               [baseDados](QWidget &w) {
                                   auto &janela = static_cast<wd::session::frmSeleccaoManualEmpresa &>(w);
                                   // The window may open with values already filled in, and the
                                   // key clicks below would be added to them.
                                   for (QLineEdit *t : {janela.txtServidor(), janela.txtLogin(),
                                                        janela.txtPassword(), janela.txtBaseDados()})
                                       t->clear();
                                   QTest::keyClicks(janela.txtServidor(), servidor());
                                   // Index 0 is the SQL choice. It is set before the password is
                                   // typed, because with Windows authentication that field is
                                   // disabled and takes no keys.
                                   janela.cboAutenticacao()->setCurrentIndex(0);
                                   QTest::keyClicks(janela.txtLogin(), login());
                                   QTest::keyClicks(janela.txtPassword(), password());
                                   QTest::keyClicks(janela.txtBaseDados(), baseDados);
                                   QTest::mouseClick(janela.cmdOK(), Qt::LeftButton);
                               });
    }

    // A marker row in company 0002's warehouses.
    static void marca(const QString &codigo)
    {
        // Uses a connection of its own and closes it at once, so that the marker does not leave
        // the company in use when a command later wants to detach it or take it offline.
        wd::ado::Connection conn = liga(QStringLiteral("Pravenor0002"));
        conn.Execute(QStringLiteral("insert into Armazens (Codigo) values ('") + codigo + QStringLiteral("')"));
        conn.Close();
    }
    static QStringList armazens()
    {
        QStringList out;
        // Sorted by code, so the result can be compared with a literal list whatever the order of
        // insertion.
        for (const QStringList &l : linhas(QStringLiteral("select Codigo from Armazens order by Codigo"),
                                           QStringLiteral("Pravenor0002")))
            out << l.first();
        return out;
    }
    // The entry is looked up by name and used straight away, so ask while the server still knows
    // the database. Tests that detach a company take the path first.
    QString ficheiroDe(const QString &base) { return servidorPasta()->database(base)->fileName; }
    // A folder holding a copy of company 0002's file as the suite names it.
    QString pastaComCopia(const QString &nomePasta, const QStringList &sufixos = {QStringLiteral(".mdf")})
    {
        const QString pasta = tempFile(nomePasta);
        QDir().mkpath(pasta);
        for (const QString &sufixo : sufixos)
            EXPECT_TRUE(QFile::copy(ficheiroDe(QStringLiteral("Pravenor0002")),
                                    pasta + QStringLiteral("/Pravenor0002") + sufixo));
        return pasta;
    }

    // The seconds asked for, one entry for each wait, in order.
    QList<int> esperas;
};

TEST_F(CompanyCommands, DeactivationTakesTheCompanyOfflineAndReloadsTheList)
{
    // The row's authentication type is not used: a "WIN" row goes in with its SQL login too.
    for (const char *tipo : {"SQL", "WIN"}) {
        SCOPED_TRACE(tipo);
        JanelaEmpresasTeste &j = janela();
        j.autenticacao = QString::fromLatin1(tipo);
        // Reloads so that the row shows the new authentication type and the current state of the
        // company before it is selected.
        j.carrega();
        ASSERT_TRUE(j.selecciona(QStringLiteral("0002")));
        // Read after the test's own carrega(), so that the difference of one below belongs to the
        // command. An absolute count would not work, since the loop goes round twice.
        const int antes = j.recargas;
        respondeEscolha(QStringLiteral("Confirma a Desactivação da Empresa?"), QStringLiteral("Sim"));
        prompts().expectMessage(QStringLiteral("Base de Dados Desactivada."), wd::forms::vbOK);
        wd::session::mnuDESACTIVAR_Click(j);
        EXPECT_EQ(estadoDe(QStringLiteral("Pravenor0002")), QStringLiteral("offline"));
        // The neighbouring company must stay online: the command acts on the selected row alone.
        EXPECT_EQ(estadoDe(QStringLiteral("Pravenor0001")), QStringLiteral("online"));
        EXPECT_EQ(j.recargas, antes + 1);
        EXPECT_EQ(wd::gCodigoEmpresa(), QStringLiteral("0002"));
        EXPECT_EQ(wd::forms::mousePointer(), wd::forms::MousePointer::Default);
        // Brings the company back online so that the second round starts from the same state as
        // the first.
        wd::ado::Connection conn = liga(QStringLiteral("master"));
        ASSERT_TRUE(wd::session::ActivaBaseDados(QStringLiteral("Pravenor0002"), conn));
    }
}

TEST_F(CompanyCommands, NoConfirmationLeavesEverythingAsItWas)
{
    using Command = void (*)(wd::session::JanelaEmpresas &);
    // The question doubles as the key of the expected prompt, so a command that asked something
    // else would not find its answer.
    const struct {
        const char *question;
        Command command;
    } commands[] = {{"Confirma a Desactivação da Empresa?", &wd::session::mnuDESACTIVAR_Click},
                    {"Confirma a Importação da Empresa?", &wd::session::mnuIMPORTAR_Click},
                    {"Confirma a reabertura da Empresa?", &wd::session::mnuREABRIR_Click}};
    // An empty answer must count as a refusal just like "Não": anything but "Sim" leaves the
    // company alone. Three commands with two answers each give the six records counted at the end.
    for (const auto &c : commands)
        for (const char *answer : {"Não", ""}) {
            SCOPED_TRACE(std::string(c.question) + " / " + answer);
            JanelaEmpresasTeste &j = janela();
            ASSERT_TRUE(j.selecciona(QStringLiteral("0002")));
            respondeEscolha(QString::fromUtf8(c.question), QString::fromUtf8(answer));
            c.command(j);
            EXPECT_EQ(estadoDe(QStringLiteral("Pravenor0002")), QStringLiteral("online"));
            EXPECT_EQ(j.recargas, 0);
        }
    EXPECT_EQ(prompts().records().size(), 6); // the six questions and nothing else
}

TEST_F(CompanyCommands, DeactivationOfAnEmptyListAsksNothing)
{
    JanelaEmpresasTeste &j = janela();
    // With no rows there is no company to name. No answer is queued either, so the empty record
    // list shows that the command returned before asking.
    j.lvwEmpresas().clearItems();
    wd::session::mnuDESACTIVAR_Click(j);
    EXPECT_TRUE(prompts().records().isEmpty());
}

TEST_F(CompanyCommands, DeactivationOnAnOldServerDetachesTheCompany)
{
    // This version makes the command detach the database instead of taking it offline. It is set
    // before the window is asked for.
    versao(QStringLiteral("8.00.2039"));
    {
        wd::ado::Connection conn = liga(QStringLiteral("Pravenor0002"));
        // Gives the company an identity row to be saved. Once the database is detached its own
        // tables can no longer be queried, so the command must copy the code to master beforehand.
        conn.Execute(QStringLiteral("insert into QueltComNet_Config (Codigo, CodigoSEDE) values ('0002', '0001')"));
        conn.Close();
    }
    JanelaEmpresasTeste &j = janela();
    ASSERT_TRUE(j.selecciona(QStringLiteral("0002")));
    // Taken now, because after the detach the server has no entry from which to read the path.
    const QString ficheiro = ficheiroDe(QStringLiteral("Pravenor0002"));
    // The program's own connection is closed by the command; another
    // workstation lets go of the company during the third wait.
    wd::gConnEmpresa() = liga(QStringLiteral("Pravenor0002"));
    // A second connection keeps the company in use, which is what makes the command retry.
    wd::ado::Connection outroPosto = liga(QStringLiteral("Pravenor0002"));
    // Takes the place of the fixture's hook, so it has to record the wait itself. The connection
    // closes when the list reaches three entries, that is inside the third wait: the command can
    // then detach without announcing a fourth attempt.
    wd::session::esperaEntreTentativas() = [&](int segundos) {
        esperas << segundos;
        if (esperas.size() == 3)
            outroPosto.Close();
    };
    respondeEscolha(QStringLiteral("Confirma a Desactivação da Empresa?"), QStringLiteral("Sim"));
    prompts().expectMessage(QStringLiteral("A empresa já está Desactivada"), wd::forms::vbOK);
    wd::session::mnuDESACTIVAR_Click(j);
    // An empty state means that the server no longer knows the database, as opposed to "offline",
    // where it is still registered.
    EXPECT_EQ(estadoDe(QStringLiteral("Pravenor0002")), QString());
    EXPECT_TRUE(QFile::exists(ficheiro)); // the files stay for a later attach
    EXPECT_EQ(wd::gConnEmpresa().State(), wd::ado::adStateClosed);
    // A detached company drops out of the list. One that is offline stays in it and can still be
    // selected, as the reopening test does.
    EXPECT_EQ(j.codigos(), QStringList{QStringLiteral("0001")});
    // estados keeps every text shown, in order, while estado holds the current one, which must be
    // blank once the command ends.
    EXPECT_EQ(j.estados, (QStringList{QStringLiteral("1ª Tentativa"), QStringLiteral("2ª Tentativa"),
                                      QStringLiteral("3ª Tentativa")}));
    EXPECT_EQ(j.estado, QString());
    EXPECT_EQ(esperas, (QList<int>{5, 5, 5}));
    // The exchange identity was kept in master.
    EXPECT_EQ(linhas(QStringLiteral("select CodigoEmpresa from VendedoresQEM")),
              (QList<QStringList>{{QStringLiteral("0002")}}));
}

TEST_F(CompanyCommands, DeactivationOnAnOldServerGivesUpAfterTwentyAttempts)
{
    versao(QStringLiteral("8.00.2039"));
    JanelaEmpresasTeste &j = janela();
    ASSERT_TRUE(j.selecciona(QStringLiteral("0002")));
    // This connection stays open during the whole command, so each attempt finds the company in
    // use.
    wd::ado::Connection outroPosto = liga(QStringLiteral("Pravenor0002"));
    respondeEscolha(QStringLiteral("Confirma a Desactivação da Empresa?"), QStringLiteral("Sim"));
    prompts().expectMessage(QStringLiteral("Não foi possível Desactivar a empresa\r\nTente Novamente\r"),
                            wd::forms::vbOK);
    wd::session::mnuDESACTIVAR_Click(j);
    QStringList tentativas;
    // Builds the texts from "1ª Tentativa" to "20ª Tentativa". Comparing the full list proves both
    // the limit and the numbering from one.
    for (int n = 1; n <= 20; ++n)
        tentativas << QString::number(n) + QStringLiteral("ª Tentativa");
    EXPECT_EQ(j.estados, tentativas);
    EXPECT_EQ(j.estado, QString());
    // One wait for each attempt, the twentieth included, so the command waits once more before it
    // gives up.
    EXPECT_EQ(esperas.size(), 20);
    EXPECT_EQ(estadoDe(QStringLiteral("Pravenor0002")), QStringLiteral("online"));
    // The mask keeps the icon part of the style and drops the button part, so the comparison does
    // not depend on which buttons the box had.
    EXPECT_EQ(prompts().records().last().style & 0x70, wd::forms::vbCritical);
    outroPosto.Close();
}

TEST_F(CompanyCommands, ReopeningPutsAnOfflineCompanyBackIntoService)
{
    {
        wd::ado::Connection conn = liga(QStringLiteral("master"));
        // Goes offline through the function and not through the menu command, so no prompt has to
        // be answered and the reload count stays at zero.
        ASSERT_TRUE(wd::session::DesactivaBaseDados(QStringLiteral("Pravenor0002"), conn));
    }
    JanelaEmpresasTeste &j = janela();
    ASSERT_TRUE(j.selecciona(QStringLiteral("0002")));
    respondeEscolha(QStringLiteral("Confirma a reabertura da Empresa?"), QStringLiteral("Sim"));
    prompts().expectMessage(QStringLiteral("Base de Dados Activada."), wd::forms::vbOK);
    wd::session::mnuREABRIR_Click(j);
    EXPECT_EQ(estadoDe(QStringLiteral("Pravenor0002")), QStringLiteral("online"));
    // Exactly one reload: the list is refreshed after the company is back.
    EXPECT_EQ(j.recargas, 1);
}

TEST_F(CompanyCommands, ReopeningOnAnOldServerAttachesTheFilesOfTheDataFolder)
{
    versao(QStringLiteral("8.00.2039"));
    // The marker goes in before the detach. Finding it again later proves that the same data file
    // was attached and not an empty database made in its place.
    marca(QStringLiteral("R1"));
    servidorPasta()->detachDatabase(QStringLiteral("Pravenor0002"));
    JanelaEmpresasTeste &j = janela();
    // The company is missing from the list, so it cannot be selected; this is why the command asks
    // for it in the manual choice window.
    ASSERT_EQ(j.codigos(), QStringList{QStringLiteral("0001")});
    respondeEscolha(QStringLiteral("Confirma a reabertura da Empresa?"), QStringLiteral("Sim"));
    respondeManual(QStringLiteral("Pravenor0002"));
    prompts().expectMessage(QStringLiteral("Em condições normais, a empresa já está Operacional\r"), wd::forms::vbOK);
    wd::session::mnuREABRIR_Click(j);
    EXPECT_EQ(estadoDe(QStringLiteral("Pravenor0002")), QStringLiteral("online"));
    EXPECT_EQ(armazens(), QStringList{QStringLiteral("R1")});
    // The texts count to five, yet the fifth is not expected here: after "Passo 4/5" the status
    // line is blanked.
    EXPECT_EQ(j.estados, (QStringList{QStringLiteral("Passo 1/5"), QStringLiteral("Passo 2/5"),
                                      QStringLiteral("Passo 3/5"), QStringLiteral("Passo 4/5")}));
    EXPECT_EQ(j.estado, QString());
    EXPECT_EQ(j.codigos(), (QStringList{QStringLiteral("0001"), QStringLiteral("0002")}));
    EXPECT_EQ(prompts().records().last().text,
              QStringLiteral("Em condições normais, a empresa já está Operacional\r"));
}

TEST_F(CompanyCommands, ReopeningTriesTheOtherLogFileAndThenPassesErrorsOver)
{
    versao(QStringLiteral("8.00.2039"));
    // Two rounds. In the first the attach with the "_log.ldf" name is refused and the one with
    // ".ldf" succeeds. In the second both are refused, and the usual closing message still
    // appears, now followed by the server's error.
    const struct {
        const char *what;
        bool secondFails;
        bool attached;
        const char *ending; // of the final box
    } cases[] = {
        {"log file without _log", false, true, "Operacional\r"},
        {"neither log file", true, false, "Operacional\rDatabase 'Pravenor0002' does not exist. Make sure that "
                                          "the name is entered correctly."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Without this, the records of the first round would still be there when the second one
        // looks at them.
        prompts().clear();
        // Needs the company attached, so each round has to leave it that way.
        servidorPasta()->detachDatabase(QStringLiteral("Pravenor0002"));
        JanelaEmpresasTeste &j = janela();
        j.executados.clear();
        const bool secondFails = c.secondFails;
        // Returning true refuses the statement. ".ldf" is also found in "_log.ldf", so the second
        // condition covers both names. With secondFails false, "/Pravenor0002_log.ldf" is refused
        // and "/Pravenor0002.ldf" goes through.
        j.recusa = [secondFails](const QString &sql) {
            return sql.contains(QStringLiteral("_log.ldf")) || (secondFails && sql.contains(QStringLiteral(".ldf")));
        };
        respondeEscolha(QStringLiteral("Confirma a reabertura da Empresa?"), QStringLiteral("Sim"));
        respondeManual(QStringLiteral("Pravenor0002"));
        prompts().expectMessage(QStringLiteral("Em condições normais, a empresa já está Operacional\r"),
                                wd::forms::vbOK);
        wd::session::mnuREABRIR_Click(j);
        // Refused statements are listed too, so two are expected in both rounds. It is an ASSERT
        // because the next lines index the list.
        ASSERT_EQ(j.executados.size(), 2);
        EXPECT_TRUE(j.executados[0].endsWith(QStringLiteral("/Pravenor0002_log.ldf'")))
            << j.executados[0].toStdString();
        EXPECT_TRUE(j.executados[1].endsWith(QStringLiteral("/Pravenor0002.ldf'"))) << j.executados[1].toStdString();
        EXPECT_EQ(estadoDe(QStringLiteral("Pravenor0002")), c.attached ? QStringLiteral("online") : QString());
        EXPECT_TRUE(prompts().records().last().text.endsWith(QString::fromLatin1(c.ending)))
            << prompts().records().last().text.toStdString();
        // Lifts the refusal before the file is attached again or the next round begins.
        j.recusa = {};
        // After the failed round the test attaches the company itself, so that the server ends
        // with both databases.
        if (!c.attached)
            servidorPasta()->attachDatabase(QStringLiteral("Pravenor0002"),
                                            pastaServidor() + QStringLiteral("/Pravenor0002.sqlite"));
    }
}

TEST_F(CompanyCommands, ReopeningWithNothingChosenDoesNothing)
{
    versao(QStringLiteral("8.00.2039"));
    servidorPasta()->detachDatabase(QStringLiteral("Pravenor0002"));
    JanelaEmpresasTeste &j = janela();
    respondeEscolha(QStringLiteral("Confirma a reabertura da Empresa?"), QStringLiteral("Sim"));
    // Cancelling the manual choice gives the command no company to attach, so it must stop without
    // a message and without reloading the list.
    prompts().expectWindowButton(QString::fromLatin1(wd::session::frmSeleccaoManualEmpresa::FormName),
                                 QStringLiteral("Cancelar"));
    wd::session::mnuREABRIR_Click(j);
    // Still detached, as the test left it.
    EXPECT_EQ(estadoDe(QStringLiteral("Pravenor0002")), QString());
    EXPECT_EQ(j.recargas, 0);
    EXPECT_EQ(wd::forms::mousePointer(), wd::forms::MousePointer::Default);
}

TEST_F(CompanyCommands, ImportReplacesTheFilesOfAnOfflineCompany)
{
    // The copy carries R1; the company then gets R2 instead, and goes offline.
    marca(QStringLiteral("R1"));
    // Copied while the company holds R1. Everything done to the company after this line is absent
    // from the copy.
    const QString pasta = pastaComCopia(QStringLiteral("origem"));
    {
        wd::ado::Connection conn = liga(QStringLiteral("Pravenor0002"));
        conn.Execute(QStringLiteral("delete from Armazens"));
        conn.Close();
    }
    marca(QStringLiteral("R2"));
    {
        wd::ado::Connection conn = liga(QStringLiteral("master"));
        // The company has to be offline first: the import refuses one that is in service, as the
        // failure cases below show.
        ASSERT_TRUE(wd::session::DesactivaBaseDados(QStringLiteral("Pravenor0002"), conn));
    }
    JanelaEmpresasTeste &j = janela();
    ASSERT_TRUE(j.selecciona(QStringLiteral("0002")));
    respondeEscolha(QStringLiteral("Confirma a Importação da Empresa?"), QStringLiteral("Sim"));
    // Starts as "?" so that the empty text expected later proves that the window's field was
    // really read.
    QString sugerida = QStringLiteral("?");
    respondePasta(pasta, &sugerida); // typed without the final separator
    prompts().expectMessage(QStringLiteral("Importação efectuada"), wd::forms::vbOK);
    wd::session::mnuIMPORTAR_Click(j);
    EXPECT_EQ(sugerida, QString()); // nothing remembered yet
    EXPECT_EQ(estadoDe(QStringLiteral("Pravenor0002")), QStringLiteral("online"));
    // R1 can come only from the copied file, since the company held R2 alone. R2 here would mean
    // that the old file was still in use.
    EXPECT_EQ(armazens(), QStringList{QStringLiteral("R1")});
    // The folder is stored with its final separator even though it was typed without one:
    // ".../origem" is remembered as ".../origem/".
    EXPECT_EQ(wd::session::pastaImportacaoGuardada(), pasta + QLatin1Char('/'));
    EXPECT_TRUE(j.estados.contains(QStringLiteral("Copiando Pravenor0002.mdf")));
    EXPECT_TRUE(j.estados.contains(QStringLiteral("Activando Empresa Pravenor0002")));
    // Blanking the status line at the end is not kept in estados, so the last entry is still the
    // last step.
    EXPECT_EQ(j.estados.last(), QStringLiteral("Actualizando Controlo do Vendedor"));
    EXPECT_EQ(j.estado, QString());
    EXPECT_EQ(j.recargas, 1);
    // The salesman control recorded the import, without the password.
    const auto historico =
        linhas(QStringLiteral("select Servidor, BaseDados, Login, Operacao from ControloVendedores_Historico"));
    // Comparing the whole result also proves that one import writes one row.
    EXPECT_EQ(historico, (QList<QStringList>{{servidor(), QStringLiteral("Pravenor0002"), login(), QStringLiteral("I")}}));

    // The next import offers the remembered folder.
    wd::ado::Connection conn = liga(QStringLiteral("master"));
    // The import has put the company online, so it must go offline again before the second one.
    ASSERT_TRUE(wd::session::DesactivaBaseDados(QStringLiteral("Pravenor0002"), conn));
    ASSERT_TRUE(j.selecciona(QStringLiteral("0002")));
    respondeEscolha(QStringLiteral("Confirma a Importação da Empresa?"), QStringLiteral("Sim"));
    respondePasta(pasta + QLatin1Char('/'), &sugerida);
    prompts().expectMessage(QStringLiteral("Importação efectuada"), wd::forms::vbOK);
    wd::session::mnuIMPORTAR_Click(j);
    // The window now opens with the folder of the first import, in its stored form with the
    // separator.
    EXPECT_EQ(sugerida, pasta + QLatin1Char('/'));
}

TEST_F(CompanyCommands, ImportTellsWhenTheSellersHistoryDidNotTakeIt)
{
    marca(QStringLiteral("R1"));
    const QString pasta = pastaComCopia(QStringLiteral("origem"));
    {
        wd::ado::Connection conn = liga(QStringLiteral("master"));
        ASSERT_TRUE(wd::session::DesactivaBaseDados(QStringLiteral("Pravenor0002"), conn));
        // A history table without the columns the import writes: its row is refused.
        conn.Execute(QStringLiteral("create table ControloVendedores_Historico (NumRegisto int)"));
    }
    JanelaEmpresasTeste &j = janela();
    ASSERT_TRUE(j.selecciona(QStringLiteral("0002")));
    respondeEscolha(QStringLiteral("Confirma a Importação da Empresa?"), QStringLiteral("Sim"));
    respondePasta(pasta);
    // Two boxes are expected. The import is still reported as done, and the missing history row is
    // told in a message of its own.
    prompts().expectMessage(QStringLiteral("Importação efectuada"), wd::forms::vbOK);
    prompts().expectMessage(QStringLiteral("A importação não ficou registada no histórico do Controlo do Vendedor."),
                            wd::forms::vbOK);
    wd::session::mnuIMPORTAR_Click(j);
    // Nothing may be left waiting; otherwise one of the two messages was not shown.
    EXPECT_TRUE(prompts().unanswered().isEmpty());
    EXPECT_EQ(estadoDe(QStringLiteral("Pravenor0002")), QStringLiteral("online"));
    // The refused history row does not undo the import: the copied data is in place.
    EXPECT_EQ(armazens(), QStringList{QStringLiteral("R1")});
    EXPECT_EQ(j.recargas, 1);
}

TEST_F(CompanyCommands, ImportOnAnOldServerCopiesAndAttaches)
{
    versao(QStringLiteral("8.00.2039"));
    marca(QStringLiteral("R1"));
    // All three names are supplied because the command copies both kinds of log file along with
    // the data file.
    const QString pasta = pastaComCopia(QStringLiteral("origem"), {QStringLiteral(".mdf"), QStringLiteral(".ldf"),
                                                                   QStringLiteral("_log.ldf")});
    servidorPasta()->detachDatabase(QStringLiteral("Pravenor0002"));
    // Detaching leaves the data file on disk, so it is removed to make sure that what gets
    // attached is the copy. The folder is taken from company 0001, which the server still knows:
    // section() with 0 and -2 drops the last part, so "/d/Pravenor0001.sqlite" gives "/d".
    QFile::remove(ficheiroDe(QStringLiteral("Pravenor0001")).section(QLatin1Char('/'), 0, -2)
                  + QStringLiteral("/Pravenor0002.sqlite"));
    JanelaEmpresasTeste &j = janela();
    // Company 0002 is not in the list after the detach. Row 0001 is selected just to have a
    // selection; the manual choice decides which company is imported.
    ASSERT_TRUE(j.selecciona(QStringLiteral("0001")));
    respondeEscolha(QStringLiteral("Confirma a Importação da Empresa?"), QStringLiteral("Sim"));
    respondePasta(pasta);
    respondeManual(QStringLiteral("Pravenor0002"));
    prompts().expectMessage(QStringLiteral("Importação efectuada"), wd::forms::vbOK);
    wd::session::mnuIMPORTAR_Click(j);
    EXPECT_EQ(estadoDe(QStringLiteral("Pravenor0002")), QStringLiteral("online"));
    EXPECT_EQ(armazens(), QStringList{QStringLiteral("R1")});
    // Both log files were copied beside the data file.
    const QString dados = pastaServidor() + QStringLiteral("/Pravenor0002");
    EXPECT_TRUE(QFile::exists(dados + QStringLiteral(".ldf")));
    EXPECT_TRUE(QFile::exists(dados + QStringLiteral("_log.ldf")));
    EXPECT_TRUE(j.estados.contains(QStringLiteral("Efectuando Attach da Pravenor0002")));
    // The imported company is back in the list, so the window was reloaded after the attach.
    EXPECT_EQ(j.codigos(), (QStringList{QStringLiteral("0001"), QStringLiteral("0002")}));
}

TEST_F(CompanyCommands, ImportFailuresAreToldAndChangeNothing)
{
    const QString vazia = tempFile(QStringLiteral("vazia"));
    QDir().mkpath(vazia);
    // One row for each failure. message holds the fixed opening of the text, and ending checks the
    // tail that depends on the case, such as the path or the database name.
    const struct {
        const char *what;
        const char *version;
        bool offline;       // company 0002 taken offline first
        bool copy;          // the folder holds the company's file
        // The folder window is confirmed with an empty field.
        bool emptyFolder;
        const char *manual; // the database typed in the manual choice (old servers)
        const char *message;
        const char *ending; // of the message's text
        // Expected icon part of the box's style.
        int icon;
    } cases[] = {
        {"no source file", "11.0.7001.0", true, false, false, nullptr,
         "Não foi possível ler o ficheiro na origem indicada!\r\nOrigem indicada: ", "/vazia/Pravenor0002.mdf",
         wd::forms::vbExclamation},
        {"no folder given", "11.0.7001.0", true, false, true, nullptr, "Não foi possivel reabrir a empresa\r",
         "empresa\r", wd::forms::vbCritical},
        {"company in service", "11.0.7001.0", false, true, false, nullptr,
         "Não foi possivel reabrir a empresa\rA base de dados Pravenor0002 está em serviço", "de a importar.",
         wd::forms::vbCritical},
        {"company still attached", "8.00.2039", false, true, false, "Pravenor0002",
         "Não foi possivel reabrir a empresa\rA base de dados Pravenor0002 está em serviço", "de a importar.",
         wd::forms::vbCritical},
        {"a path for a name", "8.00.2039", false, true, false, "../Pravenor0002",
         "Não foi possivel reabrir a empresa\rNome de base de dados inválido", "\"../Pravenor0002\".",
         wd::forms::vbCritical},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        prompts().clear();
        // Set anew in each round, since the cases switch between the two kinds of server.
        versao(QString::fromLatin1(c.version));
        wd::ado::Connection conn = liga(QStringLiteral("master"));
        // Takes the company offline so that the in-service refusal does not come first and hide
        // the failure under test.
        if (c.offline) {
            ASSERT_TRUE(wd::session::DesactivaBaseDados(QStringLiteral("Pravenor0002"), conn));
        }
        const QString pasta = c.copy ? pastaComCopia(QStringLiteral("copia")) : vazia;
        QFile dados(ficheiroDe(QStringLiteral("Pravenor0002")));
        // Time and file list are noted before the command. Afterwards an equal time shows that the
        // data file was not overwritten, and an equal list that no file was added or removed.
        const QDateTime antes = QFileInfo(dados).lastModified();
        const auto ficheirosAntes = QDir(pastaServidor()).entryList(QDir::Files);
        JanelaEmpresasTeste &j = janela();
        // The state was changed behind the window's back, so the list is read again before a row
        // is selected.
        j.carrega();
        ASSERT_TRUE(j.selecciona(QStringLiteral("0002")));
        respondeEscolha(QStringLiteral("Confirma a Importação da Empresa?"), QStringLiteral("Sim"));
        respondePasta(c.emptyFolder ? QString() : pasta);
        // Cases without a name expect no manual choice window, so none is queued for them.
        if (c.manual)
            respondeManual(QString::fromLatin1(c.manual));
        prompts().expectMessage(QString::fromUtf8(c.message), wd::forms::vbOK);
        wd::session::mnuIMPORTAR_Click(j);
        // Stops here when nothing was shown, because last() must not be called on an empty list.
        ASSERT_FALSE(prompts().records().isEmpty());
        EXPECT_EQ(prompts().records().last().style & 0x70, c.icon);
        EXPECT_TRUE(prompts().records().last().text.endsWith(QString::fromUtf8(c.ending)))
            << prompts().records().last().text.toStdString();
        EXPECT_EQ(QFileInfo(dados).lastModified(), antes);
        EXPECT_EQ(QDir(pastaServidor()).entryList(QDir::Files), ficheirosAntes);
        EXPECT_EQ(estadoDe(QStringLiteral("Pravenor0002")),
                  c.offline ? QStringLiteral("offline") : QStringLiteral("online"));
        EXPECT_EQ(j.estado, QString());
        EXPECT_EQ(wd::forms::mousePointer(), wd::forms::MousePointer::Default);
        // The folder window must be unloaded on the failing paths too, not merely hidden.
        EXPECT_FALSE(wd::forms::FormRegistry::instance().isLoaded(
            QString::fromLatin1(wd::session::frmCaminhoImportacao::FormName)));
        // The later cases rely on the company being in service, so the offline state must not
        // carry over to them.
        if (c.offline) {
            ASSERT_TRUE(wd::session::ActivaBaseDados(QStringLiteral("Pravenor0002"), conn));
        }
        // Three cases build the folder "copia", and QFile::copy fails on an existing file, so it
        // has to go before the next round.
        QDir(tempFile(QStringLiteral("copia"))).removeRecursively();
    }
}

TEST_F(CompanyCommands, ImportOfACompanyTheServerDoesNotKnowCopiesNothing)
{
    // The server has no row for 0003: nothing to copy into, both paths empty.
    const QString pasta = tempFile(QStringLiteral("origem3"));
    QDir().mkpath(pasta);
    // A source file with the right name is there, so a missing source cannot be what stops the
    // import.
    ASSERT_TRUE(QFile::copy(ficheiroDe(QStringLiteral("Pravenor0002")), pasta + QStringLiteral("/Pravenor0003.mdf")));
    JanelaEmpresasTeste &j = janela();
    const int item = j.lvwEmpresas().addItem(QStringLiteral("0003"));
    // Copies columns 1 to 8 from row 1, so the made-up row differs from a real one in its code
    // alone.
    for (int c = 1; c < 9; ++c)
        j.lvwEmpresas().setSubItem(item, c, j.lvwEmpresas().subItem(1, c));
    j.lvwEmpresas().setSelectedItem(item);
    respondeEscolha(QStringLiteral("Confirma a Importação da Empresa?"), QStringLiteral("Sim"));
    respondePasta(pasta);
    prompts().expectMessage(QStringLiteral("Não foi possível efectuar a Importação!\r\n\r\nFicheiros:\r\n   Origem: "
                                           "\r\n   Destino: "),
                            wd::forms::vbOK);
    wd::session::mnuIMPORTAR_Click(j);
    EXPECT_EQ(estadoDe(QStringLiteral("Pravenor0003")), QString());
    // The list is reloaded even though nothing was copied, unlike when the folder window is
    // cancelled.
    EXPECT_EQ(j.recargas, 1);
}

TEST_F(CompanyCommands, InstalledInTheSessionFlow)
{
    wd::session::instalaComandosEmpresa();
    // Held by reference, so the assignment at the end of the test resets the shared object and not
    // a copy.
    auto &fluxo = wd::session::fluxoSessao();
    ASSERT_TRUE(fluxo.mnuDESACTIVAR && fluxo.mnuIMPORTAR && fluxo.mnuREABRIR);
    JanelaEmpresasTeste &j = janela();
    ASSERT_TRUE(j.selecciona(QStringLiteral("0002")));
    respondeEscolha(QStringLiteral("Confirma a Desactivação da Empresa?"), QStringLiteral("Sim"));
    prompts().expectMessage(QStringLiteral("Base de Dados Desactivada."), wd::forms::vbOK);
    // Called through the installed entry and not by the function's name, which proves that the
    // entry leads to the real command.
    fluxo.mnuDESACTIVAR(j);
    EXPECT_EQ(estadoDe(QStringLiteral("Pravenor0002")), QStringLiteral("offline"));
    // Both objects are shared by the whole program, so they are emptied here to keep what this
    // test installed from reaching the next ones.
    fluxo = wd::session::FluxoSessao{};
    wd::gRavo().setDocumentsDatabaseCreator({});
}

} // namespace

namespace {

TEST_F(CompanyCommands, ManualChoiceGivesBackWhatWasTyped)
{
    // The window is filled in the same way in both rounds; the button alone decides whether the
    // values come back.
    const struct {
        const char *what;
        const char *button;
        bool chosen;
    } cases[] = {{"OK", "OK", true}, {"Cancelar", "Cancelar", false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // These variables go in as the starting values and are read again after the call. The type
        // "WIN" makes the window open with the password disabled.
        QString base = QStringLiteral("Pravenor0001"), tipo = QStringLiteral("WIN"), srv = QStringLiteral("ANTIGO"),
                lg = QStringLiteral("velho"), pw = QStringLiteral("x");
        const QString botao = QString::fromLatin1(c.button);
        prompts().expectWindow(QString::fromLatin1(wd::session::frmSeleccaoManualEmpresa::FormName),
                               [&](QWidget &w) {
                                   auto &janela = static_cast<wd::session::frmSeleccaoManualEmpresa &>(w);
                                   // What came in is shown; Windows authentication has no password.
                                   EXPECT_EQ(janela.txtServidor()->text(), QStringLiteral("ANTIGO"));
                                   EXPECT_FALSE(janela.txtPassword()->isEnabled());
                                   EXPECT_EQ(janela.txtPassword()->echoMode(), QLineEdit::Password);
                                   // Switching to SQL must enable the password field at once; the
                                   // typing below depends on it.
                                   janela.cboAutenticacao()->setCurrentIndex(0);
                                   EXPECT_TRUE(janela.txtPassword()->isEnabled());
                                   for (QLineEdit *t : {janela.txtServidor(), janela.txtLogin(), janela.txtPassword(),
                                                        janela.txtBaseDados()})
                                       t->clear();
                                   // The trailing space is deliberate: "NOVO " must come back as
                                   // "NOVO".
                                   QTest::keyClicks(janela.txtServidor(), QStringLiteral("NOVO "));
                                   QTest::keyClicks(janela.txtLogin(), QStringLiteral("gestor"));
                                   // The apostrophe must come back unchanged: the window does no
                                   // quoting of its own.
                                   QTest::keyClicks(janela.txtPassword(), QStringLiteral("p'w"));
                                   QTest::keyClicks(janela.txtBaseDados(), QStringLiteral("Pravenor0007"));
                                   wd::test::saveScreenshot(janela, QStringLiteral("seleccao_manual_empresa"));
                                   QTest::mouseClick(botao == QLatin1String("OK") ? janela.cmdOK()
                                                                                  : janela.cmdCancelar(),
                                                     Qt::LeftButton);
                               });
        wd::session::SeleccaoManualEmpresa().SeleccionarEmpresa_MANUAL(base, tipo, srv, lg, pw);
        if (c.chosen) {
            EXPECT_EQ(QStringList({base, tipo, srv, lg, pw}),
                      QStringList({QStringLiteral("Pravenor0007"), QStringLiteral("SQL"), QStringLiteral("NOVO"),
                                   QStringLiteral("gestor"), QStringLiteral("p'w")}));
        } else {
            // An empty server name is how the caller learns that nothing was chosen.
            EXPECT_EQ(srv, QString());
        }
    }
}

TEST_F(CompanyCommands, FolderWindowCancelledEndsTheImportQuietly)
{
    JanelaEmpresasTeste &j = janela();
    ASSERT_TRUE(j.selecciona(QStringLiteral("0002")));
    respondeEscolha(QStringLiteral("Confirma a Importação da Empresa?"), QStringLiteral("Sim"));
    prompts().expectWindow(QString::fromLatin1(wd::session::frmCaminhoImportacao::FormName), [](QWidget &w) {
        auto &janela = static_cast<wd::session::frmCaminhoImportacao &>(w);
        // A folder is typed before cancelling, so there is something that must not be remembered.
        QTest::keyClicks(janela.txtCaminho(), QStringLiteral("/tmp/origem"));
        wd::test::saveScreenshot(janela, QStringLiteral("caminho_importacao"));
        QTest::mouseClick(janela.cmdCancelar(), Qt::LeftButton);
    });
    wd::session::mnuIMPORTAR_Click(j);
    EXPECT_EQ(j.recargas, 0);
    EXPECT_EQ(wd::session::pastaImportacaoGuardada(), QString());
    // The question and the folder window, with no message after them.
    EXPECT_EQ(prompts().records().size(), 2);
}

} // namespace
