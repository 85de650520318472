/*
 * Asks the user to confirm an annulment and to give its reason, and hands both back; the annulling
 * itself is not done here. Abrir writes the question on the shared form, shows it modally and
 * reads the result once that show ends. The two buttons therefore only record the answer in
 * m_resposta and hide the form, which keeps the reason box readable until Abrir unloads it. A form
 * that is no longer loaded by then counts as a refusal.
 */
#include "fiscal/annulment/frm_motivo_eliminacao.h"

#include "core/ediv/ediv.h"
#include "lookups/pesquisa_tabelas.h"
#include "platform/forms/control_events.h"
#include "platform/forms/form_registry.h"
#include "platform/forms/run_time.h"
#include "rules/ravo/ravo.h"
#include "ui/dialogs/msg_box.h"

#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace wd::fiscal {

frmMotivoEliminacao::frmMotivoEliminacao() : Form(QString::fromLatin1(FormName))
{
    setCaption(QString::fromUtf16(Caption));
    setFixedDialogStyle();
    // No control box: it is left through "&Sim" or "&Não" only.
    setWindowFlags((windowFlags() | Qt::CustomizeWindowHint | Qt::WindowTitleHint) & ~Qt::WindowCloseButtonHint
                   & ~Qt::WindowSystemMenuHint);
    setKeyPreview(true);

    // Plain text matters for lblMensagem, which later receives the document's type and number: a
    // "<" in them is shown as typed instead of being taken for rich text.
    auto etiqueta = [this](const char *nome, const QString &texto) {
        auto *l = new QLabel(texto, this);
        l->setObjectName(QString::fromLatin1(nome));
        l->setTextFormat(Qt::PlainText);
        l->setWordWrap(true);
        return l;
    };
    // comTag gives the button the tag "1", which onKeyPress passes to ControlEnter while the
    // button is active; cmdObs goes without it. With auto-default off, a button does not become a
    // dialog's default by gaining the focus.
    auto botao = [this](const char *nome, const QString &texto, bool comTag) {
        auto *b = new QPushButton(texto, this);
        b->setObjectName(QString::fromLatin1(nome));
        b->setAutoDefault(false);
        if (comTag)
            forms::setTag(b, QStringLiteral("1"));
        return b;
    };
    QLabel *nota = etiqueta("Label1_1", QStringLiteral("Note que os documentos não são eliminados completamente. São "
                                                         "apenas marcados como anulados, sendo este processo "
                                                         "irreversível. Para corrigir uma eliminação, terá que lançar "
                                                         "um novo documento!"));
    QLabel *utilizador = etiqueta("Label1_2", QStringLiteral("À alteração do estado do documento ficará associado o "
                                                               "seu utilizador. Deve indicar qual o motivo da "
                                                               "eliminação."));
    QLabel *indique = etiqueta("Label1_0", QStringLiteral("Indique o Motivo da Anulação do Documento:"));
    QFont negrito = indique->font();
    negrito.setBold(true);
    indique->setFont(negrito);

    txtMotivoEliminacao = new QLineEdit(this);
    txtMotivoEliminacao->setObjectName(QStringLiteral("txtMotivoEliminacao"));
    // QLineEdit applies the limit to setText as well as to typing, so a text of 60 characters set
    // by code keeps its first 50.
    txtMotivoEliminacao->setMaxLength(50);
    forms::setTag(txtMotivoEliminacao, QStringLiteral("1"));
    // Three quarters of fifty "M", a wide letter: if one advances 12 pixels, the box is at least
    // 600 * 3 / 4 = 450 wide. This row in turn drives the width of the whole form.
    txtMotivoEliminacao->setMinimumWidth(fontMetrics().horizontalAdvance(QString(50, u'M')) * 3 / 4);
    cmdObs = botao("cmdObs", QStringLiteral("&Obs"), false);
    // Not a tab stop; the reason box keeps the focus it gives back.
    cmdObs->setFocusPolicy(Qt::NoFocus);

    auto *linha = new QFrame(this);
    linha->setObjectName(QStringLiteral("Line1"));
    linha->setFrameShape(QFrame::HLine);
    linha->setFrameShadow(QFrame::Sunken);

    lblMensagem = etiqueta("lblMensagem", QStringLiteral("Confirma a eliminação do documento?"));
    lblMensagem->setAlignment(Qt::AlignCenter);
    QFont grande = lblMensagem->font();
    grande.setBold(true);
    grande.setPointSizeF(12);
    lblMensagem->setFont(grande);
    // Room for two lines of the longest question.
    lblMensagem->setMinimumHeight(QFontMetrics(grande).lineSpacing() * 2 + 4);

    cmdSim = botao("cmdSim", QStringLiteral("&Sim"), true);
    cmdNao = botao("cmdNao", QStringLiteral("&Não"), true);
    for (QPushButton *b : {cmdSim, cmdNao})
        b->setMinimumSize(fontMetrics().horizontalAdvance(QStringLiteral("MMMMMMMMMM")), fontMetrics().height() * 2 + 8);

    auto *coluna = new QVBoxLayout(this);
    coluna->addWidget(nota);
    coluna->addWidget(utilizador);
    coluna->addSpacing(6);
    coluna->addWidget(indique);
    auto *motivo = new QHBoxLayout;
    motivo->setSpacing(0);
    motivo->addWidget(txtMotivoEliminacao, 1);
    motivo->addWidget(cmdObs);
    coluna->addLayout(motivo);
    coluna->addSpacing(6);
    coluna->addWidget(linha);
    coluna->addWidget(lblMensagem);
    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(cmdSim);
    botoes->addWidget(cmdNao);
    botoes->addStretch();
    coluna->addLayout(botoes);
    setTabOrder(txtMotivoEliminacao, cmdSim);
    setTabOrder(cmdSim, cmdNao);

    forms::onGotFocus(txtMotivoEliminacao, [this] { gEDiv().Sel(txtMotivoEliminacao); });
    // The text is cleaned when the box loses the focus, not when Abrir reads it. A click on cmdObs
    // does not move the focus by itself, as that button takes none.
    forms::onLostFocus(txtMotivoEliminacao, [this] {
        txtMotivoEliminacao->setText(Ravo::Tira_Enter_Texto_str(txtMotivoEliminacao->text()));
    });
    connect(cmdSim, &QPushButton::clicked, this, [this] { cmdSim_Click(); });
    // The typed reason is kept: Abrir returns it even with the answer 0, so a caller must go by
    // the result and not by whether a reason came back.
    connect(cmdNao, &QPushButton::clicked, this, [this] {
        m_resposta = 0;
        hide();
    });
    connect(cmdObs, &QPushButton::clicked, this, [this] { cmdObs_Click(); });
    // The labels wrap: the width the reason row asks, the height that gives.
    setFixedWidth(coluna->sizeHint().width());
    // The width is fixed first because the height is computed from width(). A layout without
    // height-for-width answers -1, and the size hint is used then.
    setFixedHeight(coluna->heightForWidth(width()) > 0 ? coluna->heightForWidth(width()) : sizeHint().height());
}

