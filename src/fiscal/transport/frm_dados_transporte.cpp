/*
 * Builds the transport dialog in two stages and handles what the user does in it. The constructor
 * only declares the controls as ControloAdiado values, so a document can be loaded and saved
 * without a single widget. The first show runs montaAspecto, which makes the widgets and hands
 * them the values, lays them out and connects their events, in that order. Code that may run in
 * either stage, such as pesquisaCodigo and pedeFoco, asks whether a control has its widget yet.
 * After that the lost-focus handlers tidy codes, dates and hours, and the buttons swap the two
 * places, fetch another address or save.
 */
#include "fiscal/transport/frm_dados_transporte.h"

#include "core/ediv/ediv.h"
#include "core/errors/passo.h"
#include "core/lookup/field_lookup.h"
#include "lookups/pesquisa_tabelas.h"
#include "platform/forms/control_events.h"
#include "platform/forms/run_time.h"
#include "printing/windows/background_window.h"
#include "rules/listview/text_completion.h"
#include "rules/ravo/ravo.h"
#include "ui/controls/form_font.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace wd::fiscal {

namespace frm_dados_transporte_cpp {

// A comprimento of 0 leaves Qt's own limit of 32767 characters, which is also the default of
// ControloAdiado. The tag is what onKeyPress later reads from the active control.
QLineEdit *caixa(QWidget *pai, const QString &nome, int comprimento)
{
    auto *t = new QLineEdit(pai);
    t->setObjectName(nome);
    if (comprimento > 0)
        t->setMaxLength(comprimento);
    forms::setTag(t, QStringLiteral("1"));
    return t;
}

// A box sized to hold its longest text, with room for the frame.
void larguraPara(QLineEdit *t, const QString &maior)
{
    t->setFixedWidth(t->fontMetrics().horizontalAdvance(maior) + 14);
}

QPushButton *botao(QWidget *pai, const QString &nome, const QString &texto)
{
    auto *b = new QPushButton(texto, pai);
    b->setObjectName(nome);
    // Qt makes buttons in a dialog auto-default, so Enter could press one of them; here Enter is
    // left to onKeyPress.
    b->setAutoDefault(false);
    return b;
}

// Fixed captions are made without a name; the labels that a control of the dialog stands for get
// one.
QLabel *etiqueta(QWidget *pai, const QString &texto, const QString &nome = {})
{
    auto *l = new QLabel(texto, pai);
    if (!nome.isEmpty())
        l->setObjectName(nome);
    return l;
}

// The name beside a code box: a sunken panel that takes the room left.
void painelNome(QLabel *l)
{
    l->setFrameShape(QFrame::Panel);
    l->setFrameShadow(QFrame::Sunken);
    l->setMinimumWidth(l->fontMetrics().horizontalAdvance(QStringLiteral("Viana do Castelo")) + 8);
    // A panel that keeps its room when hidden goes on keeping it.
    QSizePolicy p(QSizePolicy::Expanding, QSizePolicy::Preferred);
    p.setRetainSizeWhenHidden(l->sizePolicy().retainSizeWhenHidden());
    l->setSizePolicy(p);
}

// Hidden controls keep their room, so that the dialog's size never changes.
void guardaEspaco(QWidget *w)
{
    QSizePolicy p = w->sizePolicy();
    p.setRetainSizeWhenHidden(true);
    w->setSizePolicy(p);
}

// Works on the widgets and not on the kept values, so it may run only once montaAspecto has made
// them. Both boxes need the same maximum length, or setText would cut the longer text.
void troca(ControloAdiado *ca, ControloAdiado *cb)
{
    QLineEdit *a = ca->caixa();
    QLineEdit *b = cb->caixa();
    const QString guardado = a->text();
    a->setText(b->text());
    b->setText(guardado);
    // setText leaves the cursor at the end, which would show the tail of a long text; at 0 its
    // start is seen.
    a->setCursorPosition(0);
    b->setCursorPosition(0);
}

// With estica, labels get the spare width and no stretch is added at the end, so a row without
// labels is shared out by the size policies of its widgets. Without it, the stretch at the end
// keeps the widgets packed to the left.
QHBoxLayout *emLinha(std::initializer_list<QWidget *> ws, bool estica = false)
{
    auto *h = new QHBoxLayout;
    for (QWidget *w : ws)
        h->addWidget(w, estica && qobject_cast<QLabel *>(w) ? 1 : 0);
    if (!estica)
        h->addStretch();
    return h;
}

// The number its leading digits make ("002" is 2, "" and "000" are 0).
long valorInicial(const QString &texto)
{
    // Spaces around the text are dropped before counting digits. A sign is not a digit, so "-1"
    // gives 0, and toLong also gives 0 for digits that do not fit a long.
    const QString t = texto.trimmed();
    qsizetype n = 0;
    while (n < t.size() && t.at(n).isDigit())
        ++n;
    return t.left(n).toLong();
}

} // namespace frm_dados_transporte_cpp

using namespace frm_dados_transporte_cpp;

