/*
 * Sets up the backup and restore window, decides whether it is shown at all, and guards it while a
 * run is going. Abrir opens the company connection if needed and, in automatic mode, goes on to
 * the modal window only when segurancaDevida says a backup is due. During a run, comecaCorrida and
 * acabaCorrida bracket the work: between them the main panel is disabled and closing is refused,
 * while XML_AccaoActual moves the status line and the bar. mudaModo swaps the backup and restore
 * buttons and starts or stops the timer that blinks the restore notice.
 */
#include "backup/window/frm_segurancas.h"

#include "backup/schedule/agenda_segurancas.h"
#include "backup/transfer/import_export_xml.h"
#include "core/ediv/ediv.h"
#include "core/errors/passo.h"
#include "core/session/session_state.h"
#include "platform/forms/control_events.h"
#include "platform/forms/form_registry.h"
#include "platform/forms/list_view.h"
#include "platform/forms/progress_bar.h"
#include "platform/forms/run_time.h"
#include "platform/forms/timer.h"
#include "printing/device/c_printer.h"
#include "rules/ravo/ravo.h"
#include "ui/controls/form_font.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace wd::backup {

namespace frm_segurancas_cpp {
namespace {

// The history list's columns, as the suite's window shows them.
const QString kColunasHistorico = QStringLiteral(
    "Acção,1000,,,accao/Data,1000,C,,data/Hora,600,C,,hora/C.Util.,0,,,Utilizador/Utilizador,1000,,,UtilizadorLogin/"
    "Posto,1000,,,Posto/Ficheiro de Segurança-Reposição,3000,,,ficheiro/");

// A connection with no connection string counts as closed without its state being asked.
bool ligacaoAberta(ado::Connection &conn)
{
    return !conn.ConnectionString().isEmpty() && conn.State() == ado::adStateOpen;
}

} // namespace
} // namespace frm_segurancas_cpp

frmSegurancas::frmSegurancas() : Form(QString::fromLatin1(FormName))
{
    setCaption(QStringLiteral("Manutenção de Segurança e Reposição de Base de Dados"));
    setFixedDialogStyle();
    setKeyPreview(true);
    setFont(ui::letraMsSansSerif());
    auto *box = new QVBoxLayout(this);
    box->setContentsMargins(12, 10, 12, 10);
    box->setSizeConstraint(QLayout::SetFixedSize);
    auto *paineis = new QStackedLayout;
    // The schedule panel lies over the main one, in front of it when shown.
    paineis->setStackingMode(QStackedLayout::StackAll);
    // The control pointers are null until the panels are built, so both panels must come before
    // the lines below that lay out cmdFechar and connect the handlers.
    paineis->addWidget(painelGeral());
    paineis->addWidget(painelAgenda());
    box->addLayout(paineis, 1);
    auto *fundo = new QHBoxLayout;
    fundo->addStretch();
    fundo->addWidget(cmdFechar);
    box->addLayout(fundo);
    setCancelButton(cmdFechar);
    tmrTmer = new forms::Timer(this);
    tmrTmer->setObjectName(QStringLiteral("tmrTmer"));
    // The timer stays off until mudaModo selects the restore; its 500 ms interval is the unit that
    // tmrTmer_Timer counts in.
    tmrTmer->setEnabled(false);
    tmrTmer->setInterval(500);

    forms::onClick(cmdSeguranca, [this] { cmdSeguranca_Click(); });
    forms::onClick(cmdReposicao, [this] { cmdReposicao_Click(); });
    forms::onClick(cmdAgenda, [this] { cmdAgenda_Click(); });
    forms::onClick(cmdFechar, [this] { cmdFechar_Click(); });
    forms::onClick(cmdPath_Files, [this] { cmdPath_Files_Click(); });
    forms::onClick(cmdImprimir, [this] { cmdImprimir_Click(); });
    forms::onClick(cmdGravar, [this] { cmdGravar_Click(); });
    forms::onClick(cmdVoltar, [this] { cmdVoltar_Click(); });
    // toggled comes on checking and on unchecking, so this one connection covers both directions
    // of the switch between the two options.
    connect(optSeguranca, &QRadioButton::toggled, this, [this] { mudaModo(); });
    connect(tmrTmer, &forms::Timer::timer, this, [this] { tmrTmer_Timer(); });
    forms::onGotFocus(txtDias, [this] { gEDiv().Sel(txtDias); });
    forms::onLostFocus(txtDias, [this] { txtDias_LostFocus(); });
    forms::onGotFocus(txtHora, [this] { gEDiv().Sel(txtHora); });
    forms::onLostFocus(txtHora, [this] { txtHora_LostFocus(); });
}

