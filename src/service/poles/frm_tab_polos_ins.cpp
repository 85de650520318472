/*
 * Builds the window that adds, changes or shows one row of TabPolos and writes it back.
 * AbrirRegisto is the way in: it stores the action letter in m_accao, shows the form, fills the
 * boxes from the row and then adapts them to the mode. The lookup methods run both during that
 * load and when the user leaves a box, and two of them read m_accao to decide whether to propose
 * address data, so the letter has to be set first. The chosen type drives regraTipo, which shows
 * or empties the customer rows. Saving goes from the checks in gravar to the write in
 * gravaRegisto, after which the window closes or starts another new row.
 */
#include "service/poles/frm_tab_polos_ins.h"

#include "core/ediv/ediv.h"
#include "core/errors/error_reporter.h"
#include "core/errors/passo.h"
#include "core/logs/log_geral.h"
#include "core/lookup/field_lookup.h"
#include "core/parameters/parametros_gerais.h"
#include "core/schema/schema_helpers.h"
#include "core/session/session_state.h"
#include "lookups/pesquisa_tabelas.h"
#include "platform/app_info.h"
#include "platform/db/ado/recordset.h"
#include "platform/db/sql_quote.h"
#include "platform/forms/control_events.h"
#include "platform/forms/form_registry.h"
#include "platform/forms/prompt_service.h"
#include "platform/forms/run_time.h"
#include "platform/forms/units.h"
#include "rules/ravo/ravo.h"
#include "service/controlos_formulario.h"
#include "service/distances/polos_distancias.h"
#include "service/poles/mapa_polo.h"
#include "service/rental/aluguer.h"
#include "service/tables/edit/edicao_tabela.h"
#include "service/tables/edit_forms.h"
#include "service/tables/tipos_local.h"
#include "ui/controls/sel_opta.h"

#include <algorithm>

#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <exception>

