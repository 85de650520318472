#include "service/occurrences/frm_mov_ocorrencias_ins.h"

#include "core/ediv/ediv.h"
#include "core/errors/passo.h"
#include "core/session/session_state.h"
#include "platform/db/ado/recordset.h"
#include "platform/forms/control_events.h"
#include "platform/forms/list_view.h"
#include "platform/forms/timer.h"
#include "platform/forms/units.h"
#include "rules/ravo/ravo.h"
#include "service/controlos_formulario.h"
#include "service/occurrences/direitos_botoes.h"
#include "service/occurrences/relogio_posto.h"
#include "ui/controls/edatas.h"
#include "ui/controls/form_font.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace wd::service {

namespace frm_mov_ocorrencias_ins_cpp {

// Columns are separated by slashes; each gives its heading, its width in twips, an alignment
// letter and, last, its field. A width of 0 carries a value, here the contract number, without
// showing it.
const QString kColunasContratos =
    QStringLiteral("Nº Contrato,0,,,NumContrato/Descrição,2700,,,descricao/Tempo Interv.,1200,C,,TempoIntervencao/");
const QString kColunasPolos =
    QStringLiteral("Código,0,,,codigo/Descrição,1950,,,descricao/Descrição da Morada,1950,,,descricaomorada/");
// The first column has no field: it is there for the check boxes that onLoad turns on for this
// list.
const QString kColunasClienteProdutos =
    QStringLiteral("...,350/Código,0,,,codigo/Descrição,2900,,,descricao/Descrição Extra,0,,,DescricaoBorvan/"
                   "Intervenção,650,C,,ComIntervencao/Quantidade,0,D,,Quantidade/");
// The pole takes two columns, its code hidden and its description shown.
const QString kColunasTecnicos =
    QStringLiteral("Código,0,,,codigo/Descrição,2230,,,descricao/Pólo,0,,,PoloDefault/Pólo,1630,,,PoloDescricao");
// The columns of the customer's products plus a hidden base quantity.
const QString kColunasProdutos =
    QStringLiteral("...,350/Código,0,,,codigo/Descrição,2900,,,descricao/Descrição Extra,0,,,DescricaoBorvan/"
                   "Intervenção,650,C,,ComIntervencao/Quantidade,0,D,,Quantidade/Quantidade Base,0,D,,QuantidadeBase/");
// The two keys name the stored choices. onLoad and onQueryUnload must use the same ones, and
// changing a key would lose what users have saved under it.
const QString kChaveVerTodosTecnicos = QStringLiteral("chkVerTodosTecnicos");
const QString kChaveVerTodosProdutos = QStringLiteral("chkVerTodosProdutos");
// Narrower than the list columns' widths with the frame and scroll bar (4750),
// so that the form keeps its own width, which a main window 1024 pixels wide
// holds, with room for the captions and names on its right; the lists scroll.
constexpr int kLarguraListasTwips = 4000;

} // namespace frm_mov_ocorrencias_ins_cpp

namespace moc = frm_mov_ocorrencias_ins_cpp;

FrmMovOcorrenciasINS::FrmMovOcorrenciasINS() : Form(QString::fromLatin1(FormName))
{
    setCaption(QString::fromUtf8(Caption));
    setMdiChild(true);
    setFixedDialogStyle();
    setKeyPreview(true);
    // Set before the controls are built, because many of their widths are measured from the text
    // in the font they inherit from the form.
    setFont(ui::letraMsSansSerif());
    constroiControlos();
    ligaEventos();
}

