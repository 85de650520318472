#include "loyalty/settlement/frm_atribui_novo.h"

#include "core/ediv/ediv.h"
#include "core/errors/error_reporter.h"
#include "platform/forms/control_events.h"
#include "platform/forms/form_registry.h"
#include "platform/forms/list_view.h"
#include "platform/forms/run_time.h"
#include "platform/forms/units.h"

#include <QCheckBox>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollBar>

#include <algorithm>
#include <memory>

namespace wd::loyalty {

namespace {

using forms::Alignment;

struct Coluna {
    const char *caption;
    const char *campo;
    int largura;
    Alignment alinhamento;
};

// The columns of the documents' list, then those of each VAT list.
const Coluna kDocumentos[] = {
    {"Nº Registo", "NumRegisto", 0, Alignment::Left},
    {"Data", "Data", 1000, Alignment::Center},
    {"Tipo", "Tipo", 550, Alignment::Center},
    {"Número", "Numero", 900, Alignment::Center},
    {"Total Doc.", "TotalDoc", 1100, Alignment::Right},
    {"Atribuição", "Atribuir", 1100, Alignment::Right},
    {"Saldo Doc.", "SaldoDoc", 1100, Alignment::Right},
    {"Notas Informativas", "Notas", 2000, Alignment::Left},
    {"Desconto PP", "DescontoPP", 1100, Alignment::Right},
    {"Ret. Fonte", "ValorIRS", 1100, Alignment::Right},
    {"Out. Impostos", "OutImpostos", 1100, Alignment::Right},
    {"Desc. Financeiro", "DescFinanceiro", 1100, Alignment::Right},
};
const Coluna kIvas[] = {
    {"Tb", "TabIva", 400, Alignment::Left},
    {"Taxa", "TaxaIva", 600, Alignment::Right},
    {"Incidência", "Incidencia", 1000, Alignment::Right},
    {"Montante", "Montante", 900, Alignment::Right},
};

template <size_t N> void defineColunas(forms::ListView &lista, const Coluna (&colunas)[N])
{
    for (const Coluna &c : colunas)
        lista.addColumn(QString::fromUtf8(c.caption), c.largura, c.alinhamento, QString::fromLatin1(c.campo));
}

// The rows of a list's data into its view; dates as they are shown.
void preenche(forms::ListView &lista, const ListaCampos &dados)
{
    lista.clearItems();
    for (int i = 1; i <= dados.count(); ++i) {
        for (int coluna = 1; coluna <= lista.columnHeaderCount(); ++coluna) {
            const QString campo = lista.columnKey(coluna);
            QString texto = dados.valor(campo, i);
            if (campo == QLatin1String("Data"))
                texto = gEDiv().GData(texto);
            if (coluna == 1)
                lista.addItem(texto);
            else
                lista.setCellText(i, coluna, texto);
        }
    }
    if (dados.seleccionada() > 0)
        lista.setSelectedItem(dados.seleccionada());
    lista.refresh();
    lista.growColumnsToContents();
}

} // namespace

frmAtribuiNovo::frmAtribuiNovo(Atribuicao &atribuicao)
    : Form(QString::fromLatin1(FormName)), m_atribuicao(atribuicao)
{
    setCaption(QString::fromUtf16(Atribuicao::Caption));
    setFixedDialogStyle();
    setKeyPreview(true);
    constroi();
}

forms::ListView *frmAtribuiNovo::novaLista(const char *nome, int left, int top, int width, int height)
{
    auto *lista = new forms::ListView(this);
    lista->setObjectName(QString::fromLatin1(nome));
    forms::setTag(lista, QStringLiteral("1"));
    lista->setFullRowSelect(true);
    lista->setMultiSelect(false);
    forms::setGeometryTwips(*lista, left, top, width, height);
    return lista;
}

void frmAtribuiNovo::constroi()
{
    QFont negrito = font();
    negrito.setBold(true);
    setFont(negrito);
    const auto etiqueta = [this](QWidget *pai, const char *nome, const QString &texto, int l, int t, int w, int h,
                                 Qt::Alignment a = Qt::AlignLeft | Qt::AlignVCenter) {
        auto *e = new QLabel(texto, pai);
        e->setObjectName(QString::fromLatin1(nome));
        e->setAlignment(a);
        forms::setGeometryTwips(*e, l, t, w, h);
        return e;
    };
    const auto botao = [this](QWidget *pai, const char *nome, const QString &texto, int l, int t, int w, int h) {
        auto *b = new QPushButton(texto, pai);
        b->setObjectName(QString::fromLatin1(nome));
        b->setAutoDefault(false);
        forms::setTag(b, QStringLiteral("1"));
        forms::setGeometryTwips(*b, l, t, w, h);
        return b;
    };
    lblCaptionDocumentos = etiqueta(this, "lblCaptionDocumentos", QString::fromUtf16(Atribuicao::CaptionDocumentos),
                                    120, 120, 7215, 255);
    lvwDocumentos = novaLista("lvwDocumentos", 120, 360, 7335, 6015);
    defineColunas(*lvwDocumentos, kDocumentos);
    etiqueta(this, "Label1_0", QStringLiteral("IVA Lançado (Documento selec.)"), 7560, 120, 3015, 255);
    lvwIvasLanc = novaLista("lvwIvasLanc", 7560, 360, 3015, 1335);
    etiqueta(this, "Label1_4", QStringLiteral("IVA pago (Documento selec.)"), 7560, 1680, 3015, 255);
    lvwIvasPago = novaLista("lvwIvasPago", 7560, 1920, 3015, 1335);
    etiqueta(this, "Label1_6", QStringLiteral("IVA Pendente (Documento selec.)"), 7560, 3240, 3015, 255);
    lvwIvasPendentes = novaLista("lvwIvasPendentes", 7560, 3480, 3015, 1335);
    etiqueta(this, "Label1_3", QStringLiteral("IVA a pagar (Documento selec.)"), 7560, 4800, 3015, 255);
    lvwIvasPagar = novaLista("lvwIvasPagar", 7560, 5040, 3015, 1335);
    etiqueta(this, "Label1_1", QStringLiteral("Total do IVA Caixa"), 10680, 120, 2775, 255);
    lvwIvasTotal = novaLista("lvwIvasTotal", 10680, 360, 3015, 4455);
    for (forms::ListView *l : {lvwIvasLanc, lvwIvasPago, lvwIvasPendentes, lvwIvasPagar, lvwIvasTotal})
        defineColunas(*l, kIvas);
    const Qt::Alignment direita = Qt::AlignRight | Qt::AlignVCenter;
    etiqueta(this, "Label1_5", QStringLiteral("Diferença"), 10680, 5040, 1575, 255);
    lblDiferenca = etiqueta(this, "lblDiferenca", QStringLiteral("0.00"), 12120, 5040, 1575, 255, direita);
    etiqueta(this, "Label1_2", QStringLiteral("TOTAL A PAGAR"), 10680, 5400, 1575, 255);
    lblTotalAPagar = etiqueta(this, "lblTotalAPagar", QStringLiteral("0.00"), 12120, 5400, 1575, 255, direita);

    // The editor of one VAT row, in the regular font.
    fraAltera = new QFrame(this);
    fraAltera->setObjectName(QStringLiteral("fraAltera"));
    QFont normal = negrito;
    normal.setBold(false);
    fraAltera->setFont(normal);
    forms::setGeometryTwips(*fraAltera, 7560, 6480, 6135, 615);
    etiqueta(fraAltera, "Label2_0", QStringLiteral("Incidencia"), 0, 0, 1455, 255, Qt::AlignCenter);
    etiqueta(fraAltera, "Label2_1", QStringLiteral("Montante"), 1560, 0, 1455, 255, Qt::AlignCenter);
    const auto caixa = [this](const char *nome, int left) {
        auto *t = new QLineEdit(QStringLiteral("0.00"), fraAltera);
        t->setObjectName(QString::fromLatin1(nome));
        t->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        forms::setTag(t, QStringLiteral("1"));
        forms::setGeometryTwips(*t, left, 240, 1455, 315);
        return t;
    };
    txtIncidencia = caixa("txtIncidencia", 0);
    txtMontante = caixa("txtMontante", 1560);
    chkIvaIncluido = new QCheckBox(fraAltera);
    chkIvaIncluido->setObjectName(QStringLiteral("chkIvaIncluido"));
    chkIvaIncluido->setToolTip(QStringLiteral("O Valor da Incidência tem o IVA Incluído"));
    forms::setGeometryTwips(*chkIvaIncluido, 1200, 30, 255, 195);
    chkIvaIncluido->adjustSize();
    cmdContinua = botao(fraAltera, "cmdContinua", QStringLiteral("&Actualizar Valores"), 3120, 240, 3015, 315);
    fraAltera->hide();

    cmdGravar = botao(this, "cmdGravar", QStringLiteral("&Gravar"), 120, 6600, 2055, 435);
    cmdFechar = botao(this, "cmdFechar", QStringLiteral("&Fechar"), 2280, 6600, 2055, 435);
    cmdReclacular = botao(this, "cmdReclacular", QStringLiteral("&Recalcular Valores"), 4440, 6600, 2055, 435);
    acomodaColunas();

    connect(lvwDocumentos, &forms::ListView::itemClick, this, [this](int i) { lvwDocumentos_ItemClick(i); });
    connect(lvwIvasPagar, &forms::ListView::itemClick, this, [this](int i) { lvwIvasPagar_ItemClick(i); });
    for (QLineEdit *t : {txtIncidencia, txtMontante})
        forms::onGotFocus(t, [t] { gEDiv().Sel(t); });
    forms::onLostFocus(txtIncidencia, [this] {
        ocupado([this] {
            leCaixas();
            m_atribuicao.SaiIncidencia();
            mostraCaixas();
        });
    });
    forms::onLostFocus(txtMontante, [this] {
        ocupado([this] {
            leCaixas();
            m_atribuicao.SaiMontante();
            mostraCaixas();
        });
    });
    connect(chkIvaIncluido, &QCheckBox::clicked, this, [this] {
        m_atribuicao.chkIvaIncluido = chkIvaIncluido->isChecked();
        txtIncidencia->setFocus();
    });
    connect(cmdContinua, &QPushButton::clicked, this, [this] { ocupado([this] { cmdContinua_Click(); }); });
    connect(cmdReclacular, &QPushButton::clicked, this, [this] { ocupado([this] { cmdReclacular_Click(); }); });
    connect(cmdGravar, &QPushButton::clicked, this, [this] { ocupado([this] { cmdGravar_Click(); }); });
    connect(cmdFechar, &QPushButton::clicked, this, [this] { ocupado([this] { hide(); }); });
}

namespace {

// The width a list needs to show its columns' headers whole.
int larguraDasColunas(forms::ListView &lista)
{
    lista.growColumnsToContents();
    int largura = 2 * lista.frameWidth() + lista.verticalScrollBar()->sizeHint().width();
    for (int coluna = 1; coluna <= lista.columnHeaderCount(); ++coluna)
        largura += forms::twipsToPixels(lista.columnWidthTwips(coluna));
    return largura;
}

int larguraDoTexto(const QWidget *w) { return w->sizeHint().width(); }

} // namespace

// The VAT columns take the room their captions and headers need in the
// font at hand (the design's twips assume a narrower one); the right-hand
// column and the window follow.
void frmAtribuiNovo::acomodaColunas()
{
    const auto etiqueta = [this](const char *nome) { return findChild<QLabel *>(QString::fromLatin1(nome)); };
    const int folga = forms::twipsToPixels(105);
    const int xMeio = forms::twipsToPixels(7560);
    int meio = forms::twipsToPixels(3015);
    for (const char *nome : {"Label1_0", "Label1_4", "Label1_6", "Label1_3"})
        meio = qMax(meio, larguraDoTexto(etiqueta(nome)));
    for (forms::ListView *l : {lvwIvasLanc, lvwIvasPago, lvwIvasPendentes, lvwIvasPagar})
        meio = qMax(meio, larguraDasColunas(*l));
    for (QWidget *w : std::initializer_list<QWidget *>{etiqueta("Label1_0"), etiqueta("Label1_4"),
                                                      etiqueta("Label1_6"), etiqueta("Label1_3"), lvwIvasLanc,
                                                      lvwIvasPago, lvwIvasPendentes, lvwIvasPagar})
        w->setGeometry(xMeio, w->y(), meio, w->height());
    const int xDireita = xMeio + meio + folga;
    const int valor = qMax(forms::twipsToPixels(1575), larguraDoTexto(lblTotalAPagar));
    const int nomes = qMax(larguraDoTexto(etiqueta("Label1_2")), larguraDoTexto(etiqueta("Label1_5")));
    const int direita = std::max({forms::twipsToPixels(3015), larguraDoTexto(etiqueta("Label1_1")),
                        larguraDasColunas(*lvwIvasTotal), nomes + folga + valor});
    etiqueta("Label1_1")->setGeometry(xDireita, etiqueta("Label1_1")->y(), direita, etiqueta("Label1_1")->height());
    lvwIvasTotal->setGeometry(xDireita, lvwIvasTotal->y(), direita, lvwIvasTotal->height());
    for (const char *nome : {"Label1_5", "Label1_2"})
        etiqueta(nome)->setGeometry(xDireita, etiqueta(nome)->y(), nomes, etiqueta(nome)->height());
    for (QLabel *l : {lblDiferenca, lblTotalAPagar})
        l->setGeometry(xDireita + direita - valor, l->y(), valor, l->height());
    fraAltera->move(xMeio, fraAltera->y());
    cmdContinua->setGeometry(cmdContinua->x(), cmdContinua->y(),
                             qMax(cmdContinua->width(), xDireita + direita - xMeio - cmdContinua->x()),
                             cmdContinua->height());
    fraAltera->resize(cmdContinua->x() + cmdContinua->width(), fraAltera->height());
    setFixedSize(xDireita + direita + folga, forms::twipsToPixels(7095));
}

void frmAtribuiNovo::onLoad()
{
    setIcon(QGuiApplication::windowIcon());
    forms::centreOnScreen(*this);
}

void frmAtribuiNovo::onKeyPress(int &keyAscii)
{
    QWidget *activo = activeControl();
    gEDiv().ControlEnter(keyAscii, activo ? forms::tag(activo) : QString());
}

void frmAtribuiNovo::onDeactivate()
{
    if (forms::Form *imagem = forms::FormRegistry::instance().find(QStringLiteral("frmImagemNova")))
        imagem->setZOrder(1);
}

void frmAtribuiNovo::onQueryUnload(bool &cancel, forms::UnloadMode)
{
    // Not while a step is half done; the opening cleans up once it is shut.
    cancel = m_ocupado;
}

void frmAtribuiNovo::ocupado(const std::function<void()> &trabalho)
{
    if (m_ocupado)
        return;
    m_ocupado = true;
    const auto fim = qScopeGuard([this] { m_ocupado = false; });
    trabalho();
}

void frmAtribuiNovo::mostraCaixas()
{
    txtIncidencia->setText(m_atribuicao.txtIncidencia);
    txtMontante->setText(m_atribuicao.txtMontante);
}

void frmAtribuiNovo::leCaixas()
{
    m_atribuicao.txtIncidencia = txtIncidencia->text();
    m_atribuicao.txtMontante = txtMontante->text();
    m_atribuicao.chkIvaIncluido = chkIvaIncluido->isChecked();
}

void frmAtribuiNovo::mostra()
{
    const Atribuicao &a = m_atribuicao;
    lblCaptionDocumentos->setText(a.lblCaptionDocumentos);
    lblDiferenca->setText(a.lblDiferenca);
    lblTotalAPagar->setText(a.lblTotalAPagar);
    preenche(*lvwDocumentos, a.lvmDocumentos);
    preenche(*lvwIvasLanc, a.lvmIvasLanc);
    preenche(*lvwIvasPago, a.lvmIvasPago);
    preenche(*lvwIvasPendentes, a.lvmIvasPendentes);
    preenche(*lvwIvasPagar, a.lvmIvasPagar);
    preenche(*lvwIvasTotal, a.lvmIvasTotal);
    chkIvaIncluido->setChecked(a.chkIvaIncluido);
    mostraCaixas();
}

void frmAtribuiNovo::lvwDocumentos_ItemClick(int item)
{
    ocupado([&] {
        m_atribuicao.lvmDocumentos.selecciona(item);
        try {
            m_atribuicao.CarregarDocumento();
        } catch (const std::exception &e) {
            Erros(e, caption(), QStringLiteral("Carregar Documento"));
        }
        mostra();
    });
}

void frmAtribuiNovo::lvwIvasPagar_ItemClick(int item)
{
    if (m_ocupado)
        return;
    m_atribuicao.ClicaIvaPagar(item);
    mostraCaixas();
}

void frmAtribuiNovo::cmdContinua_Click()
{
    leCaixas();
    m_atribuicao.ActualizarValores();
    mostra();
    lvwIvasPagar->setFocus();
}

void frmAtribuiNovo::cmdReclacular_Click()
{
    leCaixas();
    m_atribuicao.RecalcularValores();
    mostra();
}

void frmAtribuiNovo::cmdGravar_Click()
{
    leCaixas();
    if (m_atribuicao.ConfirmaIvaCaixa_bln())
        hide();
}

void frmAtribuiNovo::Abrir(bool blnShowFormBASE, const QString &strTerceiro_, const QString &strTipo_,
                           const QString &strNumero_, const QString &strAno_, const ado::Connection &ConnREAD_Ini,
                           const ado::Connection &ConnSAVE_Ini)
{
    Atribuicao atribuicao;
    const bool emRegime = atribuicao.Prepara(blnShowFormBASE, strTerceiro_, strTipo_, strNumero_, strAno_,
                                             ConnREAD_Ini, ConnSAVE_Ini);
    // Past the module's gate the window counts as loaded: its unload runs.
    if (atribuicao.strCliForAtrib.trimmed().isEmpty())
        return;
    const auto descarrega = qScopeGuard([&] { atribuicao.Descarrega(); });
    if (!emRegime || !atribuicao.CarregaAbertura() || atribuicao.lvmDocumentos.vazia() || atribuicao.confirmado())
        return;
    // Not shown, a difference turns the settlement over to the user.
    if (!atribuicao.blnMostraForm && atribuicao.ConfirmaIvaCaixa_bln())
        return;
    auto janela = std::make_unique<frmAtribuiNovo>(atribuicao);
    janela->load();
    janela->fraAltera->show();
    janela->mostra();
    atribuicao.deixaCorrer = [] { forms::doEvents(); };
    janela->showForm(forms::ShowMode::Modal);
    atribuicao.deixaCorrer = nullptr;
    atribuicao.chkIvaIncluido = janela->chkIvaIncluido->isChecked();
}

} // namespace wd::loyalty