void frmMotivoEliminacao::onLoad()
{
    setIcon(QGuiApplication::windowIcon());
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        // The whole screen is measured, task bar included. qMax keeps the top left corner visible
        // when the form is larger: 900 wide on a screen of 800 gives -50, which becomes 0.
        const QRect area = screen->geometry();
        move(qMax(0, (area.width() - width()) / 2), qMax(0, (area.height() - height()) / 2));
    }
}

void frmMotivoEliminacao::onKeyPress(int &keyAscii)
{
    // With no active control the tag goes as an empty string. keyAscii is a reference, so
    // ControlEnter can change the key that the caller sees.
    QWidget *activo = activeControl();
    gEDiv().ControlEnter(keyAscii, activo ? forms::tag(activo) : QString());
}

void frmMotivoEliminacao::onDeactivate()
{
    if (forms::Form *imagem = forms::FormRegistry::instance().find(QStringLiteral("frmImagemNova")))
        imagem->setZOrder(1);
}

// A reason of blanks only counts as none and brings a second question; any answer to it but 1
// leaves the form open with m_resposta untouched. With a reason given, that question is skipped.
void frmMotivoEliminacao::cmdSim_Click()
{
    if (txtMotivoEliminacao->text().trimmed().isEmpty()
        && frmMsgBox::Mensagem_int(QStringLiteral("Não indicou o motivo da eliminação. Pretende continuar?"), 2,
                                   QStringLiteral("&Sim"), QStringLiteral("&Não"), false, QString())
               != 1)
        return;
    m_resposta = 1;
    hide();
}

void frmMotivoEliminacao::cmdObs_Click()
{
    lookups::gPesquisaTabelas().Observacoes_str(txtMotivoEliminacao, true);
    // Pending events run before the focus is set, so that a focus change still queued after the
    // lookup does not undo it.
    forms::doEvents();
    txtMotivoEliminacao->setFocus();
}

int frmMotivoEliminacao::Abrir(QString &strMotivo_RET, const QString &strTipo, const QString &strNumero,
                               const QString &strAno)
{
    strMotivo_RET.clear();
    frmMotivoEliminacao &f = forms::global<frmMotivoEliminacao>();
    // Becomes null if the form is destroyed during the modal show, when the reference f could no
    // longer be used.
    QPointer<frmMotivoEliminacao> form = &f;
    // One blank part is enough for the general question. "FT", "12" and "2024" give "Confirma a
    // eliminação do documento FT nº12 de 2024?".
    const bool umDocumento =
        !strTipo.trimmed().isEmpty() && !strNumero.trimmed().isEmpty() && !strAno.trimmed().isEmpty();
    f.lblMensagem->setText(umDocumento ? QStringLiteral("Confirma a eliminação do documento ") + strTipo
                                             + QStringLiteral(" nº") + strNumero + QStringLiteral(" de ") + strAno
                                             + u'?'
                                       : QStringLiteral("Confirma a eliminação do(s) documento(s)?"));
    f.showForm(forms::ShowMode::Modal);
    // Closed in another way than its two buttons: unloaded already.
    if (!form || !form->isFormLoaded())
        return 0;
    // Answer and reason are copied before unload, after which the form is not touched again.
    const int resposta = form->m_resposta;
    strMotivo_RET = form->txtMotivoEliminacao->text();
    form->unload();
    return resposta;
}

} // namespace wd::fiscal