namespace frm_mov_ocorrencias_ins_cpp {

// The "..." button beside a code: as narrow as its text, never focused.
QPushButton *botaoPesquisa(QWidget *pai, const char *nome)
{
    QPushButton *b = reticencias(pai, nome);
    // A click leaves the focus in the code box beside it, so that box's lookup on losing the focus
    // does not run ahead of the button's.
    b->setFocusPolicy(Qt::NoFocus);
    b->setFixedWidth(b->fontMetrics().horizontalAdvance(QStringLiteral("...")) + 16);
    return b;
}

forms::ListView *listaDoForm(QWidget *pai, const char *nome, const QString &dica = {})
{
    auto *l = new forms::ListView(pai);
    nomeia(l, nome);
    l->setToolTip(dica);
    // Minimums, not fixed sizes, so the layout may still enlarge the list. At 96 dots per inch a
    // pixel is 15 twips: 4000 come to about 267 pixels and the 1200 of the height to 80.
    l->setMinimumWidth(forms::twipsToPixels(kLarguraListasTwips));
    l->setMinimumHeight(forms::twipsToPixels(1200));
    return l;
}

QLineEdit *caixaHora(QWidget *pai, const char *nome)
{
    QLineEdit *t = caixaTexto(pai, nome, 5);
    t->setAlignment(Qt::AlignCenter);
    // Fixed to the width of a full "HH:mm" text plus 20 pixels, so the four hour boxes line up
    // under each other.
    t->setFixedWidth(t->fontMetrics().horizontalAdvance(QStringLiteral("00:00")) + 20);
    return t;
}

ui::EDatas *caixaData(QWidget *pai, const char *nome)
{
    auto *d = new ui::EDatas(pai);
    nomeia(d, nome);
    // Measured on a date with its month in letters, plus 40 pixels of room. Being a minimum, it
    // lets the layout widen the box.
    d->setMinimumWidth(d->fontMetrics().horizontalAdvance(QStringLiteral("28-Fev-2024")) + 40);
    return d;
}

// A list's caption, with a control at its right when one is given.
QHBoxLayout *titulo(QWidget *pai, const QString &t, QWidget *direita = nullptr)
{
    // Created without a parent: it belongs to the column's layout once that one adds it, while the
    // caption belongs to the widget given.
    auto *h = new QHBoxLayout;
    h->addWidget(new QLabel(t, pai));
    h->addStretch();
    if (direita)
        h->addWidget(direita);
    return h;
}

} // namespace frm_mov_ocorrencias_ins_cpp

void FrmMovOcorrenciasINS::constroiControlos()
{
    // The three creation steps must all come before the column functions, which place the controls
    // and assume that they exist.
    criaListas();
    criaDadosOcorrencia();
    criaDatasEBotoes();
    // Built on the form itself, this becomes its layout, and the three columns added to it become
    // its property. Only the last column has a stretch, so spare width goes to the occurrence's
    // data.
    auto *tudo = new QHBoxLayout(this);
    tudo->addLayout(colunaDasListas());
    tudo->addLayout(colunaDosTecnicos());
    tudo->addLayout(colunaDaOcorrencia(), 1);
    ordenaTabulacao();
    // What the controls need at least, never below the form's own size.
    setSizeTwips(14205, 7155);
    // Takes the larger value in each direction, so the size set just above has to come first. With
    // a form of 947 by 477 pixels and a need of 1000 by 450, the result is 1000 by 477. Being
    // fixed, the form cannot then be resized by the user.
    setFixedSize(minimumSizeHint().expandedTo(size()));
}

// The customer with its contracts, poles and products; the technicians and
// their pole's products.
void FrmMovOcorrenciasINS::criaListas()
{
    txtCliente = caixaTexto(this, "txtCliente", 10);
    // Room for ten digits, the length given to the box, plus 16 pixels. The label of the process
    // number later takes its minimum width from here.
    txtCliente->setFixedWidth(txtCliente->fontMetrics().horizontalAdvance(QStringLiteral("0000000000")) + 16);
    cmdCliente = moc::botaoPesquisa(this, "cmdCliente");
    lblCliente = etiquetaNome(this, "lblCliente");
    lblCliente->setMargin(2);
    lvwClienteContratos = moc::listaDoForm(this, "lvwClienteContratos");
    // Kept as a named member, unlike the captions made by titulo, so its text can be reached after
    // the form is built.
    lblPoloApoioCaption = new QLabel(QStringLiteral("Pólos do Cliente"), this);
    lblPoloApoioCaption->setObjectName(QStringLiteral("lblPoloApoioCaption"));
    lvwClientePolos = moc::listaDoForm(this, "lvwClientePolos");
    lvwClienteProdutos = moc::listaDoForm(this, "lvwClienteProdutos", QStringLiteral("Seleccione os produtos para remover do pólo do Cliente"));

    lvwTecnicos = moc::listaDoForm(this, "lvwTecnicos");
    chkVerTodosTecnicos = new QCheckBox(QStringLiteral("Ver Todos"), this);
    nomeia(chkVerTodosTecnicos, "chkVerTodosTecnicos");
    chkVerTodosTecnicos->setToolTip(QStringLiteral("Ver todos os Técnicos "));
    lvwProdutos = moc::listaDoForm(this, "lvwProdutos", QStringLiteral("Seleccione os produtos para instalar no pólo do Cliente"));
    chkVerTodosProdutos = new QCheckBox(QStringLiteral("Ver Todos"), this);
    nomeia(chkVerTodosProdutos, "chkVerTodosProdutos");
    chkVerTodosProdutos->setToolTip(QStringLiteral("Ver todos os produtos existentes no Pólo do Técnico"));
}

