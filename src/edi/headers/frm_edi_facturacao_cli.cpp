/*
 * Builds and runs two modal dialogs that complete the EDI data of customer invoices. For the
 * invoice header, AbrirRegisto loads the values and, if the header is to be shown, passes them to
 * pede, which fills the boxes, waits for the dialog to end and copies the texts back. The boxes
 * sit in m_caixas under their names, and caixasCabecalhoFactura() gives the names used for tab
 * order, filling and reading, so each name in that list needs a box made in the constructor. The
 * second dialog works on three strings that its caller passes by reference.
 */
#include "edi/headers/frm_edi_facturacao_cli.h"

#include "edi/headers/dialogo_cabecalho_edi.h"

#include "core/ediv/ediv.h"
#include "platform/forms/control_events.h"
#include "platform/forms/form_registry.h"
#include "platform/forms/run_time.h"
#include "platform/forms/units.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace wd::edi {

namespace {

const QString dicaData = QStringLiteral("Para aplicar a data do sistema, digite --     (formato da Data ddmmaaaa)");

} // namespace

// Makes a box and files it in m_caixas under its object name, which is how pede finds it later.
// The name must be unique within the form: a second box with the same name would take the first
// one's place in the map.
QLineEdit *frmEDI_FacturacaoCli::novaCaixa(const QString &nome, int comprimento)
{
    auto *t = new QLineEdit(this);
    t->setObjectName(nome);
    t->setMaxLength(comprimento);
    // Boxes start disabled; pede enables those whose names are in the header's pedidos.
    t->setEnabled(false);
    forms::setTag(t, QStringLiteral("1"));
    forms::onGotFocus(t, [t] { gEDiv().Sel(t); });
    m_caixas.insert(nome, t);
    return t;
}

frmEDI_FacturacaoCli::frmEDI_FacturacaoCli() : Form(QString::fromLatin1(FormName))
{
    setCaption(QStringLiteral("Facturação Electrónica (Encerramento do Documento)"));
    dialogoSemFecho(*this);
    m_lblClienteCodigo = molduraParceiro("lblClienteCodigo", this, Qt::AlignCenter);
    m_lblClienteDescricao = molduraParceiro("lblClienteDescricao", this, Qt::AlignLeft | Qt::AlignVCenter);
    m_lblClienteEAN = molduraParceiro("lblClienteEAN", this, Qt::AlignCenter);
    auto *g = new QGridLayout;
    // The helper creates its boxes through this callback, so they are registered in m_caixas like
    // the ones made below. The row it returns is where the next block of the grid starts.
    int linha = poeParceiroETextosLivres(*g, m_lblClienteCodigo, m_lblClienteDescricao, m_lblClienteEAN,
                                         [this](const QString &nome, int comprimento) {
                                             return novaCaixa(nome, comprimento);
                                         });
    // Each entry holds object name, caption and maximum length, the length as text that toInt
    // converts below. The captions have accents and so are decoded as UTF-8, while the names are
    // plain ASCII.
    const char *esquerda[][3] = {{"txtRefNumeroEncomenda", "Ref. Número da Encomenda", "35"},
                                 {"txtRefNumeroFactura", "Ref. Número da Factura", "35"},
                                 {"txtNumeroAvisoExpedicao", "Número do Aviso de Expedição", "35"},
                                 {"txtCodigoLocalEntrega", "Código do Local de Entrega", "20"},
                                 {"txtCodigoPais", "Código do País", "3"},
                                 {"txtFormaPagamento", "Forma de Pagamento", "3"},
                                 {"txtTipoDesconto", "Tipo de Desconto", "3"},
                                 {"txtTipoPercentagem", "Tipo Percentagem do Desconto", "1"}};
    QList<QLineEdit *> referencias;
    // The bound must match the number of entries in the table above. The first five rows also
    // carry a reference box on the right, so i = 0 adds txtReferencia1 and i = 4 adds
    // txtReferencia5; the last three rows have the left box alone.
    for (int i = 0; i < 8; ++i) {
        g->addWidget(new QLabel(QString::fromUtf8(esquerda[i][1]), this), linha, 0);
        g->addWidget(novaCaixa(QLatin1String(esquerda[i][0]), QByteArray(esquerda[i][2]).toInt()), linha, 1);
        if (i < 5) {
            g->addWidget(new QLabel(QStringLiteral("Referência (%1)").arg(i + 1), this), linha, 3);
            referencias << novaCaixa(QStringLiteral("txtReferencia%1").arg(i + 1), 35);
            g->addWidget(referencias.last(), linha, 4);
        }
        ++linha;
    }
    for (const auto &[prefixo, legenda] :
         {std::pair{QStringLiteral("Carga"), QStringLiteral("Local / Data de Carga")},
          std::pair{QStringLiteral("Descarga"), QStringLiteral("Local / Data de Descarga")}}) {
        g->addWidget(new QLabel(legenda, this), linha, 0);
        // The prefix forms the object names: "Carga" gives txtCargaLocal and txtCargaData. These
        // must agree with the names in caixasCabecalhoFactura().
        g->addWidget(novaCaixa(QStringLiteral("txt") + prefixo + QStringLiteral("Local"), 35), linha, 1, 1, 2);
        QLineEdit *data = novaCaixa(QStringLiteral("txt") + prefixo + QStringLiteral("Data"), 8);
        data->setToolTip(dicaData);
        // The date is normalised when the focus leaves the box. If that throws, the text stays as
        // typed, because setText runs after the conversion has succeeded; the exception stops here
        // since Qt does not support exceptions passing through its event handling.
        forms::onLostFocus(data, [data] {
            try {
                data->setText(normalizaDataCabecalho(data->text()));
            } catch (...) {
            }
        });
        g->addWidget(data, linha++, 3);
    }
    g->setColumnStretch(1, 2);
    g->setColumnStretch(4, 2);
    m_cmdContinuar = botaoContinuar(*this);
    // Tab order follows the name list rather than the order of creation, which alternates between
    // the left and right columns. Each box is linked to the one before it, and the button closes
    // the chain.
    QWidget *anterior = nullptr;
    for (const QString &nome : caixasCabecalhoFactura()) {
        if (anterior)
            setTabOrder(anterior, m_caixas.value(nome));
        anterior = m_caixas.value(nome);
    }
    setTabOrder(anterior, m_cmdContinuar);
    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(m_cmdContinuar);
    auto *tudo = new QVBoxLayout(this);
    tudo->addLayout(g);
    tudo->addStretch();
    tudo->addLayout(botoes);
    // Initial texts only: pede replaces the text of each box named in caixasCabecalhoFactura()
    // with the header's value, even when that value is empty.
    m_caixas.value(QStringLiteral("txtCodigoPais"))->setText(QStringLiteral("PT"));
    m_caixas.value(QStringLiteral("txtTipoDesconto"))->setText(QStringLiteral("TD"));
    m_caixas.value(QStringLiteral("txtTipoPercentagem"))->setText(QStringLiteral("1"));
    // expandedTo takes the larger width and the larger height of the two sizes, so the form grows
    // when the layout needs more room than the fixed measure.
    resize(sizeHint().expandedTo(QSize(forms::twipsToPixels(8415), forms::twipsToPixels(6420) - 30)));
}

