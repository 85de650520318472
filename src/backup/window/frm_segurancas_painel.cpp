// The controls of the backup window: the main panel, the blinking restore
// warning and the schedule panel, which lies over the main one.

#include "backup/window/frm_segurancas.h"

#include "platform/forms/control_events.h"
#include "platform/forms/list_view.h"
#include "platform/forms/progress_bar.h"
#include "platform/forms/units.h"

#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace wd::backup {

namespace frm_segurancas_painel {
namespace {

// Builds the backup window's widgets in code, in three builders that each return a finished panel.
// The main panel's builder also makes the restore warning and puts it in its own column, while the
// schedule panel is built apart, as a sibling that can cover it. The builders leave pointers in
// the window's members, and the run code works through these to read the folder, disable the panel
// and show progress. Small helpers give labels, buttons and warnings their object names and common
// look. The warning, the status row, the restore button and the schedule start hidden, and no
// signal is connected here.
QLabel *rotulo(QWidget *pai, const QString &nome, const QString &texto, bool negrito = false)
{
    auto *l = new QLabel(texto, pai);
    l->setObjectName(nome);
    // By default a QLabel guesses whether its text is rich text. Plain text is forced so that a
    // text set later, such as a company name with angle brackets, is shown as it is written.
    l->setTextFormat(Qt::PlainText);
    if (negrito) {
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
    }
    return l;
}

// The width is only a minimum, so a longer caption still widens its button. A twip is 1/1440 inch,
// so at 96 dots per inch 1215 twips make 81 pixels.
QPushButton *botao(QWidget *pai, const char *nome, const QString &texto)
{
    auto *b = new QPushButton(texto, pai);
    b->setObjectName(QString::fromLatin1(nome));
    // Push buttons inside a QDialog are auto-default unless told otherwise, and Enter could then
    // press one of them.
    b->setAutoDefault(false);
    b->setMinimumWidth(forms::twipsToPixels(1215));
    return b;
}

// Hidden without the window moving around it.
void guardaLugar(QWidget *w)
{
    // sizePolicy() returns a copy, so the changed policy has to be set back on the widget to have
    // effect.
    QSizePolicy p = w->sizePolicy();
    p.setRetainSizeWhenHidden(true);
    w->setSizePolicy(p);
}

// A bold, centred label from rotulo in a colour of its own. Only the WindowText role of the
// label's palette copy changes, so the other colours stay those of the window's style.
QLabel *aviso(QWidget *pai, const char *nome, const QString &texto, const QColor &cor)
{
    QLabel *l = rotulo(pai, QString::fromLatin1(nome), texto, true);
    l->setAlignment(Qt::AlignCenter);
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, cor);
    l->setPalette(p);
    return l;
}

} // namespace
} // namespace frm_segurancas_painel

// Builds the warning only; whoever makes it blink can hide and show the whole frame, because the
// four lines are its children.
QWidget *frmSegurancas::avisoReposicao()
{
    using namespace frm_segurancas_painel;
    auto *fra = new QFrame(this);
    fra->setObjectName(QStringLiteral("fraModoReposicao"));
    auto *box = new QVBoxLayout(fra);
    box->setContentsMargins(0, 2, 0, 2);
    box->setSpacing(1);
    box->addWidget(aviso(fra, "lblAviso_0", QStringLiteral("ATENÇÃO!"), Qt::red));
    box->addWidget(aviso(fra, "lblAviso_1", QStringLiteral("ESTÁ EM MODO DE REPOSIÇÃO"), Qt::red));
    box->addWidget(aviso(fra, "lblAviso_2", QStringLiteral("TODA A INFORMAÇÃO EXISTENTE SERÁ ELIMINADA!"), Qt::blue));
    box->addWidget(aviso(fra, "lblAviso_3", QStringLiteral("ESTE PROCESSO É IRREVERSÍVEL!"), Qt::blue));
    guardaLugar(fra);
    // The main panel starts with the backup option checked, so the restore warning starts out of
    // sight.
    fra->hide();
    return fra;
}

