/*
 * Builds the login window and runs it up to the OK, whose steps are defined apart from here. Abrir
 * is the entry point: with "SQL" authentication it shows the window and waits for the user,
 * otherwise it takes the name from the Windows session and either runs the OK at once or returns
 * to the company chooser. The search and the access reload depend on the session's loginVerificado
 * flag, which the OK sets once the server has accepted the login. Leaving goes through
 * onQueryUnload and then onUnload, which saves the settings, runs the exit backup when one is due
 * and ends the program if no window is left.
 */
#include "session/login/frm_login.h"

#include "core/connections/connection_texts.h"
#include "core/ediv/ediv.h"
#include "core/session/session_state.h"
#include "platform/app_info.h"
#include "platform/forms/control_events.h"
#include "platform/forms/form_registry.h"
#include "platform/forms/key_codes.h"
#include "platform/forms/prompt_service.h"
#include "platform/forms/run_time.h"
#include "platform/forms/units.h"
#include "platform/settings/settings_store.h"
#include "rules/ravo/ravo.h"
#include "session/flow/session_flow.h"
#include "session/login/login_services.h"
#include "session/login/mod_wts.h"
#include "session/testcmd/comando_testes.h"
#include "startup/main/session_context.h"
#include "startup/menu/wmenu.h"
#include "ui/controls/form_font.h"

#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