frmSegurancas::~frmSegurancas() = default;

void frmSegurancas::onLoad()
{
    using namespace frm_segurancas_cpp;
    passo([&] { setIcon(QApplication::windowIcon()); });
    passo([&] { forms::centreOnScreen(*this); });
    passo([&] {
        // gUtilizador is the session's own value, so the "01" put here outlasts the window. It
        // must be set before the folder is read below, since that setting is kept by user.
        if (gUtilizador().trimmed().isEmpty())
            gUtilizador() = QStringLiteral("01");
    });
    passo([&] {
        ado::Connection &conn = gConnEmpresa();
        if (!ligacaoAberta(conn)) {
            gRavo().Fecha_Conneccao(conn);
            gRavo().Abre_Connexao_Local(conn, 120, 60, true, false);
        }
    });
    passo([&] {
        lblEmpresa->setText(gCodigoEmpresa() + QStringLiteral(" - ") + gNomeEmpresa());
        // Cab prints gNomeEmpresa2 as the listing's heading, so it is given the same name as the
        // label.
        gNomeEmpresa2() = gNomeEmpresa();
    });
    passo([&] {
        txtPath_Files->setText(gRavo()
                                   .UtilConfig_Div_Retorna_var(gUtilizador(), QString::fromLatin1(FormName),
                                                               QStringLiteral("txtPath_Files"), QStringLiteral("C:\\"))
                                   .toStringOrEmpty());
    });
    // The columns must exist before ActualizaDados, the last step here, fills the history by their
    // keys.
    passo([&] { gRavo().Cria_lvwLISTA(*lvwHistorico, kColunasHistorico); });
    passo([&] { carregaUtilizadores(); });
    passo([&] { ActualizaDados(); });
}

void frmSegurancas::onQueryUnload(bool &cancel, forms::UnloadMode mode)
{
    Q_UNUSED(mode)
    // A backup or restore under way holds the database and its files.
    if (m_emCorrida)
        cancel = true;
}

void frmSegurancas::onUnload(bool &cancel)
{
    Q_UNUSED(cancel)
    passo([&] {
        // The user, form and setting names must stay the same as in onLoad, or the folder would
        // not be found again the next time.
        gRavo().UtilConfig_Div_Guarda_bln(gUtilizador(), QString::fromLatin1(FormName), QStringLiteral("txtPath_Files"),
                                          txtPath_Files->text());
    });
}

void frmSegurancas::onKeyPress(int &keyAscii)
{
    // No control may have the focus; an empty tag is then passed on.
    QWidget *activo = activeControl();
    gEDiv().ControlEnter(keyAscii, activo ? forms::tag(activo) : QString());
}

// Each call needs an acabaCorrida on every way out of the run, failures included: until then
// onQueryUnload refuses to close the window and fraGeral stays disabled. maximo is counted in
// tables, as XML_AccaoActual moves the bar one step for each.
void frmSegurancas::comecaCorrida(double maximo, const QString &estado)
{
    m_emCorrida = true;
    fraGeral->setEnabled(false);
    lblStatus->setText(estado);
    lblStatus->show();
    prgSatus->show();
    passo([&] {
        prgSatus->setMax(maximo);
        prgSatus->setValue(0);
    });
    // An invalid stopwatch makes the first progress event repaint at once instead of waiting out
    // the 100 ms.
    m_pintura.invalidate();
}

void frmSegurancas::acabaCorrida()
{
    m_emCorrida = false;
    fraGeral->setEnabled(true);
}

