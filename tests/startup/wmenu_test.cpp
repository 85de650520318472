/*
 * Drives the main menu window as a user would and checks what the window, the acessos table and
 * the recorded prompts show afterwards. The fixture registers a small table form for one menu
 * entry, and each test sets the user, the rows and the expected prompts before it opens the menu
 * or clicks, because the load and the click act on them at once. A click goes through the rights
 * check to the form registry and the MDI area, and the tests read the outcome there. Ends of the
 * program and log-offs are read from what the fixture recorded, so a test goes on after them.
 * Tests that change program-wide state put it back, since it outlives the fixture.
 */
#include "startup_fixture.h"

#include "platform/app_info.h"
#include "core/ediv/ediv.h"
#include "core/errors/information_box.h"
#include "core/parameters/parametros_gerais.h"
#include "platform/forms/list_view.h"
#include "rules/ravo/ravo.h"
#include "startup/main/program_services.h"
#include "ui/search/search_grid_services.h"
#include "platform/forms/constants.h"
#include "platform/forms/progress_bar.h"
#include "platform/forms/status_bar.h"
#include "platform/forms/timer.h"
#include "startup/about/frm_acerca_de.h"
#include "platform/forms/tree_view.h"
#include "startup/access/acessos.h"
#include "startup/access/frm_acessos.h"
#include "startup/access/menu_forms.h"
#include "startup/menu/aaa_frm_suport.h"
#include "startup/menu/frm_imagem_nova.h"
#include "startup/menu/frm_relatorios.h"
#include "startup/menu/wmenu.h"
#include "startup/version/verifica_versao.h"
#include "support/screenshot.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QVBoxLayout>

