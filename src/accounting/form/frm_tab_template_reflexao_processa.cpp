#include "accounting/form/frm_tab_template_reflexao_processa.h"

#include "accounting/entries/reflete_lancamento.h"
#include "core/ediv/ediv.h"
#include "core/errors/error_reporter.h"
#include "core/parameters/parametros_gerais.h"
#include "platform/forms/control_events.h"
#include "platform/forms/list_view.h"
#include "platform/forms/units.h"

#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>

#include <memory>
#include <utility>

namespace wd::accounting {

namespace frm_tab_template_reflexao_processa_cpp {

// The designed client area, widened to hold the frames' right edge and the
// buttons' bottom with a margin.
constexpr int kLarguraTwips = 10335;
constexpr int kAlturaTwips = 7095;
constexpr int kTeclaEsc = 27;

QFont fonteForm(bool negrito = false)
{
    QFont f(QStringLiteral("MS Sans Serif"));
    f.setPointSizeF(8.25);
    f.setBold(negrito);
    return f;
}

QLabel *legenda(QWidget *pai, const QString &texto, int esquerda, int topo)
{
    auto *l = new QLabel(texto, pai);
    l->setTextFormat(Qt::PlainText);
    l->adjustSize();
    l->move(forms::twipsToPixels(esquerda), forms::twipsToPixels(topo));
    return l;
}

QLabel *caixa(QWidget *pai, const QString &nome, int esquerda, int topo, int largura, bool direita)
{
    auto *l = new QLabel(pai);
    l->setObjectName(nome);
    l->setTextFormat(Qt::PlainText);
    l->setFrameShape(QFrame::Panel);
    l->setFrameShadow(QFrame::Sunken);
    l->setAlignment((direita ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    forms::setGeometryTwips(*l, esquerda, topo, largura, 315);
    return l;
}

QPushButton *botao(QWidget *pai, const QString &nome, const QString &texto, int esquerda)
{
    auto *b = new QPushButton(texto, pai);
    b->setObjectName(nome);
    b->setFont(fonteForm(true));
    b->setAutoDefault(false);
    forms::setTag(b, QStringLiteral("1"));
    forms::setGeometryTwips(*b, esquerda, 6600, 1575, 375);
    return b;
}

// Set when the kept list has gone with the program's other statics: a form
// deleted after that deletes its list.
bool listaGuardadaAcabou = false;

// The list and the check box of the last form deleted, kept for the next
// one: a caller that reflects document after document makes and unloads a
// form for each, and the making and deleting of its table view would cost
// more than the rows. Kept only for the application they were made in; when
// that has gone, widgets can no longer be deleted and they are let go.
struct ControlosGuardados {
    std::unique_ptr<forms::ListView> lista;
    std::unique_ptr<QCheckBox> listagem;
};

class ListaGuardada {
public:
    ~ListaGuardada()
    {
        listaGuardadaAcabou = true;
        if (!qApp || qApp != m_aplicacao)
            larga();
    }
    ControlosGuardados tira()
    {
        if (qApp != m_aplicacao)
            larga();
        return std::move(m_controlos);
    }
    void guarda(ControlosGuardados controlos)
    {
        m_controlos = std::move(controlos);
        m_aplicacao = qApp;
    }

private:
    void larga()
    {
        (void)m_controlos.lista.release();
        (void)m_controlos.listagem.release();
    }
    ControlosGuardados m_controlos;
    const QCoreApplication *m_aplicacao = nullptr;
};

ListaGuardada &listaGuardada()
{
    static ListaGuardada guardada;
    return guardada;
}

// A kept list as a new one is: no rows, no check boxes, unsorted, at the
// top, with the settings a list is made with. Its columns stay until the
// next form makes its own: the very same ones are then kept as they are.
void comoNova(forms::ListView &lista)
{
    lista.clearItems();
    lista.setCheckboxes(false);
    lista.setSorted(false);
    lista.setSortKey(0);
    lista.setSortOrder(Qt::AscendingOrder);
    lista.setFullRowSelect(true);
    lista.setMultiSelect(false);
    lista.setGridLines(false);
    lista.setHideSelection(true);
    lista.horizontalScrollBar()->setValue(0);
    lista.verticalScrollBar()->setValue(0);
    lista.setToolTip(QString());
}

} // namespace frm_tab_template_reflexao_processa_cpp

using namespace frm_tab_template_reflexao_processa_cpp;

frmTabTemplateReflexaoProcessa::frmTabTemplateReflexaoProcessa() : Form(QString::fromLatin1(FormName))
{
    setCaption(QString::fromUtf16(Caption));
    setFixedDialogStyle();
    // No control box: the window is left through its buttons only.
    setWindowFlags((windowFlags() | Qt::CustomizeWindowHint | Qt::WindowTitleHint) & ~Qt::WindowCloseButtonHint
                   & ~Qt::WindowSystemMenuHint & ~Qt::WindowMinMaxButtonsHint);
    setKeyPreview(true);
    setFont(fonteForm());
    constroiLista();
    setFixedSize(forms::twipsToPixels(kLarguraTwips), forms::twipsToPixels(kAlturaTwips));
}

frmTabTemplateReflexaoProcessa::~frmTabTemplateReflexaoProcessa()
{
    // The manager lets the list go before the list leaves the form.
    m_lancamentos.reset();
    m_ramos.reset();
    if (!lvwLancamentos || !chkListagem || !qApp || listaGuardadaAcabou)
        return;
    lvwLancamentos->disconnect(this);
    lvwLancamentos->setParent(nullptr);
    chkListagem->setParent(nullptr);
    ControlosGuardados guardados{std::unique_ptr<forms::ListView>(std::exchange(lvwLancamentos, nullptr)),
                                 std::unique_ptr<QCheckBox>(std::exchange(chkListagem, nullptr))};
    comoNova(*guardados.lista);
    // Unticked, as a new one is.
    guardados.listagem->setChecked(false);
    listaGuardada().guarda(std::move(guardados));
}

void frmTabTemplateReflexaoProcessa::constroiLista()
{
    ControlosGuardados guardados = listaGuardada().tira();
    if (guardados.lista) {
        guardados.lista->setParent(this);
        // Seen with the form, as a list made in it is.
        guardados.lista->setVisible(true);
        lvwLancamentos = guardados.lista.release();
    } else {
        lvwLancamentos = new forms::ListView(this);
        // The form's own font, held by the list: a list that changes hands
        // then keeps it and does not lay itself out again for another.
        lvwLancamentos->setFont(font());
        // A kept list keeps its name and tag.
        lvwLancamentos->setObjectName(QStringLiteral("lvwLancamentos"));
        forms::setTag(lvwLancamentos, QStringLiteral("1"));
    }
    forms::setGeometryTwips(*lvwLancamentos, 0, 2160, 9135, 4335);
    connect(lvwLancamentos, &forms::ListView::dblClick, this, [this] { cmdAlterar_Click(); });
    // A row the user ticks or unticks counts, or no longer counts, at once.
    connect(lvwLancamentos, &forms::ListView::itemCheck, this, [this](int) {
        if (m_lancamentos)
            m_lancamentos->mostraTotais();
    });
    if (guardados.listagem) {
        guardados.listagem->setParent(this);
        guardados.listagem->setVisible(true);
        chkListagem = guardados.listagem.release();
    } else {
        chkListagem = new QCheckBox(QStringLiteral("Gravar para listagem"), this);
        chkListagem->setObjectName(QStringLiteral("chkListagem"));
        // Held by the check box as by the list: it changes hands unchanged.
        chkListagem->setFont(font());
    }
    // Taller than designed, so that the text is not cut.
    forms::setGeometryTwips(*chkListagem, 3720, 6660, 2055, 315);
}

void frmTabTemplateReflexaoProcessa::constroiVisiveis()
{
    if (m_visiveis)
        return;
    m_visiveis = true;
    constroiEntrada();
    constroiNiveis();

    fraIva = new QFrame(this);
    fraIva->setObjectName(QStringLiteral("fraIva"));
    fraIva->setFrameShape(QFrame::NoFrame);
    forms::setGeometryTwips(*fraIva, 120, 1680, 6495, 375);
    const auto opcao = [&](const char *nome, const QString &texto, int esquerda) {
        auto *o = new QRadioButton(texto, fraIva);
        o->setObjectName(QString::fromLatin1(nome));
        forms::setTag(o, QStringLiteral("1"));
        forms::setGeometryTwips(*o, esquerda, 60, 2055, 255);
        return o;
    };
    // No action and never read: each branch's VAT comes from its rate.
    optNaoAfecta = opcao("optNaoAfecta", QStringLiteral("( &1 ) Não Afecta Iva"), 0);
    optIvaIncluido = opcao("optIvaIncluido", QStringLiteral("( &2 ) Iva Incluído"), 2160);
    optIvaExcluido = opcao("optIvaExcluido", QStringLiteral("( &3 ) Iva Excluído"), 4320);
    optNaoAfecta->setChecked(true);
    fraIva->setVisible(false);

    constroiBotoes();
    QWidget *ordem[] = {optNaoAfecta, optIvaIncluido, optIvaExcluido, lvwLancamentos, InverteSeleccao,
                        cmdAlterar,   chkListagem,    cmdGravar,      cmdCancelar};
    for (size_t i = 1; i < std::size(ordem); ++i)
        setTabOrder(ordem[i - 1], ordem[i]);
    ajustaAoTexto();
    mostraEntrada();
    ligaTotais();
    if (m_lancamentos)
        mostraTotais(m_lancamentos->totais());
}

void frmTabTemplateReflexaoProcessa::ligaTotais()
{
    // The labels follow the totals once they are made; an unseen form's list
    // takes its totals without formatting them for no one.
    if (m_visiveis && m_lancamentos)
        m_lancamentos->setMostradorTotais([this](const TotaisNiveis &t) { mostraTotais(t); });
}

void frmTabTemplateReflexaoProcessa::constroiEntrada()
{
    m_legendasEntrada[0] = legenda(this, QStringLiteral("Conta Original :"), 120, 120);
    lblConta = caixa(this, QStringLiteral("lblConta"), 1320, 120, 1695, false);
    m_legendasEntrada[1] = legenda(this, QStringLiteral("Valor :"), 120, 480);
    lblValor = caixa(this, QStringLiteral("lblValor"), 1320, 480, 1215, true);
    m_legendasEntrada[2] = legenda(this, QStringLiteral("Afectação :"), 120, 840);
    txtAfecta = new QLineEdit(this);
    txtAfecta->setObjectName(QStringLiteral("txtAfecta"));
    txtAfecta->setEnabled(false);
    forms::setGeometryTwips(*txtAfecta, 1320, 840, 1695, 285);
    m_legendasEntrada[3] = legenda(this, QStringLiteral("Nº Documento :"), 120, 1200);
    lblNumero = caixa(this, QStringLiteral("lblNumero"), 1320, 1200, 1455, true);
}

void frmTabTemplateReflexaoProcessa::constroiNiveis()
{
    const struct {
        const char *nome;
        Nivel nivel;
        int esquerda;
        const char *sufixo;
    } frames[] = {{"fraGeral", Nivel::Geral, 3120, ""},
                  {"fraAnalitica", Nivel::Analitica, 5640, "A"},
                  {"fraOrcamental", Nivel::Orcamental, 8160, "O"}};
    for (const auto &f : frames) {
        auto *frame = new QGroupBox(legendaNivel(f.nivel), this);
        frame->setObjectName(QString::fromLatin1(f.nome));
        frame->setFont(fonteForm(true));
        forms::setGeometryTwips(*frame, f.esquerda, 120, 2055, 1455);
        m_frames[size_t(f.nivel)] = frame;
        const char *linhas[] = {"Deb", "Cred", "Saldo"};
        const QString legendas[] = {QStringLiteral("Débito :"), QStringLiteral("Crédito :"), QStringLiteral("Saldo :")};
        for (int i = 0; i < 3; ++i) {
            QLabel *l = legenda(frame, legendas[i], 120, 240 + i * 360);
            l->setFont(fonteForm());
            l->adjustSize();
            QLabel *valor = caixa(frame, QStringLiteral("lbl") + QString::fromLatin1(linhas[i]) + QString::fromLatin1(f.sufixo),
                                  720, 240 + i * 360, 1215, true);
            valor->setFont(fonteForm());
            m_lblTotais[size_t(f.nivel) * 3 + size_t(i)] = valor;
            m_legendasTotais[size_t(f.nivel) * 3 + size_t(i)] = l;
        }
    }
}

void frmTabTemplateReflexaoProcessa::constroiBotoes()
{
    InverteSeleccao = botao(this, QStringLiteral("InverteSeleccao"), QStringLiteral("&Inverte Sel."), 120);
    cmdAlterar = botao(this, QStringLiteral("cmdAlterar"), QStringLiteral("&Alterar"), 1800);
    cmdGravar = botao(this, QStringLiteral("cmdGravar"), QStringLiteral("&Gravar"), 5880);
    cmdCancelar = botao(this, QStringLiteral("cmdCancelar"), QStringLiteral("&Cancelar"), 7560);
    forms::onClick(InverteSeleccao, [this] { InverteSeleccao_Click(); });
    forms::onClick(cmdAlterar, [this] { cmdAlterar_Click(); });
    forms::onClick(cmdGravar, [this] { cmdGravar_Click(); });
    forms::onClick(cmdCancelar, [this] { cmdCancelar_Click(); });
}

void frmTabTemplateReflexaoProcessa::ajustaAoTexto()
{
    // The designed places, moved right where this desktop's font draws a
    // caption wider than its room: no caption under its box, no box out of
    // its frame, no frame out of the window.
    constexpr int folga = 60;
    const auto direita = [](const QWidget *w) { return forms::pixelsToTwips(w->x() + w->width()); };
    int esquerdaCaixas = 1320;
    for (const QLabel *l : m_legendasEntrada)
        esquerdaCaixas = qMax(esquerdaCaixas, direita(l) + folga);
    for (QWidget *w : std::initializer_list<QWidget *>{lblConta, lblValor, txtAfecta, lblNumero})
        w->move(forms::twipsToPixels(esquerdaCaixas), w->y());
    int esquerdaFrame = qMax(3120, direita(lblConta) + 105);
    for (size_t n = 0; n < m_frames.size(); ++n) {
        int esquerdaValores = 720;
        for (size_t i = 0; i < 3; ++i)
            esquerdaValores = qMax(esquerdaValores, direita(m_legendasTotais[n * 3 + i]) + folga);
        const int largura = qMax(2055, esquerdaValores + 1215 + 120);
        forms::setGeometryTwips(*m_frames[n], esquerdaFrame, 120, largura, 1455);
        for (size_t i = 0; i < 3; ++i)
            m_lblTotais[n * 3 + i]->move(forms::twipsToPixels(esquerdaValores), m_lblTotais[n * 3 + i]->y());
        esquerdaFrame += largura + 465;
    }
    const int largura = qMax(kLarguraTwips, esquerdaFrame - 465 + 120);
    setFixedSize(forms::twipsToPixels(largura), forms::twipsToPixels(kAlturaTwips));
}

void frmTabTemplateReflexaoProcessa::ShowIns(ado::Connection &gconnGeral, const QString &ContaOrigem,
                                             const QString &Afecta, Currency Valor, const QString &Data,
                                             const QString &Diario, const QString &Descricao, const QString &Numero,
                                             const bool &Quiet, const qint16 &Integracao,
                                             const QString &ObservacaoGeral, const QString &Contribuinte,
                                             const QString &strTipoMov, const QString &strDataFor)
{
    m_ramos = std::make_unique<TemplateReflexao>();
    m_lancamentos = std::make_unique<LancamentosRefletidos>(*lvwLancamentos);
    ligaTotais();

    m_entrada = EntradaReflexao{ContaOrigem, Afecta, Diario, Descricao, Data, Numero, Contribuinte};
    m_valor = Valor;
    m_dados = DadosGravacao{strTipoMov, Integracao, ObservacaoGeral, strDataFor};
    m_quiet = Quiet;

    if (Quiet)
        setVisible(false);
    else if (m_visiveis)
        mostraEntrada();
    else
        constroiVisiveis();

    lvwLancamentos->clearItems();
    {
        // One change of columns: a kept list given the columns it has keeps them.
        const forms::ListView::ColumnBatch colunas(*lvwLancamentos);
        lvwLancamentos->clearColumnHeaders();
        m_lancamentos->CriaColunas();
    }
    refleteLancamento(gconnGeral, m_entrada, Valor, *m_ramos, *m_lancamentos);

    if (Quiet)
        return;
    // The columns as designed, widened where a text would be cut.
    lvwLancamentos->growColumnsToContents();
    showForm(forms::ShowMode::Modal);
}

void frmTabTemplateReflexaoProcessa::mostraEntrada()
{
    lblConta->setText(m_entrada.contaOrigem);
    // The amount's field of 18 characters, shown without its padding.
    lblValor->setText(gEDiv()
                          .FDNum(m_valor, parametrosGerais().gCasasDecimais, 0, 3, QStringLiteral(","),
                                 QStringLiteral("."))
                          .trimmed());
    txtAfecta->setText(m_entrada.afecta);
    txtAfecta->setEnabled(false);
    lblNumero->setText(m_entrada.numero);
    fraIva->setVisible(false);
}

void frmTabTemplateReflexaoProcessa::mostraTotais(const TotaisNiveis &t)
{
    if (!m_visiveis)
        return;
    for (size_t i = 0; i < m_lblTotais.size(); ++i)
        m_lblTotais[i]->setText(t.textos[i].trimmed());
}

bool frmTabTemplateReflexaoProcessa::GravaLancamentosRefletidos(const bool &blnInteractividade)
{
    if (!m_lancamentos)
        return false;
    return accounting::GravaLancamentosRefletidos(*m_lancamentos, m_dados,
                                                  blnInteractividade || chkListagem->isChecked(), m_quiet,
                                                  m_refletiu);
}

void frmTabTemplateReflexaoProcessa::cmdAlterar_Click()
{
    const int linha = lvwLancamentos->selectedItem();
    if (!m_lancamentos || linha == 0)
        return;
    m_lancamentos->GestorLancamentos().ChangeItemColor(
        m_lancamentos->ValidaLancamento(linha) < 0 ? cor::Vermelho : cor::Preto, linha);
}

void frmTabTemplateReflexaoProcessa::InverteSeleccao_Click()
{
    for (int linha = 1; linha <= lvwLancamentos->itemCount(); ++linha)
        lvwLancamentos->setChecked(linha, !lvwLancamentos->isChecked(linha));
    if (m_lancamentos)
        m_lancamentos->mostraTotais();
}

void frmTabTemplateReflexaoProcessa::cmdGravar_Click()
{
    // The form stays open while its rows are not written, so that the user
    // sees why (a refused row, an unbalanced level, a failed line).
    try {
        if (GravaLancamentosRefletidos(false))
            hide();
    } catch (const std::exception &e) {
        Erros(e, caption(), QStringLiteral("Gravar"));
    }
}

void frmTabTemplateReflexaoProcessa::cmdCancelar_Click()
{
    m_refletiu = 0;
    hide();
}

void frmTabTemplateReflexaoProcessa::onLoad() { setIcon(QGuiApplication::windowIcon()); }

void frmTabTemplateReflexaoProcessa::showEvent(QShowEvent *event)
{
    // Unseen (quiet) the form needs only its list; shown, it has every control.
    constroiVisiveis();
    Form::showEvent(event);
}

void frmTabTemplateReflexaoProcessa::onKeyPress(int &keyAscii)
{
    QWidget *activo = activeControl();
    if (keyAscii == kTeclaEsc && qobject_cast<QRadioButton *>(activo)) {
        keyAscii = 0;
        return;
    }
    gEDiv().ControlEnter(keyAscii, activo ? forms::tag(activo) : QString());
}

void frmTabTemplateReflexaoProcessa::onUnload(bool &cancel)
{
    Q_UNUSED(cancel)
    m_lancamentos.reset();
    m_ramos.reset();
}

} // namespace wd::accounting
