// The road to a session through the program's own windows, as a person takes
// it: company chooser, login window, main window, log-off and back.

#include "road_fixture.h"

#include "core/ciphers/cipher_keys.h"
#include "core/ciphers/encripta.h"
#include "rules/ravo/ravo.h"
#include "session/servers/servidor_demonstracao.h"
#include "platform/forms/tree_view.h"
#include "startup/access/acessos_formularios_internos.h"
#include "startup/access/frm_acessos.h"
#include "startup/access/menu_forms.h"
#include "support/screenshot.h"
#include "support/test_child.h"

#include <QComboBox>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QTextStream>

#include <iostream>
#include <thread>

namespace {

using namespace wd;
using test::LoginSteps;
using test::RoadTest;

constexpr const char *RoadChildLogin = "WD_ROAD_CHILD_LOGIN";
constexpr const char *RoadChildPassword = "WD_ROAD_CHILD_PASSWORD";
constexpr const char *RoadChildCodigo = "WD_ROAD_CHILD_CODIGO";

// The other workstation: the program's engines reach the same server folder
// (the server root comes with the environment); the user's session starts
// there and the process waits to be killed.
WD_TEST_CHILD(RoadSessionHolder)
{
    startup::instalaMotoresPrograma();
    gServidor() = QStringLiteral("WDESTRADA");
    gCodigoEmpresa() = QStringLiteral("0002");
    gTipoAutenticacao() = QStringLiteral("SQL");
    gLoginSQL() = qEnvironmentVariable(RoadChildLogin);
    gPasswordSQL() = qEnvironmentVariable(RoadChildPassword);
    if (!gRavo().Abre_Connexao_Local(gConnEmpresa(), 0, 60, true, false)) {
        std::cout << "\nREFUSED" << std::endl;
        return 1;
    }
    gRavo().Utilizador_Entrada(qEnvironmentVariable(RoadChildCodigo));
    std::cout << "\nREADY" << std::endl;
    for (int i = 0; i < 600; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    return 0;
}

TEST_F(RoadTest, ChooseTheCompanyLogInLogOffAndLogInAsAnother)
{
    session::FrmSelEmpresa &f = abreSelecao();
    forms::ListView &lista = f.lvwEmpresas();
    ASSERT_EQ(codesOf(lista), (QStringList{QStringLiteral("0001"), QStringLiteral("0002")}));
    EXPECT_EQ(lista.subItem(1, session::ColunaEmpresaNome), empresa1());
    EXPECT_EQ(lista.subItem(2, session::ColunaEmpresaNome), empresa2());
    EXPECT_FALSE(test::saveScreenshot(f, QStringLiteral("road_frmSelEmpresa")).isEmpty());

    // A letter typed in the list goes to the name filter; the list stays.
    lista.setFocus(Qt::OtherFocusReason);
    QTest::keyClick(&lista, Qt::Key_B);
    settle();
    EXPECT_EQ(f.findChild<QLineEdit *>(QStringLiteral("txtPescaNomeEmpresa"))->text(), QStringLiteral("b"));
    EXPECT_EQ(lista.itemCount(), 2);
    escolheEmpresa(f, QStringLiteral("0002"));

    EXPECT_FALSE(forms::isLoaded(QStringLiteral("frmSelEmpresa")));
    session::frmLogin *w = janelaLogin();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->windowTitle(), empresa2());
    EXPECT_TRUE(marcasSessao().isEmpty()) << "no mark before a login";
    EXPECT_FALSE(test::saveScreenshot(*w, QStringLiteral("road_frmLogin")).isEmpty());

    LoginSteps::logIn(*w, QString::fromLatin1(Ana.login), QString::fromLatin1(Ana.password));
    esperaSessao(Ana);
    EXPECT_EQ(gServidor(), servidorNome());
    EXPECT_EQ(gNomeEmpresa(), empresa2());

    // Log-off: the mark goes and the login window comes back with the last name.
    fechaMenu();
    EXPECT_EQ(LoginSteps::mainWindow(), nullptr);
    EXPECT_TRUE(marcasSessao().isEmpty());
    EXPECT_NE(gConnEmpresa().State(), ado::adStateOpen);
    w = janelaLogin();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(w->blnSegurancaSaida()) << "Abrir(false) after a log-off";
    EXPECT_EQ(w->txtLogin()->text(), QString::fromLatin1(Ana.login));
    EXPECT_TRUE(fins.isEmpty());

    LoginSteps::logIn(*w, QString::fromLatin1(Rui.login), QString::fromLatin1(Rui.password));
    esperaSessao(Rui);
}

TEST_F(RoadTest, TheProgramsFirstWindowListsTheDemonstrationServerBesideTheListsServers)
{
    // As start-up calls it: the demonstration server made on first use under
    // the same server root, put first in the list; the list's entry follows.
    startup::sessaoPrograma().primeiraJanela();
    settle();
    EXPECT_TRUE(QFileInfo::exists(QDir(raizServidores()).filePath(QString::fromLatin1(session::ServidorDemonstracao))));
    const QList<session::EntradaServidor> lista = session::leListaServidores(session::LimiteSelecaoEmpresas);
    ASSERT_EQ(lista.size(), 2);
    EXPECT_EQ(lista[0].servidor, QString::fromLatin1(session::ServidorDemonstracao));
    EXPECT_EQ(lista[1].servidor, servidorNome());
    clsEncripta cipher;
    EXPECT_EQ(cipher.Desencripta(0, cipherkeys::connectionKey(), lista[1].password), password(servidorNome()));

    auto *f = dynamic_cast<session::FrmSelEmpresa *>(
        forms::FormRegistry::instance().find(QString::fromLatin1(session::FrmSelEmpresa::FormName)));
    ASSERT_NE(f, nullptr);
    LoginSteps::showActive(*f);
    QStringList servidores;
    for (int i = 1; i <= f->lvwEmpresas().itemCount(); ++i)
        servidores << f->lvwEmpresas().subItem(i, session::ColunaEmpresaServidor) + u'/' + f->lvwEmpresas().text(i);
    servidores.sort();
    EXPECT_EQ(servidores, (QStringList{QString::fromLatin1(session::ServidorDemonstracao) + QStringLiteral("/0001"),
                                       servidorNome() + QStringLiteral("/0001"), servidorNome() + QStringLiteral("/0002")}));

    escolheEmpresa(*f, QStringLiteral("0002"));
    session::frmLogin *w = janelaLogin();
    ASSERT_NE(w, nullptr);
    LoginSteps::logIn(*w, QString::fromLatin1(Ana.login), QString::fromLatin1(Ana.password));
    esperaSessao(Ana);
    EXPECT_EQ(gServidor(), servidorNome());
}

TEST_F(RoadTest, FecharAfterALogOffGoesBackToTheChooserAndFecharThereEndsTheProgram)
{
    session::frmLogin *w = ateAoLogin();
    ASSERT_NE(w, nullptr);
    LoginSteps::logIn(*w, QString::fromLatin1(Ana.login), QString::fromLatin1(Ana.password));
    esperaSessao(Ana);
    fechaMenu();
    w = janelaLogin();
    ASSERT_NE(w, nullptr);

    QTest::mouseClick(w->cmdCancel(), Qt::LeftButton);
    settle();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(LoginSteps::loginWindow(), nullptr);
    EXPECT_EQ(LoginSteps::mainWindow(), nullptr);
    EXPECT_NE(gConnEmpresa().State(), ado::adStateOpen);
    EXPECT_TRUE(marcasSessao().isEmpty());
    EXPECT_TRUE(fins.isEmpty());
    auto *f = dynamic_cast<session::FrmSelEmpresa *>(
        forms::FormRegistry::instance().find(QString::fromLatin1(session::FrmSelEmpresa::FormName)));
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(codesOf(f->lvwEmpresas()), (QStringList{QStringLiteral("0001"), QStringLiteral("0002")}));

    // The same road again, as the next user.
    LoginSteps::showActive(*f);
    escolheEmpresa(*f, QStringLiteral("0002"));
    w = janelaLogin();
    ASSERT_NE(w, nullptr);
    EXPECT_FALSE(w->blnSegurancaSaida());
    LoginSteps::logIn(*w, QString::fromLatin1(Rui.login), QString::fromLatin1(Rui.password));
    esperaSessao(Rui);
    fechaMenu();
    w = janelaLogin();
    ASSERT_NE(w, nullptr);
    QTest::mouseClick(w->cmdCancel(), Qt::LeftButton);
    settle();
    f = dynamic_cast<session::FrmSelEmpresa *>(
        forms::FormRegistry::instance().find(QString::fromLatin1(session::FrmSelEmpresa::FormName)));
    ASSERT_NE(f, nullptr);
    QTest::mouseClick(f->findChild<QPushButton *>(QStringLiteral("cmdCancel")), Qt::LeftButton);
    settle();
    EXPECT_EQ(fins, QList<int>{0});
    EXPECT_FALSE(forms::isLoaded(QStringLiteral("frmSelEmpresa")));
}

TEST_F(RoadTest, ByKeyboardEnterGoesToOkAndClosingTheLoginWindowAfterALogOffEndsTheProgram)
{
    session::frmLogin *w = ateAoLogin();
    ASSERT_NE(w, nullptr);
    LoginSteps::typeLogin(*w, QString::fromLatin1(Ana.login), QString::fromLatin1(Ana.password));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    settle();
    EXPECT_EQ(QApplication::focusWidget(), w->cmdOK());
    EXPECT_EQ(LoginSteps::mainWindow(), nullptr);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    settle();
    esperaSessao(Ana);

    fechaMenu();
    w = janelaLogin();
    ASSERT_NE(w, nullptr);
    w->close(); // the window's own close box: no window follows
    LoginSteps::settle();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(LoginSteps::loginWindow(), nullptr);
    EXPECT_EQ(fins, QList<int>{0});
    EXPECT_TRUE(marcasSessao().isEmpty());
}

TEST_F(RoadTest, AUserOfTheOtherCompanyIsRefusedThenFecharAndTheRightCompanyLetsThemIn)
{
    session::FrmSelEmpresa &f = abreSelecao();
    escolheEmpresa(f, QStringLiteral("0001"));
    session::frmLogin *w = janelaLogin();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), empresa1());
    prompts().expectMessage(QStringLiteral("O Utilizador ANA Não está Criado Nesta Empresa!"), forms::vbOK);
    LoginSteps::logIn(*w, QString::fromLatin1(Ana.login), QString::fromLatin1(Ana.password));
    EXPECT_EQ(LoginSteps::mainWindow(), nullptr);
    EXPECT_NE(gConnEmpresa().State(), ado::adStateOpen);
    EXPECT_TRUE(gUtilizador().isEmpty());

    QTest::mouseClick(w->cmdCancel(), Qt::LeftButton);
    settle();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    auto *again = dynamic_cast<session::FrmSelEmpresa *>(
        forms::FormRegistry::instance().find(QString::fromLatin1(session::FrmSelEmpresa::FormName)));
    ASSERT_NE(again, nullptr);
    LoginSteps::showActive(*again);
    escolheEmpresa(*again, QStringLiteral("0002"));
    w = janelaLogin();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), empresa2());
    EXPECT_EQ(w->txtLogin()->text(), QString::fromLatin1(Ana.login)) << "the last name typed is kept";
    QTest::keyClicks(w->txtPassword(), QString::fromLatin1(Ana.password));
    LoginSteps::clickOk(*w);
    esperaSessao(Ana);
}