DialogoDadosTransporte::DialogoDadosTransporte() : Form(QString::fromLatin1(FormName))
{
    setCaption(QString::fromLatin1(Caption));
    setFixedDialogStyle();
    // No close box: the dialog is left by saving (or, when offered, cancelling).
    setWindowFlags((windowFlags() | Qt::CustomizeWindowHint | Qt::WindowTitleHint) & ~Qt::WindowCloseButtonHint);
    setKeyPreview(true);
    setFont(ui::letraMsSansSerif());
    // Sets the control pointers that the rest of the class follows, so nothing may read or write a
    // control before this call.
    declara();
}

// The widgets must exist before the base class shows the dialog, because Qt shows with a parent
// the children it already has; those added afterwards stay hidden. Hiding a dialog that was never
// shown makes no widgets.
void DialogoDadosTransporte::setVisible(bool visible)
{
    if (visible)
        montaAspecto();
    Form::setVisible(visible);
}

// Runs its work once, on the first show or when monta needs a model to measure. monta and liga
// both follow widget pointers, so constroi has to come first.
void DialogoDadosTransporte::montaAspecto()
{
    if (m_aspectoMontado)
        return;
    // Set before the building starts, so that a call made meanwhile returns at once.
    m_aspectoMontado = true;
    constroi();
    monta();
    liga();
    // Gives the focus that pedeFoco could only note down while the control had no widget.
    if (m_focoPedido && m_focoPedido->widget())
        m_focoPedido->widget()->setFocus(Qt::OtherFocusReason);
    m_focoPedido = nullptr;
}

// The dialog keeps the returned pointers for as long as it lives, so m_controlos must be a
// container that does not move its elements when it grows.
ControloAdiado *DialogoDadosTransporte::controlo(int comprimento)
{
    return &m_controlos.emplace_back(comprimento);
}

// Declares the controls of one place. The lengths must equal those in constroiLugar, or a text
// kept before the show would be cut differently from one typed in the box. comCarga adds the plate
// and dispatch controls of the loading side; without it the button for other addresses is declared
// instead.
void DialogoDadosTransporte::declaraLugar(CaixasLugar &c, bool comCarga)
{
    c.fra = controlo();
    c.ArmazemDescricao = controlo(50);
    c.Localizacao = controlo(30);
    c.CodPostal = controlo();
    c.cmdCodPostal = controlo();
    c.lblCodPostal = controlo();
    c.Rua = controlo(50);
    c.Policia = controlo(10);
    c.Morada = controlo(50);
    c.Localidade = controlo(50);
    c.Distrito = controlo(50);
    c.Pais = controlo();
    // The country starts as Portugal, so a load that writes none leaves a valid code in the box.
    c.Pais->setText(QStringLiteral("PT"));
    c.cmdPais = controlo();
    c.lblPais = controlo();
    c.EntregaID = controlo(255);
    if (!comCarga) {
        cmdOutrasMoradas = controlo();
        return;
    }
    lblCaption_Matricula = controlo();
    lblCaption_Matricula->setText(QString::fromUtf8("Matrícula / Expedição"));
    cmbCarga_Matricula = controlo();
    txtCarga_Expedicao = controlo(8);
    cmdCarga_Expedicao = controlo();
    lblCarga_Expedicao = controlo();
}

void DialogoDadosTransporte::declara()
{
    fraDataHora = controlo();
    txtData_Inicio = controlo(10);
    txtHora_Inicio = controlo(5);
    txtData_Fim = controlo(10);
    txtHora_Fim = controlo(5);
    lblSaft_Afecta = controlo();
    // constroi gives the label the same text; the two must be changed together.
    lblSaft_Afecta->setText(QStringLiteral("O movimento representa"));
    cmbSaft_Afecta = controlo();
    fraDatasEntrega = controlo();
    txtData_Recepcao = controlo(10);
    txtData_Entrega = controlo(10);
    declaraLugar(carga, true);
    // fraCarga and carga.fra point to the same control, so locking the frame by one name is seen
    // through the other; fraDescarga works alike.
    fraCarga = carga.fra;
    declaraLugar(descarga, false);
    fraDescarga = descarga.fra;
    cmdInverter = controlo();
    cmdGravar = controlo();
    cmdCancelar = controlo();
}

