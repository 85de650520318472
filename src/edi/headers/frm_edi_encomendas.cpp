/*
 * Shows an order's EDI header data in a modal dialog and hands back what the user leaves in it.
 * AbrirRegisto is the way in: it loads the defaults, returns them at once if nothing has to be
 * asked, and otherwise passes them to pede on the shared form. The constructor builds the boxes
 * and files them by name in m_caixas, which pede uses to fill them before the form is shown and to
 * read them afterwards. Control names are therefore the link between the form and the data.
 */
#include "edi/headers/frm_edi_encomendas.h"

#include "edi/headers/dialogo_cabecalho_edi.h"

#include "core/ediv/ediv.h"
#include "platform/forms/control_events.h"
#include "platform/forms/form_registry.h"
#include "platform/forms/run_time.h"
#include "platform/forms/units.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace wd::edi {

namespace {

// The text is set after the entries because adding entries to an empty combo selects the first
// one. Being editable, the combo can show a text that is not in its list, as "220 - Encom. Normal"
// is not.
QComboBox *combo(const char *nome, const QString &texto, const QStringList &entradas, QWidget *pai)
{
    auto *c = new QComboBox(pai);
    c->setObjectName(QLatin1String(nome));
    c->setEditable(true);
    c->addItems(entradas);
    c->setEditText(texto);
    forms::setTag(c, QStringLiteral("1"));
    return c;
}

} // namespace

// Every text box of the form has to be made here, since the tab order, pede's filling and its
// reading back look the boxes up in m_caixas. The form is the parent and owns the box. Boxes
// outside the design-time set start disabled until pede unlocks them.
QLineEdit *frmEDI_Encomendas::novaCaixa(const QString &nome, int comprimento)
{
    auto *t = new QLineEdit(this);
    t->setObjectName(nome);
    t->setMaxLength(comprimento);
    t->setEnabled(caixasActivasEncomenda().contains(nome));
    forms::setTag(t, QStringLiteral("1"));
    forms::onGotFocus(t, [t] { gEDiv().Sel(t); });
    m_caixas.insert(nome, t);
    return t;
}