TEST_F(RoadTest, AWrongPasswordIsAnsweredAndTheLoginWindowStays)
{
    session::frmLogin *w = ateAoLogin();
    ASSERT_NE(w, nullptr);
    prompts().expectMessage(QStringLiteral("O Utilizador(Login) ou Password é Inválido!"), forms::vbOK);
    LoginSteps::logIn(*w, QString::fromLatin1(Ana.login), QStringLiteral("errada"));
    EXPECT_EQ(prompts().records().size(), 1);
    EXPECT_EQ(LoginSteps::loginWindow(), w);
    EXPECT_TRUE(w->isEnabled());
    EXPECT_EQ(LoginSteps::mainWindow(), nullptr);
    EXPECT_TRUE(marcasSessao().isEmpty());
    EXPECT_TRUE(gUtilizador().isEmpty());
    EXPECT_NE(gConnEmpresa2().State(), ado::adStateOpen);
    for (const auto &r : prompts().records())
        EXPECT_FALSE(r.text.contains(QStringLiteral("errada")));

    // The right password then goes through.
    w->txtPassword()->clear();
    QTest::keyClicks(w->txtPassword(), QString::fromLatin1(Ana.password));
    LoginSteps::clickOk(*w);
    esperaSessao(Ana);
}

TEST_F(RoadTest, AUserInSessionInAnotherProcessIsRefusedUntilItIsKilled)
{
    test::TestChild outro(QStringLiteral("RoadSessionHolder"),
                          {{QLatin1String(RoadChildLogin), QString::fromLatin1(Rui.login)},
                           {QLatin1String(RoadChildPassword), QString::fromLatin1(Rui.password)},
                           {QLatin1String(RoadChildCodigo), QString::fromLatin1(Rui.codigo)}});
    ASSERT_TRUE(outro.waitFor("READY", 20000)) << outro.output().toStdString();
    ASSERT_EQ(marcasSessao().size(), 1);

    session::frmLogin *w = ateAoLogin();
    ASSERT_NE(w, nullptr);
    prompts().expectMessage(QString::fromUtf8(session::MensagemUtilizadorEmUso), forms::vbOK);
    LoginSteps::logIn(*w, QString::fromLatin1(Rui.login), QString::fromLatin1(Rui.password));
    EXPECT_EQ(LoginSteps::mainWindow(), nullptr);
    EXPECT_EQ(LoginSteps::loginWindow(), w);
    EXPECT_TRUE(w->isEnabled());
    EXPECT_TRUE(gUtilizador().isEmpty());
    EXPECT_EQ(marcasSessao().size(), 1) << "no second mark";

    ASSERT_TRUE(outro.kill(10000)); // SIGKILL: no log-off there
    LoginSteps::clickOk(*w);
    esperaSessao(Rui);
}

