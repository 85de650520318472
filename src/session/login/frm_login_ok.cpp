// The login window's OK: the session start.

#include "session/login/frm_login.h"

#include "core/connections/connection_texts.h"
#include "core/ediv/ediv.h"
#include "core/errors/error_reporter.h"
#include "core/lookup/field_lookup.h"
#include "core/parameters/parametros_gerais.h"
#include "core/schema/schema_helpers.h"
#include "core/session/session_state.h"
#include "platform/app_info.h"
#include "platform/db/ado/recordset.h"
#include "platform/db/sql_quote.h"
#include "platform/forms/form_registry.h"
#include "platform/forms/prompt_service.h"
#include "platform/forms/run_time.h"
#include "rules/ravo/ravo.h"
#include "session/login/login_services.h"
#include "startup/access/acessos.h"
#include "startup/menu/wmenu.h"

#include <QApplication>
#include <QLineEdit>

#include <algorithm>
#include <optional>

namespace wd::session {

namespace frm_login_ok {
namespace {

// Runs a statement whose failure (a row that exists) is of no account.
QString dataServidor()
{
    // The result is SQL text that the callers put unquoted into their Insert. If it cannot be
    // obtained, the server's own GetDate() stands in, so the row still gets a date.
    try {
        return gRavo().Get_DataSysServer_InsertIntoSQL(gConnEmpresa());
    } catch (...) {
        return QStringLiteral(" GetDate() ");
    }
}

// Reads a flag that comes as text: "1", " 1 " and "1.0" are true, while "0", an empty text and
// anything that is not a number are false.
bool vale1(const QString &texto)
{
    bool ok = false;
    const double v = texto.trimmed().toDouble(&ok);
    return ok && v == 1.0;
}

} // namespace
} // namespace frm_login_ok

// Runs the login as a chain in which each step relies on the ones before. The connection comes
// first because the lookups need it, and the password change comes before the in-use check and
// abreSessao, so a user who must change it has not entered yet. A step that refuses has already
// reactivated the window, so the chain just returns.
void frmLogin::cmdOk_Click()
{
    // A second click or Enter while an OK runs (events are processed inside).
    if (!isEnabled())
        return;
    inibeDuranteOk();

    const QString login = m_txtLogin->text();
    const QString password = m_txtPassword->text();
    // Used only to recognise the two special names, so " supervisor " matches; the connection and
    // the lookup get the login exactly as typed.
    const QString nome = login.trimmed().toUpper();

    if (!abreLigacaoComLogin(login, password))
        return;
    if (nome == QLatin1String("QUELT") && !entradaSuporteAceite(password))
        return;
    if (nome == QLatin1String("SUPERVISOR"))
        criaSupervisorEmFalta(password);
    const std::optional<QString> codigo = codigoUtilizadorDaEmpresa(login);
    if (!codigo)
        return;
    // Here the company connection stays open on purpose: cmdConfirmar_Click updates the user's row
    // through it.
    if (pedeNovaPassword(*codigo))
        return;
    if (!utilizadorLivreOuDesenho(*codigo))
        return;
    abreSessao(*codigo, login, password);
    if (!acessoProgramaConcedido(*codigo))
        return;
    mostraMenuPrincipal();
}

void frmLogin::inibeDuranteOk()
{
    // Noted before the window is disabled, because disabling takes the focus away. A widget of
    // another window is not kept, or reactiva would send the focus there.
    m_focoAntesOk = QApplication::focusWidget();
    if (m_focoAntesOk && wd::forms::formOf(m_focoAntesOk) != this)
        m_focoAntesOk = nullptr;
    setEnabled(false);
    update();
    // Lets the disabled state be painted before the connection blocks. Clicks handled here find
    // the window disabled, and cmdOk_Click returns at once.
    wd::forms::doEvents();
}

bool frmLogin::abreLigacaoComLogin(const QString &login, const QString &password)
{
    using wd::forms::MousePointer;
    // The company connection with the typed login: the server is the judge.
    wd::forms::setMousePointer(MousePointer::Hourglass);
    // The call gets its own copy, so the password stored below is the one typed.
    QString passwordLigacao = password;
    if (!gRavo().Abre_Connexao(gConnEmpresa(), gServidor(), companyDatabaseName(gCodigoEmpresa()), login,
                               passwordLigacao, QString(), gTipoAutenticacao(), 0, 60, false)) {
        reactiva(true);
        return false;
    }
    wd::forms::setMousePointer(MousePointer::Hourglass);
    // Nobody is in session until abreSessao fills these in, so a refusal in a later step leaves no
    // earlier user's name behind.
    gUtilizador().clear();
    gLoginUtilizador().clear();
    // From here on the search, the reload and the password change connect with this user's
    // credentials. They are stored only after the server has accepted them.
    gLoginSQL() = login;
    gPasswordSQL() = password;
    setLoginVerificado(true);
    return true;
}

bool frmLogin::entradaSuporteAceite(const QString &password)
{
    using namespace frm_login_ok;
    // Gives the support login a row in this company, which codigoUtilizadorDaEmpresa will look
    // for. Its Password stays empty because the check below compares with passwordSuporte() and
    // not with the row.
    ExecutaInstrucao(gConnEmpresa(),
                     QStringLiteral("Insert Into Utilizador (Codigo, Login, Password, DataSys) Values ('00', "
                                    "'QUELT', '', ")
                         + dataServidor() + QStringLiteral(")"));
    // An unconfigured support password lets nobody in, also not an empty one.
    const QString suporte = login_services::passwordSuporte();
    if (suporte.isEmpty() || password.toUpper() != suporte.toUpper()) {
        wd::forms::setMousePointer(wd::forms::MousePointer::Default);
        wd::forms::msgBox(QStringLiteral("Password Alterada!\r\nNão pode aceder com este utilizador"),
                          wd::forms::vbCritical, wd::appName());
        reactiva(true);
        return false;
    }
    return true;
}

// Adds the supervisor's row when the company has none. It is created with AlteraPassWord at 1, so
// a first login goes on like this: the lookup finds code '01', pedeNovaPassword reads 1 and the
// change panel opens within the same OK.
void frmLogin::criaSupervisorEmFalta(const QString &password)
{
    using namespace frm_login_ok;
    wd::ado::Connection semLigacao;
    if (LeCampoTabela(QStringLiteral("Utilizador"), QStringLiteral("Login"), QStringLiteral("Login"),
                      QStringLiteral("SUPERVISOR"), QString(), semLigacao)
            .toUpper()
        != QLatin1String("SUPERVISOR"))
        ExecutaInstrucao(
            gConnEmpresa(),
            QStringLiteral("Insert Into Utilizador (Codigo, Login, Password, DataSys, AlteraPassWord) Values ('01', "
                           "'Supervisor', ")
            + wd::db::sqlQuote(gEDiv().Encrypt(password)) + QStringLiteral(", ") + dataServidor()
            + QStringLiteral(", 1)"));
}

std::optional<QString> frmLogin::codigoUtilizadorDaEmpresa(const QString &login)
{
    {
        wd::ado::Connection semLigacao;
        // Kept in the hidden box as well as returned, because the password change and the close
        // button need the code after this OK has ended.
        m_txtCodigo->setText(LeCampoTabela(QStringLiteral("Utilizador"), QStringLiteral("Codigo"), QStringLiteral("Login"),
                                           login, QString(), semLigacao));
    }
    wd::forms::doEvents();
    const QString codigo = m_txtCodigo->text();

    // The server knows the login but the company has no user for it. The connection is closed, and
    // the focus returns to where it was, since the password was not at fault.
    if (codigo.trimmed().isEmpty()) {
        gRavo().Fecha_Conneccao(gConnEmpresa());
        reactiva(false);
        wd::forms::msgBox(QStringLiteral("O Utilizador ") + login.toUpper() + QStringLiteral(" Não está Criado Nesta Empresa!"),
                          wd::forms::vbCritical, wd::appName());
        return std::nullopt;
    }
    return codigo;
}

// Reads the user's AlteraPassWord mark and, when it is 1, swaps the login controls for the change
// panel. A missing or empty value counts as no change needed.
bool frmLogin::pedeNovaPassword(const QString &codigo)
{
    using namespace frm_login_ok;
    if (!vale1(LeCampoTabela(QStringLiteral("Utilizador"), QStringLiteral("AlteraPassWord"), QStringLiteral("Codigo"),
                             codigo, QString(), gConnEmpresa())))
        return false;
    wd::forms::setMousePointer(wd::forms::MousePointer::Default);
    // The panel is a child of this window and would stay disabled with it.
    setEnabled(true);
    wd::forms::doEvents();
    mostraCaixasLogin(false);
    wd::forms::doEvents();
    // Over the whole window and no wider: its place is 30 twips wider than the window.
    m_fraMudaPass->setGeometry(0, 0, std::min(width(), m_fraMudaPass->width()), m_fraMudaPass->height());
    m_fraMudaPass->setVisible(true);
    m_fraMudaPass->raise();
    m_txtNovaPassword->clear();
    m_txtNovaPasswordConfirmacao->clear();
    m_txtNovaPassword->setFocus(Qt::OtherFocusReason);
    return true;
}

bool frmLogin::utilizadorLivreOuDesenho(const QString &codigo)
{
    if (gRavo().Utilizador_EmUso(codigo)) {
        wd::forms::setMousePointer(wd::forms::MousePointer::Default);
        wd::forms::msgBox(QString::fromUtf8(MensagemUtilizadorEmUso), wd::forms::vbInformation, wd::appName());
        // In design mode the message is only a notice and the login goes on; otherwise it ends
        // here.
        if (!gEDiv().ISDesign()) {
            reactiva(false);
            return false;
        }
    }
    return true;
}

// Marks the user as entered and opens the session's two further connections with the same login.
// The session's user is set before the backup and the parameters are run, and
// acessoProgramaConcedido also reads it from there.
void frmLogin::abreSessao(const QString &codigo, const QString &login, const QString &password)
{
    gRavo().Utilizador_Entrada(codigo);
    QString passwordSessao = password;
    gRavo().Abre_Connexao(gConnEmpresa2(), gServidor(), companyDatabaseName(gCodigoEmpresa()), login, passwordSessao,
                          QString(), gTipoAutenticacao(), 0, 60, false);
    // Filled again because the call before may have changed the copy.
    passwordSessao = password;
    gRavo().Abre_Connexao(gConnEmpresa4(), gServidor(), companyDatabaseName(gCodigoEmpresa()), login, passwordSessao,
                          QString(), gTipoAutenticacao(), 15, 15, false);
    gUtilizador() = codigo;
    gLoginUtilizador() = login;
    // A backup that fails must not keep the user out.
    try {
        login_services::segurancaAutomatica(QStringLiteral("Entrada"));
    } catch (...) {
    }
    // Must be cleared before mostraMenuPrincipal unloads this window: after a log-off the flag is
    // still true, and onUnload would run the exit backup and close the company connection that the
    // new session is using.
    m_segurancaSaida = false;
    wd::CarregaParametrosGerais();
}

bool frmLogin::acessoProgramaConcedido(const QString &codigo)
{
    using wd::forms::MousePointer;
    // Reserved users pass without any access rows being counted or created.
    if (wd::startup::utilizadorReservado(codigo))
        return true;
    QString contador;
    // Counts this user's rows for this program. With 0 the rows are created first; with 1 or more
    // the decision goes straight to AcessoPrograma.
    if (gRavo().ContaRegistos_lng(QStringLiteral("Acessos"), contador,
                                  QStringLiteral(" and Utilizador=") + wd::db::sqlQuote(gUtilizador())
                                      + QStringLiteral(" and Chave=") + wd::db::sqlQuote(wd::appName()),
                                  &gConnEmpresa())
        < 1) {
        // First entry in this program: the user's rows are made, the
        // program's own denied until an administrator grants it.
        // The window stays in its place, disabled, while they are made.
        wd::forms::setMousePointer(MousePointer::Hourglass);
        wd::startup::frmAcessos::Utilizador(codigo);
        try {
            wd::startup::frmAcessos::CriaTodososAcessos(gConnEmpresa(), codigo, 1);
        } catch (const std::exception &e) {
            // Told, then the program's row decides as ever (a missing row denies).
            wd::forms::setMousePointer(MousePointer::Default);
            wd::forms::msgBox(QStringLiteral("Não foi possível criar os acessos do utilizador.\r") + errorDescription(e),
                              wd::forms::vbCritical, wd::appName());
        }
        wd::forms::doEvents();
        wd::forms::setMousePointer(MousePointer::Default);
    }
    if (!wd::startup::frmAcessos::AcessoPrograma(gConnEmpresa(), gUtilizador())) {
        wd::forms::setMousePointer(MousePointer::Default);
        wd::forms::msgBox(QStringLiteral("Acesso Negado ao Programa ") + wd::appName(), wd::forms::vbCritical,
                          wd::appName());
        // Closing the company connection takes the session mark with it.
        fechaLigacoesEmpresa();
        reactiva(true);
        return false;
    }
    return true;
}

// The main window is shown before this one unloads, so a window stays on screen throughout.
void frmLogin::mostraMenuPrincipal()
{
    wd::forms::setMousePointer(wd::forms::MousePointer::Default);
    wd::forms::doEvents();
    auto &menu = wd::forms::global<wd::startup::WMenu>();
    menu.showForm();
    menu.showMaximized();
    wd::forms::doEvents();
    unload();
}

} // namespace wd::session