// The process numbers, the person, the occurrence, its notes and the intervention.
void FrmMovOcorrenciasINS::criaDadosOcorrencia()
{
    lblNumProcesso = etiquetaNome(this, "lblNumProcesso");
    fraNumProcessoReclamado = new QGroupBox(this);
    fraNumProcessoReclamado->setObjectName(QStringLiteral("fraNumProcessoReclamado"));
    lblNumProcessoReclamado = etiquetaNome(this, "lblNumProcessoReclamado");
    lblNumProcessoReclamado->setStyleSheet(QStringLiteral("color: blue;"));
    {
        auto *h = new QHBoxLayout(fraNumProcessoReclamado);
        h->setContentsMargins(6, 2, 6, 2);
        h->addWidget(new QLabel(QStringLiteral("Nº do Processo Reclamado"), fraNumProcessoReclamado));
        // The layout moves this label, created on the form, into the frame; hiding the frame
        // therefore hides the caption and the number together.
        h->addWidget(lblNumProcessoReclamado, 1);
    }
    // Hidden from the start. A hidden widget takes no room in a layout, so the grid closes up over
    // its row until it is shown.
    fraNumProcessoReclamado->hide();
    txtResponsavel = caixaTexto(this, "txtResponsavel", 50);
    txtContactos = caixaTexto(this, "txtContactos", 50);
    txtOcorrencia = caixaTexto(this, "txtOcorrencia", 5);
    cmdOcorrencia = moc::botaoPesquisa(this, "cmdOcorrencia");
    lblOcorrencia = etiquetaNome(this, "lblOcorrencia");
    txtObservacao = new QPlainTextEdit(this);
    nomeia(txtObservacao, "txtObservacao");
    // Tab leaves the notes for the next control instead of writing a tab character, which would
    // stop the tab order here.
    txtObservacao->setTabChangesFocus(true);
    // Three lines of text plus 12 pixels: with a line spacing of 13 that is 3 * 13 + 12 = 51.
    txtObservacao->setFixedHeight(txtObservacao->fontMetrics().lineSpacing() * 3 + 12);
    txtIntervencao = caixaTexto(this, "txtIntervencao", 5);
    cmdIntervencao = moc::botaoPesquisa(this, "cmdIntervencao");
    lblIntervencao = etiquetaNome(this, "lblIntervencao");
    // Both codes have five characters at most, so their boxes get the width of five digits plus 16
    // pixels.
    for (QLineEdit *t : {txtOcorrencia, txtIntervencao})
        t->setFixedWidth(t->fontMetrics().horizontalAdvance(QStringLiteral("00000")) + 16);
    // A minimum taken from a sample word keeps room for a description even while the label is
    // empty.
    for (QLabel *l : {lblOcorrencia, lblIntervencao})
        l->setMinimumWidth(l->fontMetrics().horizontalAdvance(QStringLiteral("Substituição")));
}