frmEDI_Encomendas::frmEDI_Encomendas() : Form(QString::fromLatin1(FormName))
{
    setCaption(QStringLiteral("Facturação Electrónica (Encerramento do Documento - Encomendas)"));
    dialogoSemFecho(*this);
    m_lblClienteCodigo = molduraParceiro("lblClienteCodigo", this, Qt::AlignCenter);
    m_lblClienteDescricao = molduraParceiro("lblClienteDescricao", this, Qt::AlignLeft | Qt::AlignVCenter);
    m_lblClienteEAN = molduraParceiro("lblClienteEAN", this, Qt::AlignCenter);
    auto *g = new QGridLayout;
    // linha is the next free grid row all the way down: the free texts leave it at 7, the
    // references take rows 7 to 11, the wide boxes 12 to 17 and the short ones 18 to 20.
    int linha = poeParceiroETextosLivres(*g, m_lblClienteCodigo, m_lblClienteDescricao, m_lblClienteEAN,
                                         [this](const QString &nome, int comprimento) {
                                             return novaCaixa(nome, comprimento);
                                         });
    m_cmbTipoDocumento = combo("cmbTipoDocumento", QStringLiteral("9   -  Original"),
                               {QStringLiteral("9  - Original"), QStringLiteral("7  - Duplicado")}, this);
    m_cmbTipoEncomenda = combo("cmbTipoEncomenda", QStringLiteral("220 - Encom. Normal"),
                               {QStringLiteral("200 - Encom. Normal"), QStringLiteral("222 - Encom. Urgente")}, this);
    QLineEdit *desejada = novaCaixa(QStringLiteral("txtDataHoraEntregaDesejada"), 20);
    QLineEdit *limite = novaCaixa(QStringLiteral("txtDataHoraLimiteEntrega"), 20);
    // Tidies a date when the user leaves its box; if that throws, the text stays as typed.
    for (QLineEdit *d : {desejada, limite})
        forms::onLostFocus(d, [d] {
            try {
                d->setText(normalizaDataHora(d->text()));
            } catch (...) {
            }
        });
    // The left column has four controls against five references on the right, so an empty fifth
    // pair keeps the loop even and leaves its left cells free.
    const std::pair<QString, QWidget *> esquerda[] = {{QStringLiteral("Tipo de Documento"), m_cmbTipoDocumento},
                                                      {QStringLiteral("Tipo de Encomenda"), m_cmbTipoEncomenda},
                                                      {QStringLiteral("Data / Hora Entrega Desejada"), desejada},
                                                      {QStringLiteral("Data / Hora Limite Entrega "), limite},
                                                      {QString(), nullptr}};
    for (int i = 0; i < 5; ++i) {
        if (esquerda[i].second) {
            g->addWidget(new QLabel(esquerda[i].first, this), linha, 0);
            g->addWidget(esquerda[i].second, linha, 1);
        }
        g->addWidget(new QLabel(QStringLiteral("Referência (%1)").arg(i + 1), this), linha, 3);
        g->addWidget(novaCaixa(QStringLiteral("txtReferencia%1").arg(i + 1), 35), linha++, 4);
    }
    // Each entry gives the control name, the label and the greatest length; the length is kept as
    // text so that one array can hold all three, and is turned into a number below.
    const char *largas[][3] = {{"txtCodigoLocalEntrega", "Código do Local de Entrega", "20"},
                               {"txtNomeLocalEntrega", "Nome Local de Entrega", "35"},
                               {"txtMoradaLocalEntrega", "Morada do Local de Entrega", "70"},
                               {"txtLocalidadeLocalEntrega", "Localidade Local de Entrega", "35"},
                               {"txtCodigoPostalLocalEntrega", "Código Postal de Entrega", "9"},
                               {"txtCodigoPaisLocalEntrega", "Código País Local de Entrega", "3"}};
    for (const auto &l : largas) {
        g->addWidget(new QLabel(QString::fromUtf8(l[1]), this), linha, 0);
        g->addWidget(novaCaixa(QLatin1String(l[0]), QByteArray(l[2]).toInt()), linha++, 1, 1, 4);
    }
    const char *meias[][2] = {{"txtModoTransporte", "Modo de Transporte"},
                              {"txtCodigoCondicoesEntrega", "Código das Condições Entrega"},
                              {"txtFormaPagamento", "Forma de Pagamento"}};
    for (const auto &m : meias) {
        g->addWidget(new QLabel(QString::fromUtf8(m[1]), this), linha, 0);
        g->addWidget(novaCaixa(QLatin1String(m[0]), 3), linha++, 1);
    }
    g->setColumnStretch(1, 2);
    g->setColumnStretch(4, 2);
    QPushButton *cmdContinuar = botaoContinuar(*this);
    // Free texts, the two combos, the dates, references, the place, mode,
    // conditions, payment, the button.
    QList<QWidget *> ordem;
    for (int i = 1; i <= 5; ++i)
        ordem << m_caixas.value(QStringLiteral("txtTextoLivre%1").arg(i));
    ordem << m_cmbTipoDocumento << m_cmbTipoEncomenda << desejada << limite;
    for (int i = 1; i <= 5; ++i)
        ordem << m_caixas.value(QStringLiteral("txtReferencia%1").arg(i));
    for (const auto &l : largas)
        ordem << m_caixas.value(QLatin1String(l[0]));
    for (const auto &m : meias)
        ordem << m_caixas.value(QLatin1String(m[0]));
    ordem << cmdContinuar;
    // Links each control to the one after it, so the list alone sets the tab order: 24 controls
    // give 23 links.
    for (qsizetype i = 1; i < ordem.size(); ++i)
        setTabOrder(ordem.at(i - 1), ordem.at(i));
    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(cmdContinuar);
    auto *tudo = new QVBoxLayout(this);
    tudo->addLayout(g);
    tudo->addStretch();
    tudo->addLayout(botoes);
    // The design size is a minimum; a layout that needs more room makes the dialog larger.
    resize(sizeHint().expandedTo(QSize(forms::twipsToPixels(8445), forms::twipsToPixels(6825) - 30)));
}

