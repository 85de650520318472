/*
 * Drives the company chooser through real clicks and key presses and checks what it lists, stores
 * and hands over to the session. The fixture prepares one embedded server with two companies,
 * writes the server list the chooser reads, and replaces the login and program-end hooks with
 * recorders. A test puts settings, database changes and expected prompts in place before abre(),
 * because the form reads its settings and loads its list while opening. Choosing a company fills
 * the session globals and opens gConnEmpresa before the login hook runs; a refused choice leaves
 * the form open and the connection closed.
 */
#include "session/chooser/frm_sel_empresa.h"

#include "session/companies/company_servers_fixture.h"
#include "core/ediv/ediv.h"
#include "platform/app_info.h"
#include "platform/settings/settings_store.h"
#include "session/companies/empresa_validacoes.h"
#include "session/flow/session_flow.h"
#include "session/servers/lista_servidores.h"
#include "startup/main/session_context.h"
#include "support/screenshot.h"
#include "ui/controls/control_clock.h"

#include <QAction>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace wd::session {
namespace chooser_test {

// Holds what the hooks record: logins and fins take one entry per call, so a test can check both
// that a hook ran and how often.
class ChooserTest : public test::CompanyServersTest {
protected:
    void SetUp() override
    {
        CompanyServersTest::SetUp();
        // Stored filters and sorting would change the first list, so each test starts without
        // them.
        settings::deleteSetting(appName(), QStringLiteral("Config"));
        // This year is the program's clock's, not the machine's.
        ui::setControlsToday([] { return QDate(2031, 1, 1); });
        // Has to match the clock set above. The default year filter then shows 0001 (2031) and
        // hides 0002 (2019).
        anoActual = QStringLiteral("2031");
        addServer(QStringLiteral("WDSRV1"), {{QStringLiteral("0001"), QStringLiteral("Empresa A"), anoActual},
                                             {QStringLiteral("0002"), QStringLiteral("Beta Lda"), QStringLiteral("2019")}});
        gravaListaServidores({entrada(1, QStringLiteral("WDSRV1"), password(QStringLiteral("WDSRV1")))});
        // Copies the company code and connection state at the moment of the call, since checking
        // them afterwards would not show that they were ready before the login opened.
        fluxoSessao().abreLogin = [this](bool primeira) {
            logins << primeira;
            codigoAoEntrar = gCodigoEmpresa();
            ligadaAoEntrar = gConnEmpresa().State() == ado::adStateOpen;
        };
        startup::sessaoPrograma().terminaPrograma = [this](int code) { fins << code; };
    }

    void TearDown() override
    {
        // The hooks installed in SetUp capture this, so they are replaced with fresh objects
        // before the fixture goes away.
        fluxoSessao() = FluxoSessao();
        startup::sessaoPrograma() = startup::SessaoPrograma();
        ui::setControlsToday({});
        CompanyServersTest::TearDown();
    }

    // Takes the password in plain text and enciphers it, the form in which the server list keeps
    // it.
    static EntradaServidor entrada(int numero, const QString &server, const QString &plain)
    {
        return EntradaServidor{numero, server, QStringLiteral("sa"), encipher(plain), QStringLiteral("SQL")};
    }

    // Opens the shared chooser and makes it the active window; without activation the focus checks
    // and key presses would not be dependable.
    FrmSelEmpresa &abre()
    {
        FrmSelEmpresa &f = forms::global<FrmSelEmpresa>();
        f.showForm();
        f.activateWindow();
#if QT_VERSION < QT_VERSION_CHECK(6, 5, 0)
        QApplication::setActiveWindow(&f);
#endif
        settle();
        return f;
    }