void frmSegurancas::XML_AccaoActual(const QString &strMsg, const QString &strTabela)
{
    passo([&] {
        lblStatus->setText(strMsg);
        // Only a change of name from the previous event counts, not whether the table was seen
        // before: events for A, A, B put the bar at 1, 1, 2, and a later return to A would make it
        // 3.
        if (strTabela != m_ultimaTabela) {
            ++m_contaTabelas;
            m_ultimaTabela = strTabela;
            prgSatus->setValue(m_contaTabelas);
        }
        // The window repaints at most ten times a second: the events come
        // every few rows.
        if (!m_pintura.isValid() || m_pintura.elapsed() >= 100) {
            lblStatus->repaint();
            // This lets user input through in the middle of a run, which is why the main panel
            // must be disabled and the close refused for as long as the run lasts.
            forms::doEvents();
            m_pintura.start();
        }
    });
}

void frmSegurancas::mudaModo()
{
    if (optReposicao->isChecked()) {
        tmrTmer->setEnabled(true);
        cmdSeguranca->hide();
        cmdReposicao->show();
        return;
    }
    // The timer is stopped before the notice is hidden, so that no later tick shows it again.
    // m_piscar needs no reset, because showing the notice sets it to 1.
    tmrTmer->setEnabled(false);
    fraModoReposicao->hide();
    cmdSeguranca->show();
    cmdReposicao->hide();
}

void frmSegurancas::tmrTmer_Timer()
{
    // On for three ticks, off for one: 1.5 s and 0.5 s.
    if (fraModoReposicao->isHidden()) {
        // Tick 1 shows the notice with m_piscar at 1, ticks 2 and 3 raise it to 2 and 3, tick 4
        // hides the notice, and tick 5 starts over.
        fraModoReposicao->show();
        m_piscar = 1;
    } else if (m_piscar == 3) {
        fraModoReposicao->hide();
    } else {
        ++m_piscar;
    }
}

void frmSegurancas::cmdPath_Files_Click()
{
    txtPath_Files->setText(gEDiv().BrowseForFolder(this, QStringLiteral("Indique a localização dos ficheiros:")));
    // mudaModo shows one of the two buttons and hides the other, so the focus lands on the action
    // of the current mode.
    if (cmdSeguranca->isVisible())
        cmdSeguranca->setFocus();
    else
        cmdReposicao->setFocus();
}

void frmSegurancas::cmdFechar_Click()
{
    // An automatic backup given up with this button leaves a cancelled entry in the log, unless a
    // run was completed. The entry is written here and not in onUnload, so the unloads Abrir makes
    // when no backup is due leave none.
    if (modoAutomatico() && !m_feito && optSeguranca->isChecked()) {
        passo([] {
            QString data, hora, utilizador;
            gRavo().LancaLOG_DB(gConnEmpresa(), QStringLiteral("Segurança"), data, hora, utilizador,
                                QStringLiteral("Segurança não efectuada (cancelada)!"));
        });
    }
    unload();
}

void frmSegurancas::Abrir(const QString &strModo_, const QString &strOpcao)
{
    // The mode must be set first: modoAutomatico reads it in the checks below and again when the
    // window is closed.
    m_modo = strModo_;
    ado::Connection &conn = gConnEmpresa();
    if (!frm_segurancas_cpp::ligacaoAberta(conn)) {
        // The schedule is not passed over in silence: the automatic mode says
        // why the connection did not open.
        if (!gRavo().Abre_Connexao_Local(conn, 120, 60, !modoAutomatico(), false)) {
            unload();
            return;
        }
    }
    if (modoAutomatico()) {
        optReposicao->hide();
        cmdAgenda->hide();
        forms::doEvents();
        // Events have run since the first check, so the connection is looked at again; a closed
        // one ends here, before segurancaDevida is handed it.
        if (!frm_segurancas_cpp::ligacaoAberta(conn) || !segurancaDevida(conn, gUtilizador(), strOpcao, agoraAgenda())) {
            unload();
            return;
        }
        // The window stays a backup: its option cannot be changed.
        optSeguranca->setEnabled(false);
    }
    showForm(forms::ShowMode::Modal);
}

void frmSegurancas_Abrir(const QString &modo, const QString &opcao)
{
    forms::global<frmSegurancas>().Abrir(modo, opcao);
}

} // namespace wd::backup