// Makes the widgets of one place inside its frame. The unloading side is told by the address of c,
// so the caller must pass the member itself and not a copy.
void DialogoDadosTransporte::constroiLugar(const char *nomeFrame, const char *prefixo, CaixasLugar &c)
{
    auto *f = new QGroupBox(this);
    f->setObjectName(QString::fromLatin1(nomeFrame));
    const QString p = QString::fromLatin1(prefixo);
    auto nome = [&](const char *tipo, const char *campo) {
        // Joins type, place and field: "txt", "Carga" and "Rua" give "txtCarga_Rua".
        return QString::fromLatin1(tipo) + p + QLatin1Char('_') + QString::fromLatin1(campo);
    };
    c.ArmazemDescricao->atribui(caixa(f, nome("txt", "ArmazemDescricao"), 50));
    c.Localizacao->atribui(caixa(f, nome("txt", "Localizacao"), 30));
    c.CodPostal->atribui(caixa(f, nome("txt", "CodPostal"), 0));
    c.cmdCodPostal->atribui(botao(f, nome("cmd", "CodPostal"), QStringLiteral("...")));
    c.lblCodPostal->atribui(etiqueta(f, QString(), nome("lbl", "CodPostal")));
    c.Rua->atribui(caixa(f, nome("txt", "Rua"), 50));
    c.Policia->atribui(caixa(f, nome("txt", "Policia"), 10));
    c.Morada->atribui(caixa(f, nome("txt", "Morada"), 50));
    c.Localidade->atribui(caixa(f, nome("txt", "Localidade"), 50));
    c.Distrito->atribui(caixa(f, nome("txt", "Distrito"), 50));
    QLineEdit *pais = caixa(f, nome("txt", "Pais"), 0);
    // The same start as in declaraLugar, so that the box and its kept value agree.
    pais->setText(QStringLiteral("PT"));
    c.Pais->atribui(pais);
    c.cmdPais->atribui(botao(f, nome("cmd", "Pais"), QStringLiteral("...")));
    c.lblPais->atribui(etiqueta(f, QString(), nome("lbl", "Pais")));
    QLineEdit *entrega = caixa(f, nome("txt", "EntregaID"), 255);
    if (&c == &descarga) {
        c.EntregaID->atribui(entrega);
        QPushButton *outras = botao(f, QStringLiteral("cmdOutrasMoradas"),
                                    QStringLiteral("<<  OUTRAS MORADAS PARA TRANSPORTE  >>"));
        // Hidden by default. This comes before atribui, so that a visibility kept from the load
        // has the last word.
        outras->setVisible(false);
        guardaEspaco(outras);
        cmdOutrasMoradas->atribui(outras);
        c.fra->atribui(f);
        return;
    }
    QLabel *caption = etiqueta(f, QString::fromUtf8("Matrícula / Expedição"), QStringLiteral("lblCaption_Matricula"));
    lblCaption_Matricula->atribui(caption);
    auto *matricula = new QComboBox(f);
    matricula->setObjectName(QStringLiteral("cmbCarga_Matricula"));
    matricula->setEditable(true);
    // A plate that is not in the list can be typed and stays as the text, without becoming a new
    // row.
    matricula->setInsertPolicy(QComboBox::NoInsert);
    matricula->setToolTip(QStringLiteral("Tamanho Máximo deste campo 30 Caracteres"));
    forms::setTag(matricula, QStringLiteral("1"));
    QLineEdit *expedicao = caixa(f, QStringLiteral("txtCarga_Expedicao"), 8);
    QPushButton *cmdExpedicao = botao(f, QStringLiteral("cmdCarga_Expedicao"), QStringLiteral("..."));
    forms::setTag(cmdExpedicao, QStringLiteral("1"));
    QLabel *lblExpedicao = etiqueta(f, QString(), QStringLiteral("lblCarga_Expedicao"));
    for (QWidget *w : std::initializer_list<QWidget *>{expedicao, cmdExpedicao, lblExpedicao})
        guardaEspaco(w);
    // The loading identifier is kept, never typed.
    entrega->setEnabled(false);
    // montaLugar does not put this box in the loading frame's layout either; it exists to carry
    // its text.
    entrega->setVisible(false);
    c.EntregaID->atribui(entrega);
    cmbCarga_Matricula->atribui(matricula);
    txtCarga_Expedicao->atribui(expedicao);
    cmdCarga_Expedicao->atribui(cmdExpedicao);
    lblCarga_Expedicao->atribui(lblExpedicao);
    c.fra->atribui(f);
}

// The widgets, given the values the load and the save wrote; each frame is
// given its own once its controls are in it.
void DialogoDadosTransporte::constroi()
{
    auto *dataHora = new QGroupBox(this);
    dataHora->setObjectName(QStringLiteral("fraDataHora"));
    txtData_Inicio->atribui(caixa(dataHora, QStringLiteral("txtData_Inicio"), 10));
    txtHora_Inicio->atribui(caixa(dataHora, QStringLiteral("txtHora_Inicio"), 5));
    txtData_Fim->atribui(caixa(dataHora, QStringLiteral("txtData_Fim"), 10));
    txtHora_Fim->atribui(caixa(dataHora, QStringLiteral("txtHora_Fim"), 5));
    QLabel *saft = etiqueta(dataHora, QStringLiteral("O movimento representa"), QStringLiteral("lblSaft_Afecta"));
    auto *saftLista = new QComboBox(dataHora);
    saftLista->setObjectName(QStringLiteral("cmbSaft_Afecta"));
    forms::setTag(saftLista, QStringLiteral("1"));
    // The order matters: row 0 is goods going out and row 1 goods coming in, and InverteCargas
    // flips between them. The rows must be there before atribui, or a kept index would have
    // nothing to select.
    saftLista->addItems({QString::fromUtf8("Saída de Mercadoria"), QStringLiteral("Entrada de Mercadoria")});
    guardaEspaco(saft);
    guardaEspaco(saftLista);
    lblSaft_Afecta->atribui(saft);
    cmbSaft_Afecta->atribui(saftLista);
    fraDataHora->atribui(dataHora);

    auto *datasEntrega = new QGroupBox(this);
    datasEntrega->setObjectName(QStringLiteral("fraDatasEntrega"));
    txtData_Recepcao->atribui(caixa(datasEntrega, QStringLiteral("txtData_Recepcao"), 10));
    txtData_Entrega->atribui(caixa(datasEntrega, QStringLiteral("txtData_Entrega"), 10));
    fraDatasEntrega->atribui(datasEntrega);

    constroiLugar("fraCarga", "Carga", carga);
    constroiLugar("fraDescarga", "Descarga", descarga);

    QPushButton *inverter = botao(this, QStringLiteral("cmdInverter"), QStringLiteral("Inverter Carga com Descarga"));
    QPushButton *gravar = botao(this, QStringLiteral("cmdGravar"), QStringLiteral("&Gravar"));
    QPushButton *cancelar = botao(this, QStringLiteral("cmdCancelar"), QStringLiteral("&Cancelar"));
    for (QPushButton *b : {inverter, gravar, cancelar}) {
        forms::setTag(b, QStringLiteral("1"));
        guardaEspaco(b);
    }
    // The dialog has no close box, so as built it can be left only by saving; the button appears
    // when a kept or later setVisible asks for it.
    cancelar->setVisible(false);
    cmdInverter->atribui(inverter);
    cmdGravar->atribui(gravar);
    cmdCancelar->atribui(cancelar);
}