namespace {

using wd::startup::WMenu;

// A stand-in of a menu form, with the buttons a table form has.
class FrmTabOcorrenciasTeste : public wd::forms::Form {
public:
    // The same name serves as the menu entry's form name, the registry key that TearDown removes
    // and the object name that mdiWindowsOf() counts, so a change here must reach all of those
    // literals.
    static constexpr const char *FormName = "frmTabOcorrencias";
    FrmTabOcorrenciasTeste() : Form(QString::fromLatin1(FormName))
    {
        // chave() passes this same caption when it builds the access key; the two texts must stay
        // equal for granted rows to match the form.
        setCaption(QStringLiteral("Tabela de Ocorrências"));
        auto *box = new QVBoxLayout(this);
        // The object names are the suffixes of the buttons' access keys and must agree with
        // botoesTeste. The captions count too: the rights tests expect the button captioned
        // "&Fechar" to stay enabled even with a row of 0.
        for (const auto &[name, text] : {std::pair{"cmdAdicionar", "&Adicionar"}, std::pair{"cmdEliminar", "&Eliminar"},
                                         std::pair{"cmdFechar", "&Fechar"}}) {
            auto *b = new QPushButton(QString::fromUtf8(text), this);
            b->setObjectName(QString::fromLatin1(name));
            box->addWidget(b);
        }
        // Counting constructions tells a refused form (0) from one that was opened and then only
        // brought forward (still 1).
        ++loads;
    }
    // Static, so it survives from one test to the next; SetUp sets it back to 0.
    static inline int loads = 0;
};

// The buttons registered with the form. With the form itself they make the four rows that the
// denied test counts.
const QStringList botoesTeste{QStringLiteral("cmdAdicionar"), QStringLiteral("cmdEliminar"), QStringLiteral("cmdFechar")};

// Fixture for the menu tests: registers the form and the certificate hook before the window
// exists, and takes both away again. Tests choose user and rights first, then call menu().
class WMenuTest : public wd::test::StartupTest {
protected:
    void SetUp() override
    {
        // The base fixture is set up first and torn down last, so this class's registrations live
        // wholly inside it.
        StartupTest::SetUp();
        FrmTabOcorrenciasTeste::loads = 0;
        certificateChecks = 0;
        // The check runs at the background's load; its failure stops nothing.
        wd::startup::frmImagemNova::defineVerificacaoCertificados([this] {
            // Counted before the throw, so the load test sees 1 even though the check fails.
            ++certificateChecks;
            throw std::runtime_error("sem certificados");
        });
        // Done before any test creates the window: the entry of a registered form is expected to
        // be enabled, while one such as frmTabPolos stays disabled.
        wd::startup::registaFormularioMenu<FrmTabOcorrenciasTeste>(botoesTeste);
    }
    void TearDown() override
    {
        // The registry is a singleton, so the form would otherwise still be registered in later
        // tests.
        wd::startup::RegistoFormulariosMenu::instance().remove(QStringLiteral("frmTabOcorrencias"));
        // The hook captured this fixture's address; it must go before the fixture does, or a later
        // load would call into a destroyed object.
        wd::startup::frmImagemNova::defineVerificacaoCertificados({});
        StartupTest::TearDown();
    }
    // Shows the program-wide main window and returns it once events have settled. It also returns
    // when the load ended the program, which is how the tests of a bad start can read endCodes
    // afterwards.
    WMenu &menu()
    {
        auto &m = wd::forms::global<WMenu>();
        m.showForm();
        settle();
        return m;
    }
    // Access key of the form, or of one of its buttons when the button's name is given: the name
    // is appended straight to the form's key with no separator.
    static QString chave(const QString &suffix = {})
    {
        return wd::startup::chaveAcessoForm(QStringLiteral("frmTabOcorrencias"), QStringLiteral("Tabela de Ocorrências"))
               + suffix;
    }
    // Adds one rights row. A value of 1 grants; the tests show both 0 and 2 refusing.
    void grant(const QString &user, const QString &key, int value)
    {
        // The two-text arg() fills %1 and %2 in a single pass and leaves %3 for the number.
        conn.Execute(QStringLiteral("insert into acessos (Utilizador, Chave, Value) values ('%1', '%2', %3)")
                         .arg(user, key)
                         .arg(value));
    }
    // Opens the menu on the menu bar and clicks the entry, as a person does.
    void clickEntry(WMenu &m, const QString &menuName, const QString &formName)
    {
        QMenu *menu = m.menuBar()->findChild<QMenu *>(menuName);
        // A failed ASSERT returns from this helper only, not from the test that called it, so the
        // caller's own checks still run.
        ASSERT_NE(menu, nullptr);
        QTest::mouseClick(m.menuBar(), Qt::LeftButton, {}, m.menuBar()->actionGeometry(menu->menuAction()).center());
        settle();
        // The entry's position is taken from the open popup, so the menu has to be showing before
        // the second click is aimed.
        ASSERT_TRUE(menu->isVisible());
        QAction *entry = m.accaoForm(formName);
        // A real mouse click rather than trigger(), so a disabled entry is tested by what the menu
        // does with the click.
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(entry).center());
        settle();
    }
    // The program ends with the session closed: its four connections (the
    // company one takes the session mark with it).
    static void expectSessionClosed()
    {
        // Pointers keep the loop on the program's own connections instead of copies, and EXPECT
        // lets it go on to the others after one is found open.
        for (const wd::ado::Connection *c : {&wd::gConnEmpresa(), &wd::gConnEmpresa2(), &wd::gConnEmpresa3(), &wd::gConnEmpresa4()})
            EXPECT_EQ(c->State(), wd::ado::adStateClosed);
    }
    int certificateChecks = 0;
    int mdiWindowsOf(WMenu &m, const QString &formName)
    {
        int n = 0;
        // The condition groups as (widget and matching name) ? 1 : 0, so a subwindow without a
        // widget adds 0 and its null pointer is not followed.
        for (QMdiSubWindow *sub : m.mdiArea()->subWindowList())
            n += sub->widget() && sub->widget()->objectName() == formName ? 1 : 0;
        return n;
    }
};

