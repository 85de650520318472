/*
 * Runs the main window through a session: it builds the menus from the table of entries, opens the
 * chosen forms under the user's access rights and closes the session when the frame unloads. The
 * constructor only prepares the window; onLoad tests the connection and the parameters before it
 * starts the clock and the version check. The end can come from a lost connection, a missing
 * configuration, a newer database or the user, and m_terminado records the first three so that
 * unloading does not ask for a second end.
 */
#include "startup/menu/wmenu.h"

#include "rules/ravo/ravo.h"

#include "platform/app_info.h"
#include "platform/db/ado/recordset.h"
#include "platform/db/sql_quote.h"
#include "platform/forms/constants.h"
#include "platform/forms/form_registry.h"
#include "platform/forms/progress_bar.h"
#include "platform/forms/prompt_service.h"
#include "platform/forms/status_bar.h"
#include "platform/forms/timer.h"
#include "startup/about/frm_acerca_de.h"
#include "startup/access/acessos.h"
#include "startup/access/frm_acessos.h"
#include "startup/access/menu_forms.h"
#include "core/session/session_state.h"
#include "startup/main/session_context.h"
#include "startup/menu/frm_imagem_nova.h"
#include "core/parameters/parametros_gerais.h"
#include "core/schema/program_tables.h"
#include "startup/version/verifica_versao.h"
#include "printing/windows/frm_print_dlg.h"
#include "exchange/quelt_com_net.h"
#include "exchange/windows/frm_com_net_alert.h"

#include <QAction>
#include <QDateTime>
#include <QMenu>
#include <QMenuBar>
#include <QVBoxLayout>