// Lays out one frame over three columns: captions, a middle one that stretches, and a narrow one
// at the end. linha counts the rows as they are filled, so a row can be put in without renumbering
// those below.
void DialogoDadosTransporte::montaLugar(const char *titulo, CaixasLugar &c)
{
    QGroupBox *f = c.fra->moldura();
    f->setTitle(QString::fromUtf8(titulo));
    for (ControloAdiado *b : {c.cmdCodPostal, c.cmdPais})
        b->botao()->setFixedWidth(b->botao()->fontMetrics().horizontalAdvance(QStringLiteral("...")) + 16);
    for (ControloAdiado *l : {c.lblCodPostal, c.lblPais})
        painelNome(l->rotulo());
    // The sample texts are only measured, never shown; a wider sample makes a wider box.
    larguraPara(c.CodPostal->caixa(), QStringLiteral("0000-000 W"));
    larguraPara(c.Pais->caixa(), QStringLiteral("WWW"));
    larguraPara(c.Localizacao->caixa(), QStringLiteral("Desconhecido WWWWW"));
    larguraPara(c.Policia->caixa(), QStringLiteral("0000 WW"));

    auto *g = new QGridLayout(f);
    g->setColumnStretch(1, 1);
    int linha = 0;
    // The unloading frame has this button as an extra first row, so its warehouse row is row 1,
    // while in the loading frame it is row 0.
    if (&c == &descarga)
        g->addWidget(cmdOutrasMoradas->widget(), linha++, 0, 1, 3);
    g->addWidget(etiqueta(f, QString::fromUtf8("Armazém / Localização")), linha, 0);
    g->addWidget(c.ArmazemDescricao->widget(), linha, 1);
    g->addWidget(c.Localizacao->widget(), linha++, 2);
    g->addWidget(etiqueta(f, QString::fromUtf8("Código Postal")), linha, 0);
    g->addLayout(emLinha({c.CodPostal->widget(), c.cmdCodPostal->widget(), c.lblCodPostal->widget()}, true), linha++, 1,
                 1, 2);
    g->addWidget(etiqueta(f, QString::fromUtf8("Rua / Nº de Polícia")), linha, 0);
    // The street takes the room the door number leaves.
    g->addLayout(emLinha({c.Rua->widget(), c.Policia->widget()}, true), linha++, 1, 1, 2);
    g->addWidget(etiqueta(f, QStringLiteral("Morada")), linha, 0);
    g->addWidget(c.Morada->widget(), linha++, 1, 1, 2);
    g->addWidget(etiqueta(f, QStringLiteral("Localidade")), linha, 0);
    g->addWidget(c.Localidade->widget(), linha++, 1, 1, 2);
    g->addWidget(etiqueta(f, QString::fromUtf8("Distrito / País")), linha, 0);
    g->addWidget(c.Distrito->widget(), linha, 1);
    g->addLayout(emLinha({c.Pais->widget(), c.cmdPais->widget()}), linha++, 2);
    // The country's name gets a row of its own, under the district and the code.
    g->addWidget(c.lblPais->widget(), linha++, 1, 1, 2);
    if (&c == &carga) {
        larguraPara(txtCarga_Expedicao->caixa(), QStringLiteral("00000000"));
        QPushButton *cmd = cmdCarga_Expedicao->botao();
        cmd->setFixedWidth(cmd->fontMetrics().horizontalAdvance(QStringLiteral("...")) + 16);
        painelNome(lblCarga_Expedicao->rotulo());
        // This caption serves two rows: the plate beside it and the dispatch code below.
        g->addWidget(lblCaption_Matricula->widget(), linha, 0);
        g->addWidget(cmbCarga_Matricula->widget(), linha++, 1, 1, 2);
        g->addLayout(emLinha({txtCarga_Expedicao->widget(), cmd, lblCarga_Expedicao->widget()}, true), linha++, 1, 1, 2);
    } else {
        // Its long caption does not widen the captions' column.
        auto *h = new QHBoxLayout;
        h->addWidget(etiqueta(f, QStringLiteral("Ident. Entrega (Op. Triangulares)")));
        h->addWidget(c.EntregaID->widget(), 1);
        g->addLayout(h, linha++, 0, 1, 3);
        // Both frames keep their rows level.
        g->setRowMinimumHeight(linha++, 0);
    }
    // The empty row after the last one takes the spare height, which keeps the filled rows
    // together at the top.
    g->setRowStretch(linha, 1);
}