void frmEDI_FacturacaoCli::onLoad() { centraComIcone(*this); }
void frmEDI_FacturacaoCli::onDeactivate() { mandaImagemParaTrasSemFalha(); }
void frmEDI_FacturacaoCli::onKeyPress(int &keyAscii) { teclaDoControlo(*this, keyAscii); }

// Shows the header in the boxes, runs the dialog and writes the texts back into the same object.
// It expects a loaded header, as AbrirRegisto supplies.
void frmEDI_FacturacaoCli::pede(CabecalhoFacturaEdi &cabecalho)
{
    m_lblClienteCodigo->setText(cabecalho.cliente);
    m_lblClienteDescricao->setText(cabecalho.descricao);
    m_lblClienteEAN->setText(cabecalho.ean);
    QLineEdit *primeira = nullptr;
    for (const QString &nome : caixasCabecalhoFactura()) {
        QLineEdit *t = m_caixas.value(nome);
        // The length of the free texts comes from the header, so it replaces the one set at
        // construction, and must do so before maxLength is read below.
        if (nome.startsWith(QLatin1String("txtTextoLivre")))
            t->setMaxLength(cabecalho.comprimentoTextos);
        // Loaded texts are not cut to the box's length.
        const int maximo = t->maxLength();
        t->setMaxLength(std::max(maximo, int(cabecalho.texto(nome).size())));
        t->setText(cabecalho.texto(nome));
        t->setMaxLength(maximo);
        // Set in both directions, so a box that is not asked for ends up disabled whatever its
        // earlier state.
        t->setEnabled(cabecalho.pedidos.contains(nome));
        // The list is in tab order, so this keeps the topmost editable box for the initial focus.
        // With nothing editable it stays null and the focus is left alone.
        if (!primeira && t->isEnabled())
            primeira = t;
    }
    if (primeira)
        primeira->setFocus(Qt::OtherFocusReason);
    showForm(forms::ShowMode::Modal);
    // Disabled boxes are read too, so defaults the user was not asked about stay in the header
    // next to the edited values.
    for (const QString &nome : caixasCabecalhoFactura())
        cabecalho.valores[nome] = m_caixas.value(nome)->text();
}