    template <class T> static T *ctl(FrmSelEmpresa &f, const char *name)
    {
        // A missing control is reported by name but still returned as null, because the ASSERT
        // macros cannot be used in a function that returns a value.
        T *c = f.findChild<T *>(QString::fromLatin1(name));
        EXPECT_NE(c, nullptr) << name;
        return c;
    }
    // Replaces the text with key events, as a user would. An empty text just clears the box, since
    // keyClicks then has nothing to type.
    static void typeInto(QLineEdit *box, const QString &text)
    {
        box->setFocus();
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Backspace);
        QTest::keyClicks(box, text);
    }
    static void click(FrmSelEmpresa &f, const char *button)
    {
        QTest::mouseClick(ctl<QPushButton>(f, button), Qt::LeftButton);
        settle();
    }
    // Counts columns from 0. The point lies 4 pixels inside the section's left edge, measured in
    // the viewport, so it also holds when the list is scrolled sideways.
    static void clickHeader(forms::ListView &list, int column0)
    {
        QHeaderView *h = list.horizontalHeader();
        QTest::mouseClick(h->viewport(), Qt::LeftButton, {},
                          QPoint(h->sectionViewportPosition(column0) + 4, h->height() / 2));
        settle();
    }
    static void clickRow(forms::ListView &list, int item)
    {
        // Items count from 1 and model rows from 0, so item 1 is row 0. The click lands in column
        // 1, the name.
        const QRect r = list.visualRect(list.model()->index(item - 1, 1));
        QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, r.center());
        settle();
    }
    static QString setting(const char *key)
    {
        // The default "-" tells a setting that was never written from one stored as empty, which
        // matters for ME_Ano, where empty is a real choice.
        return settings::getSetting(appName(), QStringLiteral("Config"), QString::fromLatin1(key), QStringLiteral("-"));
    }

    QString anoActual;
    QList<bool> logins;
    QList<int> fins;
    QString codigoAoEntrar;
    bool ligadaAoEntrar = false;
};

TEST_F(ChooserTest, FirstStartShowsThisYearsCompaniesAndTheFiltersNarrowTheList)
{
    FrmSelEmpresa &f = abre();
    forms::ListView &lista = f.lvwEmpresas();
    // No settings: this year, no name, sorted by name ascending.
    EXPECT_EQ(ctl<QLineEdit>(f, "txtAno")->text(), anoActual);
    EXPECT_EQ(lista.sortKey(), 1);
    EXPECT_EQ(lista.sortOrder(), Qt::AscendingOrder);
    ASSERT_EQ(codesOf(lista), QStringList{QStringLiteral("0001")});
    const QStringList row = rowsOf(lista).first();
    // Index 0 of the row is the code, so mid(1, 3) covers name, year and server.
    EXPECT_EQ(row.mid(1, 3), (QStringList{QStringLiteral("Empresa A"), anoActual, QStringLiteral("WDSRV1")}));
    EXPECT_EQ(row[ColunaEmpresaVersao], versaoParaMostrar(startup::versaoPrograma12()));
    EXPECT_TRUE(row[ColunaEmpresaTamanho].endsWith(QStringLiteral(" Mb")));
    EXPECT_EQ(lista.columnWidthTwips(ColunaEmpresaPassword + 1), 0) << "the enciphered password is never seen";
    EXPECT_EQ(f.alturaJanelaTwips(), 4995);
    EXPECT_FALSE(ctl<QWidget>(f, "imgActualizacoes")->isVisible());

    // An empty year removes that filter. Typing alone changes nothing in the list; each new filter
    // is applied by cmdFiltrar.
    typeInto(ctl<QLineEdit>(f, "txtAno"), QString());
    click(f, "cmdFiltrar");
    EXPECT_EQ(codesOf(lista), (QStringList{QStringLiteral("0002"), QStringLiteral("0001")})); // Beta before Empresa
    test::saveScreenshot(f, QStringLiteral("frmSelEmpresa"));

    // The name filter finds text anywhere in the name and ignores case: "lda" matches "Beta Lda".
    typeInto(ctl<QLineEdit>(f, "txtPescaNomeEmpresa"), QStringLiteral("lda"));
    click(f, "cmdFiltrar");
    EXPECT_EQ(codesOf(lista), QStringList{QStringLiteral("0002")});
    // The name is cleared first, so that the year 2019 alone has to pick out 0002.
    typeInto(ctl<QLineEdit>(f, "txtPescaNomeEmpresa"), QString());
    typeInto(ctl<QLineEdit>(f, "txtAno"), QStringLiteral("2019"));
    click(f, "cmdFiltrar");
    EXPECT_EQ(codesOf(lista), QStringList{QStringLiteral("0002")});
}