// Gives the widgets made by constroi their titles, widths, layouts and tab order, and then fixes
// the dialog's size. The size comes last because sizeHint depends on all the rest.
void DialogoDadosTransporte::monta()
{
    QGroupBox *dataHora = fraDataHora->moldura();
    dataHora->setTitle(QStringLiteral("DATA E HORA DO TRANSPORTE"));
    for (ControloAdiado *t : {txtData_Inicio, txtData_Fim})
        larguraPara(t->caixa(), QStringLiteral("00-00-0000"));
    for (ControloAdiado *t : {txtHora_Inicio, txtHora_Fim})
        larguraPara(t->caixa(), QStringLiteral("00:00"));
    {
        auto *g = new QGridLayout(dataHora);
        g->addWidget(etiqueta(dataHora, QString::fromUtf8("Data / Hora Início de transporte")), 0, 0);
        g->addLayout(emLinha({txtData_Inicio->widget(), txtHora_Inicio->widget()}), 0, 1);
        g->addWidget(etiqueta(dataHora, QStringLiteral("Data / Hora Fim de Transporte")), 1, 0);
        g->addLayout(emLinha({txtData_Fim->widget(), txtHora_Fim->widget()}), 1, 1);
        g->addWidget(lblSaft_Afecta->widget(), 2, 0);
        g->addLayout(emLinha({cmbSaft_Afecta->widget()}), 2, 1);
    }

    QGroupBox *datasEntrega = fraDatasEntrega->moldura();
    datasEntrega->setTitle(QString::fromUtf8("DATA DE ENTREGA / RECEPÇÃO"));
    for (ControloAdiado *t : {txtData_Recepcao, txtData_Entrega})
        larguraPara(t->caixa(), QStringLiteral("00-00-0000"));
    {
        auto *g = new QGridLayout(datasEntrega);
        g->addWidget(etiqueta(datasEntrega, QString::fromUtf8("Data da Recepção")), 0, 0);
        g->addLayout(emLinha({txtData_Recepcao->widget()}), 0, 1);
        g->addWidget(etiqueta(datasEntrega, QStringLiteral("Data da Entrega")), 1, 0);
        g->addLayout(emLinha({txtData_Entrega->widget()}), 1, 1);
        g->setRowStretch(2, 1);
    }

    montaLugar("LOCAL DE CARGA", carga);
    montaLugar("LOCAL DE DESCARGA", descarga);

    QPushButton *gravar = cmdGravar->botao();
    QPushButton *cancelar = cmdCancelar->botao();
    // Both buttons are measured by the caption of cancel, so they share one minimum width.
    const int larguraBotao = gravar->fontMetrics().horizontalAdvance(QStringLiteral("&Cancelar")) + 40;
    gravar->setMinimumWidth(larguraBotao);
    cancelar->setMinimumWidth(larguraBotao);

    auto *cima = new QHBoxLayout;
    cima->addWidget(dataHora, 1);
    cima->addWidget(datasEntrega);
    auto *lugares = new QHBoxLayout;
    // Equal stretch on both sides gives the two places the same share of the spare width.
    lugares->addWidget(fraCarga->widget(), 1);
    lugares->addWidget(fraDescarga->widget(), 1);
    auto *botoes = new QHBoxLayout;
    botoes->addWidget(cmdInverter->widget());
    botoes->addStretch();
    botoes->addWidget(gravar);
    botoes->addWidget(cancelar);
    auto *tudo = new QVBoxLayout(this);
    tudo->addLayout(cima);
    tudo->addLayout(lugares);
    tudo->addLayout(botoes);

    // The order in which Tab visits the controls. The loading identifier is left out, since it is
    // never typed; a new control has to be added here to get its place.
    ControloAdiado *const ordem[] = {txtData_Inicio,
                                     txtHora_Inicio,
                                     txtData_Fim,
                                     txtHora_Fim,
                                     cmbSaft_Afecta,
                                     txtData_Recepcao,
                                     txtData_Entrega,
                                     carga.ArmazemDescricao,
                                     carga.Localizacao,
                                     carga.CodPostal,
                                     carga.cmdCodPostal,
                                     carga.Rua,
                                     carga.Policia,
                                     carga.Morada,
                                     carga.Localidade,
                                     carga.Distrito,
                                     carga.Pais,
                                     carga.cmdPais,
                                     cmbCarga_Matricula,
                                     txtCarga_Expedicao,
                                     cmdCarga_Expedicao,
                                     cmdOutrasMoradas,
                                     descarga.ArmazemDescricao,
                                     descarga.Localizacao,
                                     descarga.CodPostal,
                                     descarga.cmdCodPostal,
                                     descarga.Rua,
                                     descarga.Policia,
                                     descarga.Morada,
                                     descarga.Localidade,
                                     descarga.Distrito,
                                     descarga.Pais,
                                     descarga.cmdPais,
                                     descarga.EntregaID,
                                     cmdInverter,
                                     cmdGravar,
                                     cmdCancelar};
    // Links each control to the next one, and stops one short of the end because i + 1 must still
    // be a valid index.
    for (std::size_t i = 0; i + 1 < std::size(ordem); ++i)
        setTabOrder(ordem[i]->widget(), ordem[i + 1]->widget());

    // Every dialog is built alike: its size is worked out once for the font,
    // style and screen it is built with, on a dialog as built (the texts a
    // load puts in its panels and captions never size it).
    static QHash<QString, QSize> tamanhos;
    // The size depends on these values, so a change of font, style or screen resolution makes a
    // new entry and leaves the old one in place.
    const QString chave = font().key() + u'|' + style()->name() + u'|' + QString::number(logicalDpiX()) + u'|'
                          + QString::number(logicalDpiY());
    auto tamanho = tamanhos.constFind(chave);
    // This dialog already holds loaded texts, which could widen it, so an unloaded one is built
    // just to be measured. The model goes through monta too and, with no load behind it, takes the
    // branch below that stores the size, which ends the recursion.
    if (tamanho == tamanhos.constEnd() && m_carregado) {
        DialogoDadosTransporte modelo;
        modelo.montaAspecto();
        // Looked up again because the model's insert may have moved the table and made the old
        // iterator invalid. If the model was built under another key there is still no entry, and
        // this dialog measures itself.
        tamanho = tamanhos.constFind(chave);
    }
    if (tamanho == tamanhos.constEnd()) {
        // Whatever size it was held to before its layout, it takes the one it asks for.
        setMinimumSize(0, 0);
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        resize(sizeHint());
        // Stores the size the dialog really took, which may differ from the hint asked for.
        tamanho = tamanhos.insert(chave, size());
    } else {
        resize(*tamanho);
    }
    setFixedSize(*tamanho);
}

