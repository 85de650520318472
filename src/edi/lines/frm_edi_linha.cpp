/*
 * Shows the modal dialog that completes a document line's EDI data, once for invoice lines and
 * once for order lines. The static openers read the line through a CargaLinhaEdi kept between
 * calls, and only a line marked to be shown reaches the shared form. There pede fills the boxes,
 * waits until the form is hidden and copies the texts back; the form is unloaded afterwards. The
 * field list given to the constructor governs everything: the place of a box, the tab order, and
 * the index shared by pedidos and valores.
 */
#include "edi/lines/frm_edi_linha.h"

#include "core/ediv/ediv.h"
#include "platform/forms/control_events.h"
#include "platform/forms/form_registry.h"
#include "platform/forms/run_time.h"
#include "platform/forms/units.h"
#include "records/records_forms.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace wd::edi {

namespace {

const QString dicaEmbalagem = QStringLiteral("Nos Movimentos a Qty de Embalagens=Qty lançada / Qty por Emb.");

QLabel *rotuloEmMoldura(const char *nome, QWidget *pai)
{
    auto *l = new QLabel(pai);
    l->setObjectName(QLatin1String(nome));
    l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    l->setMinimumHeight(forms::twipsToPixels(315));
    return l;
}

// Loads the line and shows the dialog only when the load asks for it; otherwise the line comes
// back as read, which includes one that does not exist. daCondicao carries the values for the
// marks of an extra condition in the select.
template <class F>
LinhaEdi abre(CargaLinhaEdi &carga, const QString &strProduto, const QStringList &daCondicao = {})
{
    LinhaEdi linha = carga.carrega(strProduto, daCondicao);
    if (!linha.mostra)
        return linha;
    F &janela = forms::global<F>();
    janela.pede(linha);
    // The form is only hidden when pede returns. It is found again by its FormName and unloaded,
    // after its texts are already in the line.
    if (forms::Form *aberta = forms::FormRegistry::instance().find(QLatin1String(F::FormName)))
        aberta->unload();
    return linha;
}

} // namespace