TEST_F(WMenuTest, LoadKeepsTheTablesHidesTheBarAndShowsWarehouseAndCashBox)
{
    WMenu &m = menu();
    // The select itself would fail if the table did not exist, so a count of 0 shows that it is
    // there and empty.
    EXPECT_EQ(count(QStringLiteral("select count(*) from TabPolos")), 0);
    EXPECT_FALSE(m.prgMenu()->isVisible());
    EXPECT_EQ(m.StatusBar1()->panelText(2), QStringLiteral("Arm.-> 001"));
    EXPECT_EQ(m.StatusBar1()->panelText(3), QStringLiteral("Cx.-> 01"));
    EXPECT_TRUE(m.tmrRelogio()->isRunning());
    EXPECT_EQ(m.tmrRelogio()->interval(), 1000);
    EXPECT_EQ(m.tmrVersao()->interval(), 10000);
    EXPECT_TRUE(wd::forms::isLoaded(QStringLiteral("frmImagemNova")));
    EXPECT_EQ(certificateChecks, 1);
    // Together with the count above: the certificate check ran once, threw, and did not end the
    // program.
    EXPECT_TRUE(endCodes.isEmpty());
    EXPECT_EQ(m.caption(), wd::appName());
}

TEST_F(WMenuTest, EveryEntryIsThereAndFormsNotBuiltAreDisabled)
{
    WMenu &m = menu();
    QStringList menus;
    for (QAction *a : m.menuBar()->actions())
        menus << a->text();
    // Compared as a list, so the order of the menus and their mnemonic marks are checked along
    // with the names.
    EXPECT_EQ(menus, (QStringList{QStringLiteral("&Tabelas"), QStringLiteral("&Movimentos"), QStringLiteral("&Listagens"),
                                  QStringLiteral("L&istagens de Tabelas"), QStringLiteral("&Utilitários"),
                                  QStringLiteral("&Ajuda")}));
    // The rights editor's tree has a node for each of these, so this number reappears in its node
    // count.
    EXPECT_EQ(wd::startup::formulariosComAcessos().size(), 21);
    for (const auto &e : wd::startup::entradasMenu()) {
        QAction *a = m.accaoForm(e.nomeForm);
        ASSERT_NE(a, nullptr) << e.nomeForm.toStdString();
        EXPECT_EQ(a->text(), e.entrada);
        // Enabled are the form the fixture registered and two that it does not register, the
        // rights editor and the printer chooser; the other entries must be disabled.
        EXPECT_EQ(a->isEnabled(), e.nomeForm == QLatin1String("frmTabOcorrencias") || e.nomeForm == QLatin1String("frmAcessos")
                                      || e.nomeForm == QLatin1String("frmPrintDlg"))
            << e.nomeForm.toStdString();
    }
    EXPECT_EQ(m.accaoForm(QStringLiteral("frmDuplicaProdutos"))->objectName(), QStringLiteral("mnuDuplicaProdutos"));
    // A click on a disabled entry does nothing.
    clickEntry(m, QStringLiteral("mnuTabelas"), QStringLiteral("frmTabPolos"));
    EXPECT_FALSE(wd::forms::isLoaded(QStringLiteral("frmTabPolos")));
    // An empty record shows the click was ignored outright, not answered with a refusal message.
    EXPECT_TRUE(prompts().records().isEmpty());
}

TEST_F(WMenuTest, DefinirImpressorasShowsThePrinterChooserAndUnloadsIt)
{
    WMenu &m = menu();
    // Queued before trigger(), because the window is answered during that call; the check after it
    // finds the form already unloaded.
    prompts().expectWindowButton(QStringLiteral("frmPrintDlg"), QStringLiteral("cmdCancelar"));
    m.accaoForm(QStringLiteral("frmPrintDlg"))->trigger();
    EXPECT_FALSE(wd::forms::isLoaded(QStringLiteral("frmPrintDlg")));
}