namespace wd::session {

namespace frm_login {
namespace {

// The settings section that Abrir reads and onUnload writes; both must use the same one or the
// remembered user name is lost.
const QString &seccao()
{
    static const QString s = QStringLiteral("frmLogin");
    return s;
}

QFont fonte(const char *familia, qreal tamanho, bool negrito = false)
{
    QFont f(QString::fromLatin1(familia));
    f.setPointSizeF(tamanho);
    f.setBold(negrito);
    return f;
}

// Creates a control as a child of pai, placed in twips. Qt deletes children with their parent, so
// the window keeps plain pointers and its destructor has nothing to free.
template <class W> W *cria(QWidget *pai, const char *nome, int left, int top, int width, int height)
{
    auto *w = new W(pai);
    w->setObjectName(QString::fromLatin1(nome));
    wd::forms::setGeometryTwips(*w, left, top, width, height);
    return w;
}

} // namespace
} // namespace frm_login

// The flag lives in the session state and not in the window, so it outlasts any one login window.
bool loginVerificado() { return sessionState().loginVerificado; }
void setLoginVerificado(bool verificado) { sessionState().loginVerificado = verificado; }

frmLogin::frmLogin() : Form(QString::fromLatin1(FormName))
{
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedDialogStyle();
    setKeyPreview(true);
    buildControls();
    buildPasswordFrame();
    setSizeTwips(5025, 1995);
}

frmLogin::~frmLogin() = default;

// Creates the login controls, then sets tags, tab order and handlers. The handlers capture this
// and call the cmd... methods, which can also be called directly, as Abrir does with cmdOk_Click.
void frmLogin::buildControls()
{
    using frm_login::cria;
    using frm_login::fonte;
    m_lblLabels0 = cria<QLabel>(this, "lblLabels_0", 225, 240, 1080, 345);
    m_lblLabels0->setText(QStringLiteral("Utilizador"));
    m_txtLogin = cria<QLineEdit>(this, "txtLogin", 1320, 240, 2835, 360);
    m_txtLogin->setMaxLength(50);
    m_txtLogin->setFont(ui::letraMsSansSerif(9.75));
    m_cmdLogin = cria<QPushButton>(this, "cmdLogin", 4200, 240, 375, 350);
    m_cmdLogin->setText(QStringLiteral("..."));
    m_cmdLogin->setToolTip(QStringLiteral("Pesquisar Utilizadores"));
    m_cmdRecarregarAcessos = cria<QPushButton>(this, "cmdRecarregarAcessos", 4560, 240, 255, 350);
    m_cmdRecarregarAcessos->setText(QStringLiteral("&A"));
    m_cmdRecarregarAcessos->setToolTip(QStringLiteral("Recarregar Acessos do Utilizador Seleccionado"));
    m_lblLabels1 = cria<QLabel>(this, "lblLabels_1", 225, 720, 1080, 345);
    m_lblLabels1->setText(QStringLiteral("Password"));
    m_txtPassword = cria<QLineEdit>(this, "txtPassword", 1320, 720, 3525, 360);
    m_txtPassword->setMaxLength(20);
    m_txtPassword->setEchoMode(QLineEdit::Password);
    m_txtPassword->setFont(fonte("Times New Roman", 18));
    // Never shown: it carries the user's code between steps. codigoUtilizadorDaEmpresa fills it,
    // and cmdConfirmar_Click and cmdCancel_Click read it later.
    m_txtCodigo = cria<QLineEdit>(this, "txtCodigo", 2880, 960, 495, 300);
    m_txtCodigo->setVisible(false);
    m_txtCodigo->setEnabled(false);
    m_chkUsaTeclado = cria<QCheckBox>(this, "chkUsaTeclado", 240, 1320, 975, 615);
    m_chkUsaTeclado->setText(QStringLiteral("Teclado"));
    m_cmdOK = cria<QPushButton>(this, "cmdOK", 1320, 1320, 1620, 510);
    m_cmdOK->setText(QStringLiteral("O&K"));
    m_cmdOK->setFont(ui::letraMsSansSerif(9.75, true));
    m_cmdCancel = cria<QPushButton>(this, "cmdCancel", 3240, 1320, 1620, 510);
    m_cmdCancel->setText(QStringLiteral("&Fechar"));
    m_cmdCancel->setFont(ui::letraMsSansSerif(9.75, true));
    setCancelButton(m_cmdCancel);
    // Below the visible area: only its access key reaches it.
    m_testes = cria<QPushButton>(this, "Testes", 1680, 6120, 2175, 855);
    m_testes->setText(QStringLiteral("&Testes"));

    // The tag is what onKeyPress hands to ControlEnter for the control in focus; a new box or
    // button that should take part in that needs one too.
    for (QWidget *w : std::initializer_list<QWidget *>{m_txtLogin, m_txtPassword, m_cmdOK, m_cmdCancel})
        wd::forms::setTag(w, QStringLiteral("1"));
    setTabOrder(m_txtLogin, m_txtPassword);
    setTabOrder(m_txtPassword, m_cmdOK);
    setTabOrder(m_cmdOK, m_cmdCancel);
    setTabOrder(m_cmdCancel, m_cmdLogin);
    setTabOrder(m_cmdLogin, m_cmdRecarregarAcessos);

    wd::forms::onClick(m_cmdOK, [this] { cmdOk_Click(); });
    wd::forms::onClick(m_cmdCancel, [this] { cmdCancel_Click(); });
    wd::forms::onClick(m_cmdLogin, [this] { cmdLogin_Click(); });
    wd::forms::onClick(m_cmdRecarregarAcessos, [this] { cmdRecarregarAcessos_Click(); });
    wd::forms::onClick(m_testes, [this] { Testes_Click(); });
    wd::forms::onGotFocus(m_txtLogin, [this] { gEDiv().Sel(m_txtLogin); });
    wd::forms::onGotFocus(m_txtPassword, [this] { gEDiv().Sel(m_txtPassword); });
    wd::forms::onLostFocus(m_txtLogin, [this] { txtLogin_LostFocus(); });
}

// Builds the panel for the forced password change. It starts hidden at left 7680, beyond the
// window's width of 5025, and pedeNovaPassword moves it to 0,0 when the change is due. Being
// children of the frame, its controls appear and disappear with it.
void frmLogin::buildPasswordFrame()
{
    using frm_login::cria;
    using frm_login::fonte;
    m_fraMudaPass = cria<QFrame>(this, "fraMudaPass", 7680, 0, 5055, 1980);
    m_fraMudaPass->setFrameShape(QFrame::NoFrame);
    // A plain child widget lets its parent show through; the filled background hides the login
    // labels, which mostraCaixasLogin leaves visible.
    m_fraMudaPass->setAutoFillBackground(true);
    m_fraMudaPass->setFont(ui::letraMsSansSerif(9.75, true));
    m_fraMudaPass->setVisible(false);
    auto *nova = cria<QLabel>(m_fraMudaPass, "Label2_0", 240, 120, 1335, 255);
    nova->setText(QStringLiteral("Nova Password"));
    m_txtNovaPassword = cria<QLineEdit>(m_fraMudaPass, "txtNovaPassword", 1800, 120, 3015, 285);
    auto *confirmacao = cria<QLabel>(m_fraMudaPass, "Label2_1", 240, 480, 1335, 255);
    confirmacao->setText(QStringLiteral("Confirmação"));
    m_txtNovaPasswordConfirmacao = cria<QLineEdit>(m_fraMudaPass, "txtNovaPasswordConfirmacao", 1800, 480, 3015, 285);
    for (QLineEdit *e : {m_txtNovaPassword, m_txtNovaPasswordConfirmacao}) {
        // No longer than the login's password box, so the new password can be typed there.
        e->setMaxLength(20);
        e->setEchoMode(QLineEdit::Password);
        e->setFont(ui::letraMsSansSerif(12));
    }
    m_cmdConfirmar = cria<QPushButton>(m_fraMudaPass, "cmdConfirmar", 1800, 960, 1455, 375);
    m_cmdConfirmar->setText(QStringLiteral("&Confirmar"));
    m_cmdCancelar = cria<QPushButton>(m_fraMudaPass, "cmdCancelar", 3360, 960, 1455, 375);
    m_cmdCancelar->setText(QStringLiteral("Cance&lar"));
    auto *nota = cria<QLabel>(m_fraMudaPass, "Label1", 240, 1680, 4575, 285);
    nota->setText(QStringLiteral("(aplicável na primeira entrada ou por ordem do administrador)"));
    // This platform's stand-in for the sans-serif face is wider: the labels
    // take a lighter font to stay whole in their places.
    nova->setFont(ui::letraMsSansSerif(8.25));
    confirmacao->setFont(ui::letraMsSansSerif(8.25));
    nota->setFont(ui::letraMsSansSerif(7));
    for (QWidget *w : std::initializer_list<QWidget *>{m_txtNovaPassword, m_txtNovaPasswordConfirmacao, m_cmdConfirmar,
                                                       m_cmdCancelar})
        wd::forms::setTag(w, QStringLiteral("1"));
    setTabOrder(m_txtNovaPassword, m_txtNovaPasswordConfirmacao);
    setTabOrder(m_txtNovaPasswordConfirmacao, m_cmdConfirmar);
    setTabOrder(m_cmdConfirmar, m_cmdCancelar);
    wd::forms::onClick(m_cmdConfirmar, [this] { cmdConfirmar_Click(); });
    wd::forms::onClick(m_cmdCancelar, [this] { cmdCancelar_Click(); });
}

void frmLogin::onLoad()
{
    setCaption(gNomeEmpresa());
    forms::centreOnScreen(*this);
    setIcon(QApplication::windowIcon());
    // This program is neither the suite's main program nor its production
    // or point-of-sale program: the reload is there, the keyboard is not.
    m_cmdRecarregarAcessos->setEnabled(true);
    m_chkUsaTeclado->setVisible(false);
}

void frmLogin::Abrir(bool blnPrimeiraEntrada)
{
    // After a log-off the exit backup is due, so onUnload must run it; abreSessao clears the flag
    // again when a new session starts.
    m_segurancaSaida = !blnPrimeiraEntrada;
    // The comparison ignores case, so "sql" also takes this branch. Every other value, an empty
    // one included, is handled below as a Windows login.
    if (gTipoAutenticacao().toUpper() == QLatin1String("SQL")) {
        m_txtLogin->setEnabled(true);
        m_cmdLogin->setEnabled(true);
        // The name that onUnload saved the last time the window was unloaded.
        m_txtLogin->setText(wd::settings::getSetting(wd::appName(), frm_login::seccao(), QStringLiteral("NomeUtilizador")));
        showForm();
        if (!m_txtLogin->text().trimmed().isEmpty()) {
            if (gEDiv().ISDesign()) {
                const QString cifrada = login_services::passwordProgramador(m_txtLogin->text());
                if (!cifrada.isEmpty())
                    m_txtPassword->setText(gEDiv().Decrypt_Novo(cifrada));
            }
            wd::forms::doEvents();
            update();
            m_txtPassword->setFocus(Qt::OtherFocusReason);
        }
        return;
    }
    // With Windows authentication the name is not the user's to choose, so the box and the search
    // button are closed.
    m_txtLogin->setEnabled(false);
    m_cmdLogin->setEnabled(false);
    m_txtLogin->setText(modWTS::WTSNomeCliente());
    // The client name comes first; only when it is blank does the user name take its place.
    if (m_txtLogin->text().trimmed().isEmpty())
        m_txtLogin->setText(modWTS::WTSNomeUtilizador());
    if (blnPrimeiraEntrada) {
        m_txtLogin->update();
        // Lets the window paint the name before the OK starts and disables it.
        wd::forms::doEvents();
        cmdOk_Click();
        return;
    }
    // After a log-off the window does not stay: the main window is the one
    // unloading (it called here), so only this window goes.
    unload();
    // The hook may be unset, in which case nothing follows the unload.
    if (fluxoSessao().mostraSelecaoEmpresas)
        fluxoSessao().mostraSelecaoEmpresas();
}

void frmLogin::onKeyPress(int &keyAscii)
{
    // With no control in focus ControlEnter gets an empty tag. The key code is passed by
    // reference, so ControlEnter can change it.
    QWidget *activo = QApplication::focusWidget();
    gEDiv().ControlEnter(keyAscii, activo ? wd::forms::tag(activo) : QString());
}

// A name that starts with a slash or a backslash asks for the user search: typing "/ana" and
// leaving the box does the same as the "..." button. Leading spaces are ignored.
void frmLogin::txtLogin_LostFocus()
{
    const QString nome = m_txtLogin->text().trimmed();
    if (nome.startsWith(QLatin1Char('\\')) || nome.startsWith(QLatin1Char('/')))
        cmdLogin_Click();
}

bool frmLogin::loginVerificadoOuAvisa()
{
    if (loginVerificado())
        return true;
    wd::forms::msgBox(QString::fromUtf8(MensagemLoginPorVerificar), wd::forms::vbInformation, wd::appName());
    return false;
}

// Opens the company connection just for the search and closes it again afterwards. If it cannot be
// opened, both login boxes are emptied so that the user starts afresh.
void frmLogin::cmdLogin_Click()
{
    if (!loginVerificadoOuAvisa())
        return;
    // A copy, so that gPasswordSQL() stays as it is whatever the call does with its argument.
    QString password = gPasswordSQL();
    if (gRavo().Abre_Connexao(gConnEmpresa(), gServidor(), companyDatabaseName(gCodigoEmpresa()), gLoginSQL(), password,
                              QString(), gTipoAutenticacao(), 0, 60, false)) {
        // An error in the search is swallowed so that the connection is still closed below.
        try {
            login_services::pesquisaUtilizadores(m_txtLogin);
        } catch (...) {
        }
        gRavo().Fecha_Conneccao(gConnEmpresa());
        return;
    }
    m_txtLogin->clear();
    m_txtPassword->clear();
}

// Undoes inibeDuranteOk. The window must be enabled before the focus is set, since Qt gives no
// keyboard focus to a disabled widget. m_focoAntesOk is a QPointer, so it reads as null if that
// widget has been deleted meanwhile.
void frmLogin::reactiva(bool focoNaPassword)
{
    setEnabled(true);
    wd::forms::doEvents();
    wd::forms::setMousePointer(wd::forms::MousePointer::Default);
    if (focoNaPassword)
        m_txtPassword->setFocus(Qt::OtherFocusReason);
    else if (m_focoAntesOk && m_focoAntesOk->isVisible())
        m_focoAntesOk->setFocus(Qt::OtherFocusReason);
}

// Hidden buttons do not answer their access keys and hidden boxes are skipped by Tab, so the login
// cannot be worked from behind the password panel. Any control added to the login that takes input
// belongs in this list.
void frmLogin::mostraCaixasLogin(bool visivel)
{
    for (QWidget *w : std::initializer_list<QWidget *>{m_txtLogin, m_txtPassword, m_cmdLogin, m_cmdRecarregarAcessos,
                                                       m_cmdCancel, m_cmdOK})
        w->setVisible(visivel);
}

void frmLogin::cmdCancel_Click()
{
    // Called before the connections are closed. The code is empty when no OK has yet found a user.
    gRavo().Utilizador_Saida(m_txtCodigo->text());
    fechaLigacoesEmpresa();
    voltaSelecaoEmpresas();
}

void frmLogin::voltaSelecaoEmpresas()
{
    unload();
    // A main window still loaded here would log off and hand back to a
    // login window: it goes without the hand-over.
    if (auto *menu = wd::forms::FormRegistry::instance().find(QString::fromLatin1(wd::startup::WMenu::FormName))) {
        auto &s = wd::startup::sessaoPrograma();
        // The hook is taken out while the main window unloads, with a function that does nothing
        // in its place, and put back afterwards so that later log-offs still hand over to the
        // login window.
        auto depois = std::move(s.aposTerminarSessao);
        s.aposTerminarSessao = [] {};
        menu->unload();
        s.aposTerminarSessao = std::move(depois);
    }
    if (fluxoSessao().mostraSelecaoEmpresas)
        fluxoSessao().mostraSelecaoEmpresas();
}

// Never refuses the unload. It only notes whether the user closed the window from its control
// menu, which onUnload needs to know and is not told.
void frmLogin::onQueryUnload(bool &cancel, wd::forms::UnloadMode mode)
{
    cancel = false;
    m_fechoPeloUtilizador = mode == wd::forms::UnloadMode::FormControlMenu;
}

void frmLogin::onUnload(bool &cancel)
{
    cancel = false;
    wd::settings::saveSetting(wd::appName(), frm_login::seccao(), QStringLiteral("NomeUtilizador"), m_txtLogin->text());
    wd::settings::saveSetting(wd::appName(), frm_login::seccao(), QStringLiteral("chkUsaTeclado"),
                              m_chkUsaTeclado->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    // Set only after a log-off with no new login since. A failed backup does not hold up the exit,
    // and the flag is cleared so that a second unload does not repeat it.
    if (m_segurancaSaida) {
        try {
            login_services::segurancaAutomatica(QStringLiteral("Saida"));
        } catch (...) {
        }
        m_segurancaSaida = false;
        gRavo().Fecha_Conneccao(gConnEmpresa());
    }
    // The check waits for the next turn of the event loop, when this window's unload is over and
    // it no longer counts as visible. One visible form is enough to keep the program running.
    if (m_fechoPeloUtilizador) {
        // Closed by the window manager: no window follows, so when none is
        // left the program ends rather than run on unseen.
        QTimer::singleShot(0, qApp, [] {
            for (const wd::forms::Form *f : wd::forms::FormRegistry::instance().forms()) {
                if (f->isVisible())
                    return;
            }
            wd::startup::terminaPrograma(0);
        });
    }
}

// The qualified name picks the free function; unqualified, the method would call itself without
// end.
void frmLogin::Testes_Click() { wd::session::Testes_Click(); }

} // namespace wd::session