TEST_F(RoadTest, FirstLoginChangesThePasswordAndTheNextLoginUsesTheNewOne)
{
    session::frmLogin *w = ateAoLogin();
    ASSERT_NE(w, nullptr);
    LoginSteps::logIn(*w, QString::fromLatin1(Maria.login), QString::fromLatin1(Maria.password));
    ASSERT_TRUE(w->fraMudaPass()->isVisible());
    EXPECT_EQ(LoginSteps::mainWindow(), nullptr);
    EXPECT_TRUE(marcasSessao().isEmpty());

    LoginSteps::focusOn(w->txtNovaPassword());
    QTest::keyClicks(w->txtNovaPassword(), QStringLiteral("Nova2026"));
    QTest::keyClick(w->txtNovaPassword(), Qt::Key_Tab);
    settle();
    EXPECT_EQ(QApplication::focusWidget(), w->txtNovaPasswordConfirmacao());
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Nova2026"));
    prompts().expectMessage(QString::fromUtf8(session::MensagemPasswordAlterada), forms::vbOK);
    QTest::mouseClick(w->cmdConfirmar(), Qt::LeftButton);
    settle();
    EXPECT_FALSE(w->fraMudaPass()->isVisible());
    // The server's login changed too: a fresh connection says so.
    EXPECT_TRUE(ligaComo(QString::fromLatin1(Maria.login), QStringLiteral("Nova2026")));
    EXPECT_FALSE(ligaComo(QString::fromLatin1(Maria.login), QString::fromLatin1(Maria.password)));
    EXPECT_EQ(value(servidorNome(), QStringLiteral("0002"),
                    QStringLiteral("Select AlteraPassWord From Utilizador Where Codigo='04'")),
              QStringLiteral("0"));

    QTest::keyClicks(w->txtPassword(), QStringLiteral("Nova2026"));
    LoginSteps::clickOk(*w);
    esperaSessao(Maria);

    // Log off and in again with the new password: no frame this time.
    fechaMenu();
    w = janelaLogin();
    ASSERT_NE(w, nullptr);
    LoginSteps::logIn(*w, QString::fromLatin1(Maria.login), QStringLiteral("Nova2026"));
    EXPECT_FALSE(w->fraMudaPass()->isVisible());
    esperaSessao(Maria);
}