// The dates and hours of the visit, the buttons and the clock.
void FrmMovOcorrenciasINS::criaDatasEBotoes()
{
    // Date and hour of registration are labels, not boxes: the clock writes them and the user
    // cannot type there.
    lblDataRegisto = etiquetaNome(this, "lblDataRegisto");
    lblHoraRegisto = etiquetaNome(this, "lblHoraRegisto");
    lblHoraRegisto->setAlignment(Qt::AlignCenter);
    edatDataSaidaTecPolo = moc::caixaData(this, "edatDataSaidaTecPolo");
    txtHoraSaidaTecPolo = moc::caixaHora(this, "txtHoraSaidaTecPolo");
    edatDataChegadaTecCli = moc::caixaData(this, "edatDataChegadaTecCli");
    txtHoraChegadaTecCli = moc::caixaHora(this, "txtHoraChegadaTecCli");
    edatDataSaidaTecCli = moc::caixaData(this, "edatDataSaidaTecCli");
    txtHoraSaidaTecCli = moc::caixaHora(this, "txtHoraSaidaTecCli");
    edatDataConclusao = moc::caixaData(this, "edatDataConclusao");
    txtHoraConclusao = moc::caixaHora(this, "txtHoraConclusao");
    // Copied from the boxes of the conclusion so that the labels line up with the dates and hours
    // below them; those boxes must therefore exist already.
    lblDataRegisto->setMinimumWidth(edatDataConclusao->minimumWidth());
    lblHoraRegisto->setFixedWidth(txtHoraConclusao->width());

    cmdGravar = botao(this, "cmdGravar", QStringLiteral("&Gravar"));
    cmdFechar = botao(this, "cmdFechar", QStringLiteral("&Fechar"));
    // Never seen: its enabled state is the right to alter a concluded occurrence.
    cmdPermiteAltProcConcluido =
        botao(this, "cmdPermiteAltProcConcluido", QStringLiteral("Permite alterar processo concluído"), false);
    cmdPermiteAltProcConcluido->setFocusPolicy(Qt::NoFocus);
    // The last step of onLoad hands the form over for the rights of its buttons, which is how a
    // right that has no visible button can be held as one.
    cmdPermiteAltProcConcluido->hide();

    // The labels show minutes only, so after a minute turns they are behind by one interval at
    // most.
    tmrHora = new forms::Timer(this);
    tmrHora->setObjectName(QStringLiteral("tmrHora"));
    tmrHora->setInterval(5000);
    tmrHora->setEnabled(true);
}

// Returns a layout without a parent; constroiControlos adds it to the form's layout, which then
// owns it.
QVBoxLayout *FrmMovOcorrenciasINS::colunaDasListas()
{
    auto *esquerda = new QVBoxLayout;
    {
        auto *h = new QHBoxLayout;
        h->addWidget(new QLabel(QStringLiteral("Cliente"), this));
        h->addWidget(txtCliente);
        h->addWidget(cmdCliente);
        h->addStretch();
        esquerda->addLayout(h);
        // The customer's name on its own line, across the column: a name of
        // the suite's width fits there, clear of the panel's border.
        esquerda->addWidget(lblCliente);
    }
    esquerda->addLayout(moc::titulo(this, QStringLiteral("Contratos do Cliente")));
    // The three lists of this column share its height as 2, 2 and 3: of 700 pixels they get 200,
    // 200 and 300, the products having the most.
    esquerda->addWidget(lvwClienteContratos, 2);
    esquerda->addWidget(lblPoloApoioCaption);
    esquerda->addWidget(lvwClientePolos, 2);
    esquerda->addLayout(moc::titulo(this, QStringLiteral("Produtos do Pólo do Cliente")));
    esquerda->addWidget(lvwClienteProdutos, 3);
    return esquerda;
}

QVBoxLayout *FrmMovOcorrenciasINS::colunaDosTecnicos()
{
    auto *meio = new QVBoxLayout;
    // Each check box sits in the caption line of the list it governs; the two lists share the
    // height as 3 to 4.
    meio->addLayout(moc::titulo(this, QStringLiteral("Técnicos"), chkVerTodosTecnicos));
    meio->addWidget(lvwTecnicos, 3);
    meio->addLayout(moc::titulo(this, QStringLiteral("Produtos do Pólo do Técnico"), chkVerTodosProdutos));
    meio->addWidget(lvwProdutos, 4);
    return meio;
}