// Builds the boxes from the field list, so a new field needs no change here. The sizes are in
// twips, 1440 to the inch.
FrmEdiLinha::FrmEdiLinha(const char *formName, const QString &caption, const QList<CampoLinhaEdi> &campos,
                         int larguraTwips, int alturaTwips, bool seleccionaDatas)
    : Form(QLatin1String(formName)), m_campos(campos)
{
    setCaption(caption);
    setKeyPreview(true);
    setFixedDialogStyle();
    // Qt takes single buttons off the title bar only when CustomizeWindowHint is set along with
    // the change.
    setWindowFlags((windowFlags() | Qt::CustomizeWindowHint) & ~Qt::WindowCloseButtonHint);
    m_lblProdutoCodigo = rotuloEmMoldura("lblProdutoCodigo", this);
    m_lblProdutoCodigo->setAlignment(Qt::AlignCenter);
    m_lblProdutoDescricao = rotuloEmMoldura("lblProdutoDescricao", this);
    m_lblProdutoEAN = rotuloEmMoldura("lblProdutoEAN", this);
    m_lblProdutoEAN->setAlignment(Qt::AlignCenter);
    auto *topo = new QGridLayout;
    topo->addWidget(m_lblProdutoCodigo, 0, 0);
    topo->addWidget(m_lblProdutoDescricao, 0, 1, 2, 1);
    topo->addWidget(m_lblProdutoEAN, 1, 0);
    topo->setColumnStretch(1, 2);
    topo->setColumnMinimumWidth(0, forms::twipsToPixels(2000));

    auto *grelha = new QGridLayout;
    QWidget *anterior = nullptr;
    int n = 0;
    for (const CampoLinhaEdi &c : m_campos) {
        auto *legenda = new QLabel(QString::fromUtf8(c.legenda), this);
        auto *caixa = new QLineEdit(this);
        caixa->setObjectName(QLatin1String(c.controlo));
        caixa->setMaxLength(c.comprimento);
        caixa->setEnabled(c.activoDesenho);
        caixa->setMinimumWidth(forms::twipsToPixels(c.comprimento > 12 ? 2400 : 1400));
        forms::setTag(caixa, QStringLiteral("1"));
        // The names are plain C strings, so their text is compared; == would compare addresses.
        if (qstrcmp(c.controlo, "txtQuantidadePorEmbalagem") == 0)
            legenda->setToolTip(dicaEmbalagem);
        // A field without a column of its own counts as a date. Its text is selected on focus only
        // when the form asks for it, as the invoice form does and the order form does not.
        const bool data = c.coluna == nullptr;
        if (!data || seleccionaDatas)
            forms::onGotFocus(caixa, [caixa] { gEDiv().Sel(caixa); });
        if (c.verificacao != VerificacaoLinha::Nenhuma) {
            // Copied for the handler, which runs long after this turn of the loop has ended.
            const VerificacaoLinha v = c.verificacao;
            forms::onLostFocus(caixa, [caixa, v] {
                try {
                    // The check may rewrite the text. If it throws, the box keeps what was typed
                    // and the exception stays inside the handler.
                    caixa->setText(verificaCampoLinha(v, caixa->text()));
                } catch (...) {
                }
            });
        }
        // Two columns of label and box.
        grelha->addWidget(legenda, n / 2, (n % 2) * 2);
        // With n = 3 the row is 1, the label stands in column 2 and the box in column 3.
        grelha->addWidget(caixa, n / 2, (n % 2) * 2 + 1);
        if (anterior)
            setTabOrder(anterior, caixa);
        anterior = caixa;
        // pede and caixa find the box by this name, so the names in a field list must differ: a
        // second one would replace the first.
        m_caixas.insert(QLatin1String(c.controlo), caixa);
        ++n;
    }
    m_cmdContinuar = new QPushButton(QStringLiteral("&Continuar"), this);
    m_cmdContinuar->setObjectName(QStringLiteral("cmdContinuar"));
    m_cmdContinuar->setMinimumWidth(forms::twipsToPixels(1215));
    forms::setTag(m_cmdContinuar, QStringLiteral("1"));
    if (anterior)
        setTabOrder(anterior, m_cmdContinuar);
    // Hiding ends the modal wait in pede but keeps the boxes alive, and their texts are still to
    // be read.
    forms::onClick(m_cmdContinuar, [this] { hide(); });
    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(m_cmdContinuar);
    auto *tudo = new QVBoxLayout(this);
    tudo->addLayout(topo);
    tudo->addSpacing(forms::twipsToPixels(120));
    tudo->addLayout(grelha);
    tudo->addStretch();
    tudo->addLayout(botoes);
    // The larger of the layout's own size and the design size is taken, in width and height
    // separately, so long captions are not cut.
    resize(sizeHint().expandedTo(QSize(forms::twipsToPixels(larguraTwips), forms::twipsToPixels(alturaTwips) - 30)));
}

void FrmEdiLinha::onLoad()
{
    try {
        setIcon(QGuiApplication::windowIcon());
        forms::centreOnScreen(*this);
    } catch (...) {
    }
}

void FrmEdiLinha::onDeactivate()
{
    try {
        records::mandaImagemParaTras();
    } catch (...) {
    }
}

// The tag tells ControlEnter what kind of control has the focus; without an active control it gets
// an empty text.
void FrmEdiLinha::onKeyPress(int &keyAscii)
{
    QWidget *activo = activeControl();
    gEDiv().ControlEnter(keyAscii, activo ? forms::tag(activo) : QString());
}