TEST_F(WMenuTest, AnEntryWithoutARightIsDeniedAndItsRowsAreMadeDenied)
{
    wd::gUtilizador() = QStringLiteral("02");
    WMenu &m = menu();
    prompts().expectMessage(QStringLiteral("Acesso Negado !"), wd::forms::vbOK);
    clickEntry(m, QStringLiteral("mnuTabelas"), QStringLiteral("frmTabOcorrencias"));
    EXPECT_FALSE(wd::forms::isLoaded(QStringLiteral("frmTabOcorrencias")));
    // Zero constructions means that the right is checked before the form is created, not after.
    EXPECT_EQ(FrmTabOcorrenciasTeste::loads, 0);
    EXPECT_EQ(prompts().records().size(), 1);
    // The mask 0x70 keeps only the icon bits of the message style, so the buttons and other flags
    // do not affect the comparison.
    EXPECT_EQ(prompts().records().at(0).style & 0x70, wd::forms::vbCritical);
    // One row for the form and one for each of its three buttons, all made with 0 by the refused
    // click.
    EXPECT_EQ(count(QStringLiteral("select count(*) from acessos where Utilizador='02' and Value=0")), 4);
    EXPECT_EQ(count(QStringLiteral("select count(*) from acessos where Chave='%1'").arg(chave(QStringLiteral("cmdEliminar")))), 1);

    // Only 1 grants.
    conn.Execute(QStringLiteral("update acessos set Value=2 where Chave='%1'").arg(chave()));
    prompts().expectMessage(QStringLiteral("Acesso Negado !"), wd::forms::vbOK);
    m.accaoForm(QStringLiteral("frmTabOcorrencias"))->trigger();
    EXPECT_FALSE(wd::forms::isLoaded(QStringLiteral("frmTabOcorrencias")));
}

TEST_F(WMenuTest, AnEntryWithARightOpensItsFormOnceWithTheButtonsRights)
{
    wd::gUtilizador() = QStringLiteral("02");
    // The form needs its own row as well as the buttons' rows: this one lets it open, the next
    // ones decide which buttons are enabled.
    grant(QStringLiteral("02"), chave(), 1);
    grant(QStringLiteral("02"), chave(QStringLiteral("cmdAdicionar")), 1);
    // A row of 0 on purpose: it shows the close button stays usable even when refused by its row.
    grant(QStringLiteral("02"), chave(QStringLiteral("cmdFechar")), 0);
    // cmdEliminar has no row: denied.
    WMenu &m = menu();
    clickEntry(m, QStringLiteral("mnuTabelas"), QStringLiteral("frmTabOcorrencias"));
    auto *form = wd::forms::FormRegistry::instance().find(QStringLiteral("frmTabOcorrencias"));
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(form->control(QStringLiteral("cmdAdicionar"))->isEnabled());
    EXPECT_FALSE(form->control(QStringLiteral("cmdEliminar"))->isEnabled());
    EXPECT_TRUE(form->control(QStringLiteral("cmdFechar"))->isEnabled()); // "&Fechar" is never disabled
    EXPECT_EQ(mdiWindowsOf(m, QStringLiteral("frmTabOcorrencias")), 1);

    // Another window takes the front, so the second click on the entry has something to bring the
    // form back over.
    wd::startup::frmRelatorios::Relatorio(QStringLiteral("outra janela"));
    settle();
    EXPECT_NE(m.activeChild(), form);
    clickEntry(m, QStringLiteral("mnuTabelas"), QStringLiteral("frmTabOcorrencias"));
    // Still 1: the second click reused the loaded form instead of building another, and the window
    // count below agrees.
    EXPECT_EQ(FrmTabOcorrenciasTeste::loads, 1);
    EXPECT_EQ(mdiWindowsOf(m, QStringLiteral("frmTabOcorrencias")), 1);
    EXPECT_EQ(m.activeChild(), form);
    EXPECT_TRUE(prompts().records().isEmpty());
}

TEST_F(WMenuTest, ReservedUsersOpenEveryFormWithoutRows)
{
    WMenu &m = menu();
    // No user is set in this test, so the one the fixture left applies, and it is a reserved one.
    m.accaoForm(QStringLiteral("frmTabOcorrencias"))->trigger();
    settle();
    auto *form = wd::forms::FormRegistry::instance().find(QStringLiteral("frmTabOcorrencias"));
    ASSERT_NE(form, nullptr);
    // The same button without a row is disabled for user 02, so being enabled here comes from the
    // user and not from a row.
    EXPECT_TRUE(form->control(QStringLiteral("cmdEliminar"))->isEnabled());
    // Unlike the refused user, for whom the click made four rows, a reserved user leaves the table
    // empty.
    EXPECT_EQ(count(QStringLiteral("select count(*) from acessos")), 0);
}

TEST_F(WMenuTest, AnEmptyParamGeralEndsTheProgram)
{
    // Emptied before menu(), since the parameters are looked at while the window loads.
    conn.Execute(QStringLiteral("delete from ParamGeral"));
    prompts().expectMessage(QStringLiteral("Empresa não está devidamente configurada!"), wd::forms::vbOK);
    menu();
    EXPECT_EQ(endCodes, QList<int>{1});
    expectSessionClosed();
}