CabecalhoFacturaEdi frmEDI_FacturacaoCli::AbrirRegisto(const QString &strCliente, const QString &strNumEncCliente,
                                                       const QString &strNumEnc_CliMovEnc)
{
    CabecalhoFacturaEdi c = carregaCabecalhoFactura(strCliente, strNumEncCliente, strNumEnc_CliMovEnc);
    // With nothing to ask, the loaded defaults are the result and the dialog is never created.
    if (!c.mostra)
        return c;
    forms::global<frmEDI_FacturacaoCli>().pede(c);
    // By now the values are in c, so unloading the form loses nothing. The registry is asked first
    // because the form may no longer be there once the dialog has ended.
    if (forms::Form *aberta = forms::FormRegistry::instance().find(QString::fromLatin1(FormName)))
        aberta->unload();
    return c;
}

frmEDI_AdicionarDadosManuais::frmEDI_AdicionarDadosManuais() : Form(QString::fromLatin1(FormName))
{
    setCaption(QStringLiteral("Manutenção de Dados EDI"));
    dialogoSemFecho(*this);
    auto *g = new QGridLayout;
    // Makes one caption and box pair in the given grid row. Unlike novaCaixa, it keeps no map: the
    // caller stores the returned pointer in a member.
    const auto caixa = [&](const char *nome, const char *legenda, int comprimento, bool activa, int linha) {
        auto *t = new QLineEdit(this);
        t->setObjectName(QLatin1String(nome));
        t->setMaxLength(comprimento);
        t->setEnabled(activa);
        t->setMinimumWidth(forms::twipsToPixels(2600));
        forms::setTag(t, QStringLiteral("1"));
        forms::onGotFocus(t, [t] { gEDiv().Sel(t); });
        g->addWidget(new QLabel(QString::fromUtf8(legenda), this), linha, 0);
        g->addWidget(t, linha, 1);
        return t;
    };
    m_txtNumeroEncomenda = caixa("txtNumeroEncomenda", "Número da Encomenda do Cliente", 35, false, 0);
    // Despite the member's name, this box holds the EAN code of the customer that issued the
    // order, as its caption says.
    m_txtCodigoFornecedor = caixa("txtCodigoFornecedor", "Código EAN do Cliente (Emissor da Encomenda)", 35, false, 1);
    m_txtEAN_Facturar = caixa("txtEAN_Facturar", "Código EAN da Entidade a Facturar", 20, true, 2);
    QPushButton *b = botaoContinuar(*this);
    setTabOrder(m_txtNumeroEncomenda, m_txtCodigoFornecedor);
    setTabOrder(m_txtCodigoFornecedor, m_txtEAN_Facturar);
    setTabOrder(m_txtEAN_Facturar, b);
    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(b);
    auto *tudo = new QVBoxLayout(this);
    tudo->addLayout(g);
    tudo->addStretch();
    tudo->addLayout(botoes);
    resize(sizeHint().expandedTo(QSize(forms::twipsToPixels(6015), forms::twipsToPixels(2025) - 30)));
}

void frmEDI_AdicionarDadosManuais::onLoad() { centraComIcone(*this); }
void frmEDI_AdicionarDadosManuais::onDeactivate() { mandaImagemParaTrasSemFalha(); }
void frmEDI_AdicionarDadosManuais::onKeyPress(int &keyAscii) { teclaDoControlo(*this, keyAscii); }

// The three strings are both input and output: they fill the boxes and receive the edited texts.
// If the form is no longer registered after the dialog, they keep the values they came with.
void frmEDI_AdicionarDadosManuais::AbrirDados(QString &strNumeroEncomendaCliente, QString &strCodigoEAN,
                                              QString &strEAN_Facturar_EDI)
{
    auto &f = forms::global<frmEDI_AdicionarDadosManuais>();
    f.m_txtNumeroEncomenda->setText(strNumeroEncomendaCliente);
    f.m_txtCodigoFornecedor->setText(strCodigoEAN);
    f.m_txtEAN_Facturar->setText(strEAN_Facturar_EDI);
    // The constructor leaves these two boxes disabled. They must be enabled before setFocus, since
    // a disabled widget cannot take the focus.
    f.m_txtNumeroEncomenda->setEnabled(true);
    f.m_txtCodigoFornecedor->setEnabled(true);
    f.m_txtNumeroEncomenda->setFocus(Qt::OtherFocusReason);
    f.showForm(forms::ShowMode::Modal);
    if (auto *aberta = dynamic_cast<frmEDI_AdicionarDadosManuais *>(
            forms::FormRegistry::instance().find(QString::fromLatin1(FormName)))) {
        // The texts have to be read before unload, while the boxes are still in use.
        strNumeroEncomendaCliente = aberta->m_txtNumeroEncomenda->text();
        strCodigoEAN = aberta->m_txtCodigoFornecedor->text();
        strEAN_Facturar_EDI = aberta->m_txtEAN_Facturar->text();
        aberta->unload();
    }
}

} // namespace wd::edi