// Builds the column from top to bottom, the order of the addWidget and addLayout calls being the
// order on screen. Each widget has a Qt parent that deletes it, so the member pointers do not own
// anything.
QWidget *frmSegurancas::painelGeral()
{
    using namespace frm_segurancas_painel;
    fraGeral = new QWidget(this);
    fraGeral->setObjectName(QStringLiteral("fraGeral"));
    auto *box = new QVBoxLayout(fraGeral);
    box->setContentsMargins(0, 0, 0, 0);

    lblEmpresa = rotulo(fraGeral, QStringLiteral("lblEmpresa"), QString(), true);
    // The font is read back from the label, already bold from rotulo, so that underlining adds to
    // the bold instead of replacing it.
    QFont f = lblEmpresa->font();
    f.setUnderline(true);
    lblEmpresa->setFont(f);
    lblEmpresa->setAlignment(Qt::AlignCenter);
    QPalette azul = lblEmpresa->palette();
    azul.setColor(QPalette::WindowText, QColor(0, 0, 128));
    lblEmpresa->setPalette(azul);
    box->addWidget(lblEmpresa);

    optSeguranca = new QRadioButton(QStringLiteral("SEGURANÇA"), fraGeral);
    optSeguranca->setObjectName(QStringLiteral("optSeguranca"));
    // Radio buttons with the same parent exclude each other, so checking optReposicao unchecks
    // this one. The pair in the schedule has fraAgenda as parent and is a group apart.
    optSeguranca->setChecked(true);
    optReposicao = new QRadioButton(QStringLiteral("REPOSIÇÃO"), fraGeral);
    optReposicao->setObjectName(QStringLiteral("optReposicao"));
    lblSegura_Info = rotulo(fraGeral, QStringLiteral("lblSegura_Info"), QStringLiteral("Verificando Base de Dados ..."));
    lblSegura_Info->setFrameShape(QFrame::Panel);
    lblSegura_Info->setFrameShadow(QFrame::Sunken);
    // Room for two lines of text and 8 pixels more: a line spacing of 16 gives a height of 40.
    lblSegura_Info->setMinimumHeight(lblSegura_Info->fontMetrics().lineSpacing() * 2 + 8);
    auto *modo = new QGridLayout;
    modo->addWidget(optSeguranca, 0, 0);
    modo->addWidget(optReposicao, 1, 0);
    // Starts at row 0, column 1 and spans two rows, so it stands beside both radio buttons. The
    // stretch below gives the spare width to this column.
    modo->addWidget(lblSegura_Info, 0, 1, 2, 1);
    modo->setColumnStretch(1, 1);
    box->addLayout(modo);
    fraModoReposicao = avisoReposicao();
    box->addWidget(fraModoReposicao);

    box->addWidget(rotulo(fraGeral, QStringLiteral("Label2_0"), QStringLiteral("Localização dos Ficheiros de Segurança / Reposição")));
    txtPath_Files = new QLineEdit(QStringLiteral("c:\\"), fraGeral);
    txtPath_Files->setObjectName(QStringLiteral("txtPath_Files"));
    // The user cannot type here, so the text changes only through code. Both runs add a separator
    // at its end when it lacks one and then append the archive's name.
    txtPath_Files->setReadOnly(true);
    txtPath_Files->setFrame(false);
    cmdPath_Files = botao(fraGeral, "cmdPath_Files", QStringLiteral("&L"));
    cmdPath_Files->setMinimumWidth(0);
    // A fixed width sets the minimum and the maximum together, so the 1215 twips from botao no
    // longer hold. At 96 dots per inch, 450 twips make 30 pixels.
    cmdPath_Files->setFixedWidth(forms::twipsToPixels(450));
    auto *pasta = new QHBoxLayout;
    pasta->addWidget(txtPath_Files, 1);
    pasta->addWidget(cmdPath_Files);
    box->addLayout(pasta);

    txtDias = new QLineEdit(QStringLiteral("30"), fraGeral);
    txtDias->setObjectName(QStringLiteral("txtDias"));
    txtDias->setAlignment(Qt::AlignCenter);
    txtDias->setToolTip(QStringLiteral("Últimos Dias"));
    txtDias->setMaximumWidth(forms::twipsToPixels(600));
    forms::setTag(txtDias, QStringLiteral("1"));
    auto *dias = new QHBoxLayout;
    // The 32 spaces set "Dias" apart within a single label. They survive because rotulo forces
    // plain text; rich text would fold them into one.
    dias->addWidget(rotulo(fraGeral, QStringLiteral("Label1"),
                           QStringLiteral("Histórico de Seguranças / Reposições") + QString(32, QLatin1Char(' '))
                               + QStringLiteral("Dias")));
    dias->addWidget(txtDias);
    dias->addStretch();
    box->addLayout(dias);

    lvwHistorico = new forms::ListView(fraGeral);
    lvwHistorico->setObjectName(QStringLiteral("lvwHistorico"));
    lvwHistorico->setMinimumSize(forms::twipsToPixels(8000), forms::twipsToPixels(2600));
    // The only item of this column with a stretch factor, so the history list takes the spare
    // height when the window grows.
    box->addWidget(lvwHistorico, 1);
    cmdImprimir = botao(fraGeral, "cmdImprimir", QStringLiteral("&Imprimir Histórico"));
    auto *imprimir = new QHBoxLayout;
    imprimir->addWidget(cmdImprimir);
    imprimir->addStretch();
    box->addLayout(imprimir);

    lblStatus = rotulo(fraGeral, QStringLiteral("lblStatus"), QStringLiteral("status..."));
    prgSatus = new forms::ProgressBar(fraGeral);
    prgSatus->setObjectName(QStringLiteral("prgSatus"));
    // The casts give both pointers one type, without which the braced list of a label and a
    // progress bar would not compile.
    for (QWidget *w : {static_cast<QWidget *>(lblStatus), static_cast<QWidget *>(prgSatus)}) {
        // The place is kept while hidden, so the history list above does not change height when a
        // run shows and hides the status row.
        guardaLugar(w);
        w->hide();
        box->addWidget(w);
    }

    // The buttons of the two panels use the Alt letters L, I, S, R, A, F, G and V, each once; a
    // new caption needs a letter outside these.
    cmdSeguranca = botao(fraGeral, "cmdSeguranca", QStringLiteral("&Segurança"));
    cmdReposicao = botao(fraGeral, "cmdReposicao", QStringLiteral("&Reposição"));
    cmdAgenda = botao(fraGeral, "cmdAgenda", QStringLiteral("&Agenda"));
    // The parent is the window and not fraGeral, so disabling fraGeral for a restore does not
    // reach this button. It goes into none of the layouts made here, and the window has to place
    // it.
    cmdFechar = botao(this, "cmdFechar", QStringLiteral("&Fechar"));
    // "&Reposição" lies exactly over "&Segurança".
    auto *mesmoLugar = new QGridLayout;
    mesmoLugar->setContentsMargins(0, 0, 0, 0);
    mesmoLugar->addWidget(cmdSeguranca, 0, 0);
    mesmoLugar->addWidget(cmdReposicao, 0, 0);
    // Both buttons share cell 0,0, so only one may be visible at a time. This start matches
    // optSeguranca being checked.
    cmdReposicao->hide();
    auto *botoes = new QHBoxLayout;
    botoes->addLayout(mesmoLugar);
    botoes->addWidget(cmdAgenda);
    botoes->addStretch();
    box->addLayout(botoes);
    return fraGeral;
}