TEST_F(WMenuTest, ALostConnectionEndsTheProgram)
{
    // Closed before the window loads, so the load itself meets the lost connection.
    wd::gConnEmpresa().Close();
    prompts().expectMessage(QStringLiteral("O Aplicativo foi forçado a encerrar"), wd::forms::vbOK);
    menu();
    EXPECT_EQ(endCodes, QList<int>{1});
}

TEST_F(WMenuTest, ADatabaseOfANewerVersionEndsTheProgramAtTheVersionCheck)
{
    WMenu &m = menu();
    conn.Execute(QStringLiteral("update Actualiza set Versao='%1'").arg(wd::startup::versaoPrograma12()));
    // Called directly, so the test does not wait for the timer's interval. An equal version
    // passes: only a higher one ends the program.
    m.verificaVersaoBase();
    EXPECT_TRUE(endCodes.isEmpty());
    // Begins with 9999 so that it ranks above the program's own version.
    conn.Execute(QStringLiteral("update Actualiza set Versao='999900000000'"));
    prompts().expectMessage(QString::fromUtf8(wd::startup::MensagemBaseSuperior), wd::forms::vbOK);
    m.verificaVersaoBase();
    // Ends with 0 here, whereas a company that is not configured or a lost connection ends with 1.
    EXPECT_EQ(endCodes, QList<int>{0});
    EXPECT_FALSE(m.tmrVersao()->isRunning());
    expectSessionClosed();
}

TEST_F(WMenuTest, ClosingTheMainWindowIsTheLogOff)
{
    WMenu &m = menu();
    // Opens a child window, so the test can see that closing the main window unloads it too.
    wd::startup::frmRelatorios::Relatorio(QStringLiteral("x"));
    settle();
    // The mode of a user closing the window from its control menu. True means that nothing
    // cancelled it; m is not used after this, as the window is unloaded.
    EXPECT_TRUE(m.unload(wd::forms::UnloadMode::FormControlMenu));
    settle();
    EXPECT_EQ(logOffs, 1);
    EXPECT_EQ(wd::gConnEmpresa().State(), wd::ado::adStateClosed);
    EXPECT_FALSE(wd::forms::isLoaded(QStringLiteral("frmRelatorios")));
    EXPECT_FALSE(wd::forms::isLoaded(QStringLiteral("WMenu")));
}

TEST_F(WMenuTest, ScreenshotOfTheMainWindowWithAMenuOpen)
{
    WMenu &m = menu();
    wd::startup::frmRelatorios::Relatorio(QStringLiteral("Relatório de arranque"));
    settle();
    // An empty result would mean that no picture was saved.
    EXPECT_FALSE(wd::test::saveScreenshot(m, QStringLiteral("startup_wmenu")).isEmpty());
    QMenu *tabelas = m.menuBar()->findChild<QMenu *>(QStringLiteral("mnuTabelas"));
    ASSERT_NE(tabelas, nullptr);
    EXPECT_EQ(tabelas->actions().size(), 6);
    QMenu *utilitarios = m.menuBar()->findChild<QMenu *>(QStringLiteral("mnuUtilitarios"));
    ASSERT_NE(utilitarios, nullptr);
    for (QMenu *open : {tabelas, utilitarios}) {
        // The point just under the menu bar's left end, turned into screen coordinates. popup()
        // returns at once, where exec() would block until the menu closed.
        open->popup(m.mapToGlobal(QPoint(0, m.menuBar()->height())));
        settle();
        EXPECT_FALSE(wd::test::saveScreenshot(*open, QStringLiteral("startup_") + open->objectName()).isEmpty());
        open->hide();
    }
}