void FrmEdiLinha::pede(LinhaEdi &linha)
{
    m_lblProdutoCodigo->setText(linha.produto);
    m_lblProdutoDescricao->setText(linha.descricao);
    m_lblProdutoEAN->setText(linha.ean);
    QLineEdit *primeira = nullptr;
    for (qsizetype i = 0; i < m_campos.size(); ++i) {
        const CampoLinhaEdi &c = m_campos.at(i);
        QLineEdit *caixa = m_caixas.value(QLatin1String(c.controlo));
        caixa->setText(linha.texto(c.controlo));
        // A box is editable when the design says so or when this line asks for it. pedidos may be
        // shorter than the field list, and what lies beyond its end counts as not asked.
        caixa->setEnabled(c.activoDesenho || (i < linha.pedidos.size() && linha.pedidos.at(i)));
        if (!primeira && caixa->isEnabled())
            primeira = caixa;
    }
    // The focus goes to the first editable box before the modal show, since showForm does not
    // return until the dialog is done.
    if (primeira)
        primeira->setFocus(Qt::OtherFocusReason);
    showForm(forms::ShowMode::Modal);
    // All texts go back, those of disabled boxes too, and valores ends with exactly one entry for
    // each field in the list's order.
    linha.valores.resize(m_campos.size());
    for (qsizetype i = 0; i < m_campos.size(); ++i)
        linha.valores[i] = m_caixas.value(QLatin1String(m_campos.at(i).controlo))->text();
}

frmEDI_FacturacaoCli_Produtos::frmEDI_FacturacaoCli_Produtos()
    : FrmEdiLinha(FormName, QStringLiteral("Facturação Electrónica (Lançamento do Produto)"), camposLinhaFactura(),
                  7695, 3180, true)
{
}

namespace {

// Kept in one place because both invoice loads, with and without the customer, must pass the same
// controls in the same order.
const QList<const char *> &cargaFactura()
{
    static const QList<const char *> ordem{"txtQuantidadePorEmbalagem", "txtTipoEmbalagem", "txtTipoDesconto",
                                           "txtTipoPercentagem"};
    return ordem;
}

} // namespace

// The load is made at the first call and used again for later products; only the product changes
// from call to call.
LinhaEdi frmEDI_FacturacaoCli_Produtos::AbrirRegisto(const QString &strProduto)
{
    static CargaLinhaEdi carga(camposLinhaFactura(), cargaFactura(), true);
    return abre<frmEDI_FacturacaoCli_Produtos>(carga, strProduto);
}

// It has a load of its own because its select carries one more mark; strCliente is the value bound
// to it.
LinhaEdi frmEDI_FacturacaoCli_Produtos::AbrirRegistoDoCliente(const QString &strProduto, const QString &strCliente)
{
    // Uncorrelated, the customer's row is looked for once per read, as its own
    // select would be, without a statement of its own for each line.
    static CargaLinhaEdi carga(
        camposLinhaFactura(), cargaFactura(), true,
        QStringLiteral(" and Exists(Select Cliente_EAN from EDI_Clientes with(nolock) where Cliente=?)"));
    return abre<frmEDI_FacturacaoCli_Produtos>(carga, strProduto, {strCliente});
}

frmEDI_Encomendas_Produtos::frmEDI_Encomendas_Produtos()
    : FrmEdiLinha(FormName, QStringLiteral("Facturação Electrónica (Lançamento do Produto - Encomendas)"),
                  camposLinhaEncomenda(), 8655, 4110, false)
{
}

// Orders have their own field list and six loaded controls; the dates are not among these.
LinhaEdi frmEDI_Encomendas_Produtos::AbrirRegisto(const QString &strProduto)
{
    static CargaLinhaEdi carga(camposLinhaEncomenda(),
                               {"txtQuantidadePorEmbalagem", "txtTipoEmbalagem", "txtQuantidadeGratuita", "txtPackSize",
                                "txtNiveis", "txtLastro"},
                               false);
    return abre<frmEDI_Encomendas_Produtos>(carga, strProduto);
}

} // namespace wd::edi