// The captions and the occurrence's controls in a grid, the buttons below.
QGridLayout *FrmMovOcorrenciasINS::colunaDaOcorrencia()
{
    auto *direita = new QGridLayout;
    int linha = 0;
    // Adds one row, caption on the left and controls on the right, and moves on to the next, so
    // the order of the calls is the order on screen. With estica the spare width goes after the
    // controls, which keep their size at the left. The caption is returned for a caller that needs
    // to adjust it.
    auto junta = [&](const QString &t, std::initializer_list<QWidget *> ws, bool estica = false, const QString &dica = {}) {
        auto *l = new QLabel(t, this);
        l->setToolTip(dica);
        direita->addWidget(l, linha, 0);
        auto *h = new QHBoxLayout;
        for (QWidget *w : ws)
            h->addWidget(w);
        if (estica)
            h->addStretch();
        direita->addLayout(h, linha, 1);
        ++linha;
        return l;
    };
    lblNumProcesso->setMinimumWidth(txtCliente->width());
    junta(QStringLiteral("Nº do Processo"), {lblNumProcesso}, true);
    // Placed by hand because it spans both columns and brings its own caption; the row counter
    // must be advanced here too, or the next row would land on top of it.
    direita->addWidget(fraNumProcessoReclamado, linha++, 0, 1, 2);
    junta(QStringLiteral("Responsável"), {txtResponsavel});
    junta(QStringLiteral("Contactos"), {txtContactos});
    junta(QStringLiteral("Ocorrência"), {txtOcorrencia, cmdOcorrencia, lblOcorrencia});
    QLabel *observacoes = junta(QStringLiteral("Observações"), {txtObservacao});
    // The notes are three lines tall; without this their caption would be centred against the box
    // and not stand by its first line.
    direita->setAlignment(observacoes, Qt::AlignTop);
    junta(QStringLiteral("Intervenção"), {txtIntervencao, cmdIntervencao, lblIntervencao});
    junta(QStringLiteral("Data / Hora de Registo"), {lblDataRegisto, lblHoraRegisto}, true);
    junta(QStringLiteral("Saída do Técnico do seu Pólo"), {edatDataSaidaTecPolo, txtHoraSaidaTecPolo}, true);
    junta(QStringLiteral("Chegada do Técnico ao Cliente"), {edatDataChegadaTecCli, txtHoraChegadaTecCli}, true);
    junta(QStringLiteral("Saída do Técnico no Cliente"), {edatDataSaidaTecCli, txtHoraSaidaTecCli}, true);
    // The conclusion of the occurrence is the technician's return to the pole, so the caption
    // speaks of the arrival and the tooltip of the conclusion.
    junta(QStringLiteral("Chegada do Técnico ao seu Pólo"), {edatDataConclusao, txtHoraConclusao}, true,
          QStringLiteral("Conclusão da Ocorrência"));
    // An empty row that takes the spare height and so keeps the buttons at the bottom.
    direita->setRowStretch(linha++, 1);
    {
        auto *h = new QHBoxLayout;
        h->addStretch();
        h->addWidget(cmdGravar);
        h->addWidget(cmdFechar);
        direita->addLayout(h, linha++, 0, 1, 2);
    }
    return direita;
}

void FrmMovOcorrenciasINS::ordenaTabulacao()
{
    // The path of the Tab key, column by column. The "..." buttons are absent because they take no
    // focus; a new control that does take it needs its place here.
    QWidget *ordem[] = {txtCliente,       lvwClienteContratos,  lvwClientePolos,      lvwClienteProdutos,
                        lvwTecnicos,      chkVerTodosTecnicos,  lvwProdutos,          chkVerTodosProdutos,
                        txtResponsavel,   txtContactos,         txtOcorrencia,        txtObservacao,
                        txtIntervencao,   edatDataSaidaTecPolo, txtHoraSaidaTecPolo,  edatDataChegadaTecCli,
                        txtHoraChegadaTecCli, edatDataSaidaTecCli, txtHoraSaidaTecCli, edatDataConclusao,
                        txtHoraConclusao, cmdGravar,            cmdFechar};
    // Stops one short of the end because each step uses a pair: 23 controls make 22 links, set
    // from first to last so that the chain holds.
    for (std::size_t i = 0; i + 1 < std::size(ordem); ++i)
        setTabOrder(ordem[i], ordem[i + 1]);
}