// Connects the events, so it needs all the widgets made. The handlers keep this, or pointers to
// its members and child widgets, and so hold good for as long as the dialog exists.
void DialogoDadosTransporte::liga()
{
    auto &pesquisa = lookups::gPesquisaTabelas();
    // The lookups get false as their third argument when a box is left and true when its "..."
    // button is pressed.
    forms::onLostFocus(carga.CodPostal->widget(), [this] { txtCarga_CodPostal_LostFocus(); });
    forms::onLostFocus(descarga.CodPostal->widget(), [this] { txtDescarga_CodPostal_LostFocus(); });
    forms::onLostFocus(carga.Pais->widget(), [this] { txtCarga_Pais_LostFocus(); });
    forms::onLostFocus(descarga.Pais->widget(), [this] { txtDescarga_Pais_LostFocus(); });
    forms::onLostFocus(txtCarga_Expedicao->widget(), [this, &pesquisa] {
        pesquisa.Expedicoes(txtCarga_Expedicao->widget(), lblCarga_Expedicao->widget(), false, QString(), QString());
    });
    for (ControloAdiado *controlo : {txtData_Inicio, txtData_Fim, txtData_Recepcao, txtData_Entrega}) {
        QLineEdit *data = controlo->caixa();
        // The handler keeps the widget's own pointer, by value, because the loop variable is gone
        // by the time it runs.
        forms::onLostFocus(data, [data] { data->setText(rules::Formata_Texto_Data(*data)); });
    }
    forms::onLostFocus(txtHora_Inicio->widget(), [this] { txtHora_Inicio_LostFocus(); });
    forms::onLostFocus(txtHora_Fim->widget(), [this] { txtHora_Fim_LostFocus(); });
    for (CaixasLugar *c : {&carga, &descarga}) {
        // c is copied as a pointer to the member carga or descarga, so it stays valid after the
        // loop.
        forms::onClick(c->cmdCodPostal->widget(), [c, &pesquisa] {
            pesquisa.TabPostal(c->CodPostal->widget(), c->lblCodPostal->widget(), true, QString(), QString());
        });
        forms::onClick(c->cmdPais->widget(), [c, &pesquisa] {
            pesquisa.TabPais(c->Pais->widget(), c->lblPais->widget(), true, QString(), QString());
        });
    }
    forms::onClick(cmdCarga_Expedicao->widget(), [this, &pesquisa] {
        pesquisa.Expedicoes(txtCarga_Expedicao->widget(), lblCarga_Expedicao->widget(), true, QString(), QString());
    });
    // The search goes down through all levels, so it also finds the box inside the editable plate
    // list.
    for (QLineEdit *t : findChildren<QLineEdit *>())
        forms::onGotFocus(t, [t] { gEDiv().Sel(t); });
    forms::onClick(cmdInverter->widget(), [this] {
        // The swap writes to both places, so one locked frame is enough to refuse it.
        if (fraCarga->isEnabled() && fraDescarga->isEnabled())
            InverteCargas();
    });
    forms::onClick(cmdOutrasMoradas->widget(), [this] { outrasMoradas(); });
    forms::onClick(cmdGravar->widget(), [this] { gravar(); });
    forms::onClick(cmdCancelar->widget(), [this] { hide(); });
}