TEST_F(RoadTest, ACompanyNewerThanTheProgramShowsTheVersionMessagesAndNoLogin)
{
    exec(servidorNome(), QStringLiteral("0002"), QStringLiteral("Update Actualiza Set Versao = '999900000000'"));
    session::FrmSelEmpresa &f = abreSelecao();
    prompts().expectMessage(QStringLiteral("A Versão do Aplicativo Encontra-se Desactualizada!"), forms::vbOK);
    prompts().expectMessage(QStringLiteral("A Versão deste Aplicativo é ["), forms::vbOK);
    escolheEmpresa(f, QStringLiteral("0002"));
    EXPECT_EQ(prompts().records().size(), 2);
    EXPECT_EQ(LoginSteps::loginWindow(), nullptr);
    EXPECT_NE(gConnEmpresa().State(), ado::adStateOpen);
    EXPECT_TRUE(forms::isLoaded(QStringLiteral("frmSelEmpresa")));
    EXPECT_TRUE(f.isEnabled());
    EXPECT_TRUE(fins.isEmpty());

    // The other company still opens.
    escolheEmpresa(f, QStringLiteral("0001"));
    session::frmLogin *w = janelaLogin();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), empresa1());
}

TEST_F(RoadTest, TheServerListKeepsThePasswordEncipheredAndTheChooserReadsItBack)
{
    const QString plain = password(servidorNome());
    QFile ini(settings::settingsFilePath(QString::fromLatin1(session::AplicacaoListaServidores)));
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly)) << ini.fileName().toStdString();
    QString guardada;
    QTextStream in(&ini);
    while (!in.atEnd()) {
        const QString linha = in.readLine();
        if (linha.startsWith(QStringLiteral("1Password="), Qt::CaseInsensitive))
            guardada = linha.mid(linha.indexOf(u'=') + 1).trimmed();
    }
    ini.close();
    ASSERT_FALSE(guardada.isEmpty());
    EXPECT_FALSE(guardada.contains(plain));
    EXPECT_NE(guardada, gEDiv().Encrypt(plain));
    clsEncripta cipher;
    EXPECT_EQ(cipher.Desencripta(0, cipherkeys::connectionKey(), guardada), plain);

    // The chooser deciphers it to reach the server: both companies are listed
    // and the chosen one is opened with it.
    session::FrmSelEmpresa &f = abreSelecao();
    EXPECT_EQ(codesOf(f.lvwEmpresas()), (QStringList{QStringLiteral("0001"), QStringLiteral("0002")}));
    EXPECT_EQ(f.lvwEmpresas().subItem(1, session::ColunaEmpresaPassword), guardada);
    // A double click on the row is the OK: its first click, then the second.
    forms::ListView &lista = f.lvwEmpresas();
    const QPoint linha1 = lista.visualRect(lista.model()->index(0, 1)).center();
    QTest::mouseClick(lista.viewport(), Qt::LeftButton, {}, linha1);
    QTest::mouseDClick(lista.viewport(), Qt::LeftButton, {}, linha1);
    settle();
    EXPECT_EQ(gCodigoEmpresa(), QStringLiteral("0001"));
    EXPECT_EQ(gPasswordSQL(), plain);
    EXPECT_NE(LoginSteps::loginWindow(), nullptr);
}

} // namespace