void FrmMovOcorrenciasINS::ligaEventos()
{
    connect(tmrHora, &forms::Timer::timer, this, [this] { tmrHora_Timer(); });
    forms::onLostFocus(txtCliente, [this] { txtCliente_LostFocus(); });
    forms::onClick(cmdCliente, [this] { cmdCliente_Click(); });
    // A click on a row passes no index on, so these handlers have to find the row in the list
    // themselves.
    connect(lvwClienteContratos, &forms::ListView::itemClick, this, [this](int) { lvwClienteContratos_ItemClick(); });
    connect(lvwClientePolos, &forms::ListView::itemClick, this, [this](int) { lvwClientePolos_ItemClick(); });
    connect(lvwTecnicos, &forms::ListView::itemClick, this, [this](int) { lvwTecnicos_ItemClick(); });
    // Here the index is passed on: a row can be ticked without being the selected one.
    connect(lvwClienteProdutos, &forms::ListView::itemCheck, this, [this](int i) { lvwClienteProdutos_ItemCheck(i); });
    connect(lvwProdutos, &forms::ListView::itemCheck, this, [this](int i) { lvwProdutos_ItemCheck(i); });
    forms::onClick(chkVerTodosTecnicos, [this] { chkVerTodosTecnicos_Click(); });
    forms::onClick(chkVerTodosProdutos, [this] { chkVerTodosProdutos_Click(); });
    forms::onLostFocus(txtOcorrencia, [this] { txtOcorrencia_LostFocus(); });
    forms::onClick(cmdOcorrencia, [this] { cmdOcorrencia_Click(); });
    forms::onLostFocus(txtIntervencao, [this] { txtIntervencao_LostFocus(); });
    forms::onClick(cmdIntervencao, [this] { cmdIntervencao_Click(); });
    // One handler serves the four hour boxes. The pointer is captured by value, as the loop
    // variable is gone by the time the event comes.
    for (QLineEdit *h : {txtHoraSaidaTecPolo, txtHoraChegadaTecCli, txtHoraSaidaTecCli, txtHoraConclusao})
        forms::onLostFocus(h, [this, h] { horaSaida(h); });
    for (QLineEdit *t : {txtCliente, txtResponsavel, txtContactos, txtOcorrencia, txtIntervencao, txtHoraSaidaTecPolo,
                         txtHoraChegadaTecCli, txtHoraSaidaTecCli, txtHoraConclusao})
        forms::onGotFocus(t, [t] { gEDiv().Sel(t); });
    forms::onClick(cmdGravar, [this] { cmdGravar_Click(); });
    forms::onClick(cmdFechar, [this] { unload(); });
}