void DialogoDadosTransporte::onLoad()
{
    passo([&] { setIcon(QGuiApplication::windowIcon()); });
    passo([&] {
        forms::centreOnScreen(*this);
    });
}

void DialogoDadosTransporte::onDeactivate()
{
    passo([] { printing::sendBackgroundPictureBehind(); });
}

// setKeyPreview lets the form see the key ahead of the control. ControlEnter gets the active
// control's tag, or an empty text when no control is active.
void DialogoDadosTransporte::onKeyPress(int &keyAscii)
{
    QWidget *activo = activeControl();
    gEDiv().ControlEnter(keyAscii, activo ? forms::tag(activo) : QString());
}

// Before the widgets exist the request is only remembered, and montaAspecto carries it out. A
// later request replaces an earlier one.
void DialogoDadosTransporte::pedeFoco(ControloAdiado &caixa)
{
    if (QWidget *w = caixa.widget())
        w->setFocus(Qt::OtherFocusReason);
    else
        m_focoPedido = &caixa;
}

// Runs the lookup given by membro on a code box and its name label, in either stage of the dialog.
// With widgets, the lookup works on them directly. Without them it works on two labels that belong
// to no window, and the results are copied back to the kept values.
void DialogoDadosTransporte::pesquisaCodigo(Pesquisa membro, ControloAdiado &caixa, ControloAdiado &rotulo,
                                            const ControloAdiado &fra)
{
    auto &pesquisa = lookups::gPesquisaTabelas();
    if (caixa.widget()) {
        (pesquisa.*membro)(caixa.widget(), rotulo.widget(), false, QString(), QString());
        return;
    }
    // The lookup's own steps, on a box and a label of its own that hold the values.
    if (!m_caixaPesquisa) {
        // Made on the first lookup without widgets and used again by the later ones, so each run
        // has to set both texts anew.
        m_caixaPesquisa = std::make_unique<QLabel>();
        m_rotuloPesquisa = std::make_unique<QLabel>();
        // The texts are data, so Qt must not take something like "<b>" in them for markup.
        m_caixaPesquisa->setTextFormat(Qt::PlainText);
        m_rotuloPesquisa->setTextFormat(Qt::PlainText);
    }
    // Kept for two tests: whether the lookup changed the code, and whether it emptied a box that
    // had one.
    const QString antes = caixa.text();
    m_caixaPesquisa->setText(antes);
    m_rotuloPesquisa->setText(rotulo.text());
    // A lookup that fails reaches the caller with the values as the lookup left them.
    struct Devolve {
        DialogoDadosTransporte &f;
        ControloAdiado &caixa, &rotulo;
        const QString &antes;
        // As a destructor it runs both on a normal end and when the lookup throws, so the values
        // come back either way.
        ~Devolve()
        {
            const QString depois = f.m_caixaPesquisa->text();
            // Writing to a box moves its cursor to the end, so an unchanged code is not written
            // back.
            if (depois != antes)
                caixa.setText(depois);
            rotulo.setText(f.m_rotuloPesquisa->text());
        }
    };
    {
        // The block ends before the test below because that test reads caixa, which gets its new
        // text only when devolve is destroyed. A code "9999-999" that the lookup empties is then
        // seen as refused, and the focus is asked for if the frame is enabled.
        const Devolve devolve{*this, caixa, rotulo, antes};
        (pesquisa.*membro)(m_caixaPesquisa.get(), m_rotuloPesquisa.get(), false, QString(), QString());
    }
    // A code refused empties the box, which asks for the focus.
    if (!antes.trimmed().isEmpty() && caixa.text().isEmpty() && fra.isEnabled())
        pedeFoco(caixa);
}

// Handles a postal code that was typed or set by code: first its name, then its district.
void DialogoDadosTransporte::codPostal(CaixasLugar &c)
{
    passo([&] { pesquisaCodigo(&lookups::PesquisaTabelas::TabPostal, *c.CodPostal, *c.lblCodPostal, *c.fra); });
    passo([&] {
        // Comes after the lookup, which may have emptied a refused code; no district is then
        // searched. A district already filled in is kept, so a caller that wants the one of a new
        // code must clear it first, as outrasMoradas does.
        if (c.Distrito->text().trimmed().isEmpty() && !c.CodPostal->text().trimmed().isEmpty())
            c.Distrito->setText(LeCampoTabela(QStringLiteral("TabPostal"), QStringLiteral("Distrito"),
                                              QStringLiteral("Codigo"), c.CodPostal->text(), QString(), m_conn));
    });
}

void DialogoDadosTransporte::txtCarga_CodPostal_LostFocus() { codPostal(carga); }
void DialogoDadosTransporte::txtDescarga_CodPostal_LostFocus() { codPostal(descarga); }

void DialogoDadosTransporte::txtCarga_Pais_LostFocus()
{
    // A country has no field that follows from it, so the lookup of its name is enough.
    passo([&] { pesquisaCodigo(&lookups::PesquisaTabelas::TabPais, *carga.Pais, *carga.lblPais, *carga.fra); });
}

