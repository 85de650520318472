#pragma once

// The login window: between the company chooser and the main window. Its OK
// turns the typed login into the session (the company connection reopened
// with the user's own credentials, the one-session mark, the access check,
// the main window); it also carries the forced password change and the
// reload of a user's access rows.

#include "platform/forms/form.h"

#include <QPointer>
#include <QString>

#include <optional>

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

namespace wd::session {

class frmLogin : public wd::forms::Form {
    Q_OBJECT
public:
    static constexpr const char *FormName = "frmLogin";
    frmLogin();
    ~frmLogin() override;

    // Prepares the window; both callers show it first. primeiraEntrada is
    // true from the company chooser and false after a log-off.
    void Abrir(bool blnPrimeiraEntrada);

    // The commands.
    void cmdOk_Click();
    void cmdCancel_Click();
    void cmdLogin_Click();
    void cmdConfirmar_Click();
    void cmdCancelar_Click();
    void cmdRecarregarAcessos_Click();
    void Testes_Click();

    // True between a log-off and the next login: leaving then runs the
    // scheduled backup at exit.
    bool blnSegurancaSaida() const { return m_segurancaSaida; }

    QLineEdit *txtLogin() const { return m_txtLogin; }
    QLineEdit *txtPassword() const { return m_txtPassword; }
    QLineEdit *txtCodigo() const { return m_txtCodigo; }
    QPushButton *cmdLogin() const { return m_cmdLogin; }
    QPushButton *cmdRecarregarAcessos() const { return m_cmdRecarregarAcessos; }
    QPushButton *cmdOK() const { return m_cmdOK; }
    QPushButton *cmdCancel() const { return m_cmdCancel; }
    QCheckBox *chkUsaTeclado() const { return m_chkUsaTeclado; }
    QFrame *fraMudaPass() const { return m_fraMudaPass; }
    QLineEdit *txtNovaPassword() const { return m_txtNovaPassword; }
    QLineEdit *txtNovaPasswordConfirmacao() const { return m_txtNovaPasswordConfirmacao; }
    QPushButton *cmdConfirmar() const { return m_cmdConfirmar; }
    QPushButton *cmdCancelar() const { return m_cmdCancelar; }
    QPushButton *Testes() const { return m_testes; }

protected:
    void onLoad() override;
    void onKeyPress(int &keyAscii) override;
    void onQueryUnload(bool &cancel, wd::forms::UnloadMode mode) override;
    void onUnload(bool &cancel) override;

private:
    void buildControls();
    void buildPasswordFrame();
    void txtLogin_LostFocus();
    // The window enabled again after a refused OK, the focus on the password
    // or back where it was (disabling the window took it away).
    void reactiva(bool focoNaPassword);
    // The login boxes and buttons, hidden while the password change is shown.
    void mostraCaixasLogin(bool visivel);
    // Back to the company chooser, this window and the main window unloaded.
    void voltaSelecaoEmpresas();
    // The search and the access reload act only for a login the server
    // has accepted in this window; says so otherwise.
    bool loginVerificadoOuAvisa();

    // The steps of the OK. A step that returns false (or no code) has ended
    // the OK: it has told the user and reactivated the window.
    void inibeDuranteOk();
    bool abreLigacaoComLogin(const QString &login, const QString &password);
    bool entradaSuporteAceite(const QString &password);
    void criaSupervisorEmFalta(const QString &password);
    std::optional<QString> codigoUtilizadorDaEmpresa(const QString &login);
    bool pedeNovaPassword(const QString &codigo); // true: the change is shown, the OK ends there
    bool utilizadorLivreOuDesenho(const QString &codigo);
    void abreSessao(const QString &codigo, const QString &login, const QString &password);
    bool acessoProgramaConcedido(const QString &codigo);
    void mostraMenuPrincipal();

    QLabel *m_lblLabels0 = nullptr;
    QLabel *m_lblLabels1 = nullptr;
    QLineEdit *m_txtLogin = nullptr;
    QLineEdit *m_txtPassword = nullptr;
    QLineEdit *m_txtCodigo = nullptr;
    QPushButton *m_cmdLogin = nullptr;
    QPushButton *m_cmdRecarregarAcessos = nullptr;
    QPushButton *m_cmdOK = nullptr;
    QPushButton *m_cmdCancel = nullptr;
    QCheckBox *m_chkUsaTeclado = nullptr;
    QFrame *m_fraMudaPass = nullptr;
    QLineEdit *m_txtNovaPassword = nullptr;
    QLineEdit *m_txtNovaPasswordConfirmacao = nullptr;
    QPushButton *m_cmdConfirmar = nullptr;
    QPushButton *m_cmdCancelar = nullptr;
    QPushButton *m_testes = nullptr;
    QPointer<QWidget> m_focoAntesOk;
    bool m_segurancaSaida = false;
    bool m_fechoPeloUtilizador = false;
};

// The session state's loginVerificado.
bool loginVerificado();
void setLoginVerificado(bool verificado);

// Messages of the window.
inline constexpr const char *MensagemLoginPorVerificar =
    "Indique o seu utilizador e a sua password e carregue em OK antes de pesquisar utilizadores ou recarregar acessos.";
inline constexpr const char *MensagemPasswordsDiferentes = "A Password e a Confirmação são diferentes!";
inline constexpr const char *MensagemPasswordAlterada = "Password alterada com sucesso.";
inline constexpr const char *MensagemUtilizadorEmUso =
    "          << ESTE UTILIZADOR JÁ SE ENCONTRA EM USO >>\r\n\r\nPara que seja garantida a consistência da "
    "informação, apenas é permitido um acesso por utilizador.";

} // namespace wd::session