void FrmMovOcorrenciasINS::onLoad()
{
    passo([&] {
        setIcon(QGuiApplication::windowIcon());
        move(0, 0);
    });
    // Called once by hand, or date and hour would stay empty until the timer's first tick.
    passo([&] { tmrHora_Timer(); });
    passo([&] { gRavo().Cria_lvwLISTA(*lvwClienteContratos, moc::kColunasContratos); });
    passo([&] { gRavo().Cria_lvwLISTA(*lvwClientePolos, moc::kColunasPolos); });
    passo([&] {
        // Only the two product lists get check boxes, since several products can be marked at
        // once; in the other lists a click on a row makes the choice.
        gRavo().Cria_lvwLISTA(*lvwClienteProdutos, moc::kColunasClienteProdutos);
        lvwClienteProdutos->setCheckboxes(true);
    });
    passo([&] { gRavo().Cria_lvwLISTA(*lvwTecnicos, moc::kColunasTecnicos); });
    passo([&] {
        gRavo().Cria_lvwLISTA(*lvwProdutos, moc::kColunasProdutos);
        lvwProdutos->setCheckboxes(true);
    });
    passo([&] {
        ado::Recordset rs;
        rs.Open(QStringLiteral("Select * from ConfigAluguer With (NoLock)"), gConnEmpresa(), ado::adOpenForwardOnly,
                ado::adLockReadOnly);
        // Leaves this step only, not onLoad: without a settings row the four values stay as they
        // were and the loading goes on.
        if (rs.Eof())
            return;
        auto flag = [&](const char *campo) {
            const Variant v = rs(QString::fromLatin1(campo)).Value();
            // Null, empty and non-numeric values count as 0; a number loses its fraction, so 1.7
            // gives 1.
            return static_cast<qint16>(v.isNull() || v.isEmpty() || !v.isNumeric() ? 0 : v.toDouble());
        };
        intLocaPorCodigo = flag("LocaPor_Codigo");
        intLocaPorGrupo = flag("LocaPor_Grupo");
        intLocaPorFam = flag("LocaPor_Fam");
        intLocaPorSubFam = flag("LocaPor_SubFam");
    });
    // Set quietly: their Click handlers load lists, which the next step does once.
    passo([&] {
        // Lasts until the end of this step only, so a later click by the user runs the handler as
        // usual.
        const QSignalBlocker quieto(chkVerTodosTecnicos);
        // Any stored value other than 0 ticks the box.
        chkVerTodosTecnicos->setChecked(gRavo().UtilConfig_Div_Retorna_var(gUtilizador(), QString::fromLatin1(FormName),
                                                                             moc::kChaveVerTodosTecnicos, 0)
                                            .toDouble() != 0);
    });
    passo([&] {
        const QSignalBlocker quieto(chkVerTodosProdutos);
        chkVerTodosProdutos->setChecked(gRavo().UtilConfig_Div_Retorna_var(gUtilizador(), QString::fromLatin1(FormName),
                                                                             moc::kChaveVerTodosProdutos, 0)
                                            .toDouble() != 0);
    });
    // Done here because restoring the box quietly ran no handler. With the box unticked this step
    // loads nothing.
    passo([&] {
        if (chkVerTodosTecnicos->isChecked())
            CarregaTecnicos(QString());
    });
    passo([&] {
        if (chkVerTodosProdutos->isChecked())
            CarregaProdutos();
    });
    // Short headings ("Tempo Interv.", "Intervenção") wider than their columns get their room.
    for (forms::ListView *l : {lvwClienteContratos, lvwClientePolos, lvwClienteProdutos, lvwTecnicos, lvwProdutos})
        passo([&] { l->growColumnsToContents(); });
    // Comes last so that nothing in the steps above can change a button's state after its rights
    // are set.
    passo([&] { aplicaDireitosBotoes(*this); });
}

// Uses neither parameter, so it never holds up the closing. The choices are stored on each close,
// whether or not an occurrence was saved, as the 1 or 0 that onLoad compares with 0.
void FrmMovOcorrenciasINS::onQueryUnload(bool &, forms::UnloadMode)
{
    passo([&] {
        gRavo().UtilConfig_Div_Guarda_bln(gUtilizador(), QString::fromLatin1(FormName), moc::kChaveVerTodosTecnicos,
                                          chkVerTodosTecnicos->isChecked() ? 1 : 0);
    });
    passo([&] {
        gRavo().UtilConfig_Div_Guarda_bln(gUtilizador(), QString::fromLatin1(FormName), moc::kChaveVerTodosProdutos,
                                          chkVerTodosProdutos->isChecked() ? 1 : 0);
    });
}

void FrmMovOcorrenciasINS::onKeyPress(int &keyAscii)
{
    // With no active control ControlEnter gets an empty tag. The key goes by reference, so the
    // call can change it.
    QWidget *activo = activeControl();
    gEDiv().ControlEnter(keyAscii, activo ? forms::tag(activo) : QString());
}

void FrmMovOcorrenciasINS::tmrHora_Timer()
{
    // Read once for both labels, so that they belong to the same instant: two readings around
    // midnight could show the old date with 00:00.
    const QDateTime agora = agoraPosto();
    lblDataRegisto->setText(agora.date().toString(QStringLiteral("dd-MM-yyyy")));
    lblHoraRegisto->setText(agora.time().toString(QStringLiteral("HH:mm")));
}

void FrmMovOcorrenciasINS::horaSaida(QLineEdit *caixa)
{
    QString texto = caixa->text();
    // A box left empty, or with spaces only, is not formatted, so an hour not yet known stays
    // blank instead of turning into a time.
    if (!texto.trimmed().isEmpty())
        caixa->setText(Ravo::FormataHora(texto));
}

} // namespace wd::service