void frmEDI_Encomendas::onLoad() { centraComIcone(*this); }
void frmEDI_Encomendas::onDeactivate() { mandaImagemParaTrasSemFalha(); }
void frmEDI_Encomendas::onKeyPress(int &keyAscii) { teclaDoControlo(*this, keyAscii); }

// Fills the form from c, shows it and writes the texts back into the same c. Each name in
// caixasCabecalhoEncomenda must have its box in m_caixas: the lookup gives a null pointer for an
// unknown name and the result is used unchecked.
void frmEDI_Encomendas::pede(CabecalhoEncomendaEdi &c)
{
    m_lblClienteCodigo->setText(c.parceiro);
    m_lblClienteDescricao->setText(c.descricao);
    m_lblClienteEAN->setText(c.ean);
    for (const QString &nome : caixasCabecalhoEncomenda()) {
        QLineEdit *t = m_caixas.value(nome);
        // The free texts were built with a length of 70; the partner's own length replaces it
        // here, before the text goes in.
        if (nome.startsWith(QLatin1String("txtTextoLivre")))
            t->setMaxLength(c.comprimentoTextos);
        const int maximo = t->maxLength();
        t->setMaxLength(std::max(maximo, int(c.texto(nome).size())));
        t->setText(c.texto(nome));
        t->setMaxLength(maximo);
        // A box is open if the design says so or an ask flag unlocked it. Setting this both ways
        // also locks again what an earlier call left open.
        t->setEnabled(caixasActivasEncomenda().contains(nome) || c.pedidos.contains(nome));
    }
    m_cmbTipoDocumento->setEditText(c.texto(QStringLiteral("cmbTipoDocumento")));
    m_cmbTipoEncomenda->setEditText(c.texto(QStringLiteral("cmbTipoEncomenda")));
    // A disabled box cannot take the focus, so the first combo, which stays enabled, stands in for
    // it.
    if (QLineEdit *primeira = m_caixas.value(QStringLiteral("txtTextoLivre1")); primeira->isEnabled())
        primeira->setFocus(Qt::OtherFocusReason);
    else
        m_cmbTipoDocumento->setFocus(Qt::OtherFocusReason);
    // The call returns when the dialog closes; "Continuar" merely hides it, so the boxes still
    // hold the typed texts for the reading below.
    showForm(forms::ShowMode::Modal);
    // Disabled boxes are read back as well and return the text they were filled with.
    for (const QString &nome : caixasCabecalhoEncomenda())
        c.valores[nome] = m_caixas.value(nome)->text();
    c.valores[QStringLiteral("cmbTipoDocumento")] = m_cmbTipoDocumento->currentText();
    c.valores[QStringLiteral("cmbTipoEncomenda")] = m_cmbTipoEncomenda->currentText();
}

// If the defaults do not ask for the form, the loaded data goes back without the form being
// touched. Otherwise pede changes c in place, so the result holds the user's texts.
CabecalhoEncomendaEdi frmEDI_Encomendas::AbrirRegisto(const QString &strCliente, const QString &strObservacaoGeral,
                                                      const QString &strGDataPrevistaEntrega, const QString &strCliFor)
{
    CabecalhoEncomendaEdi c = carregaCabecalhoEncomenda(strCliente, strObservacaoGeral, strGDataPrevistaEntrega, strCliFor);
    if (!c.mostra)
        return c;
    forms::global<frmEDI_Encomendas>().pede(c);
    // c holds its own copies of the texts, so the form can be unloaded before it is returned; the
    // form is looked up by name because it may no longer be registered.
    if (forms::Form *aberta = forms::FormRegistry::instance().find(QString::fromLatin1(FormName)))
        aberta->unload();
    return c;
}

} // namespace wd::edi