TEST_F(WMenuTest, ListsTakeTheGridLineParameterAndTheirLoadsShowOnTheMainWindowsBar)
{
    WMenu &m = menu();
    auto &grid = wd::ui::searchGridServices();
    // A copy, while grid is a reference to the shared services: the install below changes them and
    // the copy restores them at the end.
    const auto gridAntes = grid;
    wd::startup::instalaServicosPrograma(); // as the program starts
    // Both values are tried, so a list that ignored the parameter and kept a fixed setting would
    // fail one of the rounds.
    for (const int gridLine : {1, 0}) {
        conn.Execute(QStringLiteral("update ParamGeral set GridLine=%1").arg(gridLine));
        // The update changes only the table; the parameters have to be loaded again before new
        // lists see it.
        ASSERT_TRUE(wd::CarregaParametrosGerais());
        wd::forms::ListView list;
        wd::gRavo().Cria_lvwLISTA(list, QStringLiteral("Data,1000,,DATA,Data/"));
        EXPECT_EQ(list.gridLines(), gridLine == 1);
        // The search grid builds its lists through the same rules.
        wd::forms::ListView pesquisa;
        grid.buildColumns(pesquisa, QStringLiteral("Data,1000,,DATA,Data/"));
        EXPECT_EQ(pesquisa.gridLines(), gridLine == 1);
    }
    wd::forms::ListView list;
    wd::gRavo().Cria_lvwLISTA(list, QStringLiteral("Data,1000,,DATA,Data/"));
    for (const char *data : {"01-02-2026", "03-04-2026", "05-06-2026"})
        list.addItem(QString::fromLatin1(data));
    wd::gRavo().Carrega_Lista_CamposESPCIAL(list, 0);
    // Three rows give a maximum of 3; the bar must have reached it and be hidden again once the
    // load is over.
    EXPECT_EQ(m.prgMenu()->max(), 3);
    EXPECT_EQ(m.prgMenu()->value(), 3);
    EXPECT_FALSE(m.prgMenu()->isVisible());
    // Rows count from 1, so this is the third one: its text 05-06-2026 is read day first and
    // becomes 2026-06-05 in the subitem.
    EXPECT_EQ(list.subItem(3, 1), QStringLiteral("2026-06-05"));
    grid = gridAntes;
    // These services outlive the test like the grid's, so they are emptied to keep the next test
    // from using this one's.
    wd::setInformationBox({});
    wd::gEDiv().setAlertWindow({});
    wd::gRavo().setMenuProgressBar({});
}

TEST_F(WMenuTest, ThePopupOfTheListsSetsItsFlag)
{
    WMenu &m = menu();
    // Cleared first, so that a true value afterwards can only come from the popup entry.
    wd::gLigarTodos() = false;
    m.menuInverte()->findChild<QAction *>(QStringLiteral("Inverte_Select_Liga"))->trigger();
    EXPECT_TRUE(wd::gLigarTodos());
    EXPECT_FALSE(wd::gDesligarTodos());
    // The flag is program-wide and is put back for the tests that follow.
    wd::gLigarTodos() = false;
}

TEST_F(WMenuTest, AboutBoxShowsTheNameAndVersion)
{
    WMenu &m = menu();
    // The function runs while the box is open, so it has to press cmdOK itself for trigger() to
    // return.
    prompts().expectWindow(QStringLiteral("frmAcercaDe"), [](QWidget &w) {
        EXPECT_EQ(w.findChild<QLabel *>(QStringLiteral("lblNome"))->text(), wd::appName());
        EXPECT_TRUE(w.findChild<QLabel *>(QStringLiteral("lblVersao"))->text().contains(wd::appVersion()));
        w.findChild<QPushButton *>(QStringLiteral("cmdOK"))->click();
    });
    m.accaoAcercaDe()->trigger();
    EXPECT_FALSE(wd::forms::isLoaded(QStringLiteral("frmAcercaDe")));
}

TEST_F(WMenuTest, TheReportWindowAddsEachMessageOnItsLine)
{
    menu();
    wd::startup::frmRelatorios::Relatorio(QStringLiteral("primeira"));
    // A message of spaces only, which must not become a line of its own.
    wd::startup::frmRelatorios::Relatorio(QStringLiteral("   "));
    wd::startup::frmRelatorios::Relatorio(QStringLiteral("segunda"));
    // The cast gives null both when no form is found and when it is of another type, so the one
    // ASSERT covers both.
    auto *f = dynamic_cast<wd::startup::FrmRelatorios *>(wd::forms::FormRegistry::instance().find(QStringLiteral("frmRelatorios")));
    ASSERT_NE(f, nullptr);
    // U+2029 is the paragraph separator of Qt's text documents. Runs of separators count as one
    // break, but a line holding three spaces would survive the split as a third item and fail the
    // comparison.
    EXPECT_EQ(f->texto().split(QRegularExpression(QStringLiteral("[\\r\\n\\x{2029}]+")), Qt::SkipEmptyParts),
              (QStringList{QStringLiteral("primeira"), QStringLiteral("segunda")}));
    EXPECT_TRUE(f->isVisible());
}

