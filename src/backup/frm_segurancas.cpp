/*
 * Builds and runs the backup dialog, and decides whether it appears at all. Abrir makes sure the
 * company connection is open, then, in automatic mode, asks the schedule whether a backup is due
 * and unloads the window if not; otherwise it shows the window modally. The backup button hands
 * the window to the one installed function, held in a static shared by every instance, and a true
 * result closes the window.
 */
#include "backup/frm_segurancas.h"

#include "backup/agenda_segurancas.h"
#include "core/session/session_state.h"
#include "platform/forms/control_events.h"
#include "platform/forms/form_registry.h"
#include "platform/forms/run_time.h"
#include "rules/ravo/ravo.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace wd::backup {

namespace frm_segurancas_detail {

// A local static is built at first use, so the function can be installed from other static
// initialisers too. It starts empty, which counts as false in both the constructor and seguranca.
ExecutaSeguranca &executa()
{
    static ExecutaSeguranca e;
    return e;
}

} // namespace frm_segurancas_detail

void setExecutaSeguranca(ExecutaSeguranca executa) { frm_segurancas_detail::executa() = std::move(executa); }

frmSegurancas::frmSegurancas() : Form(QString::fromLatin1(FormName))
{
    setCaption(QStringLiteral("Seguranças da Base de Dados"));
    setFixedDialogStyle();
    auto *box = new QVBoxLayout(this);
    box->setContentsMargins(20, 16, 20, 14);
    // The window keeps to its layout's size hint, so it shrinks when Abrir hides the option and
    // the button that automatic mode leaves out.
    box->setSizeConstraint(QLayout::SetFixedSize);
    m_lblMensagem = new QLabel(QStringLiteral("Está agendada uma Segurança da Base de Dados da Empresa."), this);
    m_lblMensagem->setObjectName(QStringLiteral("lblMensagem"));
    m_optSeguranca = new QRadioButton(QStringLiteral("SEGURANÇA"), this);
    m_optSeguranca->setObjectName(QStringLiteral("optSeguranca"));
    m_optSeguranca->setChecked(true);
    m_optReposicao = new QRadioButton(QStringLiteral("REPOSIÇÃO"), this);
    m_optReposicao->setObjectName(QStringLiteral("optReposicao"));
    m_cmdSeguranca = new QPushButton(QStringLiteral("&Segurança"), this);
    m_cmdSeguranca->setObjectName(QStringLiteral("cmdSeguranca"));
    m_cmdAgenda = new QPushButton(QStringLiteral("&Agenda"), this);
    m_cmdAgenda->setObjectName(QStringLiteral("cmdAgenda"));
    m_cmdFechar = new QPushButton(QStringLiteral("&Fechar"), this);
    m_cmdFechar->setObjectName(QStringLiteral("cmdFechar"));
    auto *opcoes = new QHBoxLayout;
    opcoes->addWidget(m_optSeguranca);
    opcoes->addWidget(m_optReposicao);
    opcoes->addStretch();
    auto *botoes = new QHBoxLayout;
    botoes->addWidget(m_cmdSeguranca);
    botoes->addWidget(m_cmdAgenda);
    botoes->addStretch();
    botoes->addWidget(m_cmdFechar);
    box->addWidget(m_lblMensagem);
    box->addLayout(opcoes);
    box->addSpacing(8);
    box->addLayout(botoes);
    setCancelButton(m_cmdFechar);
    // Tested only here, once per window: a function installed after the window was built does not
    // enable its button, so setExecutaSeguranca has to come first.
    m_cmdSeguranca->setEnabled(bool(frm_segurancas_detail::executa()));
    forms::onClick(m_cmdSeguranca, [this] { seguranca(); });
    forms::onClick(m_cmdFechar, [this] { unload(); });
}

QString frmSegurancas::promptText() const { return m_lblMensagem->text(); }

void frmSegurancas::seguranca()
{
    const ExecutaSeguranca &e = frm_segurancas_detail::executa();
    if (e && e(*this))
        unload();
}

void frmSegurancas::Abrir(const QString &strModo_, const QString &strOpcao)
{
    // Set first, because modoAutomatico reads it below. That comparison is exact, so "auto" counts
    // as a manual mode.
    m_modo = strModo_;
    ado::Connection &conn = gConnEmpresa();
    if (conn.ConnectionString().isEmpty() || conn.State() != ado::adStateOpen) {
        if (!gRavo().Abre_Connexao_Local(conn, 120, 60, true, false)) {
            unload();
            return;
        }
    }
    if (modoAutomatico()) {
        m_optReposicao->hide();
        m_cmdAgenda->hide();
        forms::doEvents();
        if (!segurancaDevida(conn, gUtilizador(), strOpcao, agoraAgenda())) {
            unload();
            return;
        }
        // The window stays a backup: its option cannot be changed.
        m_optSeguranca->setEnabled(false);
    }
    showForm(forms::ShowMode::Modal);
}

void frmSegurancas_Abrir(const QString &modo, const QString &opcao)
{
    forms::global<frmSegurancas>().Abrir(modo, opcao);
}

} // namespace wd::backup
