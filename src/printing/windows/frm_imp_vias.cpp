#include "printing/windows/frm_imp_vias.h"

#include "core/ediv/ediv.h"
#include "core/errors/error_reporter.h"
#include "core/parameters/parametros_gerais.h"
#include "core/session/session_state.h"
#include "lookups/pesquisa_tabelas.h"
#include "platform/app_info.h"
#include "platform/db/ado/recordset.h"
#include "platform/db/sql_quote.h"
#include "platform/forms/control_events.h"
#include "platform/forms/list_view.h"
#include "platform/forms/run_time.h"
#include "platform/forms/units.h"
#include "platform/print/printer_catalogue.h"
#include "platform/runtime/rt_error.h"
#include "platform/settings/settings_store.h"
#include "printing/device/step_errors.h"
#include "printing/outside/sel_printers.h"
#include "printing/windows/background_window.h"
#include "printing/windows/tab_order.h"
#include "rules/ravo/ravo.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace wd::printing {

namespace frm_imp_vias_cpp {

const QString kPrefixoVia = QStringLiteral("Documento de Impressão pré-definido: ");
const QString kCambios = QStringLiteral("CAMBIOS");
const QString kControlo = QStringLiteral("ActivaControloDocImpressora");
const QString kApenasUtilizador = QStringLiteral("ApenasImpressorasUtilizador");
const QString kPapelImpressora = QStringLiteral("Papel_Impressora");

QString seccaoEmpresa() { return gCodigoEmpresa() + QStringLiteral("IMPVIAS"); }

QString valorDe(const QCheckBox *c) { return c->isChecked() ? QStringLiteral("1") : QStringLiteral("0"); }

bool ligado(const QString &setting) { return setting.trimmed().toDouble() != 0; }

QLineEdit *caixaCentrada(const char *name, QWidget *parent)
{
    auto *t = new QLineEdit(parent);
    t->setObjectName(QString::fromLatin1(name));
    t->setAlignment(Qt::AlignCenter);
    return t;
}

QPushButton *botao(const QString &caption, const char *name, QWidget *parent)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

QLabel *etiquetaFundo(const char *name, QWidget *parent)
{
    auto *l = new QLabel(parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setFrameShape(QFrame::Panel);
    l->setFrameShadow(QFrame::Sunken);
    l->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    return l;
}

void pintaVia(QPushButton *b, bool escolhida)
{
    b->setChecked(escolhida);
    b->setStyleSheet(escolhida ? QStringLiteral("background-color: rgb(128, 255, 128);") : QString());
}

} // namespace frm_imp_vias_cpp

frmImpVias::frmImpVias() : Form(QString::fromLatin1(FormName))
{
    using namespace frm_imp_vias_cpp;
    setCaption(QStringLiteral("Definições de Impressão"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setKeyPreview(true);

    m_lblNumViasCaption = new QLabel(QStringLiteral("Número de Vias"), this);
    m_lblNumViasCaption->setObjectName(QStringLiteral("lblNumViasCaption"));
    m_txtVias = caixaCentrada("txtVias", this);
    m_txtVias->setText(QStringLiteral("1"));
    m_txtVias->setMaxLength(2);
    m_txtVias->setFixedWidth(m_txtVias->fontMetrics().horizontalAdvance(QStringLiteral("0000")) + 12);

    auto *lblTipo = new QLabel(QStringLiteral("Tipo de Documento --------->"), this);
    m_optOriginal = botao(QStringLiteral("Original"), "optOriginal", this);
    m_optSegundaVia = botao(QStringLiteral("2ª Via"), "optSegundaVia", this);
    for (QPushButton *b : {m_optOriginal, m_optSegundaVia}) {
        b->setCheckable(true);
        b->setAutoExclusive(true);
        b->setToolTip(kPrefixoVia);
    }
    pintaVia(m_optOriginal, true);

    auto *lblDocumento = new QLabel(QStringLiteral("Documento"), this);
    m_txtPapel = caixaCentrada("txtPapel", this);
    m_lblPapel = etiquetaFundo("lblPapel", this);
    m_cmdPapel = botao(QStringLiteral("..."), "cmdPapel", this);
    auto *lblCambio = new QLabel(QStringLiteral("Câmbio"), this);
    m_txtCambio = caixaCentrada("txtCambio", this);
    m_lblDescCambio = etiquetaFundo("lblDescCambio", this);
    m_cmdCambio = botao(QStringLiteral("..."), "cmdCambio", this);
    const int caixa = m_txtPapel->fontMetrics().horizontalAdvance(QStringLiteral("00000")) + 12;
    for (QLineEdit *t : {m_txtPapel, m_txtCambio})
        t->setFixedWidth(caixa);
    for (QPushButton *b : {m_cmdPapel, m_cmdCambio})
        b->setFixedWidth(b->fontMetrics().horizontalAdvance(QStringLiteral("...")) + 16);

    m_lvwImpressora = new forms::ListView(this);
    m_lvwImpressora->setObjectName(QStringLiteral("lvwImpressora"));
    m_chkControlo = new QCheckBox(QStringLiteral("&Activar o controlo de Documento + Impressora"), this);
    m_chkControlo->setObjectName(QStringLiteral("chkActivaControloDocImpressora"));
    m_chkApenasUtilizador = new QCheckBox(
        QStringLiteral("Apenas visualizar as Impressoras disponíveis para este Utilizador de Sistema"), this);
    m_chkApenasUtilizador->setObjectName(QStringLiteral("chkApenasImpressorasUtilizador"));
    m_chkNovaAPI = new QCheckBox(QStringLiteral("Aplicar método alternativo para selecção de Impressoras"), this);
    m_chkNovaAPI->setObjectName(QStringLiteral("chkSelecPrinterNovaAPI"));
    m_txtUltimaImpressora = new QLineEdit(this);
    m_txtUltimaImpressora->setObjectName(QStringLiteral("txtUltimaImpressora"));
    m_txtUltimaImpressora->setEnabled(false);
    m_txtUltimaImpressora->setVisible(false);

    m_cmdFechar = botao(QStringLiteral("&Imprimir"), "cmdFechar", this);
    m_cmdCancelar = botao(QStringLiteral("&Cancelar"), "cmdCancelar", this);
    QFont bold = m_cmdFechar->font();
    bold.setBold(true);
    for (QPushButton *b : {m_cmdFechar, m_cmdCancelar})
        b->setFont(bold);

    auto *grid = new QGridLayout;
    grid->addWidget(m_lblNumViasCaption, 0, 0);
    grid->addWidget(m_txtVias, 0, 1, Qt::AlignLeft);
    grid->addWidget(lblTipo, 1, 0);
    auto *vias = new QHBoxLayout;
    vias->addWidget(m_optOriginal);
    vias->addWidget(m_optSegundaVia);
    grid->addLayout(vias, 1, 1, 1, 3);
    grid->addWidget(lblDocumento, 2, 0);
    grid->addWidget(m_txtPapel, 2, 1);
    grid->addWidget(m_lblPapel, 2, 2);
    grid->addWidget(m_cmdPapel, 2, 3);
    grid->addWidget(lblCambio, 3, 0);
    grid->addWidget(m_txtCambio, 3, 1);
    grid->addWidget(m_lblDescCambio, 3, 2);
    grid->addWidget(m_cmdCambio, 3, 3);
    grid->setColumnStretch(2, 1);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_cmdFechar);
    buttons->addWidget(m_cmdCancelar);

    auto *all = new QVBoxLayout(this);
    all->addLayout(grid);
    all->addWidget(m_chkControlo);
    all->addWidget(m_lvwImpressora, 1);
    all->addWidget(m_chkApenasUtilizador);
    all->addWidget(m_chkNovaAPI);
    all->addLayout(buttons);

    setTabOrderOf({m_txtVias, m_optOriginal, m_optSegundaVia, m_txtPapel, m_cmdPapel, m_txtCambio, m_cmdCambio,
                   m_chkControlo, m_lvwImpressora, m_chkApenasUtilizador, m_chkNovaAPI, m_cmdFechar, m_cmdCancelar});
    for (QWidget *tagged : std::initializer_list<QWidget *>{m_txtVias, m_txtPapel, m_txtCambio, m_optOriginal,
                                                           m_optSegundaVia, m_lvwImpressora, m_chkApenasUtilizador,
                                                           m_chkNovaAPI, m_cmdFechar, m_cmdCancelar})
        forms::setTag(tagged, QStringLiteral("1"));

    m_lvwImpressora->setMinimumHeight(forms::twipsToPixels(1800));
    ajustaTamanho();

    connect(m_optOriginal, &QPushButton::clicked, this, [this] { escolheVia(false); });
    connect(m_optSegundaVia, &QPushButton::clicked, this, [this] { escolheVia(true); });
    forms::onLostFocus(m_txtPapel, [this] { validaPapel(); });
    forms::onLostFocus(m_txtCambio, [this] { validaCambio(); });
    forms::onLostFocus(m_txtVias, [this] { validaVias(); });
    for (QLineEdit *t : {m_txtVias, m_txtPapel, m_txtCambio})
        forms::onGotFocus(t, [t] { gEDiv().Sel(t); });
    connect(m_cmdPapel, &QPushButton::clicked, this, [this] {
        QString condicao = condicaoLayout();
        lookups::gPesquisaTabelas().Documentos(m_txtPapel, m_lblPapel, true, condicao, QString());
    });
    connect(m_cmdCambio, &QPushButton::clicked, this,
            [this] { lookups::gPesquisaTabelas().Cambios(m_txtCambio, m_lblDescCambio, true, QString(), QString()); });
    connect(m_lvwImpressora, &forms::ListView::itemClick, this, [this](int) { escolheImpressora(); });
    connect(m_chkControlo, &QCheckBox::clicked, this, [this] { m_txtPapel->setFocus(); });
    connect(m_cmdFechar, &QPushButton::clicked, this, &frmImpVias::imprimir);
    connect(m_cmdCancelar, &QPushButton::clicked, this, &frmImpVias::cancelar);
}

void frmImpVias::onLoad()
{
    using namespace frm_imp_vias_cpp;
    runStep([&] {
        m_txtCambio->setText(settings::getSetting(appName(), QStringLiteral("IMPVIAS"), kCambios,
                                                  parametrosGerais().gCambioDefeito));
        validaCambio();
    });
    runStep([&] { gEDiv().CenterForm(*this, nullptr); });
    m_chkNovaAPI->setChecked(alternativaPrint());
    m_chkApenasUtilizador->setChecked(
        ligado(settings::getSetting(appName(), QString::fromLatin1(FormName), kApenasUtilizador, QStringLiteral("0"))));
    runStep([&] { fonteDoRestaurante(); });
    runStep([&] { gRavo().Cria_lvwLISTA(*m_lvwImpressora, QStringLiteral("Seleccione a Impressora,6350/")); });
    if (m_chkApenasUtilizador->isChecked())
        CarregarImpressorasUtilizador();
    else
        CarregarImpressoras();
    m_chkControlo->setChecked(
        ligado(settings::getSetting(appName(), seccaoEmpresa(), kControlo, QStringLiteral("0"))));
}

// Under the restaurant program's name the two buttons take that program's
// font ("ConfigRest_Font" of its section, Arial when unset).
void frmImpVias::fonteDoRestaurante()
{
    const QString restaurante = gRavo().programasIrmaos().restaurante;
    if (!gRavo().emPrograma(restaurante, Qt::CaseInsensitive))
        return;
    const QString nome = settings::getSetting(appName(), restaurante, QStringLiteral("ConfigRest_Font"),
                                              QStringLiteral("Arial"));
    for (QPushButton *b : {m_cmdCancelar, m_cmdFechar}) {
        QFont f = b->font();
        f.setFamily(nome);
        b->setFont(f);
    }
    ajustaTamanho();
}

// As large as what it holds, never below its designed width; then fixed.
void frmImpVias::ajustaTamanho()
{
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    resize(sizeHint().expandedTo(QSize(forms::twipsToPixels(6900), 0)));
    setFixedSize(size());
}

void frmImpVias::CarregarImpressoras()
{
    ignoringErrors([&] {
        m_lvwImpressora->clearItems();
        for (const QString &name : print::printerCatalogue().printerNames())
            m_lvwImpressora->addItem(name);
    });
    seleccionaImpressoraActual(print::printerCatalogue().defaultPrinter());
}

void frmImpVias::CarregarImpressorasUtilizador()
{
    // The preview control's device names at indices 0 to 50.
    ignoringErrors([&] {
        m_lvwImpressora->clearItems();
        const print::PrinterCatalogue &catalogue = print::printerCatalogue();
        for (int i = 0; i <= 50; ++i) {
            const QString name = catalogue.printerName(i);
            if (!name.trimmed().isEmpty())
                m_lvwImpressora->addItem(name);
        }
    });
    seleccionaImpressoraActual(print::printerCatalogue().defaultPrinter());
}

void frmImpVias::seleccionaImpressoraActual(const QString &actual)
{
    if (actual.isEmpty())
        return;
    for (int i = 1; i <= m_lvwImpressora->itemCount(); ++i) {
        if (m_lvwImpressora->text(i).compare(actual, Qt::CaseInsensitive) == 0) {
            m_lvwImpressora->setSelectedItem(i);
            m_lvwImpressora->ensureVisible(i);
            return;
        }
    }
}

QString frmImpVias::condicaoLayout() const
{
    return m_mainTable.trimmed().isEmpty() ? QString()
                                           : QStringLiteral(" and MainTable=") + db::sqlQuote(m_mainTable);
}

void frmImpVias::Carregar(const QString &strTipoMov, bool blnEcran, const QString &strMainTable_,
                          const QString &strDocumento, bool blnMostraFORM, bool bln2Via)
{
    using namespace frm_imp_vias_cpp;
    if (!strMainTable_.trimmed().isEmpty()) {
        m_mainTable = strMainTable_;
        m_txtPapel->setToolTip(QStringLiteral("Tabela Principal: ") + strMainTable_);
    }
    runStep([&] {
        ado::Recordset rs = gConnEmpresa().Execute(
            QStringLiteral("select Vias,ImpDoc,ImpDoc2Via from tabtipomov With (NoLock)  where codigo=")
            + db::sqlQuote(strTipoMov));
        if (rs.Eof()) {
            if (!strDocumento.trimmed().isEmpty()) {
                m_txtPapel->setText(strDocumento);
                validaPapel();
            }
            return;
        }
        m_txtVias->setText(QStringLiteral("1"));
        const QString vias = rs(QStringLiteral("Vias")).Value().toStringOrEmpty();
        if (!vias.isEmpty())
            m_txtVias->setText(vias);
        const QString impDoc = rs(QStringLiteral("ImpDoc")).Value().toStringOrEmpty();
        const QString impDoc2 = rs(QStringLiteral("ImpDoc2Via")).Value().toStringOrEmpty();
        m_optOriginal->setToolTip(kPrefixoVia + impDoc);
        m_optSegundaVia->setToolTip(kPrefixoVia + impDoc2);
        if (!strDocumento.trimmed().isEmpty()) {
            m_txtPapel->setText(strDocumento);
            if (impDoc == strDocumento)
                escolheVia(false);
            else if (impDoc2 == strDocumento)
                escolheVia(true);
        } else {
            escolheVia(bln2Via);
            return;
        }
        validaPapel();
    });
    if (blnEcran) {
        m_txtVias->setText(QStringLiteral("1"));
        m_txtVias->setEnabled(false);
        m_txtVias->setVisible(false);
        m_lblNumViasCaption->setText(QStringLiteral("Impressão para o ecran"));
    } else {
        m_txtVias->setEnabled(true);
    }
    forms::doEvents();
    if (blnMostraFORM)
        showForm(forms::ShowMode::Modal);
}

void frmImpVias::escolheVia(bool segunda)
{
    using namespace frm_imp_vias_cpp;
    QPushButton *escolhida = segunda ? m_optSegundaVia : m_optOriginal;
    pintaVia(m_optOriginal, !segunda);
    pintaVia(m_optSegundaVia, segunda);
    m_txtPapel->setText(escolhida->toolTip().right(2));
    validaPapel();
}

void frmImpVias::validaPapel()
{
    using namespace frm_imp_vias_cpp;
    runStep([&] {
        QString condicao = condicaoLayout();
        lookups::gPesquisaTabelas().Documentos(m_txtPapel, m_lblPapel, false, condicao, QString());
    });
    if (!m_chkControlo->isChecked())
        return;
    m_txtUltimaImpressora->setText(
        settings::getSetting(appName(), seccaoEmpresa(), kPapelImpressora + m_txtPapel->text()));
    const int seleccionada = m_lvwImpressora->selectedItem();
    const QString actual = seleccionada > 0 ? m_lvwImpressora->text(seleccionada) : QString();
    const QString lembrada = m_txtUltimaImpressora->text();
    if (lembrada.trimmed().isEmpty()) {
        m_txtUltimaImpressora->setText(actual);
        return;
    }
    if (actual.compare(lembrada, Qt::CaseInsensitive) == 0)
        return;
    for (int i = 1; i <= m_lvwImpressora->itemCount(); ++i) {
        if (m_lvwImpressora->text(i).compare(lembrada, Qt::CaseInsensitive) == 0) {
            m_lvwImpressora->setSelectedItem(i);
            m_lvwImpressora->ensureVisible(i);
            forms::doEvents();
            tornaPorDefeito(m_lvwImpressora->text(i));
            return;
        }
    }
}

void frmImpVias::validaCambio()
{
    if (m_txtCambio->text().trimmed().isEmpty())
        m_txtCambio->setText(parametrosGerais().gCambioDefeito);
    runStep([&] { lookups::gPesquisaTabelas().Cambios(m_txtCambio, m_lblDescCambio, false, QString(), QString()); });
}

void frmImpVias::validaVias()
{
    const int vias = Variant(m_txtVias->text()).isNumeric() ? Variant(m_txtVias->text()).toInteger() : 0;
    m_txtVias->setText(vias == 0 ? QStringLiteral("1") : QString::number(vias));
}

void frmImpVias::tornaPorDefeito(const QString &impressora)
{
    tornaImpressoraPorDefeito(impressora, m_chkNovaAPI->isChecked());
}

void frmImpVias::escolheImpressora()
{
    if (m_lvwImpressora->itemCount() == 0)
        return;
    try {
        const int item = m_lvwImpressora->selectedItem();
        if (item <= 0)
            return;
        const QString impressora = m_lvwImpressora->text(item);
        {
            forms::SavedMousePointer hourglass(forms::MousePointer::Hourglass);
            tornaPorDefeito(impressora);
        }
        if (m_chkControlo->isChecked())
            m_txtUltimaImpressora->setText(impressora);
        forms::doEvents();
    } catch (const RtError &e) {
        Erros(e.number(), e.description(), caption(), QStringLiteral("Seleccionar a Impressora"));
    }
}

void frmImpVias::imprimir()
{
    const Variant vias(m_txtVias->text());
    if ((vias.isNumeric() ? vias.toDouble() : 0) == 0) {
        m_txtVias->setFocus();
        return;
    }
    if (m_txtPapel->text().trimmed().isEmpty()) {
        m_txtPapel->setFocus();
        return;
    }
    if (m_txtCambio->text().trimmed().isEmpty()) {
        m_txtCambio->setFocus();
        return;
    }
    hide();
    forms::doEvents();
}

void frmImpVias::cancelar()
{
    m_txtVias->setText(QStringLiteral("0"));
    hide();
    forms::doEvents();
}

void frmImpVias::onActivate()
{
    validaPapel();
}

void frmImpVias::onDeactivate() { sendBackgroundPictureBehind(); }

void frmImpVias::onKeyPress(int &keyAscii)
{
    QWidget *active = activeControl();
    gEDiv().ControlEnter(keyAscii, active ? forms::tag(active) : QString());
}

void frmImpVias::onUnload(bool &cancel)
{
    using namespace frm_imp_vias_cpp;
    Q_UNUSED(cancel)
    ignoringErrors([&] {
        settings::saveSetting(QStringLiteral("WPravenor"), QStringLiteral("Impressoras"),
                              QStringLiteral("AlternativaPrint"), valorDe(m_chkNovaAPI));
        settings::saveSetting(appName(), QStringLiteral("IMPVIAS"), kCambios, m_txtCambio->text());
        settings::saveSetting(appName(), seccaoEmpresa(), kControlo, valorDe(m_chkControlo));
        settings::saveSetting(appName(), QString::fromLatin1(FormName), kApenasUtilizador,
                              valorDe(m_chkApenasUtilizador));
        // An empty list leaves nothing to remember.
        if (m_chkControlo->isChecked() && !m_txtUltimaImpressora->text().trimmed().isEmpty())
            settings::saveSetting(appName(), seccaoEmpresa(), kPapelImpressora + m_txtPapel->text(),
                                  m_txtUltimaImpressora->text());
    });
}

} // namespace wd::printing