TEST(SupportPictures, TheToolbarPicturesAndTheCancelledStamp)
{
    // Needs no company or menu window, hence a plain TEST without the fixture.
    wd::startup::AAA_frm_Suport f;
    EXPECT_EQ(wd::startup::AAA_frm_Suport::nomesBotoes().size(), 21);
    for (const QString &n : wd::startup::AAA_frm_Suport::nomesBotoes())
        EXPECT_FALSE(f.picture(n).isNull()) << n.toStdString();
    const QPixmap stamp = f.picture(QStringLiteral("picAnulado"));
    EXPECT_EQ(stamp.size(), QSize(474, 418));
    // The alpha channel is what lets the page under the stamp show through.
    EXPECT_TRUE(stamp.hasAlphaChannel());
    EXPECT_NE(f.imgImagem(), nullptr);
}

} // namespace

namespace {

// Same set-up as the menu tests, under a suite name of its own.
class RightsEditorTest : public WMenuTest {};

TEST_F(RightsEditorTest, AnAdministratorTicksRightsAndSavesThem)
{
    conn.Execute(QStringLiteral("insert into Utilizador (Codigo, Login) values ('05', 'Maria')"));
    // A right that exists beforehand, so the test can see the editor show it ticked and then take
    // it away.
    grant(QStringLiteral("05"), chave(QStringLiteral("cmdEliminar")), 1);
    WMenu &m = menu();
    // The user whose rights are edited is chosen before the editor opens, and is not the user who
    // is logged in.
    wd::startup::frmAcessos::Utilizador(QStringLiteral("05"));
    clickEntry(m, QStringLiteral("mnuUtilitarios"), QStringLiteral("frmAcessos"));
    auto *editor = dynamic_cast<wd::startup::FrmAcessos *>(wd::forms::FormRegistry::instance().find(QStringLiteral("frmAcessos")));
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(editor->isVisible());
    wd::forms::TreeView *tree = editor->TreeView1();
    // The program, the 21 menu forms, this form's 3 buttons, and the occurrence
    // entry form (opened by its list) with its 2 buttons, granted while they have no row.
    EXPECT_EQ(tree->nodeCount(), 1 + 21 + 3 + 3);
    const int form = tree->findNodeKey(chave());
    const int add = tree->findNodeKey(chave(QStringLiteral("cmdAdicionar")));
    const int del = tree->findNodeKey(chave(QStringLiteral("cmdEliminar")));
    // A node number above 0 means that the key was found.
    ASSERT_GT(form, 0);
    EXPECT_EQ(tree->parentNode(add), form);
    EXPECT_TRUE(tree->isNodeChecked(del));
    tree->setNodeChecked(form, true);
    tree->setNodeChecked(add, true);
    tree->setNodeChecked(del, false);
    // "&Procurar Item" finds a node by its text.
    prompts().expectWindow(QStringLiteral("frmProcurar"), [](QWidget &w) {
        auto *text = w.findChild<QLineEdit *>(QStringLiteral("txtTexto"));
        text->setText(QStringLiteral("Distância"));
        w.findChild<QPushButton *>(QStringLiteral("cmdProcurar"))->click();
        // Hides the search window if it is still open after the search, so that the click which
        // opened it can return.
        if (w.isVisible())
            w.hide();
    });
    QTest::mouseClick(editor->control<QPushButton>(QStringLiteral("cmdProcurar")), Qt::LeftButton);
    settle();
    ASSERT_GT(tree->selectedNode(), 0);
    EXPECT_EQ(tree->nodeText(tree->selectedNode()), QStringLiteral("Distância entre Pólos"));
    tree->setExpanded(form, true);
    EXPECT_FALSE(wd::test::saveScreenshot(*editor, QStringLiteral("startup_frmAcessos")).isEmpty());
    prompts().expectMessage(QString::fromUtf8(wd::startup::MensagemAcessosGravados), wd::forms::vbOK);
    QTest::mouseClick(editor->control<QPushButton>(QStringLiteral("cmdGravar")), Qt::LeftButton);
    // One row for each of the tree's 1 + 21 + 3 + 3 nodes, so refused rights are stored too and
    // not just the ticked ones.
    EXPECT_EQ(count(QStringLiteral("select count(*) from acessos where Utilizador='05'")), 28);
    // Two from the ticks above, the form and cmdAdicionar, and three from the occurrence entry
    // form and its two buttons, which start granted.
    EXPECT_EQ(count(QStringLiteral("select count(*) from acessos where Utilizador='05' and Value=1")), 2 + 3);
    EXPECT_EQ(count(QStringLiteral("select Value from acessos where Utilizador='05' and Chave='%1'")
                        .arg(chave(QStringLiteral("cmdEliminar")))),
              0);
    QTest::mouseClick(editor->control<QPushButton>(QStringLiteral("cmdCancelar")), Qt::LeftButton);
    settle();
    EXPECT_FALSE(wd::forms::isLoaded(QStringLiteral("frmAcessos")));
    // The chosen user is shared state and is cleared for the tests that follow.
    wd::startup::frmAcessos::Utilizador(QString());

    // The user now opens the form with the rights given.
    wd::gUtilizador() = QStringLiteral("05");
    clickEntry(m, QStringLiteral("mnuTabelas"), QStringLiteral("frmTabOcorrencias"));
    auto *opened = wd::forms::FormRegistry::instance().find(QStringLiteral("frmTabOcorrencias"));
    ASSERT_NE(opened, nullptr);
    EXPECT_TRUE(opened->control(QStringLiteral("cmdAdicionar"))->isEnabled());
    EXPECT_FALSE(opened->control(QStringLiteral("cmdEliminar"))->isEnabled());
}

TEST_F(RightsEditorTest, RightsThatCannotBeReadAreToldAndCannotBeSaved)
{
    conn.Execute(QStringLiteral("insert into Utilizador (Codigo, Login) values ('05', 'Maria')"));
    // The rows cannot be read.
    conn.Execute(QStringLiteral("drop table acessos"));
    WMenu &m = menu();
    wd::startup::frmAcessos::Utilizador(QStringLiteral("05"));
    // This form takes a function that inspects the prompt and returns the button to answer with.
    prompts().expectMessage(QStringLiteral("Não foi possível ler os acessos do utilizador 05."),
                            [](const wd::forms::Prompt &p) {
                                EXPECT_EQ(p.style & 0x70, wd::forms::vbCritical);
                                return wd::forms::vbOK;
                            });
    clickEntry(m, QStringLiteral("mnuUtilitarios"), QStringLiteral("frmAcessos"));
    auto *editor = dynamic_cast<wd::startup::FrmAcessos *>(wd::forms::FormRegistry::instance().find(QStringLiteral("frmAcessos")));
    ASSERT_NE(editor, nullptr);
    EXPECT_FALSE(editor->control<QPushButton>(QStringLiteral("cmdGravar"))->isEnabled());
    // The tree is locked along with the save button, so ticks cannot be made on rights that were
    // not read.
    EXPECT_FALSE(editor->TreeView1()->isEnabled());
    // Refused before any write: no message of a failed one.
    EXPECT_FALSE(editor->grava());
    wd::startup::frmAcessos::Utilizador(QString());
}

TEST_F(RightsEditorTest, OnlyAdministratorsOpenTheEditor)
{
    // User 02 is refused here, while the fixture's own user opens the same entry in the tests
    // above.
    wd::gUtilizador() = QStringLiteral("02");
    WMenu &m = menu();
    prompts().expectMessage(QStringLiteral("Acesso Negado !"), wd::forms::vbOK);
    clickEntry(m, QStringLiteral("mnuUtilitarios"), QStringLiteral("frmAcessos"));
    EXPECT_FALSE(wd::forms::isLoaded(QStringLiteral("frmAcessos")));
}

} // namespace