namespace wd::service {

namespace frm_tab_polos_ins_cpp {

// The name the tick is stored under for each user and form. onLoad and onQueryUnload must share
// it, or the choice would not come back at the next opening.
const QString kChaveCarregarDados = QStringLiteral("chkCarregarDados");
// Doubles as the selector's key and as the text stored in the Tipo column. Changing it would stop
// existing customer rows from matching in regraTipo and gravar.
const QString kTipoCliente = QStringLiteral("Cliente");


// Reached by Tab as the boxes are.
QPushButton *botaoPesquisa(const char *nome, QWidget *parent)
{
    QPushButton *b = reticencias(parent, nome);
    b->setFixedWidth(b->fontMetrics().horizontalAdvance(QStringLiteral("...")) + 16);
    // With Qt::TabFocus a mouse click does not move the keyboard focus to the button, so the box
    // being typed in keeps it while the click is handled.
    b->setFocusPolicy(Qt::TabFocus);
    return b;
}

QLabel *etiquetaLarga(const char *nome, QWidget *parent)
{
    QLabel *l = etiquetaNome(parent, nome);
    // The expanding policy lets the name take what is left of its row, since the code box and the
    // button beside it have fixed widths.
    l->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    return l;
}

// Needs the recordset to stand on a row, so callers test Eof first and read before closing it.
QString texto(const ado::Recordset &rs, const char *coluna)
{
    return rs(QString::fromLatin1(coluna)).Value().toStringOrEmpty();
}

} // namespace frm_tab_polos_ins_cpp

using namespace frm_tab_polos_ins_cpp;

frmTabPolosINS::frmTabPolosINS() : Form(QString::fromLatin1(FormName))
{
    setCaption(EdicaoTabela::Caption);
    setMdiChild(true);
    setFixedDialogStyle();
    // Key preview lets the form see keystrokes before the focused control does, which onKeyPress
    // relies on.
    setKeyPreview(true);
    constroi();
}

// The order matters: the layout and the tab order use controls that must already exist, and the
// handlers are connected last so that building the window does not set them off.
void frmTabPolosINS::constroi()
{
    criaControlos();
    dispoeJanela(dispoeCampos());
    ordenaTabulacao();

    // Fixed before the size is worked out, because sizeHint counts this height.
    txtObservacao->setFixedHeight(forms::twipsToPixels(765));
    // The height comes from the layout and the width is the larger of the hint and 9420 twips. At
    // 96 dots per inch a pixel is 15 twips, so that minimum is 628 pixels. The size is then frozen
    // by the next line.
    resize(sizeHint().expandedTo(QSize(forms::twipsToPixels(9420), 0)));
    setFixedSize(size());

    ligaEventos();
}

// Every control gets the form as its parent, so Qt frees them with it and no destructor has to.
// The two controls tagged "1" here are told apart by that tag in onKeyPress.
void frmTabPolosINS::criaControlos()
{
    txtCodigo = caixaTexto(this, "txtCodigo", 5);
    cmdProximo = botao(this, "cmdProximo", QStringLiteral("&P"), false);
    cmdProximo->setToolTip(QStringLiteral("Próximo Registo"));
    cmdProximo->setFixedWidth(cmdProximo->fontMetrics().horizontalAdvance(QStringLiteral("P")) + 20);
    txtDescricao = caixaTexto(this, "txtDescricao", 50);
    eselTipoPolo = new ui::SelOpta(this);
    eselTipoPolo->setObjectName(QStringLiteral("eselTipoPolo"));
    forms::setTag(eselTipoPolo, QStringLiteral("1"));
    lblClienteCaption = new QLabel(QStringLiteral("Cliente"), this);
    lblClienteCaption->setObjectName(QStringLiteral("lblClienteCaption"));
    chkCarregarDados = new QCheckBox(this);
    chkCarregarDados->setObjectName(QStringLiteral("chkCarregarDados"));
    chkCarregarDados->setToolTip(QStringLiteral("Propor dados da morada do cliente (apenas para novos registos)"));
    txtCliente = caixaTexto(this, "txtCliente", 0);
    cmdCliente = botaoPesquisa("cmdCliente", this);
    lblCliente = etiquetaLarga("lblCliente", this);
    lblPoloApoioCaption = new QLabel(QStringLiteral("Pólo p/ apoio técnico"), this);
    lblPoloApoioCaption->setObjectName(QStringLiteral("lblPoloApoioCaption"));
    lblPoloApoioCaption->setToolTip(QStringLiteral("Pólo para apoio técnico"));
    txtPoloApoio = caixaTexto(this, "txtPoloApoio", 0);
    cmdPoloApoio = botaoPesquisa("cmdPoloApoio", this);
    lblPoloApoio = etiquetaLarga("lblPoloApoio", this);
    txtDescricaoMorada = caixaTexto(this, "txtDescricaoMorada", 50);
    txtPais = caixaTexto(this, "txtPais", 0);
    cmdPais = botaoPesquisa("cmdPais", this);
    lblPais = etiquetaLarga("lblPais", this);
    txtCodPostal = caixaTexto(this, "txtCodPostal", 0);
    cmdCodPostal = botaoPesquisa("cmdCodPostal", this);
    lblCodPostal = etiquetaLarga("lblCodPostal", this);
    txtMorada = caixaTexto(this, "txtMorada", 50);
    txtLocalidade = caixaTexto(this, "txtLocalidade", 50);
    txtLatitude = caixaTexto(this, "txtLatitude", 20);
    txtLongitude = caixaTexto(this, "txtLongitude", 20);
    txtResponsavel = caixaTexto(this, "txtResponsavel", 50);
    txtContactos = caixaTexto(this, "txtContactos", 50);
    txtObservacao = new QPlainTextEdit(this);
    txtObservacao->setObjectName(QStringLiteral("txtObservacao"));
    // Tab leaves this multi-line box instead of typing a tab character, so the order set in
    // ordenaTabulacao carries on to the buttons.
    txtObservacao->setTabChangesFocus(true);
    forms::setTag(txtObservacao, QStringLiteral("1"));

    cmdGravar = botao(this, "cmdGravar", QStringLiteral("&Gravar"));
    cmdCancelar = botao(this, "cmdCancelar", QStringLiteral("&Cancelar"));
    cmdObterCoordenadas = botao(this, "cmdObterCoordenadas", QStringLiteral("&Obter Coordenadas"));
    cmdObterCoordenadas->setToolTip(
        QStringLiteral("Obter coordenadas com base nos mapas da google (necessita internet)"));
    cmdAbriMapa = botao(this, "cmdAbriMapa", QStringLiteral("Abrir Localização no &Mapa"));
}

// The labelled rows of the boxes, one grid of two columns.
QGridLayout *frmTabPolosINS::dispoeCampos()
{
    // Ten digits plus 12 pixels of room, measured in the box's own font. The five code boxes share
    // the width so that their buttons line up.
    const int larguraCodigo = txtCodigo->fontMetrics().horizontalAdvance(QStringLiteral("0000000000")) + 12;
    for (QLineEdit *t : {txtCodigo, txtCliente, txtPoloApoio, txtPais, txtCodPostal})
        t->setFixedWidth(larguraCodigo);
    // Wide enough for a sign, three whole digits, the point and ten decimals.
    const int larguraCoordenada = txtLatitude->fontMetrics().horizontalAdvance(QStringLiteral("-000.0000000000")) + 12;
    txtLatitude->setFixedWidth(larguraCoordenada);
    txtLongitude->setFixedWidth(larguraCoordenada);

    auto *grid = new QGridLayout;
    // The lambdas below hold this counter by reference and place things on whatever row it names.
    // A row's label and its boxes must therefore both be added before it moves on, either by a
    // separate increment or by the linha++ in the row's last call.
    int linha = 0;
    auto legenda = [&](QWidget *l) { grid->addWidget(l, linha, 0); };
    auto texto = [&](const QString &t, const QString &dica = {}) {
        auto *l = new QLabel(t, this);
        l->setToolTip(dica);
        legenda(l);
    };
    // Puts code box, button and name in one cell, with the name taking the spare width. The
    // optional widget goes in front of the box; the customer row uses it for the tick.
    auto pesquisa = [&](QWidget *caixa, QPushButton *botao, QLabel *nome, QWidget *antes = nullptr) {
        auto *h = new QHBoxLayout;
        if (antes)
            h->addWidget(antes);
        h->addWidget(caixa);
        h->addWidget(botao);
        h->addWidget(nome, 1);
        grid->addLayout(h, linha, 1);
    };
    texto(QStringLiteral("Código"));
    {
        auto *h = new QHBoxLayout;
        h->addWidget(txtCodigo);
        h->addWidget(cmdProximo);
        h->addStretch();
        grid->addLayout(h, linha, 1);
    }
    ++linha;
    texto(QStringLiteral("Descrição"));
    grid->addWidget(txtDescricao, linha++, 1);
    texto(QStringLiteral("Tipo de Pólo"));
    {
        auto *h = new QHBoxLayout;
        eselTipoPolo->setMinimumWidth(larguraCodigo * 2);
        h->addWidget(eselTipoPolo);
        h->addStretch();
        grid->addLayout(h, linha++, 1);
    }
    legenda(lblClienteCaption);
    pesquisa(txtCliente, cmdCliente, lblCliente, chkCarregarDados);
    ++linha;
    legenda(lblPoloApoioCaption);
    pesquisa(txtPoloApoio, cmdPoloApoio, lblPoloApoio);
    ++linha;
    texto(QStringLiteral("Desc. da Morada"), QStringLiteral("Descrição da Morada"));
    grid->addWidget(txtDescricaoMorada, linha++, 1);
    texto(QStringLiteral("País"));
    pesquisa(txtPais, cmdPais, lblPais);
    ++linha;
    texto(QStringLiteral("Código Postal"));
    pesquisa(txtCodPostal, cmdCodPostal, lblCodPostal);
    ++linha;
    texto(QStringLiteral("Morada"));
    grid->addWidget(txtMorada, linha++, 1);
    texto(QStringLiteral("Localidade"));
    grid->addWidget(txtLocalidade, linha++, 1);
    texto(QStringLiteral("Latitude"));
    {
        auto *h = new QHBoxLayout;
        h->addWidget(txtLatitude);
        h->addSpacing(12);
        h->addWidget(new QLabel(QStringLiteral("Longitude"), this));
        h->addWidget(txtLongitude);
        h->addStretch();
        grid->addLayout(h, linha++, 1);
    }
    texto(QStringLiteral("Responsável"));
    grid->addWidget(txtResponsavel, linha++, 1);
    texto(QStringLiteral("Contactos"));
    grid->addWidget(txtContactos, linha++, 1);
    texto(QStringLiteral("Observações"));
    // Picks up the label just added on this row, so it has to run before the next line advances
    // the counter. Without it the label would sit at mid-height beside the tall box.
    grid->itemAtPosition(linha, 0)->setAlignment(Qt::AlignTop);
    grid->addWidget(txtObservacao, linha++, 1);
    // The boxes stay where they were when the customer rows hide.
    grid->setColumnMinimumWidth(0, std::max(forms::twipsToPixels(1680) - 12, lblPoloApoioCaption->sizeHint().width()));
    return grid;
}

// The boxes above, then the line and the row of buttons.
void frmTabPolosINS::dispoeJanela(QGridLayout *campos)
{
    auto *linhaHorizontal = new QFrame(this);
    linhaHorizontal->setObjectName(QStringLiteral("Line1"));
    linhaHorizontal->setFrameShape(QFrame::HLine);
    linhaHorizontal->setFrameShadow(QFrame::Sunken);

    auto *botoes = new QHBoxLayout;
    for (QPushButton *b : {cmdGravar, cmdCancelar, cmdObterCoordenadas, cmdAbriMapa})
        botoes->addWidget(b);
    botoes->addStretch();

    auto *tudo = new QVBoxLayout(this);
    tudo->addLayout(campos);
    tudo->addStretch(1); // the room of hidden rows, above the buttons
    tudo->addWidget(linhaHorizontal);
    tudo->addLayout(botoes);
}

void frmTabPolosINS::ordenaTabulacao()
{
    setTabOrder(txtCodigo, cmdProximo);
    // setTabOrder links two widgets at a time, so the chain is made of neighbouring pairs: 24
    // entries give 23 calls, the last one joining cmdObterCoordenadas to cmdAbriMapa. A new
    // control belongs here at its place on the screen.
    QWidget *ordem[] = {cmdProximo,     txtDescricao,        eselTipoPolo, chkCarregarDados, txtCliente,
                        cmdCliente,     txtPoloApoio,        cmdPoloApoio, txtDescricaoMorada, txtPais,
                        cmdPais,        txtCodPostal,        cmdCodPostal, txtMorada,        txtLocalidade,
                        txtLatitude,    txtLongitude,        txtResponsavel, txtContactos,   txtObservacao,
                        cmdGravar,      cmdCancelar,         cmdObterCoordenadas, cmdAbriMapa};
    for (std::size_t i = 0; i + 1 < std::size(ordem); ++i)
        setTabOrder(ordem[i], ordem[i + 1]);
}

void frmTabPolosINS::ligaEventos()
{
    connect(eselTipoPolo, &ui::SelOpta::Change, this, [this] { regraTipo(); });
    forms::onLostFocus(txtCodigo, [this] { zeraCodigo(); });
    connect(cmdProximo, &QPushButton::clicked, this, [this] { proximoCodigo(); });
    forms::onLostFocus(txtCliente, [this] { verificaCliente(); });
    // The search only fills the box and its name. Focus then goes back to the box, so that leaving
    // it runs verificaCliente, which is where the customer's address is proposed. The postal code
    // button below works the same way with verificaCodPostal.
    connect(cmdCliente, &QPushButton::clicked, this, [this] {
        lookups::gPesquisaTabelas().Clientes(txtCliente, lblCliente, true, QString(), QString());
        focoEm(txtCliente);
    });
    forms::onLostFocus(txtPoloApoio, [this] { verificaPoloApoio(false); });
    connect(cmdPoloApoio, &QPushButton::clicked, this, [this] { verificaPoloApoio(true); });
    forms::onLostFocus(txtPais, [this] { verificaPais(false); });
    connect(cmdPais, &QPushButton::clicked, this, [this] { verificaPais(true); });
    forms::onLostFocus(txtCodPostal, [this] { verificaCodPostal(); });
    connect(cmdCodPostal, &QPushButton::clicked, this, [this] {
        lookups::gPesquisaTabelas().TabPostal(txtCodPostal, lblCodPostal, true, QString(), QString());
        focoEm(txtCodPostal);
    });
    connect(cmdObterCoordenadas, &QPushButton::clicked, this, [this] { obterCoordenadas(); });
    connect(cmdAbriMapa, &QPushButton::clicked, this, [this] { abrirMapa(); });
    connect(cmdGravar, &QPushButton::clicked, this, [this] { gravar(); });
    connect(cmdCancelar, &QPushButton::clicked, this, [this] { unload(); });
    // Covers the line edits that exist at this moment, including those nested in other controls.
    // One created after this call would have to be connected by itself.
    for (QLineEdit *t : findChildren<QLineEdit *>())
        forms::onGotFocus(t, [t] { gEDiv().Sel(t); });
}

void frmTabPolosINS::onLoad()
{
    passo([&] { setIcon(QGuiApplication::windowIcon()); });
    passo([&] {
        forms::centreOnScreen(*this);
    });
    // The list goes in before the key, since the key names one of its entries.
    passo([&] {
        eselTipoPolo->setLista(ListaTiposLocal());
        eselTipoPolo->setChave(kTipoCliente);
    });
    passo([&] {
        // Read back for the same user, form and key that onQueryUnload writes; a number other than
        // zero ticks the box.
        const Variant v = gRavo().UtilConfig_Div_Retorna_var(gUtilizador(), QString::fromLatin1(FormName),
                                                             kChaveCarregarDados, 0);
        chkCarregarDados->setChecked(v.toDouble() != 0);
    });
    // Called directly so that the customer rows match the selected type even if setting the key
    // raised no Change.
    regraTipo();
}

// Saves the tick as 1 or 0 however the window is closed, by saving or by cancelling. The bool it
// receives is left as it came.
void frmTabPolosINS::onQueryUnload(bool &, forms::UnloadMode)
{
    passo([&] {
        gRavo().UtilConfig_Div_Guarda_bln(gUtilizador(), QString::fromLatin1(FormName), kChaveCarregarDados,
                                          chkCarregarDados->isChecked() ? 1 : 0);
    });
}

void frmTabPolosINS::onKeyPress(int &keyAscii)
{
    // The tag tells ControlEnter what kind of control has the focus, and an empty one is passed
    // when none has it. The key goes by reference, so ControlEnter can change it.
    QWidget *activo = activeControl();
    gEDiv().ControlEnter(keyAscii, activo ? forms::tag(activo) : QString());
}

// Pending events are handled first, so the tests below see controls as they stand after any
// showing or enabling. Other handlers may run inside this call. A null, disabled or hidden control
// leaves the focus where it is.
void frmTabPolosINS::focoEm(QWidget *control)
{
    forms::doEvents();
    if (control && control->isEnabled() && control->isVisible())
        control->setFocus(Qt::OtherFocusReason);
}

void frmTabPolosINS::AbrirRegisto(qint32 lngNumRegisto, const QString &strAccaoTMP)
{
    // Set before anything is loaded: verificaCliente and verificaCodPostal read it, and outside
    // "N" they only look up names and leave the stored address alone.
    m_accao = strAccaoTMP;
    passo([&] { showForm(); });
    // Each opening starts from every control enabled: an earlier view leaves nothing behind.
    for (QWidget *w : controls())
        w->setEnabled(true);
    for (QWidget *w : std::initializer_list<QWidget *>{cmdProximo, cmdObterCoordenadas, cmdGravar})
        w->setVisible(true);
    txtObservacao->setReadOnly(false);
    passo([&] {
        // For a new row the caller passes 0, as gravar does, and the "N" branch further down
        // clears the boxes whatever was read here.
        ado::Recordset rs;
        rs.Open(QStringLiteral("Select * from TabPolos With (NoLock) Where NumRegisto=") + QString::number(lngNumRegisto),
                gConnEmpresa(), ado::adOpenForwardOnly, ado::adLockReadOnly);
        if (!rs.Eof()) {
            txtCodigo->setText(texto(rs, "Codigo"));
            txtDescricao->setText(texto(rs, "Descricao"));
            passo([&] { eselTipoPolo->setChave(texto(rs, "Tipo")); });
            // The type comes first so that the customer rows are already shown or hidden when
            // their values are filled in.
            regraTipo();
            txtCliente->setText(texto(rs, "Cliente"));
            verificaCliente();
            txtPoloApoio->setText(texto(rs, "PoloApoio"));
            verificaPoloApoio(false);
            txtDescricaoMorada->setText(texto(rs, "DescricaoMorada"));
            txtPais->setText(texto(rs, "Pais"));
            verificaPais(false);
            txtMorada->setText(texto(rs, "Morada"));
            txtCodPostal->setText(texto(rs, "CodPostal"));
            verificaCodPostal();
            txtLocalidade->setText(texto(rs, "Localidade"));
            txtLatitude->setText(texto(rs, "Latitude"));
            txtLongitude->setText(texto(rs, "Longitude"));
            txtResponsavel->setText(texto(rs, "Responsavel"));
            txtContactos->setText(texto(rs, "Contactos"));
            txtObservacao->setPlainText(texto(rs, "Observacao"));
            regraTipo(); // a stored customer of a head office or service base is dropped
        }
        rs.Close();
    });
    // regraTipo shows this box together with the customer rows, so hiding it has to come after the
    // load. Only the "N" branch brings it back.
    chkCarregarDados->setVisible(false);

    const QString modo = m_accao.toUpper();
    if (modo == QLatin1String("N")) {
        txtCodigo->clear();
        txtCodigo->setEnabled(true);
        // Only a suggestion: the box stays enabled, and gravar checks the code for duplicates when
        // saving.
        passo([&] { txtCodigo->setText(ProximoCodigoNumerico(QStringLiteral("Codigo"), QStringLiteral("TabPolos"))); });
        passo([&] { eselTipoPolo->setChave(kTipoCliente); });
        regraTipo();
        chkCarregarDados->setVisible(true);
        for (QLineEdit *t : {txtDescricao, txtCliente, txtPoloApoio, txtDescricaoMorada, txtPais, txtMorada, txtCodPostal,
                             txtLocalidade, txtLatitude, txtLongitude, txtResponsavel, txtContactos})
            t->clear();
        txtObservacao->clear();
        // The lookups run once all the boxes are empty, so the names of the previous row do not
        // linger. With no customer code, verificaCliente returns before it proposes an address.
        verificaCliente();
        verificaPoloApoio(false);
        verificaPais(false);
        verificaCodPostal();
        focoEm(txtCodigo);
    } else if (modo == QLatin1String("A")) {
        cmdProximo->setEnabled(false);
        // gravaRegisto finds the row by its code. If the code could be edited here, saving would
        // add a second row or write over another pole instead of changing this one.
        txtCodigo->setEnabled(false);
        focoEm(txtDescricao);
    } else if (modo == QLatin1String("V")) {
        // The controls are disabled one by one so that cmdCancelar and cmdAbriMapa stay usable: a
        // viewed pole can still be shown on the map.
        for (QWidget *w : std::initializer_list<QWidget *>{
                 txtCodigo, txtDescricao, eselTipoPolo, txtCliente, cmdCliente, txtPoloApoio, cmdPoloApoio,
                 txtDescricaoMorada, txtPais, cmdPais, txtMorada, txtCodPostal, cmdCodPostal, txtLocalidade,
                 txtLatitude, txtLongitude, txtResponsavel, txtContactos})
            w->setEnabled(false);
        // Read-only instead of disabled, so that long notes can still be scrolled and copied.
        txtObservacao->setReadOnly(true);
        for (QWidget *w : std::initializer_list<QWidget *>{cmdProximo, cmdObterCoordenadas, cmdGravar})
            w->setVisible(false);
        focoEm(cmdCancelar);
    }
}

void frmTabPolosINS::CriaPolosDistancias(QString &strPoloOrigem)
{
    // The namespace must be written out. Inside the class the bare name finds this method, which
    // would call itself without end.
    service::CriaPolosDistancias(strPoloOrigem);
}

void frmTabPolosINS::G_DISTANCIA(const QString &, const QString &) {}

// A head office or service base keeps no customer and no support pole.
void frmTabPolosINS::regraTipo()
{
    // Any other key, an empty one included, counts as not being a customer.
    const bool cliente = eselTipoPolo->Chave() == kTipoCliente;
    for (QWidget *w : std::initializer_list<QWidget *>{chkCarregarDados, lblClienteCaption, txtCliente, cmdCliente,
                                                       lblCliente, lblPoloApoioCaption, txtPoloApoio, cmdPoloApoio,
                                                       lblPoloApoio})
        w->setVisible(cliente);
    // Hiding is not enough, because gravaRegisto stores these boxes whether they are visible or
    // not. Switching the type away from customer and back therefore loses what was typed in them.
    if (!cliente) {
        txtCliente->clear();
        lblCliente->clear();
        txtPoloApoio->clear();
        lblPoloApoio->clear();
    }
}

void frmTabPolosINS::zeraCodigo()
{
    // A blank code is left blank, so that gravar still sees it as missing and asks for it.
    if (!txtCodigo->text().trimmed().isEmpty())
        txtCodigo->setText(gEDiv().Zerar(txtCodigo->text().trimmed(), 5, QStringLiteral("0"), true));
}

void frmTabPolosINS::proximoCodigo()
{
    passo([&] { txtCodigo->setText(ProximoCodigoNumerico(QStringLiteral("Codigo"), QStringLiteral("TabPolos"))); });
    // Focus returns to the code so the user can change the proposal; leaving the box passes it
    // through zeraCodigo.
    focoEm(txtCodigo);
}

void frmTabPolosINS::verificaCliente()
{
    // The name beside the code is refreshed in every mode. What follows applies only to a new row
    // with a customer code and the tick on.
    lookups::gPesquisaTabelas().Clientes(txtCliente, lblCliente, false, QString(), QString());
    if (m_accao != QLatin1String("N") || txtCliente->text().trimmed().isEmpty() || !chkCarregarDados->isChecked())
        return;
    // One filled box among these three is enough to stop the proposal. With "Braga" typed as
    // locality and the other two empty, nothing is copied. Country and coordinates are not part of
    // the test and are replaced along with the rest.
    if (!txtMorada->text().trimmed().isEmpty() || !txtCodPostal->text().trimmed().isEmpty()
        || !txtLocalidade->text().trimmed().isEmpty())
        return;
    ado::Recordset rs;
    rs.Open(QStringLiteral("Select Morada, CodPost, Local, Latitude, Longitude, Pais from Clientes With (NoLock) "
                           "Where Codigo=")
                + db::sqlQuote(txtCliente->text()),
            gConnEmpresa(), ado::adOpenForwardOnly, ado::adLockReadOnly);
    if (rs.Eof())
        return;
    // All the columns are copied out first, because the fields cannot be read once the recordset
    // is closed.
    const QString morada = texto(rs, "Morada"), codPostal = texto(rs, "CodPost"), local = texto(rs, "Local"),
                  latitude = texto(rs, "Latitude"), longitude = texto(rs, "Longitude"), pais = texto(rs, "Pais");
    rs.Close();
    txtPais->setText(pais);
    verificaPais(false);
    // The street goes in before verificaCodPostal runs, which then leaves the address alone. If
    // the customer has no street, that call may fill locality and street from the postal code; the
    // locality is then replaced by the customer's own, while the street found stays.
    txtMorada->setText(morada);
    txtCodPostal->setText(codPostal);
    verificaCodPostal();
    txtLocalidade->setText(local);
    txtLatitude->setText(latitude);
    txtLongitude->setText(longitude);
}

void frmTabPolosINS::verificaPoloApoio(bool pesquisa)
{
    // Only poles of this type can give support. The text starts with "and" because it is added to
    // a condition that already exists.
    QString condicao = QStringLiteral(" and Tipo='Pólo' ");
    lookups::gPesquisaTabelas().Polos_Domvar(txtPoloApoio, lblPoloApoio, pesquisa, condicao, QString());
}

void frmTabPolosINS::verificaPais(bool pesquisa)
{
    // As in verificaPoloApoio, the buttons pass true to search, while leaving the box or loading a
    // row passes false to look up the code already there.
    lookups::gPesquisaTabelas().TabPais(txtPais, lblPais, pesquisa, QString(), QString());
}

void frmTabPolosINS::verificaCodPostal()
{
    lookups::gPesquisaTabelas().TabPostal(txtCodPostal, lblCodPostal, false, QString(), QString());
    // Locality and street are proposed only for a new row, with both boxes empty and a name found
    // for the code. Once the locality is filled this test fails, so leaving the box again does not
    // overwrite the user's corrections.
    if (m_accao != QLatin1String("N") || !txtLocalidade->text().trimmed().isEmpty()
        || !txtMorada->text().trimmed().isEmpty() || lblCodPostal->text().trimmed().isEmpty())
        return;
    txtLocalidade->setText(lblCodPostal->text());
    // This number picks the TabPostal row whose Rua becomes the street.
    const qint32 numRegisto = gRavo().CodigoPostalRuas_lng(txtCodPostal->text());
    txtMorada->setText(gRavo()
                           .Select_Retorna_Campo_var(QStringLiteral("Select Rua from TabPostal With (NoLock) "
                                                                    "Where NumRegisto=")
                                                         + QString::number(numRegisto),
                                                     QStringLiteral("Rua"), gConnEmpresa())
                           .toStringOrEmpty());
}

void frmTabPolosINS::obterCoordenadas()
{
    ado::Connection conn;
    const QString distrito = LeCampoTabela(QStringLiteral("TabPostal"), QStringLiteral("Distrito"),
                                           QStringLiteral("Codigo"), txtCodPostal->text(), QString(), conn);
    // Runs from the general to the particular: country, district, locality, street. With all four
    // blank only the three separating spaces remain, which is why the call below trims before
    // deciding to pass an empty address.
    const QString morada = lblPais->text() + QLatin1Char(' ') + distrito + QLatin1Char(' ') + txtLocalidade->text()
        + QLatin1Char(' ') + txtMorada->text();
    // What is typed stays when the service gives no answer.
    QString latitude = txtLatitude->text(), longitude = txtLongitude->text(), falha;
    Aluguer::CoordenadasPolo(txtCodigo->text(), morada.trimmed().isEmpty() ? QString() : morada, latitude, longitude,
                             falha);
    // Only the boxes change here; the coordinates reach the table when the user saves.
    txtLatitude->setText(latitude);
    txtLongitude->setText(longitude);
    if (!falha.isEmpty())
        forms::msgBox(falha, forms::vbInformation, appName());
    focoEm(txtLatitude);
}

void frmTabPolosINS::abrirMapa()
{
    // Built from what the boxes hold now, so changes not yet saved show on the map too. The marker
    // sits exactly at the centre.
    PedidoMapaPolo pedido;
    pedido.centroLatitude = valorInicial(txtLatitude->text());
    pedido.centroLongitude = valorInicial(txtLongitude->text());
    pedido.titulo = QStringLiteral("Localização do polo ") + txtDescricao->text() + QStringLiteral(" / ")
        + lblPais->text() + QStringLiteral(" / ") + txtLocalidade->text() + QStringLiteral(" / ") + txtMorada->text();
    pedido.zoom = 6;
    pedido.tipoMapa = QStringLiteral("map3");
    pedido.marcador.latitude = pedido.centroLatitude;
    pedido.marcador.longitude = pedido.centroLongitude;
    pedido.marcador.texto = txtDescricao->text() + QStringLiteral("\r\n") + txtLocalidade->text();
    pedido.marcador.etiqueta = txtDescricao->text();
    // Only the first letter counts: "Cliente" gives "C" and marker type "R", and any other type
    // gives "G".
    const QString tipo = eselTipoPolo->Chave().left(1).toUpper();
    pedido.marcador.tipo = tipo == QLatin1String("C") ? QStringLiteral("R") : QStringLiteral("G");
    if (!abreMapaPolo(pedido, *this))
        forms::msgBox(QStringLiteral("Não foi possível estabelecer ligação à Internet.\r\n"
                                     "Por Favor verifique se tem as configurações bem definidas."),
                      forms::vbInformation, appName());
}

void frmTabPolosINS::gravar()
{
    // The checks run from the top of the form down and the first that fails ends the save, with
    // the focus on the box to correct.
    if (txtCodigo->text().trimmed().isEmpty()) {
        forms::msgBox(QStringLiteral("Não definiu o Código"), forms::vbInformation, appName());
        focoEm(txtCodigo);
        return;
    }
    if (txtDescricao->text().trimmed().isEmpty()) {
        forms::msgBox(QStringLiteral("Não definiu a Descrição"), forms::vbInformation, appName());
        focoEm(txtDescricao);
        return;
    }
    // Only the customer type needs a customer; for the others regraTipo has already emptied the
    // box.
    if (eselTipoPolo->Chave() == kTipoCliente && txtCliente->text().trimmed().isEmpty()) {
        focoEm(txtCliente);
        return;
    }
    // gravaRegisto opens by code and updates whatever row it finds, so without this check a new
    // pole with a used code would overwrite the old one. The lookup asks for the code itself, and
    // a blank answer means it is free.
    if (m_accao == QLatin1String("N")) {
        ado::Connection conn;
        if (!LeCampoTabela(QStringLiteral("TabPolos"), QStringLiteral("Codigo"), QStringLiteral("Codigo"),
                           txtCodigo->text(), QString(), conn)
                 .trimmed()
                 .isEmpty()) {
            forms::msgBox(QStringLiteral("Registo já Existente"), forms::vbCritical, appName());
            focoEm(txtCodigo);
            return;
        }
    }
    if (!gravaRegisto())
        return;
    // Reopening with record 0 clears the boxes and proposes the next code, so several poles can be
    // entered in a row. A changed row always closes the window.
    if (m_accao == QLatin1String("N") && parametrosGerais().gContinuaAdicionar)
        AbrirRegisto(0, QStringLiteral("N"));
    else
        unload();
}

// Save steps 5 to 9; a failure is reported with "Gravar" and keeps the form open.
bool frmTabPolosINS::gravaRegisto()
{
    // A copy of its own, because CriaPolosDistancias takes the code by non-const reference.
    QString codigo = txtCodigo->text();
    try {
        ado::Recordset rs;
        // Unlike the read in AbrirRegisto this recordset has to be updatable. Optimistic locking
        // takes the lock only when Update runs, not while the fields are being filled.
        rs.Open(QStringLiteral("Select * from TabPolos Where Codigo=") + db::sqlQuote(codigo), gConnEmpresa(),
                ado::adOpenDynamic, ado::adLockOptimistic);
        if (rs.Eof()) {
            rs.AddNew();
            // Set only on an added row; an existing one keeps the code it was found by.
            rs(QStringLiteral("Codigo")).setValue(codigo);
        }
        rs(QStringLiteral("Descricao")).setValue(txtDescricao->text());
        rs(QStringLiteral("Tipo")).setValue(eselTipoPolo->Chave());
        rs(QStringLiteral("Cliente")).setValue(txtCliente->text());
        rs(QStringLiteral("PoloApoio")).setValue(txtPoloApoio->text());
        rs(QStringLiteral("DescricaoMorada")).setValue(txtDescricaoMorada->text());
        rs(QStringLiteral("Pais")).setValue(txtPais->text());
        rs(QStringLiteral("Morada")).setValue(txtMorada->text());
        rs(QStringLiteral("CodPostal")).setValue(txtCodPostal->text());
        rs(QStringLiteral("Localidade")).setValue(txtLocalidade->text());
        rs(QStringLiteral("Latitude")).setValue(txtLatitude->text());
        rs(QStringLiteral("Longitude")).setValue(txtLongitude->text());
        rs(QStringLiteral("Responsavel")).setValue(txtResponsavel->text());
        rs(QStringLiteral("Contactos")).setValue(txtContactos->text());
        rs(QStringLiteral("Observacao")).setValue(txtObservacao->toPlainText());
        rs(QStringLiteral("Utilizador")).setValue(gUtilizador());
        // The time comes from the database server, so rows saved at different workstations are
        // stamped by the same clock.
        rs(QStringLiteral("DataSys")).setValue(gRavo().Get_DataSysServer(gConnEmpresa()));
        // The values set above reach the table together here; an exception before this point
        // leaves the row as it was.
        rs.Update();
        rs.Close();

        QString utilizador;
        ado::Connection conn;
        bool forcar = false;
        // Comes after Update, so the log does not record a save that the table refused.
        RegistaLogGeral(QStringLiteral("TB"), m_accao, QString(), QString(), QString(), QString(), QString(),
                        codigo + QLatin1Char(' ') + txtDescricao->text(), caption(), Currency(), utilizador, conn,
                        forcar);
        forms::doEvents();
        // The list is refreshed only if it is open; otherwise there is nothing to update. The
        // action is copied first because CarregarRegisto takes its arguments by reference and
        // m_accao is still needed by gravar.
        passo([&] {
            QString lista = QStringLiteral("frmTabPolos");
            if (!gRavo().IsLoaded(lista))
                return;
            if (ListaTabela *l = listaCarregada(QStringLiteral("frmTabPolos"))) {
                QString accao = m_accao, adicional;
                l->CarregarRegisto(codigo, accao, adicional);
            }
        });
        // Runs for new and changed poles alike, once the row is in the table.
        CriaPolosDistancias(codigo);
        return true;
    } catch (const std::exception &e) {
        Erros(e, caption(), QStringLiteral("Gravar"));
        return false;
    }
}

} // namespace wd::service
