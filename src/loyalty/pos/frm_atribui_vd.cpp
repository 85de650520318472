/*
 * Builds and runs the modal window in which a cash sale is picked for a return. Abrir stores the
 * return's keys in a new window, sets the option boxes and waits in showForm until the window is
 * closed, then reads the chosen row back from the list. The buttons hand over no result
 * themselves: they set blnCancelado and hide the window, and Abrir decides from that flag and the
 * selected row. The list is filled by CarregarDocs when the user presses the load button, not on
 * opening.
 */
#include "loyalty/pos/frm_atribui_vd.h"

#include "core/ediv/ediv.h"
#include "core/errors/error_reporter.h"
#include "core/session/amounts.h"
#include "core/session/session_state.h"
#include "loyalty/pos/opcoes_atribui_vd.h"
#include "platform/forms/constants.h"
#include "platform/forms/control_events.h"
#include "platform/forms/list_view.h"
#include "platform/forms/prompt_service.h"
#include "platform/forms/run_time.h"
#include "platform/forms/units.h"
#include "rules/ravo/ravo.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include <memory>

namespace wd::loyalty {

namespace {

// Sizes in twips. The closed height ends below the buttons, whose lower edge is at 4650 + 495 =
// 5145; the open height takes in the options frame, which ends at 5340 + 1900 = 7240. Moving
// either one means changing these values too.
constexpr int kLarguraVD = 8790;
constexpr int kAlturaFechadaVD = 5385;
constexpr int kAlturaAbertaVD = 7380;

// The columns the outcome reads, by their place among the sub-items.
constexpr int kSubData = 1;
// These places must match the sub-items that adicionaVenda fills; a column moved there must be
// moved here, or Abrir returns the wrong cell.
constexpr int kSubNumero = 2;
constexpr int kSubTipo = 3;
constexpr int kSubTotal = 4;

void negritoVD(QWidget *w, bool sim = true)
{
    QFont f = w->font();
    f.setBold(sim);
    w->setFont(f);
}

} // namespace

frmAtribui_VD::frmAtribui_VD() : JanelaVales(FormName)
{
    setCaption(QString::fromUtf16(Caption));
    // The controls have to exist before liga connects their signals.
    constroi();
    liga();
}

void frmAtribui_VD::constroi()
{
    lvwVD = lista("lvwVD", 120, 120, 8550, 3500);
    lvwVD->setToolTip(QString::fromUtf8(
        "NOTA: Apenas são apresentados documentos cujo o Total seja superior ou igual ao valor da Devolução"));
    QLabel *numero = etiqueta("Label1", QString::fromUtf8("&Nº Documento"), 120, 3735, 1560, 285);
    txtNumeroVD = caixa("txtNumeroVD", 1740, 3735, 1200, 285, 8);
    numero->setBuddy(txtNumeroVD);
    etiqueta("Label2", QString::fromUtf8("(Número da Venda)"), 3030, 3735, 2000, 285);
    etiqueta("Label3", QString::fromUtf8("Definições >"), 6840, 3735, 1320, 285)->setAlignment(Qt::AlignRight |
                                                                                               Qt::AlignVCenter);
    chkDefinicoes = new QToolButton(this);
    chkDefinicoes->setObjectName(QStringLiteral("chkDefinicoes"));
    chkDefinicoes->setCheckable(true);
    chkDefinicoes->setArrowType(Qt::DownArrow);
    chkDefinicoes->setToolTip(QString::fromUtf8("Visualizar Definições"));
    forms::setTag(chkDefinicoes, QStringLiteral("1"));
    forms::setGeometryTwips(*chkDefinicoes, 8220, 3720, 450, 315);
    etiqueta("Label4", QStringLiteral("Nome do Cliente"), 120, 4140, 1560, 285);
    txtCliente = caixa("txtCliente", 1740, 4140, 5000, 285);
    cmdRefresh = botao("cmdRefresh", QStringLiteral("&Carregar Documentos"), 120, 4650, 2400, 495);
    cmdSeleccionar = botao("cmdSeleccionar", QStringLiteral("&Seleccionar Documento"), 2640, 4650, 2520, 495);
    cmdFechar = botao("cmdFechar", QStringLiteral("&FECHAR"), 7170, 4650, 1500, 495);
    // constroiDefinicoes returns the QGroupBox it has just created as a plain QWidget, which is
    // why this unchecked cast holds.
    fraDefinicoes = static_cast<QGroupBox *>(constroiDefinicoes());
    // Hidden from the start, to agree with the unchecked toggle button and the closed height set
    // below.
    fraDefinicoes->hide();
    setFixedSize(forms::twipsToPixels(kLarguraVD), forms::twipsToPixels(kAlturaFechadaVD));
}

QWidget *frmAtribui_VD::constroiDefinicoes()
{
    auto *fra = new QGroupBox(QString::fromUtf8("Definições"), this);
    fra->setObjectName(QStringLiteral("fraDefinicoes"));
    negritoVD(fra);
    forms::setGeometryTwips(*fra, 120, 5340, 8550, 1900);
    const auto opcao = [fra](const char *nome, const char *texto, int top) {
        auto *c = new QCheckBox(QString::fromUtf8(texto), fra);
        c->setObjectName(QString::fromLatin1(nome));
        // The boxes are children of the bold frame and would take over its font, so bold is
        // switched off on them.
        negritoVD(c, false);
        // Checked is the default that remains when Abrir finds no saved options.
        c->setChecked(true);
        forms::setTag(c, QStringLiteral("1"));
        forms::setGeometryTwips(*c, 240, top, 8100, 300);
        return c;
    };
    chkConsidera_NA = opcao("chkConsidera_NA", "Considerar Movimentos sem Afectação em Clientes (NA)", 330);
    chkConsidera_Cliente =
        opcao("chkConsidera_Cliente", "Considerar o código do Cliente para filtro de documentos", 690);
    chkConsidera_Contribuinte = opcao("chkConsidera_Contribuinte",
                                      "Considerar o Contribuinte do lançamento para filtro de documentos", 1050);
    cmdGravar = botao("cmdGravar", QStringLiteral("&Gravar"), 240, 1410, 1500, 375, fra);
    return fra;
}

void frmAtribui_VD::liga()
{
    connect(cmdRefresh, &QPushButton::clicked, this, [this] { CarregarDocs(); });
    connect(cmdSeleccionar, &QPushButton::clicked, this, [this] { cmdSeleccionar_Click(); });
    connect(cmdFechar, &QPushButton::clicked, this, [this] {
        blnCancelado = true;
        hide();
    });
    connect(chkDefinicoes, &QToolButton::clicked, this, [this] { chkDefinicoes_Click(); });
    connect(cmdGravar, &QPushButton::clicked, this, [this] { cmdGravar_Click(); });
    connect(lvwVD, &forms::ListView::columnClick, this,
            [this](int coluna) { gRavo().OrdenaLista(*lvwVD, coluna, false); });
    // The load compares Numero with this text for equality, so a typed number is reformatted
    // through Zerar when the field is left. A blank field stays blank, because blank means no
    // filter by number.
    forms::onLostFocus(txtNumeroVD, [this] {
        if (!txtNumeroVD->text().trimmed().isEmpty())
            txtNumeroVD->setText(gEDiv().Zerar(txtNumeroVD->text(), 8, QString(), true));
    });
}

// Brings window height, frame and focus in line with the button's checked state. It reads that
// state and does not flip it, so it can also be called after the button was changed from code. On
// folding, the focus goes to the list and does not stay on a control that is being hidden.
void frmAtribui_VD::chkDefinicoes_Click()
{
    const bool mostra = chkDefinicoes->isChecked();
    setFixedSize(forms::twipsToPixels(kLarguraVD), forms::twipsToPixels(mostra ? kAlturaAbertaVD : kAlturaFechadaVD));
    fraDefinicoes->setVisible(mostra);
    if (mostra)
        chkConsidera_NA->setFocus();
    else
        lvwVD->setFocus();
}

// Saving is what makes the boxes count: condicoes reads the options from the database and not from
// the boxes, so an unsaved change does not affect the next load. Rows already listed stay as they
// are until then.
void frmAtribui_VD::cmdGravar_Click()
{
    pos::OpcoesAtribuiVD opcoes;
    opcoes.considera_NA = chkConsidera_NA->isChecked();
    opcoes.considera_Cliente = chkConsidera_Cliente->isChecked();
    opcoes.considera_Contribuinte = chkConsidera_Contribuinte->isChecked();
    try {
        pos::gravaOpcoes(gConnEmpresa(), opcoes);
    } catch (const std::exception &e) {
        // The boxes stay as they are, for another try.
        Erros(e, caption(), QStringLiteral("Gravar"));
        return;
    }
    // setChecked does not emit clicked, so the handler is called by hand to fold the window.
    chkDefinicoes->setChecked(false);
    chkDefinicoes_Click();
}

void frmAtribui_VD::cmdSeleccionar_Click()
{
    // Rows are counted from 1, so 0 or less means that none is selected. The refusal leaves the
    // window open and blnCancelado untouched.
    if (lvwVD->itemCount() == 0 || lvwVD->selectedItem() <= 0) {
        forms::msgBox(QStringLiteral("Não registos para seleccionar!"), forms::vbCritical);
        return;
    }
    blnCancelado = false;
    hide();
}

Variant frmAtribui_VD::Abrir(QString &strVD_Tipo, QString &strVD_Numero, QString &strVD_PData, Currency &curVD_Valor,
                             const QString &strDVD_Tipo_, const QString &strDVD_Numero_, const QString &strDVD_PData_,
                             const QString &strDVD_Cliente_, const QString &strDVD_Contribuinte_)
{
    auto janela = std::make_unique<frmAtribui_VD>();
    janela->load();
    // Cancelled is the starting state, so a window closed without using a button counts as
    // cancelled.
    janela->blnCancelado = true;
    janela->m_tipo = strDVD_Tipo_;
    janela->m_numero = strDVD_Numero_;
    janela->m_pdata = strDVD_PData_;
    janela->m_cliente = strDVD_Cliente_;
    janela->m_contribuinte = strDVD_Contribuinte_;
    // A failure here leaves before the output arguments are cleared, so the caller's texts keep
    // their values, and the unique_ptr destroys the window.
    const pos::OpcoesAtribuiVD opcoes = pos::leOpcoes(gConnEmpresa(), false);
    if (opcoes.existe) {
        janela->chkConsidera_NA->setChecked(opcoes.considera_NA);
        janela->chkConsidera_Cliente->setChecked(opcoes.considera_Cliente);
        janela->chkConsidera_Contribuinte->setChecked(opcoes.considera_Contribuinte);
    }
    janela->showForm(forms::ShowMode::Modal);
    strVD_Tipo.clear();
    strVD_Numero.clear();
    strVD_PData.clear();
    curVD_Valor = Currency();
    forms::ListView &lista = *janela->lvwVD;
    const int escolhida = lista.selectedItem();
    if (!janela->blnCancelado && lista.itemCount() > 0 && escolhida > 0) {
        // The cells hold display texts, so the date goes back through PData and the total is
        // parsed from its formatted form.
        strVD_PData = gEDiv().PData(lista.subItem(escolhida, kSubData));
        strVD_Numero = lista.subItem(escolhida, kSubNumero);
        strVD_Tipo = lista.subItem(escolhida, kSubTipo);
        curVD_Valor = TextoParaValor(lista.subItem(escolhida, kSubTotal), QStringLiteral(","), QStringLiteral("."));
    }
    // The results are copied out first, because lista refers to a control that belongs to this
    // window.
    janela->unload();
    return {};
}

} // namespace wd::loyalty