TEST_F(ChooserTest, ALetterTypedInTheListBecomesTheNameFilterWithoutReloading)
{
    // An empty stored year shows companies of all years, so both are listed from the start.
    settings::saveSetting(appName(), QStringLiteral("Config"), QStringLiteral("ME_Ano"), QString());
    FrmSelEmpresa &f = abre();
    ASSERT_EQ(f.lvwEmpresas().itemCount(), 2);
    f.lvwEmpresas().setFocus();
    settle();
    QTest::keyClick(&f.lvwEmpresas(), Qt::Key_X);
    settle();
    QLineEdit *nome = ctl<QLineEdit>(f, "txtPescaNomeEmpresa");
    EXPECT_EQ(nome->text(), QStringLiteral("x"));
    // The cursor has to stand after the letter, or the next key typed would go in front of it.
    EXPECT_EQ(nome->cursorPosition(), 1);
    EXPECT_TRUE(nome->hasFocus());
    // Neither name contains an "x", so applying the filter would have emptied the list. Two items
    // show that it has not been applied yet.
    EXPECT_EQ(f.lvwEmpresas().itemCount(), 2);
}

TEST_F(ChooserTest, SortByAHeaderIsKeptWhenTheChooserClosesAndOpensAgain)
{
    settings::saveSetting(appName(), QStringLiteral("Config"), QStringLiteral("ME_Ano"), QString());
    FrmSelEmpresa &f = abre();
    clickHeader(f.lvwEmpresas(), ColunaEmpresaAno);
    // The direction is read from the list rather than assumed, because the test is about keeping
    // it, whichever one the click gives.
    const Qt::SortOrder ordem = f.lvwEmpresas().sortOrder();
    EXPECT_EQ(f.lvwEmpresas().sortKey(), ColunaEmpresaAno);
    const QStringList porAno = codesOf(f.lvwEmpresas());

    // Esc is "&Fechar": the chooser goes and the program ends.
    QTest::keyClick(&f.lvwEmpresas(), Qt::Key_Escape);
    settle();
    // One entry with exit code 0: closing without a choice ends the program exactly once.
    EXPECT_EQ(fins, QList<int>{0});
    EXPECT_FALSE(forms::isLoaded(QStringLiteral("frmSelEmpresa")));
    EXPECT_EQ(setting("ME_Empresas_SortKey"), QStringLiteral("2"));
    EXPECT_EQ(setting("ME_Empresas_SortOrder"), ordem == Qt::DescendingOrder ? QStringLiteral("1") : QStringLiteral("0"));
    EXPECT_EQ(setting("ME_Ano"), QString());

    // Runs pending deletions now, so that the second chooser has to take its sorting from the
    // settings and not from the closed form.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    FrmSelEmpresa &again = abre();
    EXPECT_EQ(again.lvwEmpresas().sortKey(), ColunaEmpresaAno);
    EXPECT_EQ(again.lvwEmpresas().sortOrder(), ordem);
    EXPECT_EQ(codesOf(again.lvwEmpresas()), porAno);
}