void DialogoDadosTransporte::txtDescarga_Pais_LostFocus()
{
    passo([&] {
        pesquisaCodigo(&lookups::PesquisaTabelas::TabPais, *descarga.Pais, *descarga.lblPais, *descarga.fra);
    });
}

// The hour is put in its usual form even when the box is empty, unlike the end hour below.
void DialogoDadosTransporte::txtHora_Inicio_LostFocus()
{
    QString hora = txtHora_Inicio->text();
    txtHora_Inicio->setText(Ravo::FormataHora(hora));
}

void DialogoDadosTransporte::txtHora_Fim_LostFocus()
{
    QString hora = txtHora_Fim->text();
    // The end hour may stay blank, so an empty box is not given to the formatter.
    if (!hora.trimmed().isEmpty())
        txtHora_Fim->setText(Ravo::FormataHora(hora));
}

// Swaps the two places field by field, and so needs the widgets to exist. The plate, the dispatch,
// the delivery identifiers and the dates stay where they are.
void DialogoDadosTransporte::InverteCargas()
{
    // The warehouses kept beside the boxes are swapped as well, to stay in step with what is
    // shown.
    std::swap(m_armazemCarga, m_armazemDescarga);
    troca(carga.ArmazemDescricao, descarga.ArmazemDescricao);
    troca(carga.Localizacao, descarga.Localizacao);
    troca(carga.CodPostal, descarga.CodPostal);
    auto &pesquisa = lookups::gPesquisaTabelas();
    // The names beside the codes are not swapped but looked up again from the new codes. The
    // lookup is called directly and not through codPostal, which would fill in an empty district;
    // here each district just moves with its address.
    passo([&] { pesquisa.TabPostal(carga.CodPostal->widget(), carga.lblCodPostal->widget(), false, QString(), QString()); });
    passo([&] {
        pesquisa.TabPostal(descarga.CodPostal->widget(), descarga.lblCodPostal->widget(), false, QString(), QString());
    });
    troca(carga.Rua, descarga.Rua);
    troca(carga.Policia, descarga.Policia);
    troca(carga.Morada, descarga.Morada);
    troca(carga.Localidade, descarga.Localidade);
    troca(carga.Distrito, descarga.Distrito);
    troca(carga.Pais, descarga.Pais);
    // Brings the country names up to date after the swap, by the same path as leaving the box.
    txtCarga_Pais_LostFocus();
    txtDescarga_Pais_LostFocus();
    // A swap turns an outgoing movement into an incoming one: row 0 becomes 1 and row 1 becomes 0.
    // With no row chosen the index is -1 and is left alone.
    if (cmbSaft_Afecta->currentIndex() >= 0)
        cmbSaft_Afecta->setCurrentIndex(cmbSaft_Afecta->currentIndex() == 0 ? 1 : 0);
}

// Lets the user pick another address of the third party and writes it over the unloading place.
// The warehouse description, the location, the country and the delivery identifier are not
// touched.
void DialogoDadosTransporte::outrasMoradas()
{
    passo([&] { descarga.ArmazemDescricao->widget()->setFocus(Qt::OtherFocusReason); });
    // Stays empty when nothing is chosen; valorInicial then gives 0 and the boxes keep what they
    // had.
    QString codigo;
    passo([&] { codigo = gRavo().Ver_se_Existe_Outras_Moradas_STR(m_cliFor, m_terceiro, QStringLiteral("T")); });
    // The record's own address ("000") is never taken from here.
    if (valorInicial(codigo) <= 0)
        return;
    // Filled in by Morada_Terceiro. The courtesy text, telephone and fax are asked for because the
    // call returns them, but the dialog has no box for them.
    QString deferencia, morada, local, codPostal, telefone, fax, rua, policia;
    passo([&] {
        gRavo().Morada_Terceiro(m_cliFor, m_terceiro, deferencia, codigo, morada, local, codPostal, telefone, fax, rua,
                                policia);
    });
    // The district is cleared too, although the address brings none: codPostal fills only an empty
    // district, so the old one would otherwise stay beside the new postal code.
    for (ControloAdiado *t : {descarga.CodPostal, descarga.Rua, descarga.Policia, descarga.Morada,
                              descarga.Localidade, descarga.Distrito})
        t->clear();
    descarga.lblCodPostal->clear();
    descarga.CodPostal->setText(codPostal);
    // Setting the text does not run the lost-focus handler, so it is called here to fetch the name
    // and the district of the new code.
    txtDescarga_CodPostal_LostFocus();
    descarga.Rua->setText(rua);
    descarga.Policia->setText(policia);
    descarga.Morada->setText(morada);
    descarga.Localidade->setText(local);
    descarga.CodPostal->widget()->update();
}

// Saves at the user's request. The hours are put in form here because the button can be pressed by
// its shortcut while an hour box still has the focus and its own handler has not run.
void DialogoDadosTransporte::gravar()
{
    txtHora_Inicio_LostFocus();
    txtHora_Fim_LostFocus();
    // Lets the events still waiting be handled first, so that the save reads the boxes as they
    // leave them.
    forms::doEvents();
    GravaDadosTransporte();
}

} // namespace wd::fiscal
