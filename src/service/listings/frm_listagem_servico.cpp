/*
 * Runs the print action shared by the service listings and builds their common controls. A click
 * goes through a guard against a second run, then opens the derived form's query, asks for screen
 * or printer, prepares a device, lays out the rows and delivers the pages. During layout the frame
 * calls the derived form's hooks in a fixed order and lends them the device through a pointer that
 * is set just for that time. Nearly every step is wrapped in passo, so each variable a step sets
 * starts with the value wanted if the step fails.
 */
#include "service/listings/frm_listagem_servico.h"

#include "core/ediv/ediv.h"
#include "core/errors/error_reporter.h"
#include "core/session/session_state.h"
#include "platform/db/ado/recordset.h"
#include "platform/forms/constants.h"
#include "platform/forms/control_events.h"
#include "platform/forms/prompt_service.h"
#include "platform/forms/units.h"
#include "printing/device/c_printer.h"
#include "printing/device/step_errors.h"
#include "printing/jobs/impressoes.h"
#include "rules/ravo/ravo.h"
#include "ui/controls/form_font.h"
#include "ui/dialogs/msg_box.h"

#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTimer>

namespace wd::service {

// Creates the rule and the two buttons without placing them; the derived constructor must call
// colocaBotoes once it knows its height.
FrmListagemServico::FrmListagemServico(const QString &formName, const QString &caption, FormatoListagem formato)
    : Form(formName), m_formato(formato)
{
    setCaption(caption);
    setFixedDialogStyle();
    setMdiChild(true);
    setKeyPreview(true);
    setFont(ui::letraMsSansSerif());
    Line1 = new QFrame(this);
    Line1->setObjectName(QStringLiteral("Line1"));
    Line1->setFrameShape(QFrame::HLine);
    Line1->setFrameShadow(QFrame::Sunken);
    cmdImprimir = new QPushButton(QStringLiteral("&Imprimir"), this);
    cmdImprimir->setObjectName(QStringLiteral("cmdImprimir"));
    cmdFechar = new QPushButton(QStringLiteral("&Fechar"), this);
    cmdFechar->setObjectName(QStringLiteral("cmdFechar"));
    for (QPushButton *b : {cmdImprimir, cmdFechar}) {
        forms::setTag(b, QStringLiteral("1"));
        b->setAutoDefault(false);
    }
    forms::onClick(cmdImprimir, [this] { cmdImprimir_Click(); });
    forms::onClick(cmdFechar, [this] { unload(); });
}

FrmListagemServico::~FrmListagemServico() = default;

QStringList FrmListagemServico::botoes() { return {QStringLiteral("cmdImprimir"), QStringLiteral("cmdFechar")}; }

// With the rule at 2520 and a width of 9045, the rule runs from 120 to 8925, the buttons stand at
// 2640, and the form is 2640 + 495 + 120 = 3255 twips high.
void FrmListagemServico::colocaBotoes(int topoLinhaTwips, int larguraFormTwips)
{
    forms::setGeometryTwips(*Line1, 120, topoLinhaTwips, larguraFormTwips - 240, 30);
    const int topo = topoLinhaTwips + 120;
    forms::setGeometryTwips(*cmdImprimir, 120, topo, 1215, 495);
    forms::setGeometryTwips(*cmdFechar, 1440, topo, 1215, 495);
    setSizeTwips(larguraFormTwips, topo + 495 + 120);
}

QLabel *FrmListagemServico::rotulo(const char *nome, const QString &texto)
{
    auto *l = new QLabel(texto, this);
    l->setObjectName(QString::fromLatin1(nome));
    return l;
}

QLineEdit *FrmListagemServico::caixa(const char *nome, int comprimento)
{
    auto *t = new QLineEdit(this);
    t->setObjectName(QString::fromLatin1(nome));
    t->setMaxLength(comprimento);
    forms::setTag(t, QStringLiteral("1"));
    // Runs Sel on the box each time it gains focus. The box is captured by value, as the local
    // pointer is gone by then.
    forms::onGotFocus(t, [t] { gEDiv().Sel(t); });
    return t;
}

QPushButton *FrmListagemServico::botaoPesquisa(const char *nome)
{
    auto *b = new QPushButton(QStringLiteral("..."), this);
    b->setObjectName(QString::fromLatin1(nome));
    b->setAutoDefault(false);
    // Reached by the mouse: Tab goes from box to box.
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

QLabel *FrmListagemServico::descricao(const char *nome, const QString &texto)
{
    auto *l = new QLabel(texto, this);
    l->setObjectName(QString::fromLatin1(nome));
    l->setFrameShape(QFrame::Panel);
    l->setFrameShadow(QFrame::Sunken);
    // Descriptions show their ampersands.
    l->setTextFormat(Qt::PlainText);
    return l;
}

bool FrmListagemServico::falhasChegamAoChamador() { return printing::stepErrorsReachCaller(); }

void FrmListagemServico::registaFalha(const std::exception &e) const
{
    // Passed over as the user sees it; the log keeps why a cell is blank.
    RegistaErro(caption() + QStringLiteral(" -> Imprimir: ") + errorDescription(e), gConnEmpresa());
}

void FrmListagemServico::onLoad()
{
    passo([&] { setIcon(QGuiApplication::windowIcon()); });
    passo([&] { move(0, 0); });
}

void FrmListagemServico::onKeyPress(int &keyAscii)
{
    QWidget *activo = activeControl();
    // With no active control the key is handled with an empty tag.
    gEDiv().ControlEnter(keyAscii, activo ? forms::tag(activo) : QString());
}

void FrmListagemServico::onQueryUnload(bool &cancel, forms::UnloadMode mode)
{
    Q_UNUSED(mode)
    // The run's loop still holds the form: it closes once the run ends.
    if (m_emCorrida) {
        cancel = true;
        m_fecharNoFim = true;
    }
}

void FrmListagemServico::cmdImprimir_Click()
{
    if (m_emCorrida)
        return;
    // Set before anything else, because the run processes window events and a second click could
    // arrive in the middle of it.
    m_emCorrida = true;
    // A scope guard, so the flag is also cleared when a step's exception leaves imprime.
    const auto fim = qScopeGuard([this] {
        m_emCorrida = false;
        if (m_fecharNoFim) {
            m_fecharNoFim = false;
            // The unload waits for the event loop, so the form is not closed while its own click
            // handler is still on the stack. m_emCorrida is already false by then and
            // onQueryUnload lets it through.
            QTimer::singleShot(0, this, [this] { unload(); });
        }
    });
    imprime();
}

void FrmListagemServico::imprime()
{
    if (!podeImprimir())
        return;
    ado::Recordset rs;
    // Becomes true only after Open returns, so the next step does not ask an unopened recordset
    // for its position.
    bool aberta = false;
    passo([&] {
        rs.Open(consulta(), gConnEmpresa(), ado::adOpenForwardOnly, ado::adLockReadOnly);
        aberta = true;
    });
    // Starts true: a query that fails to open is treated like an empty one and ends with the same
    // message.
    bool semLinhas = true;
    passo([&] { semLinhas = !aberta || (rs.Bof() && rs.Eof()); });
    // Checks the state first because compoe closes the recordset itself after a full run, but
    // leaves it open when the user cancels.
    auto fecha = [&] {
        passo([&] {
            if (rs.State() == ado::adStateOpen)
                rs.Close();
        });
    };
    if (semLinhas) {
        forms::msgBox(QStringLiteral("Não existem Registos para Imprimir"), forms::vbInformation);
        fecha();
        return;
    }
    const int resposta = frmMsgBox::Mensagem_int(QStringLiteral("Qual o Tipo de Impressão?"), 1,
                                                 QStringLiteral("&Ecrãn"), QStringLiteral("&Impressora"), true, {});
    // Any answer other than the two buttons ends the action before a device exists.
    if (resposta != 1 && resposta != 2) {
        fecha();
        return;
    }
    QString modo = resposta == 1 ? QStringLiteral("S") : QStringLiteral("P");
    long total = 0;
    passo([&] { total = contaRegistos(); });
    passo([&] { gRavo().prgMenu(true, total); });
    m_proprio = std::make_unique<printing::cPrinter>();
    // The borrowed pointer is cleared before the device is destroyed, and only after Show below
    // has used the device.
    const auto larga = qScopeGuard([this] {
        m_dispositivo = nullptr;
        m_proprio.reset();
    });
    // The device shows its own failure.
    const bool pronto = m_proprio->init(nullptr, caption(), 1, modo, m_formato.orientacao) >= 0;
    if (pronto)
        compoe(*m_proprio, rs);
    else
        m_proprio->Abort();
    fecha();
    passo([&] { gRavo().prgMenu(false, 0); });
    // A device that never started has nothing to show.
    if (pronto)
        passo([&] { m_proprio->Show(true, 4, true); });
}

bool FrmListagemServico::compoe(printing::cPrinter &p, ado::Recordset &rs)
{
    // From here dispositivo() works in the hooks, also when a caller brings its own device.
    m_dispositivo = &p;
    const auto solta = qScopeGuard([this] { m_dispositivo = nullptr; });
    int y = 0;
    passo([&] { iniciaCorrida(rs); });
    passo([&] { y = ImprimeCabecalhoPagina(); });
    // Comes after the header, which may have left another font set.
    letraCorpo();
    // Sets the limit that the page-break test reads back, 22 above mY: an mY of 290 would give
    // 268.
    passo([&] { p.JumpLine(p.mY() - 22); });
    Ravo &ravo = gRavo();
    for (;;) {
        // Starts true so that an Eof that fails ends the loop.
        bool fim = true;
        passo([&] { fim = rs.Eof(); });
        if (fim)
            break;
        passo([&] { ravo.prgMenu_Value(); });
        // Starts true, so a Wait that fails does not count as a cancel.
        bool continua = true;
        passo([&] { continua = p.Wait(); });
        if (!continua)
            return false;
        // Must precede the break test, as the hook may move y down and the test has to see the new
        // value.
        passo([&] { antesDaQuebra(rs, y); });
        // A row that would start exactly on the limit already goes to a new page.
        if (m_formato.quebraPagina && y >= p.JumpLine())
            novaPagina(y);
        passo([&] { imprimeLinha(rs, y); });
        bool avancou = false;
        passo([&] {
            rs.MoveNext();
            avancou = true;
        });
        // A cursor that cannot move would list its row for ever.
        if (!avancou)
            break;
    }
    // Closed before the closing lines are printed, so totals must have been gathered while the
    // rows were printed.
    passo([&] { rs.Close(); });
    passo([&] { imprimeFecho(y); });
    rodape();
    return true;
}

// The footer goes first because it belongs to the page that PNP leaves. If the header fails, y
// keeps its old value.
void FrmListagemServico::novaPagina(int &y)
{
    rodape();
    passo([&] { dispositivo().PNP(); });
    passo([&] { y = ImprimeCabecalhoPagina(); });
    letraCorpo();
}

void FrmListagemServico::rodape()
{
    passo([&] {
        printing::ImprimeCabecalhoListagem(dispositivo(), m_formato.rodapeDireita, 10, QString(), QString());
    });
}

void FrmListagemServico::letraCorpo()
{
    passo([&] { dispositivo().PFont(QStringLiteral("Times New Roman"), 8.0, false); });
}

} // namespace wd::service