TEST_F(ChooserTest, AStoredSortColumnTheListDoesNotHaveSortsByName)
{
    for (const char *stored : {"42", "-3", "abc"}) {
        settings::saveSetting(appName(), QStringLiteral("Config"), QStringLiteral("ME_Empresas_SortKey"),
                              QString::fromLatin1(stored));
        FrmSelEmpresa &f = abre();
        // Numbers outside the columns, 42 and -3, fall back to 1, the name. The text "abc" counts
        // as 0, which is a valid column, the code, and is therefore kept.
        EXPECT_EQ(f.lvwEmpresas().sortKey(), stored[0] == 'a' ? 0 : 1) << stored;
        // Without unloading and deleting the form in each pass, the next abre() would show the one
        // already loaded and not read the new value.
        f.unload();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

enum class Entrada { BotaoOK, DuploClique, Enter };

// Runs the same test once for each way of confirming a row, so that the button, the double click
// and Enter must all have the same outcome.
class ChooserEntry : public ChooserTest, public ::testing::WithParamInterface<Entrada> {};

TEST_P(ChooserEntry, ChosenCompanyBecomesTheSessionsAndTheLoginFollows)
{
    settings::saveSetting(appName(), QStringLiteral("Config"), QStringLiteral("ME_Ano"), QString());
    FrmSelEmpresa &f = abre();
    forms::ListView &lista = f.lvwEmpresas();
    // Sorted by name, "Beta Lda" comes first, so item 1 is 0002. Everything checked below depends
    // on this row being the one chosen.
    ASSERT_EQ(lista.text(1), QStringLiteral("0002"));
    clickRow(lista, 1);
    switch (GetParam()) {
    case Entrada::BotaoOK: click(f, "cmdOK"); break;
    case Entrada::DuploClique:
        QTest::mouseDClick(lista.viewport(), Qt::LeftButton, {}, lista.visualRect(lista.model()->index(0, 1)).center());
        settle();
        break;
    case Entrada::Enter: QTest::keyClick(&lista, Qt::Key_Return); settle(); break;
    }

    // Exactly one entry: a double click, which also sends ordinary clicks, must not open the login
    // twice.
    ASSERT_EQ(logins, QList<bool>{true});
    EXPECT_EQ(codigoAoEntrar, QStringLiteral("0002"));
    EXPECT_TRUE(ligadaAoEntrar);
    EXPECT_EQ(gNomeEmpresa(), QStringLiteral("Beta Lda"));
    EXPECT_EQ(gNomeEmpresa2(), QStringLiteral("Beta Lda"));
    EXPECT_EQ(gServidor(), QStringLiteral("WDSRV1"));
    EXPECT_EQ(gLoginSQL(), QStringLiteral("sa"));
    // The server list holds this password enciphered; the session must receive it in plain text.
    EXPECT_EQ(gPasswordSQL(), password(QStringLiteral("WDSRV1")));
    EXPECT_EQ(gTipoAutenticacao(), QStringLiteral("SQL"));
    // Asks the open connection itself, which proves that it leads to the chosen company's database
    // and not just to the right server.
    ado::Recordset rs = gConnEmpresa().Execute(QStringLiteral("Select NomeEmpresa from ParamGeral"));
    EXPECT_EQ(rs(0).Value().toStringOrEmpty(), QStringLiteral("Beta Lda"));
    rs.Close();
    // The chooser unloaded itself and kept its filters.
    EXPECT_FALSE(forms::isLoaded(QStringLiteral("frmSelEmpresa")));
    EXPECT_EQ(setting("ME_Ano"), QString());
    // Unloading after a choice must not end the program, unlike closing with Esc.
    EXPECT_TRUE(fins.isEmpty());
}

// GoogleTest accepts only letters, digits and underscores in these names. The return after the
// switch covers values outside the enumeration.
std::string entryName(const ::testing::TestParamInfo<Entrada> &info)
{
    switch (info.param) {
    case Entrada::BotaoOK: return "OkButton";
    case Entrada::DuploClique: return "DoubleClick";
    case Entrada::Enter: return "Enter";
    }
    return "Other";
}

INSTANTIATE_TEST_SUITE_P(Ways, ChooserEntry, ::testing::Values(Entrada::BotaoOK, Entrada::DuploClique, Entrada::Enter),
                         entryName);

// One reason for refusal: the statement that brings company 0001 into that state and the messages
// expected, in the order they appear.
struct RefusalCase {
    const char *name;
    const char *update;
    QStringList messages;
};

// GoogleTest finds this by its name and argument type, and prints the case's name instead of its
// raw bytes.
void PrintTo(const RefusalCase &c, std::ostream *os) { *os << c.name; }

class ChooserRefusal : public ChooserTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(ChooserRefusal, CompanyIsNotEnteredAndTheChooserStaysUsable)
{
    const RefusalCase &c = GetParam();
    // Changed before the chooser opens, so that the list is already loaded from the altered
    // database.
    exec(QStringLiteral("WDSRV1"), QStringLiteral("0001"), QString::fromLatin1(c.update));
    FrmSelEmpresa &f = abre();
    ASSERT_EQ(codesOf(f.lvwEmpresas()), QStringList{QStringLiteral("0001")});
    // While the first box is open the chooser is busy: a second OK does nothing.
    for (const QString &m : c.messages)
        prompts().expectMessage(m, [&](const forms::Prompt &) {
            f.cmdOK_Click();
            return forms::vbOK;
        });
    click(f, "cmdOK");
    // Had the second OK inside a prompt been accepted, it would have raised messages of its own
    // and this count would be higher.
    EXPECT_EQ(prompts().records().size(), c.messages.size());

    EXPECT_TRUE(logins.isEmpty());
    EXPECT_NE(gConnEmpresa().State(), ado::adStateOpen);
    EXPECT_TRUE(forms::isLoaded(QStringLiteral("frmSelEmpresa")));
    EXPECT_TRUE(f.isEnabled());
    EXPECT_TRUE(f.isVisible());
}

// Each row breaks one thing that the fixture's seed() sets up correctly. The two versions lie far
// on either side of the program's own 12-digit version, so the cases hold for later versions too.
// An expected text may be just a part of the message, such as the one that stops at "[".
INSTANTIATE_TEST_SUITE_P(
    Table, ChooserRefusal,
    ::testing::Values(
        RefusalCase{"NotConverted", "Update ParamGeral Set ConverteuNVARCHAR = 0",
                    {QStringLiteral("Não pode entrar nesta Empresa porque ainda não foi convertida!")}},
        RefusalCase{"DatabaseNewerThanTheProgram", "Update Actualiza Set Versao = '999900000000'",
                    {QStringLiteral("A Versão do Aplicativo Encontra-se Desactualizada!"),
                     QStringLiteral("A Versão deste Aplicativo é [")}},
        RefusalCase{"DatabaseOlderThanTheProgram", "Update Actualiza Set Versao = '000000000001'",
                    {QStringLiteral("Requer que seja efectuada a Actualização de Base de Dados!"),
                     QStringLiteral("Na Selecção de Empresas do Módulo Principal, Execute")}}),
    [](const ::testing::TestParamInfo<RefusalCase> &info) { return std::string(info.param.name); });

TEST_F(ChooserTest, AnUnexpectedErrorAtOkIsReportedAndTheChooserStaysUsable)
{
    // The form opens while the key is still set, so the list loads normally and the failure can
    // only come from OK.
    FrmSelEmpresa &f = abre();
    ASSERT_EQ(f.lvwEmpresas().itemCount(), 1);
    // Without the connection key the stored password cannot be deciphered.
    qunsetenv(cipherkeys::ConnectionKeyVariable);
    prompts().expectMessage(QStringLiteral("ChaveLigacao"), forms::vbOK);
    click(f, "cmdOK");
    ASSERT_EQ(prompts().records().size(), 1);
    EXPECT_EQ(prompts().records().first().title, QStringLiteral("Selecção de Empresas -> Seleccionar a Empresa"));
    EXPECT_TRUE(logins.isEmpty());
    EXPECT_TRUE(f.isEnabled());
    EXPECT_TRUE(forms::isLoaded(QStringLiteral("frmSelEmpresa")));
}

TEST_F(ChooserTest, AServerThatRefusesTheLoginDoesNotKeepTheOthersOut)
{
    // Company 0007 has the current year, so only the failed login can keep it out of the list.
    addServer(QStringLiteral("WDSRV2"), {{QStringLiteral("0007"), QStringLiteral("Sétima"), anoActual}});
    // The server with the wrong password comes first, so the loading has to go on after a failure
    // to reach WDSRV1.
    gravaListaServidores({entrada(1, QStringLiteral("WDSRV2"), QStringLiteral("errada")),
                          entrada(2, QStringLiteral("WDSRV1"), password(QStringLiteral("WDSRV1")))});
    // Registered before abre() because the message appears while the chooser is loading.
    prompts().expectMessage(QStringLiteral("sa"), forms::vbOK);
    FrmSelEmpresa &f = abre();
    EXPECT_EQ(codesOf(f.lvwEmpresas()), QStringList{QStringLiteral("0001")});
    ASSERT_EQ(prompts().records().size(), 1);
    EXPECT_TRUE(prompts().records().first().title.contains(QStringLiteral("WDSRV2/Master")));
}

TEST_F(ChooserTest, AnEmptyServerListIsFilledOnceFromTheOldCompanyFile)
{
    gravaListaServidores({});
    int reads = 0;
    // The old file uses the gEDiv() cipher, not the one behind encipher(), so the import has to
    // convert the password before the server can be opened.
    const QString scrambled = gEDiv().Encrypt(password(QStringLiteral("WDSRV1")));
    defineLeitorFirmas([&](const QString &) {
        ++reads;
        return QList<LinhaFirmas>{{QStringLiteral("WDSRV1"), QStringLiteral("sa"), scrambled}};
    });
    FrmSelEmpresa &f = abre();
    // The reader refers to locals of this test, so it is removed as soon as the chooser has
    // loaded.
    defineLeitorFirmas({});
    EXPECT_EQ(reads, 1);
    EXPECT_EQ(codesOf(f.lvwEmpresas()), QStringList{QStringLiteral("0001")});
    // The imported entry was also saved, so later starts find a list that is no longer empty.
    EXPECT_EQ(leListaServidores(LimiteSelecaoEmpresas).size(), 1);
}

TEST_F(ChooserTest, TheServerListEditorIsFollowedByAReload)
{
    addServer(QStringLiteral("WDSRV2"), {{QStringLiteral("0007"), QStringLiteral("Sétima"), anoActual}});
    FrmSelEmpresa &f = abre();
    ASSERT_EQ(codesOf(f.lvwEmpresas()), QStringList{QStringLiteral("0001")});
    const QString plain = password(QStringLiteral("WDSRV2"));
    // The answers for the editor window are registered before the menu command that opens it. 0007
    // can appear afterwards only if the entry typed here was saved with a password the chooser can
    // decipher.
    prompts().expectWindow(QStringLiteral("frmSelEmpresas_Validacao"), [&](QWidget &w) {
        auto button = [&](const char *name) {
            QTest::mouseClick(w.findChild<QPushButton *>(QString::fromLatin1(name)), Qt::LeftButton);
            settle();
        };
        auto box = [&](const char *name) { return w.findChild<QLineEdit *>(QString::fromLatin1(name)); };
        button("cmdAdicionar");
        QTest::keyClicks(box("txtServidor"), QStringLiteral("WDSRV2"));
        QTest::keyClicks(box("txtLogin"), QStringLiteral("sa"));
        QTest::keyClicks(box("txtPassword"), plain);
        button("cmdGravar");
        button("cmdFechar");
    });
    ctl<QAction>(f, "mnuConfigServer")->trigger();
    settle();
    EXPECT_EQ(codesOf(f.lvwEmpresas()), (QStringList{QStringLiteral("0001"), QStringLiteral("0007")}));
}

TEST_F(ChooserTest, CompanyCommandsShowOnlyWhenTheConfigurationAsksAndActOnTheChooser)
{
    JanelaEmpresas *chamada = nullptr;
    fluxoSessao().mnuREABRIR = [&](JanelaEmpresas &j) { chamada = &j; };
    // Under this program's name the suite's back-office commands are not there.
    {
        FrmSelEmpresa &f = abre();
        for (const char *menu : {"mnuREABRIR", "mnuIMPORTAR", "mnuDESACTIVAR"})
            EXPECT_FALSE(ctl<QAction>(f, menu)->isVisible()) << menu;
        EXPECT_TRUE(ctl<QAction>(f, "mnuConfigServer")->isVisible());
        // Unloaded so that the next abre() builds the form again with the configuration file in
        // place.
        f.unload();
        settle();
    }
    const QString conf = cipherkeys::configFilePath();
    QDir().mkpath(QFileInfo(conf).path());
    for (const auto &[texto, mostra] : {std::pair{"[Empresas]\nComandosManutencao=0\n", false},
                                        std::pair{"[Empresas]\nComandosManutencao=1\n", true}}) {
        SCOPED_TRACE(texto);
        QFile ficheiro(conf);
        ASSERT_TRUE(ficheiro.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ficheiro.write(texto);
        ficheiro.close();
        FrmSelEmpresa &f = abre();
        // Shown when asked for and part of the program.
        EXPECT_EQ(ctl<QAction>(f, "mnuREABRIR")->isVisible(), mostra);
        EXPECT_FALSE(ctl<QAction>(f, "mnuIMPORTAR")->isVisible());
        EXPECT_FALSE(ctl<QAction>(f, "mnuDESACTIVAR")->isVisible());
        // Only the pass without the commands unloads the form. The last pass leaves it open, and
        // the rest of the test picks it up from the registry.
        if (!mostra) {
            f.unload();
            settle();
        }
    }
    QFile::remove(conf);
    FrmSelEmpresa &f = *dynamic_cast<FrmSelEmpresa *>(forms::FormRegistry::instance().find(QStringLiteral("frmSelEmpresa")));
    ctl<QAction>(f, "mnuREABRIR")->trigger();
    // The hook receives the form as its JanelaEmpresas base, whose address may differ from the
    // form's own, so the cast makes the two pointers comparable.
    EXPECT_EQ(chamada, static_cast<JanelaEmpresas *>(&f));

    ado::Connection conn = open(QStringLiteral("WDSRV1"), QStringLiteral("Pravenor0001"));
    // A failing statement is reported as false and not thrown, so the caller has to check the
    // result.
    EXPECT_TRUE(f.ExecutaSQL(conn, QStringLiteral("Update ParamGeral Set NomeEmpresa = 'Nova'")));
    EXPECT_FALSE(f.ExecutaSQL(conn, QStringLiteral("Update TabelaQueNaoExiste Set X = 1")));
    conn.Close();
    // Read back over a new connection after the first was closed, which shows that the update was
    // really stored.
    EXPECT_EQ(value(QStringLiteral("WDSRV1"), QStringLiteral("0001"), QStringLiteral("Select NomeEmpresa from ParamGeral")),
              QStringLiteral("Nova"));
}

TEST_F(ChooserTest, InstalledAsTheFirstWindow)
{
    // Only fills the mostraSelecaoEmpresas hook; the window opens when the hook is called.
    // TearDown drops it again together with the other hooks.
    instalaSelecaoEmpresas();
    ASSERT_TRUE(bool(fluxoSessao().mostraSelecaoEmpresas));
    fluxoSessao().mostraSelecaoEmpresas();
    settle();
    ASSERT_TRUE(forms::isLoaded(QStringLiteral("frmSelEmpresa")));
    EXPECT_TRUE(forms::FormRegistry::instance().find(QStringLiteral("frmSelEmpresa"))->isVisible());
}

} // namespace chooser_test
} // namespace wd::session