namespace wd::startup {

namespace wmenu {
namespace {

// The program ends from the main window with the session closed: its mark,
// then the four connections.
void terminaComSessaoFechada(int codigo)
{
    wd::gRavo().Utilizador_Saida(wd::gUtilizador());
    wd::fechaLigacoesEmpresa();
    terminaPrograma(codigo);
}

// "mnu" and the form's name without "frm": mnuTabPolos, mnuDuplicaProdutos.
QString nomeAccao(const QString &nomeForm)
{
    QString n = nomeForm;
    // The test heeds case, and a name without the prefix is kept whole.
    if (n.startsWith(QLatin1String("frm")))
        n = n.mid(3);
    return QStringLiteral("mnu") + n;
}

} // namespace
} // namespace wmenu

// Probes the connection with a small query. False means the program's end has already been asked
// for; terminaPrograma can return, so the caller must stop using the session itself.
bool VerificaLigacaoActiva(wd::ado::Connection &conn)
{
    try {
        conn.Execute(QStringLiteral("Select GetDate()"));
        return true;
    } catch (const std::exception &) {
    }
    wd::forms::msgBox(QStringLiteral("O Aplicativo foi forçado a encerrar enquanto estava em operação.\r\nVai ser encerrado agora."),
                      wd::forms::vbCritical, wd::appName());
    // The session's four connections go with it (the session mark too),
    // whichever one was tested.
    try {
        // Closing a broken connection can throw too; that error is passed over so that the other
        // connections are still closed and the program still ends.
        if (conn.State() == wd::ado::adStateOpen)
            conn.Close();
    } catch (const std::exception &) {
    }
    wd::fechaLigacoesEmpresa();
    terminaPrograma(1);
    return false;
}

WMenu::WMenu() : MdiForm(QString::fromLatin1(FormName))
{
    setCaption(wd::appName());
    resize(1024, 720);
    m_prgMenu = new wd::forms::ProgressBar(this);
    m_prgMenu->setObjectName(QStringLiteral("prgMenu"));
    m_prgMenu->setMin(0);
    m_prgMenu->setTextVisible(false);
    m_prgMenu->setMaximumHeight(16);
    // The progress bar goes in at the status bar's own position, which puts it just above.
    if (auto *box = qobject_cast<QVBoxLayout *>(layout()))
        box->insertWidget(box->indexOf(statusBar()), m_prgMenu);
    statusBar()->setObjectName(QStringLiteral("StatusBar1"));
    // The returned panel numbers are kept, since actualizaRelogio writes to the panels by them.
    m_painelData = statusBar()->addPanel(QString(), 2600);
    m_painelArmazem = statusBar()->addPanel(QStringLiteral("Arm.-> "), 1800);
    m_painelCaixa = statusBar()->addPanel(QStringLiteral("Cx.-> "), 1400);

    m_tmrRelogio = new wd::forms::Timer(this);
    m_tmrRelogio->setObjectName(QStringLiteral("tmrRelogio"));
    // Both timers are made stopped; onLoad starts them once the session has passed its checks.
    m_tmrRelogio->setEnabled(false);
    m_tmrRelogio->setInterval(1000);
    connect(m_tmrRelogio, &wd::forms::Timer::timer, this, &WMenu::actualizaRelogio);
    m_tmrVersao = new wd::forms::Timer(this);
    m_tmrVersao->setObjectName(QStringLiteral("tmrVersao"));
    m_tmrVersao->setEnabled(false);
    m_tmrVersao->setInterval(10000);
    connect(m_tmrVersao, &wd::forms::Timer::timer, this, &WMenu::verificaVersaoBase);
    criaMenus();
}

WMenu::~WMenu() = default;

void WMenu::criaMenus()
{
    QHash<QString, QMenu *> menus;
    for (const EntradaMenu &e : entradasMenu()) {
        // A reference into the hash: a menu name met for the first time gives a null pointer,
        // filled in below, and later entries with that name join the same menu.
        QMenu *&menu = menus[e.menu];
        if (!menu) {
            menu = menuBar()->addMenu(e.menu);
            QString nome = e.menu;
            nome.remove(QLatin1Char('&'));
            // ASCII object names: "mnuUtilitarios", "mnuListagensdeTabelas".
            nome = nome.normalized(QString::NormalizationForm_D);
            // Form D splits an accented letter into its base letter and a combining mark above
            // 127, so dropping the marks turns "á" into "a" instead of losing the letter.
            nome.removeIf([](QChar c) { return c.unicode() > 127 || c == QLatin1Char(' '); });
            menu->setObjectName(QStringLiteral("mnu") + nome);
        }
        QAction *a = menu->addAction(e.entrada);
        a->setObjectName(wmenu::nomeAccao(e.nomeForm));
        // A form not built yet is shown, disabled.
        const bool editor = e.nomeForm == QLatin1String(FrmAcessos::FormName);
        const bool impressoras = e.nomeForm == QLatin1String(wd::printing::frmPrintDlg::FormName);
        // The access editor and the printer chooser are opened directly by abreFormulario, so they
        // need no registration; another entry needs both comAcessos and a registered form.
        a->setEnabled(editor || impressoras || (e.comAcessos && RegistoFormulariosMenu::instance().procura(e.nomeForm) != nullptr));
        const QString nomeForm = e.nomeForm;
        connect(a, &QAction::triggered, this, [this, nomeForm] { abreFormulario(nomeForm); });
        // The keys are in lower case, so a lookup must lower the form's name first.
        m_accoes.insert(e.nomeForm.toLower(), a);
    }
    QMenu *ajuda = menuBar()->addMenu(QStringLiteral("&Ajuda"));
    ajuda->setObjectName(QStringLiteral("mnuAjuda"));
    m_acercaDe = ajuda->addAction(QStringLiteral("&Acerca de ") + wd::appName() + QStringLiteral("..."));
    m_acercaDe->setObjectName(QStringLiteral("mnuAcercaDe"));
    connect(m_acercaDe, &QAction::triggered, this, [] { mostraAcercaDe(); });

    // Hidden: only its popup is used, by the list views.
    m_menuInverte = new QMenu(QStringLiteral("Rotinas"), this);
    m_menuInverte->setObjectName(QStringLiteral("ListView_Inverte"));
    // An entry only raises its flag in the session state. The flag's address is kept by the
    // connection, so it must outlive the menu.
    auto entrada = [this](const char *texto, const char *nome, bool *flag) {
        QAction *a = m_menuInverte->addAction(QString::fromUtf8(texto));
        a->setObjectName(QString::fromLatin1(nome));
        connect(a, &QAction::triggered, this, [flag] { *flag = true; });
    };
    entrada("Inverte Selecção", "Inverte_Select", &wd::gInverteSeleccao());
    entrada("Ligar Todos", "Inverte_Select_Liga", &wd::gLigarTodos());
    entrada("Desligar Todos", "Inverte_Select_Desliga", &wd::gDesligarTodos());
}

void WMenu::mostraMenuInverte(const QPoint &ondeNaJanela)
{
    // exec waits until the popup closes, so the flag of a chosen entry is already set when this
    // returns.
    m_menuInverte->exec(mapToGlobal(ondeNaJanela));
}

void WMenu::abreFormulario(const QString &nomeForm)
{
    if (nomeForm == QLatin1String(FrmAcessos::FormName)) {
        abreEditorAcessos(wd::gUtilizador());
        return;
    }
    // The printer chooser is a modal dialog, unloaded after its choice.
    if (nomeForm == QLatin1String(wd::printing::frmPrintDlg::FormName)) {
        auto &dlg = wd::forms::global<wd::printing::frmPrintDlg>();
        dlg.ShowPrinters();
        dlg.unload();
        return;
    }
    const FormularioMenu *f = RegistoFormulariosMenu::instance().procura(nomeForm);
    if (!f)
        return;
    // The caption comes from the menu table; if a form is listed more than once, the last entry
    // wins.
    QString caption;
    for (const EntradaMenu &e : entradasMenu()) {
        if (e.nomeForm == nomeForm)
            caption = e.caption;
    }
    // The opener f->abre is handed over instead of being called here, so that the access check
    // comes first; false is reported as access denied.
    if (!frmAcessos::FormAcessos(wd::gConnEmpresa(), f->abre, wd::gUtilizador(), caption, nomeForm, true))
        wd::forms::msgBox(QString::fromUtf8(MensagemAcessoNegado), wd::forms::vbCritical, caption);
}

void WMenu::onLoad()
{
    if (!VerificaLigacaoActiva(wd::gConnEmpresa())) {
        // The end has been asked for with code 1; the mark keeps onFrameUnload from asking again
        // with 0.
        m_terminado = true;
        return;
    }
    if (!CarregaParametrosGerais()) {
        wd::forms::msgBox(QString::fromUtf8(MensagemEmpresaNaoConfigurada), wd::forms::vbCritical, wd::appName());
        m_terminado = true;
        wmenu::terminaComSessaoFechada(1);
        return;
    }
    actualizaTabelasPrograma(wd::gConnEmpresa());
    m_prgMenu->setVisible(false);
    actualizaRelogio();
    m_tmrRelogio->setEnabled(true);
    m_tmrVersao->setEnabled(true);
    // The background picture lives with the main window.
    frmImagemNova::mostra();
    // The exchange's alert, when the exchange flags an error, is a window of this one.
    wd::exchange::gQueltComNet().setJanelaAlerta(wd::exchange::janelaAlertaDoMenu());
}

void WMenu::actualizaRelogio()
{
    // Read again at each tick, so a change of warehouse or till shows within about a second.
    const ParametrosGerais &p = parametrosGerais();
    statusBar()->setPanelText(m_painelData, QDateTime::currentDateTime().toString(QStringLiteral("dd-MM-yyyy HH:mm:ss")));
    statusBar()->setPanelText(m_painelArmazem, QStringLiteral("Arm.-> ") + p.gArmazem);
    statusBar()->setPanelText(m_painelCaixa, QStringLiteral("Cx.-> ") + p.gCaixa);
}

void WMenu::verificaVersaoBase()
{
    if (m_terminado)
        return;
    int estado = 0;
    Verifica_Versao(QString(), false, true, estado);
    // Other results are passed over, and the check comes round again after 10 seconds.
    if (estado != VersaoBaseSuperior)
        return;
    // The message box runs its own event loop, so the timers stop and m_terminado is set before it
    // opens; otherwise a tick during the message could start another check and a second box.
    m_tmrVersao->setEnabled(false);
    m_tmrRelogio->setEnabled(false);
    m_terminado = true;
    wd::forms::msgBox(QString::fromUtf8(MensagemBaseSuperior), wd::forms::vbCritical, wd::appName());
    wmenu::terminaComSessaoFechada(0);
}

void WMenu::onFrameUnload(bool &cancel)
{
    Q_UNUSED(cancel)
    m_tmrRelogio->setEnabled(false);
    // Both timers stop before the connections close, so no tick works on a closed session.
    m_tmrVersao->setEnabled(false);
    // The alert belongs to this window, so the exchange must let go of it before the window is
    // gone.
    wd::exchange::gQueltComNet().setJanelaAlerta({});
    SessaoPrograma &s = sessaoPrograma();
    // The log-off: the session's mark goes, then the four connections.
    wd::gRavo().Utilizador_Saida(wd::gUtilizador());
    wd::fechaLigacoesEmpresa();
    // With a login hook the program lives on for the next session. Without one it ends with 0,
    // unless an end with its own code is already under way.
    if (s.aposTerminarSessao)
        s.aposTerminarSessao();
    else if (!m_terminado)
        terminaPrograma(0);
}

} // namespace wd::startup