// The parent is the window, as for fraGeral, so the panel can lie over the main one and stays
// usable when that one is disabled.
QWidget *frmSegurancas::painelAgenda()
{
    using namespace frm_segurancas_painel;
    fraAgenda = new QFrame(this);
    fraAgenda->setObjectName(QStringLiteral("fraAgenda"));
    // A child widget does not paint its background by default, and the main panel beneath would
    // show through.
    fraAgenda->setAutoFillBackground(true);
    auto *box = new QVBoxLayout(fraAgenda);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(rotulo(fraAgenda, QStringLiteral("Label2_5"), QStringLiteral("Agenda para Seguranças"), true));
    auto *linha = new QFrame(fraAgenda);
    linha->setObjectName(QStringLiteral("Line1"));
    linha->setFrameShape(QFrame::HLine);
    linha->setFrameShadow(QFrame::Sunken);
    box->addWidget(linha);

    auto *colunas = new QHBoxLayout;
    auto *esquerda = new QVBoxLayout;
    esquerda->addWidget(rotulo(fraAgenda, QStringLiteral("Label2_7"), QStringLiteral("Dias da Semana"), true));
    // The two arrays run in parallel and fix the meaning of the index: chkDias[0] is Monday and
    // chkDias[6] is Sunday. Index 5 gives chkSabado with the text "Sábado". A change of order must
    // be made in both.
    const char *nomes[7] = {"chkSegunda", "chkTerca", "chkQuarta", "chkQuinta", "chkSexta", "chkSabado", "chkDomingo"};
    const QString textos[7] = {QStringLiteral("Segunda"), QStringLiteral("Terça"),  QStringLiteral("Quarta"),
                               QStringLiteral("Quinta"),  QStringLiteral("Sexta"),  QStringLiteral("Sábado"),
                               QStringLiteral("Domingo")};
    for (int i = 0; i < 7; ++i) {
        chkDias[i] = new QCheckBox(textos[i], fraAgenda);
        chkDias[i]->setObjectName(QString::fromLatin1(nomes[i]));
        esquerda->addWidget(chkDias[i]);
    }
    esquerda->addSpacing(8);
    optSaidaPrograma = new QRadioButton(QStringLiteral("Aplicável na Saída do Programa"), fraAgenda);
    optSaidaPrograma->setObjectName(QStringLiteral("optSaidaPrograma"));
    optSaidaPrograma->setChecked(true);
    optEntradaPrograma = new QRadioButton(QStringLiteral("Aplicável na Entrada do Programa"), fraAgenda);
    optEntradaPrograma->setObjectName(QStringLiteral("optEntradaPrograma"));
    esquerda->addWidget(optSaidaPrograma);
    esquerda->addWidget(optEntradaPrograma);
    txtHora = new QLineEdit(QStringLiteral("00:00"), fraAgenda);
    txtHora->setObjectName(QStringLiteral("txtHora"));
    txtHora->setAlignment(Qt::AlignCenter);
    txtHora->setMaximumWidth(forms::twipsToPixels(800));
    forms::setTag(txtHora, QStringLiteral("1"));
    auto *hora = new QHBoxLayout;
    hora->addWidget(rotulo(fraAgenda, QStringLiteral("Label2_8"), QStringLiteral("Efectuar a Segurança a partir de ")));
    hora->addWidget(txtHora);
    hora->addStretch();
    esquerda->addLayout(hora);
    esquerda->addStretch();
    colunas->addLayout(esquerda);

    auto *direita = new QVBoxLayout;
    direita->addWidget(rotulo(fraAgenda, QStringLiteral("Label2_6"), QStringLiteral("Utilizadores efectos a este processo"), true));
    lvwUtilizadores = new forms::ListView(fraAgenda);
    lvwUtilizadores->setObjectName(QStringLiteral("lvwUtilizadores"));
    lvwUtilizadores->setMinimumWidth(forms::twipsToPixels(3700));
    direita->addWidget(lvwUtilizadores, 1);
    colunas->addLayout(direita, 1);
    // The two columns take the spare height, which leaves the buttons at the bottom edge. Within
    // them the user list takes the spare width.
    box->addLayout(colunas, 1);

    cmdGravar = botao(fraAgenda, "cmdGravar", QStringLiteral("&Gravar"));
    cmdVoltar = botao(fraAgenda, "cmdVoltar", QStringLiteral("&Voltar"));
    auto *botoes = new QHBoxLayout;
    botoes->addWidget(cmdGravar);
    botoes->addWidget(cmdVoltar);
    botoes->addStretch();
    box->addLayout(botoes);
    // A child hidden explicitly stays hidden when its window is shown, so the schedule appears
    // only when code asks for it.
    fraAgenda->hide();
    return fraAgenda;
}

} // namespace wd::backup