namespace {

using namespace wd;
using test::LoginSteps;
using test::RoadTest;

class DemoRightsRoad : public RoadTest {
protected:
    static QString demo() { return QString::fromLatin1(session::ServidorDemonstracao); }
    static QString senhaNoAviso(const QString &aviso, const QString &utilizador)
    {
        return QRegularExpression(QStringLiteral("utilizador %1  senha: (\\S+)").arg(utilizador)).match(aviso).captured(1);
    }
    // Through the login window (the chooser first when it is not shown) as that user.
    void entraComo(const QString &login, const QString &password)
    {
        session::frmLogin *w = janelaLogin();
        if (!w) {
            escolheEmpresa(abreSelecao(), QStringLiteral("0001"), demo());
            w = janelaLogin();
        }
        ASSERT_NE(w, nullptr);
        LoginSteps::logIn(*w, login, password);
    }
    // Utilitários -> "Acessos de Utilizadores" on the main window's menu bar.
    startup::FrmAcessos *abreEditor()
    {
        startup::WMenu *menu = LoginSteps::mainWindow();
        EXPECT_NE(menu, nullptr);
        if (!menu)
            return nullptr;
        QMenu *utilitarios = menu->menuBar()->findChild<QMenu *>(QStringLiteral("mnuUtilitarios"));
        QTest::mouseClick(menu->menuBar(), Qt::LeftButton, {},
                          menu->menuBar()->actionGeometry(utilitarios->menuAction()).center());
        settle();
        QAction *entrada = menu->accaoForm(QStringLiteral("frmAcessos"));
        EXPECT_EQ(entrada->text(), QStringLiteral("Acessos de Utilizadores"));
        QTest::mouseClick(utilitarios, Qt::LeftButton, {}, utilitarios->actionGeometry(entrada).center());
        settle();
        return dynamic_cast<startup::FrmAcessos *>(forms::FormRegistry::instance().find(QStringLiteral("frmAcessos")));
    }
    static QStringList utilizadores(startup::FrmAcessos &editor)
    {
        auto *lista = editor.findChild<QComboBox *>(QStringLiteral("cmbUtilizador"));
        QStringList out;
        for (int i = 0; i < lista->count(); ++i)
            out << lista->itemText(i);
        return out;
    }
    // As a person picks a user: the list opened by the keyboard, then Up or Down.
    static void escolheUtilizador(startup::FrmAcessos &editor, const QString &texto)
    {
        auto *lista = editor.findChild<QComboBox *>(QStringLiteral("cmbUtilizador"));
        LoginSteps::focusOn(lista);
        const int alvo = lista->findText(texto);
        ASSERT_GE(alvo, 0) << texto.toStdString();
        while (lista->currentIndex() != alvo) {
            QTest::keyClick(lista, lista->currentIndex() < alvo ? Qt::Key_Down : Qt::Key_Up);
            settle();
        }
    }
    // The program's own right: the tree's first node, ticked or not with the space bar.
    static void marcaAcessoPrograma(startup::FrmAcessos &editor, bool marcado)
    {
        forms::TreeView *arvore = editor.TreeView1();
        LoginSteps::focusOn(arvore);
        QTest::keyClick(arvore, Qt::Key_Home);
        settle();
        ASSERT_EQ(arvore->selectedNode(), 1);
        if (arvore->isNodeChecked(1) != marcado)
            QTest::keyClick(arvore, Qt::Key_Space);
        settle();
        ASSERT_EQ(arvore->isNodeChecked(1), marcado);
    }
    void grava(startup::FrmAcessos &editor)
    {
        prompts().expectMessage(QString::fromUtf8(startup::MensagemAcessosGravados), forms::vbOK);
        QTest::mouseClick(editor.findChild<QPushButton *>(QStringLiteral("cmdGravar")), Qt::LeftButton);
        settle();
        QTest::mouseClick(editor.findChild<QPushButton *>(QStringLiteral("cmdCancelar")), Qt::LeftButton);
        settle();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // A value of the demonstration company, read as its administrator.
    QString valorDemo(const QString &sql)
    {
        ado::Connection c;
        c.Open(QStringLiteral("Provider=SQLOLEDB;Data Source=%1;Initial Catalog=Pravenor0001;User ID=Supervisor").arg(demo()),
               {}, m_senhaSupervisor);
        ado::Recordset rs = c.Execute(sql);
        const QString v = rs.Eof() ? QString() : rs(0).Value().toStringOrEmpty();
        rs.Close();
        c.Close();
        return v;
    }
    QString m_senhaSupervisor;
};

TEST_F(DemoRightsRoad, TheAdministratorTakesAndGivesBackTheProgramAndTheNextLoginReadsIt)
{
    // The demonstration server as the first use makes it; its passwords are printed that once.
    const QString aviso = session::preparaServidorDemonstracao(session::pastaServidorDemonstracao());
    m_senhaSupervisor = senhaNoAviso(aviso, QStringLiteral("Supervisor"));
    const QString senhaTecnico = senhaNoAviso(aviso, QStringLiteral("Tecnico"));
    ASSERT_FALSE(m_senhaSupervisor.isEmpty()) << aviso.toStdString();
    ASSERT_FALSE(senhaTecnico.isEmpty()) << aviso.toStdString();
    const QString acessoPrograma =
        QStringLiteral("Select Value From acessos Where Utilizador='02' And Chave=%1").arg(db::sqlQuote(appName()));

    entraComo(QStringLiteral("Supervisor"), m_senhaSupervisor);
    startup::FrmAcessos *editor = abreEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(editor->isVisible());
    EXPECT_EQ(utilizadores(*editor), (QStringList{QStringLiteral("01 - Supervisor"), QStringLiteral("02 - Tecnico")}));
    // The first user that rights apply to; the tree is the program, its forms and their buttons.
    forms::TreeView *arvore = editor->TreeView1();
    EXPECT_EQ(editor->findChild<QComboBox *>(QStringLiteral("cmbUtilizador"))->currentText(), QStringLiteral("02 - Tecnico"));
    EXPECT_EQ(arvore->nodeText(1), QStringLiteral("Acesso ao Programa"));
    EXPECT_TRUE(arvore->isNodeChecked(1));
    EXPECT_EQ(arvore->childCount(1),
              int(startup::formulariosComAcessos().size() + startup::formulariosInternos().size()));
    EXPECT_TRUE(arvore->isEnabled());
    EXPECT_FALSE(test::saveScreenshot(*editor, QStringLiteral("road_frmAcessos_demo")).isEmpty());

    // The administrator has every right and no rows: shown so, and nothing to save.
    escolheUtilizador(*editor, QStringLiteral("01 - Supervisor"));
    EXPECT_FALSE(arvore->isEnabled());
    for (int n = 1; n <= arvore->nodeCount(); ++n)
        EXPECT_TRUE(arvore->isNodeChecked(n)) << arvore->nodeText(n).toStdString();
    EXPECT_FALSE(editor->findChild<QPushButton *>(QStringLiteral("cmdGravar"))->isEnabled());

    escolheUtilizador(*editor, QStringLiteral("02 - Tecnico"));
    marcaAcessoPrograma(*editor, false);
    grava(*editor);
    EXPECT_EQ(valorDemo(acessoPrograma), QStringLiteral("0"));
    qsizetype internos = 0;
    for (const startup::FormularioInterno &i : startup::formulariosInternos())
        internos += 1 + i.botoes.size();
    EXPECT_EQ(valorDemo(QStringLiteral("Select Count(*) From acessos Where Utilizador='02'")),
              QString::number(1 + startup::formulariosComAcessos().size() + internos));

    // Logged off, the user is refused at the next login.
    fechaMenu();
    prompts().expectMessage(QStringLiteral("Acesso Negado ao Programa ") + appName(), forms::vbOK);
    entraComo(QStringLiteral("Tecnico"), senhaTecnico);
    EXPECT_EQ(LoginSteps::mainWindow(), nullptr);

    // The administrator finds the change as saved and gives the program back.
    entraComo(QStringLiteral("Supervisor"), m_senhaSupervisor);
    editor = abreEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_FALSE(editor->TreeView1()->isNodeChecked(1));
    marcaAcessoPrograma(*editor, true);
    grava(*editor);
    EXPECT_EQ(valorDemo(acessoPrograma), QStringLiteral("1"));
    fechaMenu();
    entraComo(QStringLiteral("Tecnico"), senhaTecnico);
    ASSERT_NE(LoginSteps::mainWindow(), nullptr);
    EXPECT_EQ(gUtilizador(), QStringLiteral("02"));
    EXPECT_TRUE(fins.isEmpty());
}

} // namespace
