/*
 * Builds the two-page window for spending vouchers and connects its controls to their handlers.
 * The constructor creates the widgets first and then wires them, while the list columns wait for
 * onLoad. After that, control runs from events: clicks and ticks call the member handlers, and
 * leaving a text field normalises what was typed. The widget pointers are the shared state, so a
 * control has to be created in one of the layout methods before liga() can use it.
 */
#include "loyalty/vouchers/frm_vales_desconta_vale.h"

#include "core/ediv/ediv.h"
#include "lookups/pesquisa_tabelas.h"
#include "platform/forms/control_events.h"
#include "platform/forms/list_view.h"
#include "platform/forms/run_time.h"
#include "platform/forms/units.h"
#include "rules/listview/text_completion.h"
#include "rules/ravo/ravo.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

namespace wd::loyalty {

namespace {

// Slashes separate the columns and commas the fields within one, so a title can contain neither.
// The order fixes the sub-item positions that code filling the list has to use: Nº Registo is 0,
// Data 1, Tipo 2, and so on.
const char *const kColunasDocumentos = "Nº Registo,0/Data,1100,,Data/Tipo,1100/Número,1200/Total Doc.,1200,D,Valor/"
                                       "Saldo Doc.,1000,D,Valor/Utilizador,1000/Data Lançamento,2000/";
const char *const kColunasVales = "Nº Registo,0/Número Vale,1200/Série,800/Cliente,1200/Tipo-Doc.,1100,C/"
                                  "Número-Doc.,1100/Data-Doc.,1100,,Data/Valor Vale,1200,D,Valor/"
                                  "Valor Abatido,1000,D,Valor/Validade,1000/Observações,3000/Utilizador,1000/"
                                  "Data Lançamento,2000/";

// Works on a copy of the widget's current font, so family and size are kept and only the weight
// changes.
void negrito(QWidget *w)
{
    QFont f = w->font();
    f.setBold(true);
    w->setFont(f);
}

} // namespace

frmVALES_DescontaVale::frmVALES_DescontaVale() : JanelaVales(FormName)
{
    setCaption(QString::fromUtf16(Caption));
    // The order matters: liga() passes the widget pointers to connect and to the focus hooks, and
    // they are null until constroi() has run.
    constroi();
    liga();
}

void frmVALES_DescontaVale::constroi()
{
    negrito(etiqueta("Label1_0", QStringLiteral("Cliente"), 120, 150, 735, 285));
    txtClienteCodigo = caixa("txtClienteCodigo", 900, 150, 1215, 285);
    cmdCliente = botao("cmdCliente", QStringLiteral("..."), 2145, 150, 315, 285);
    forms::setTag(cmdCliente, QStringLiteral("0"));
    lblClienteDescricao = valor("lblClienteDescricao", 2505, 150, 5295, 285);
    // This label shows a name, not an amount like the window's other labels from valor(), so its
    // text is cleared, its alignment set to the left and its background blended with the window.
    lblClienteDescricao->setText(QString());
    lblClienteDescricao->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    lblClienteDescricao->setBackgroundRole(QPalette::Window);
    negrito(lblClienteDescricao);
    cmdCarregarDocumentos = botao("cmdCarregarDocumentos", QStringLiteral("&Documentos"), 7920, 105, 1875, 375);
    cmdCarregarDocumentos->setToolTip(QStringLiteral("Carregar Documentos do Cliente Seleccionado"));

    tabPagina = new QTabWidget(this);
    tabPagina->setObjectName(QStringLiteral("tabPagina"));
    forms::setGeometryTwips(*tabPagina, 120, 585, 9675, 5850);
    tabPagina->addTab(constroiPaginaPrincipal(), QStringLiteral("Página Principal ( &1 )"));
    tabPagina->addTab(constroiOutrosDados(), QStringLiteral("&Outros Dados ( &2 )"));
    // Sizes are in twips and follow from the tab widget: 120 + 9675 plus a right margin of 120
    // gives 9915, and 585 + 5850 plus 120 below gives 6555. Resizing the tabs means changing these
    // two numbers as well.
    setFixedSize(forms::twipsToPixels(9915), forms::twipsToPixels(6555));
}

QWidget *frmVALES_DescontaVale::constroiPaginaPrincipal()
{
    // Created without a parent because addTab takes the page over; the tab widget then owns it
    // and, through it, the controls placed on it. Each control below names the page as its parent,
    // otherwise it would not appear on the tab.
    auto *pagina = new QWidget;
    pagina->setObjectName(QStringLiteral("Pagina_1"));
    negrito(etiqueta("Label2_0", QStringLiteral("Documentos do Cliente"), 105, 60, 3000, 255, pagina));
    lvwDocumentos = lista("lvwDocumentos", 105, 315, 9360, 1815, pagina);
    negrito(etiqueta("Label2_1", QStringLiteral("Vales"), 105, 2190, 3000, 255, pagina));
    lvwVales = lista("lvwVales", 105, 2445, 9360, 1815, pagina);
    negrito(etiqueta("Label2_2", QStringLiteral("Nº Vale / Série"), 105, 4380, 1470, 285, pagina));
    // The 10 is the same width to which liga() pads this number; keep the two in step.
    txtNumeroVale = caixa("txtNumeroVale", 1620, 4380, 1275, 285, 10, pagina);
    txtSerie = caixa("txtSerie", 2940, 4380, 615, 285, 0, pagina);
    txtSerie->setAlignment(Qt::AlignCenter);
    cmdAdicionarVale = botao("cmdAdicionarVale", QStringLiteral("&Adicionar Vale"), 3630, 4335, 1650, 375, pagina);
    cmdRemoverVale = botao("cmdRemoverVale", QStringLiteral("&Remover Vale"), 5340, 4335, 1650, 375, pagina);
    etiqueta("Label2_3", QStringLiteral("Total - Vales"), 7095, 4380, 1080, 285, pagina);
    lblTotalVales = valor("lblTotalVales", 8205, 4380, 1260, 285, pagina);
    negrito(etiqueta("Label2_4", QStringLiteral("Diferença entre Docum. e Vales"), 105, 4875, 3450, 285, pagina));
    lblDiferencaDocVales = valor("lblDiferencaDocVales", 3630, 4875, 1260, 285, pagina);
    negrito(lblDiferencaDocVales);
    cmdProcessar = botao("cmdProcessar", QStringLiteral("&Processar"), 5340, 4800, 1965, 435, pagina);
    cmdFechar = botao("cmdFechar", QStringLiteral("&Fechar"), 7500, 4800, 1965, 435, pagina);
    return pagina;
}

QWidget *frmVALES_DescontaVale::constroiOutrosDados()
{
    auto *pagina = new QWidget;
    pagina->setObjectName(QStringLiteral("Pagina_2"));
    negrito(etiqueta("Label3_0", QStringLiteral("Definições para o Lançamento do valor na conta corrente do Cliente."),
                     105, 120, 9300, 285, pagina));
    etiqueta("Label3_1", QStringLiteral("Tipo de Movimento"), 105, 660, 1770, 285, pagina);
    txtNovoDoc_Tipo = caixa("txtNovoDoc_Tipo", 1920, 660, 855, 285, 10, pagina);
    txtNovoDoc_Tipo->setReadOnly(true);
    txtNovoDoc_Tipo->setAlignment(Qt::AlignCenter);
    // A read-only box still looks editable, so its background takes the button colour to show that
    // the type cannot be typed here.
    QPalette face = txtNovoDoc_Tipo->palette();
    face.setColor(QPalette::Base, face.color(QPalette::Button));
    txtNovoDoc_Tipo->setPalette(face);
    lblNovoDoc_Tipo = valor("lblNovoDoc_Tipo", 2820, 660, 4500, 285, pagina);
    lblNovoDoc_Tipo->setText(QString());
    lblNovoDoc_Tipo->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    etiqueta("Label3_2", QStringLiteral("Número"), 105, 1065, 1770, 285, pagina);
    txtNovoDoc_Numero = caixa("txtNovoDoc_Numero", 1920, 1065, 1275, 285, 8, pagina);
    etiqueta("Label3_3", QStringLiteral("Data p/ Movimento"), 105, 1470, 1770, 285, pagina);
    txtNovoDoc_Data = caixa("txtNovoDoc_Data", 1920, 1470, 1275, 285, 10, pagina);
    return pagina;
}

void frmVALES_DescontaVale::onLoad()
{
    JanelaVales::onLoad();
    // One try covers both lists: if creating the first fails, the second list and both widenings
    // are skipped too, and the window still opens. The column texts go through fromUtf8 because
    // they hold accented letters.
    try {
        gRavo().Cria_lvwLISTA(*lvwDocumentos, QString::fromUtf8(kColunasDocumentos));
        gRavo().Cria_lvwLISTA(*lvwVales, QString::fromUtf8(kColunasVales));
        alargaColunas(*lvwDocumentos);
        alargaColunas(*lvwVales);
    } catch (const std::exception &) {
        // The loading skips a step that fails.
    }
}

void frmVALES_DescontaVale::liga()
{
    connect(cmdCliente, &QPushButton::clicked, this, [this] {
        lookups::gPesquisaTabelas().Clientes(txtClienteCodigo, lblClienteDescricao, true, QString(), {}, 8);
    });
    // Leaving the field runs the same lookup as the button, with false in place of true. The other
    // arguments are equal in both calls, so the code and its description are handled alike by
    // either route; change them together.
    forms::onLostFocus(txtClienteCodigo, [this] {
        lookups::gPesquisaTabelas().Clientes(txtClienteCodigo, lblClienteDescricao, false, QString(), {}, 8);
    });
    forms::onChange(txtClienteCodigo, [this] { txtClienteCodigo_Change(); });
    connect(cmdCarregarDocumentos, &QPushButton::clicked, this, [this] { cmdCarregarDocumentos_Click(); });
    // The row index is dropped here and in the tick handler below, so both methods have to work
    // from the state of the lists themselves.
    connect(lvwDocumentos, &forms::ListView::itemClick, this, [this](int) { escolheDocumento(); });
    connect(lvwVales, &forms::ListView::itemCheck, this, [this](int) { CalculosVales(); });
    connect(cmdAdicionarVale, &QPushButton::clicked, this, [this] { cmdAdicionarVale_Click(); });
    connect(cmdRemoverVale, &QPushButton::clicked, this, [this] { cmdRemoverVale_Click(); });
    connect(cmdProcessar, &QPushButton::clicked, this, [this] { cmdProcessar_Click(); });
    connect(cmdFechar, &QPushButton::clicked, this, [this] { unload(); });
    // Focus that lands on the tab bar is passed on to the main control of the current page: the
    // document list on the first, the number box on the second. A disabled control cannot take
    // focus, hence the test. The cast gives both branches of the choice one pointer type.
    forms::onGotFocus(tabPagina, [this] {
        QWidget *alvo = tabPagina->currentIndex() == 0 ? static_cast<QWidget *>(lvwDocumentos) : txtNovoDoc_Numero;
        if (alvo->isEnabled())
            alvo->setFocus();
    });
    forms::onLostFocus(txtNovoDoc_Data, [this] {
        // An empty result leaves the typed text as it is. The number is proposed in either case,
        // after the new text is set and pending events have run, so propoeNumero() finds the field
        // in its final form.
        const QString data = rules::Formata_Texto_Data(*txtNovoDoc_Data);
        if (!data.isEmpty())
            txtNovoDoc_Data->setText(data);
        forms::doEvents();
        propoeNumero();
    });
    // The inner handler copies the pointer and the width, since it runs long after liga() has
    // returned. A blank field stays blank; without that test, merely passing through it would hand
    // an empty text to the padding.
    const auto zeros = [](QLineEdit *caixa, int largura) {
        forms::onLostFocus(caixa, [caixa, largura] {
            if (!caixa->text().trimmed().isEmpty())
                caixa->setText(gEDiv().Zerar(caixa->text(), largura, QStringLiteral("0"), true));
        });
    };
    // The widths match those given to caixa() for the same fields, 8 for the document number and
    // 10 for the voucher number. The series gets no padding.
    zeros(txtNovoDoc_Numero, 8);
    zeros(txtNumeroVale, 10);
}

} // namespace wd::loyalty
