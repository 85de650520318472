// The login window's password change and the reload of a user's access rows.

#include "session/login/frm_login.h"

#include "core/connections/connection_texts.h"
#include "core/ediv/ediv.h"
#include "core/errors/error_reporter.h"
#include "core/lookup/field_lookup.h"
#include "core/session/session_state.h"
#include "platform/app_info.h"
#include "platform/db/ado/recordset.h"
#include "platform/db/sql_quote.h"
#include "platform/forms/prompt_service.h"
#include "platform/forms/run_time.h"
#include "platform/runtime/rt_error.h"
#include "rules/ravo/ravo.h"
#include "startup/access/acessos.h"

#include <QFrame>
#include <QLineEdit>
#include <QPushButton>

namespace wd::session {

namespace frm_login_password {
namespace {


} // namespace
} // namespace frm_login_password

// Changes the password in both places that hold it: the server login, through MASTER, and the
// encrypted copy in the user's row. Afterwards it returns to the login boxes, and the user presses
// OK again with the new password.
void frmLogin::cmdConfirmar_Click()
{
    const QString nova = m_txtNovaPassword->text();
    if (m_txtNovaPasswordConfirmacao->text() != nova) {
        wd::forms::msgBox(QString::fromUtf8(MensagemPasswordsDiferentes), wd::forms::vbExclamation, wd::appName());
        m_txtNovaPasswordConfirmacao->setFocus(Qt::OtherFocusReason);
        return;
    }
    wd::ado::Connection master;
    // Kept apart because gPasswordSQL() is overwritten halfway, while the error report still needs
    // the old one.
    const QString antiga = gPasswordSQL();
    QString password = antiga;
    if (gRavo().Abre_Connexao(master, gServidor(), QStringLiteral("MASTER"), gLoginSQL(), password, QString(),
                              gTipoAutenticacao(), 120, 10, false)) {
        try {
            // The old password goes too: a login without server rights may
            // change its own.
            master.Execute(QStringLiteral("exec sp_password ") + wd::db::sqlQuote(antiga) + QStringLiteral(", ")
                               + wd::db::sqlQuote(nova) + QStringLiteral(", ") + wd::db::sqlQuote(m_txtLogin->text()),
                           nullptr, wd::ado::adExecuteNoRecords);
            // From here the server knows only the new one: a retry after a
            // failed row update must open MASTER with it.
            gPasswordSQL() = nova;
            // AlteraPassword goes to 0 in the same statement as the new password, so
            // pedeNovaPassword lets the next OK pass.
            gConnEmpresa().Execute(QStringLiteral("Update Utilizador Set Password=") + wd::db::sqlQuote(gEDiv().Encrypt(nova))
                                       + QStringLiteral(", AlteraPassword=0 Where Codigo=")
                                       + wd::db::sqlQuote(m_txtCodigo->text()),
                                   nullptr, wd::ado::adExecuteNoRecords);
        } catch (const std::exception &e) {
            Erros(e, caption(), QStringLiteral("Confirmar Password"), {antiga, nova});
            // The panel and its boxes stay as they are, so the user can confirm again.
            return;
        }
        wd::forms::msgBox(QString::fromUtf8(MensagemPasswordAlterada), wd::forms::vbInformation, wd::appName());
    }
    gRavo().Fecha_Conneccao(master);
    // The next OK opens the company connection anew, with the password typed then.
    gRavo().Fecha_Conneccao(gConnEmpresa());
    m_fraMudaPass->setVisible(false);
    mostraCaixasLogin(true);
    m_txtNovaPassword->clear();
    m_txtNovaPasswordConfirmacao->clear();
    wd::forms::doEvents();
    m_txtPassword->clear();
    m_txtPassword->setFocus(Qt::OtherFocusReason);
}

// The user's AlteraPassWord mark is left at 1, so the next login asks for the change again.
void frmLogin::cmdCancelar_Click() { voltaSelecaoEmpresas(); }

// Creates the access rows again for the user named in the login box, who need not be the one the
// server accepted. It opens the company connection for this and closes it at the end.
void frmLogin::cmdRecarregarAcessos_Click()
{
    if (!loginVerificadoOuAvisa())
        return;
    QString password = gPasswordSQL();
    if (!gRavo().Abre_Connexao(gConnEmpresa(), gServidor(), companyDatabaseName(gCodigoEmpresa()), gLoginSQL(), password,
                               QString(), gTipoAutenticacao(), 0, 30, false)) {
        wd::forms::doEvents();
        m_txtLogin->setFocus(Qt::OtherFocusReason);
        return;
    }
    wd::ado::Connection semLigacao;
    const QString codigo = LeCampoTabela(QStringLiteral("Utilizador"), QStringLiteral("Codigo"), QStringLiteral("Login"),
                                         m_txtLogin->text(), QString(), semLigacao);
    // A name without a code, or a reserved user, is passed over without a message.
    if (!codigo.trimmed().isEmpty() && !wd::startup::utilizadorReservado(codigo)) {
        wd::forms::setMousePointer(wd::forms::MousePointer::Hourglass);
        // Keeps further clicks out while the rows are made and events are processed.
        setEnabled(false);
        wd::startup::frmAcessos::Utilizador(codigo);
        // The session's user is now the one selected; the next accepted OK clears it in
        // abreLigacaoComLogin.
        gUtilizador() = codigo;
        // An error is swallowed so that the window is always enabled again and the connection
        // closed.
        try {
            wd::startup::frmAcessos::CriaTodososAcessos(gConnEmpresa(), codigo, 1);
        } catch (...) {
        }
        wd::forms::doEvents();
        setVisible(true);
        setEnabled(true);
        wd::forms::setMousePointer(wd::forms::MousePointer::Default);
    }
    gRavo().Fecha_Conneccao(gConnEmpresa());
    wd::forms::doEvents();
    m_txtLogin->setFocus(Qt::OtherFocusReason);
}

} // namespace wd::session
