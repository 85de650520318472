/*
 * Lets the user enter or alter one delivery address of a customer or supplier and writes it to the
 * entity's address table. abre starts from a fresh form, has carregar fill it and shows it
 * modally. carregar settles whether the address is new, and m_novo takes that to gravaLinha, which
 * must not write a new address over one that exists. The code is therefore checked both when its
 * box is left and again at the save. After a save the address window is refilled through the
 * entity's carregarJanela and this form closes.
 */
#include "records/addresses/frm_moradas_add.h"

#include "core/ediv/ediv.h"
#include "core/errors/error_reporter.h"
#include "core/errors/passo.h"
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
#include "records/falha_escrita_registo.h"
#include "records/geo/frm_localizacao_geografica.h"
#include "records/records_forms.h"
#include "rules/ravo/ravo.h"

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

#include <iterator>

namespace wd::records {

namespace frm_moradas_add {

// Every single-line box of the form is made here, so each has a length limit, the tag that
// onKeyPress passes on and the call to Sel when it gets the focus.
QLineEdit *caixa(const char *nome, int comprimento, QWidget *parent)
{
    auto *t = new QLineEdit(parent);
    t->setObjectName(QString::fromLatin1(nome));
    t->setMaxLength(comprimento); // what is put in beyond it is cut, as typing is
    forms::setTag(t, QStringLiteral("1"));
    forms::onGotFocus(t, [t] { gEDiv().Sel(t); });
    return t;
}

// Sets no tag, unlike caixa: criaControlos gives one to the save and close buttons alone.
QPushButton *botao(const QString &texto, const char *nome, QWidget *parent)
{
    auto *b = new QPushButton(texto, parent);
    b->setObjectName(QString::fromLatin1(nome));
    return b;
}

// Reads the row the recordset stands on, so callers must first have seen that Eof is false.
QString texto(const ado::Recordset &rs, const char *coluna)
{
    return rs(QString::fromLatin1(coluna)).Value().toStringOrEmpty();
}

// A write refused because the entity already has an address under the code
// (another user saved it first).
bool chaveRepetida()
{
    // One failed write can leave several errors on the connection and the key error need not be
    // the first, so the whole collection is searched. SQL Server reports a duplicate as 2627 for a
    // primary key or unique constraint and as 2601 for a unique index.
    const ado::Errors erros = gConnEmpresa().Errors();
    for (long i = 0; i < erros.Count(); ++i) {
        const long nativo = erros.Item(i).NativeError();
        if (nativo == 2627 || nativo == 2601)
            return true;
    }
    return false;
}

} // namespace frm_moradas_add

using namespace frm_moradas_add;

// Only builds the controls; the data comes later through carregar, which abre calls before showing
// the form.
ManutencaoMorada::ManutencaoMorada(const char *formName, const EntidadeMoradas &entidade)
    : Form(QString::fromLatin1(formName)), m_entidade(entidade)
{
    setCaption(entidade.captionManutencao);
    setFixedDialogStyle();
    setKeyPreview(true);
    constroi();
}

// The order is fixed: the layouts and the tab order need the controls to exist, and the size hint
// is right only once the layouts are in place. The events are connected last, so building the form
// runs none of the handlers.
void ManutencaoMorada::constroi()
{
    criaControlos();
    dispoeJanela(dispoeCampos());
    ordenaTabulacao();

    // Widens the form to the entity's width when the hint is narrower; the height of 0 leaves the
    // hinted height. A hint of 500 x 400 with a width of 600 gives 600 x 400.
    resize(sizeHint().expandedTo(QSize(forms::twipsToPixels(m_entidade.larguraManutencaoTwips), 0)));
    setFixedSize(size());

    ligaEventos();
}

void ManutencaoMorada::criaControlos()
{
    // The code box is made first: the first control of the tab order takes
    // the focus when the form shows (the description when the code is locked).
    txtCodigo = caixa("txtCodigo", 3, this);
    cmdProximoCodigo = botao(QStringLiteral("&P"), "cmdProximoCodigo", this);
    // Measured without the "&", which marks the shortcut letter and takes no room in the caption.
    cmdProximoCodigo->setFixedWidth(cmdProximoCodigo->fontMetrics().horizontalAdvance(QStringLiteral("P")) + 20);
    txtDescricao = caixa("txtDescricao", 50, this);
    txtDeferencia = caixa("txtDeferencia", 20, this);
    txtCodPost = caixa("txtCodPost", 10, this);
    cmdCodPost = botao(QStringLiteral("..."), "cmdCodPost", this);
    cmdCodPost->setToolTip(QStringLiteral("Pesquisar Registo"));
    cmdCodPost->setFixedWidth(cmdCodPost->fontMetrics().horizontalAdvance(QStringLiteral("...")) + 16);
    lblCodPost = new QLabel(this);
    lblCodPost->setObjectName(QStringLiteral("lblCodPost"));
    lblCodPost->setFrameShape(QFrame::Panel);
    lblCodPost->setFrameShadow(QFrame::Sunken);
    lblCodPost->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    cmdActualizaMorada = botao(QStringLiteral("Act. &W"), "cmdActualizaMorada", this);
    cmdActualizaMorada->setToolTip(
        QStringLiteral("Preenchimento da Rua/Avenida e Morada de acordo com as definições do Código Postal"));
    txtRua = caixa("txtRua", 50, this);
    txtPolicia = caixa("txtPolicia", 20, this);
    txtMorada = caixa("txtMorada", 50, this);
    txtLocal = caixa("txtLocal", 50, this);
    // Made only for an entity that has a geographic location. dispoeCampos, ordenaTabulacao and
    // ligaEventos test the pointer, so it has to be null for the others.
    if (m_entidade.localizacaoGeografica) {
        cmdLocalizacaoGeografica = botao(QStringLiteral("L. Ge&o."), "cmdLocalizacaoGeografica", this);
        cmdLocalizacaoGeografica->setToolTip(QStringLiteral("Localização Geográfica"));
    }
    txtTelefone = caixa("txtTelefone", 30, this);
    txtTelemovel = caixa("txtTelemovel", 30, this);
    txtFax = caixa("txtFax", 30, this);
    // Made directly and not through caixa: a multi-line box, with no length limit set here and no
    // call to Sel on focus.
    txtObserva = new QPlainTextEdit(this);
    txtObserva->setObjectName(QStringLiteral("txtObserva"));
    txtObserva->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Otherwise the box would take the Tab key as text and the user could not tab on to the
    // controls after it.
    txtObserva->setTabChangesFocus(true);
    txtObserva->setFixedHeight(forms::twipsToPixels(765));
    forms::setTag(txtObserva, QStringLiteral("1"));
    chkMoradaTransporte = new QCheckBox(QStringLiteral("Morada apenas para dados de transporte"), this);
    chkMoradaTransporte->setObjectName(QStringLiteral("chkMoradaTransporte"));
    forms::setTag(chkMoradaTransporte, QStringLiteral("1"));
    cmdGravar = botao(QStringLiteral("&Gravar"), "cmdGravar", this);
    cmdFechar = botao(QStringLiteral("&Fechar"), "cmdFechar", this);
    for (QPushButton *b : {cmdGravar, cmdFechar}) {
        forms::setTag(b, QStringLiteral("1"));
        b->setMinimumWidth(forms::twipsToPixels(1335));
    }
}

// The labelled rows of the boxes, one grid of two columns.
QGridLayout *ManutencaoMorada::dispoeCampos()
{
    // Room for ten digits, the length txtCodPost accepts. The code box is given room for five,
    // though it takes three characters.
    const int larguraCodigo = txtCodigo->fontMetrics().horizontalAdvance(QStringLiteral("0000000000")) + 12;
    txtCodigo->setFixedWidth(txtCodigo->fontMetrics().horizontalAdvance(QStringLiteral("00000")) + 12);
    txtCodPost->setFixedWidth(larguraCodigo);

    // Has no parent yet; dispoeJanela adds it to the form's layout, which then takes it over.
    auto *grelha = new QGridLayout;
    // The lambdas hold linha by reference, so a caption and its field share a row only if linha
    // moves on after both are placed, as linha++ in the field's own call does.
    int linha = 0;
    auto legenda = [&](const QString &t) { grelha->addWidget(new QLabel(t, this), linha, 0); };
    // depois may be null, as for an entity without a geographic location; the box then stands
    // alone in its row. With a button, the stretch of 1 gives the spare width to the box.
    auto comBotao = [&](QWidget *caixa, QWidget *depois) {
        auto *h = new QHBoxLayout;
        h->addWidget(caixa, depois ? 1 : 0);
        if (depois)
            h->addWidget(depois);
        grelha->addLayout(h, linha, 1);
    };
    legenda(QStringLiteral("Código Morada"));
    {
        auto *h = new QHBoxLayout;
        h->addWidget(txtCodigo);
        h->addWidget(cmdProximoCodigo);
        h->addStretch();
        grelha->addLayout(h, linha, 1);
    }
    ++linha;
    legenda(QStringLiteral("Descrição"));
    grelha->addWidget(txtDescricao, linha++, 1);
    legenda(QStringLiteral("Deferência"));
    {
        auto *h = new QHBoxLayout;
        // The box and the empty space after it have equal stretch, so the box takes about half of
        // the row.
        h->addWidget(txtDeferencia, 1);
        h->addStretch(1);
        grelha->addLayout(h, linha++, 1);
    }
    legenda(QStringLiteral("Cód. Postal"));
    {
        auto *h = new QHBoxLayout;
        h->addWidget(txtCodPost);
        h->addWidget(cmdCodPost);
        h->addWidget(lblCodPost, 1);
        h->addWidget(cmdActualizaMorada);
        grelha->addLayout(h, linha++, 1);
    }
    legenda(QStringLiteral("Rua / Avenida"));
    grelha->addWidget(txtRua, linha++, 1);
    legenda(QStringLiteral("Nº de Polícia"));
    {
        auto *h = new QHBoxLayout;
        h->addWidget(txtPolicia, 1);
        h->addStretch(1);
        grelha->addLayout(h, linha++, 1);
    }
    legenda(QStringLiteral("Morada"));
    grelha->addWidget(txtMorada, linha++, 1);
    legenda(QStringLiteral("Localidade"));
    comBotao(txtLocal, cmdLocalizacaoGeografica);
    ++linha;
    legenda(QStringLiteral("Telefone"));
    grelha->addWidget(txtTelefone, linha++, 1);
    legenda(QStringLiteral("Telemóvel"));
    grelha->addWidget(txtTelemovel, linha++, 1);
    legenda(QStringLiteral("Fax"));
    grelha->addWidget(txtFax, linha++, 1);
    legenda(QStringLiteral("Observações"));
    // Keeps the caption level with the first line of the tall notes box. It finds the caption by
    // position, so it must come after legenda and before linha moves on.
    grelha->itemAtPosition(linha, 0)->setAlignment(Qt::AlignTop);
    grelha->addWidget(txtObserva, linha++, 1);
    grelha->addWidget(chkMoradaTransporte, linha++, 1);
    return grelha;
}

// The boxes above, then the line and the row of buttons.
void ManutencaoMorada::dispoeJanela(QGridLayout *campos)
{
    auto *linhaHorizontal = new QFrame(this);
    linhaHorizontal->setObjectName(QStringLiteral("Line1"));
    linhaHorizontal->setFrameShape(QFrame::HLine);
    linhaHorizontal->setFrameShadow(QFrame::Sunken);
    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(cmdGravar);
    botoes->addWidget(cmdFechar);
    // Built on the form itself, so this becomes its layout; the grid and the button row pass to it
    // when added.
    auto *tudo = new QVBoxLayout(this);
    tudo->addLayout(campos);
    tudo->addWidget(linhaHorizontal);
    tudo->addLayout(botoes);
}

// The lookup and helper buttons come after the close button, so tabbing through the data does not
// stop at them. They differ from the order of the rows on screen.
void ManutencaoMorada::ordenaTabulacao()
{
    QList<QWidget *> ordem{txtCodigo, txtDescricao, txtDeferencia, txtCodPost, txtRua, txtPolicia, txtMorada, txtLocal};
    if (cmdLocalizacaoGeografica)
        ordem << cmdLocalizacaoGeografica;
    ordem << txtTelefone << txtTelemovel << txtFax << txtObserva << chkMoradaTransporte << cmdGravar << cmdFechar
          << cmdCodPost << cmdProximoCodigo << cmdActualizaMorada;
    for (qsizetype i = 0; i + 1 < ordem.size(); ++i)
        setTabOrder(ordem[i], ordem[i + 1]);
}

void ManutencaoMorada::ligaEventos()
{
    forms::onLostFocus(txtCodigo, [this] { saiCodigo(); });
    forms::onClick(cmdProximoCodigo, [this] { proximoCodigo(); });
    // Leaving the box and pressing its button share one method: leaving passes false for pesquisa,
    // the button true.
    forms::onLostFocus(txtCodPost, [this] { codigoPostal(false); });
    forms::onClick(cmdCodPost, [this] { codigoPostal(true); });
    forms::onClick(cmdActualizaMorada, [this] { actualizaMorada(); });
    if (cmdLocalizacaoGeografica)
        forms::onClick(cmdLocalizacaoGeografica, [this] { localizacaoGeografica(); });
    forms::onClick(cmdGravar, [this] { gravar(); });
    forms::onClick(cmdFechar, [this] { unload(); });
}

template <class F>
void ManutencaoMorada::abre(const QString &strEntidade, const QString &strCodigo, const QString &strTipoMorada_)
{
    // Each opening starts from a freshly loaded form.
    if (forms::Form *anterior = forms::FormRegistry::instance().find(QString::fromLatin1(F::FormName)))
        anterior->unload();
    // carregar relies on a fresh form: it disables the code box, the next-code button and the
    // transport box when needed, but nowhere enables them again.
    F &form = forms::global<F>();
    form.carregar(strEntidade, strCodigo, strTipoMorada_);
    form.showForm(forms::ShowMode::Modal);
    // Looked up again instead of using the reference above: after a save or a close the form has
    // already unloaded itself.
    if (forms::Form *ainda = forms::FormRegistry::instance().find(QString::fromLatin1(F::FormName)))
        ainda->unload();
}

void ManutencaoMorada::onLoad()
{
    passo([&] { setIcon(QGuiApplication::windowIcon()); });
    passo([&] {
        forms::centreOnScreen(*this);
    });
}

void ManutencaoMorada::onKeyPress(int &keyAscii)
{
    QWidget *activo = activeControl();
    gEDiv().ControlEnter(keyAscii, activo ? forms::tag(activo) : QString());
}

void ManutencaoMorada::onDeactivate() { passo([] { mandaImagemParaTras(); }); }

// Skips controls that are null, disabled or hidden. While carregar runs the form is not on screen
// yet, so the focus asked for by proximoCodigo has no effect then and the tab order decides where
// the user starts.
void ManutencaoMorada::focoEm(QWidget *control)
{
    if (control && control->isEnabled() && control->isVisible())
        control->setFocus(Qt::OtherFocusReason);
}

// An address found under strCodigo is opened for altering. Otherwise the form is set up for a new
// one, with the fields filled in from the entity's own record as a starting point.
void ManutencaoMorada::carregar(const QString &strEntidade, const QString &strCodigo, const QString &strTipoMorada_)
{
    m_strEntidade = strEntidade;
    m_strTipoMorada = strTipoMorada_;
    chkMoradaTransporte->setChecked(false);
    // A given kind fixes the box and locks it: "T" ticks it, "N" leaves it clear. A blank kind
    // leaves the choice to the user.
    if (!strTipoMorada_.trimmed().isEmpty()) {
        chkMoradaTransporte->setEnabled(false);
        chkMoradaTransporte->setChecked(strTipoMorada_ == QLatin1String("T"));
    }
    forms::SavedMousePointer ampulheta(forms::MousePointer::Hourglass);
    ado::Recordset entidade;
    // Starts as false, so unless the query runs and finds a row the form is treated as having no
    // entity.
    bool existe = false;
    passo([&] {
        entidade.Open(QStringLiteral("Select * from ") + m_entidade.tabela + QStringLiteral(" Where Codigo=")
                          + db::sqlQuote(strEntidade),
                      gConnEmpresa(), ado::adOpenForwardOnly, ado::adLockReadOnly);
        existe = !entidade.Eof();
    });
    if (!existe) {
        m_novo = true; // empty fields; every save then finds no entity
        return;
    }
    // The address is looked up by the code as stored, which can differ from the argument where the
    // database comparison ignores case or trailing blanks.
    const QString codigoEntidade = texto(entidade, "Codigo");
    ado::Recordset morada;
    bool alterar = false;
    passo([&] {
        // The add button passes an empty strCodigo. It matches no address saved by this form,
        // since gravar refuses a blank code, so alterar stays false.
        morada.Open(QStringLiteral("Select * from ") + m_entidade.tabelaMoradas + QStringLiteral(" Where ")
                        + m_entidade.colunaEntidade + QLatin1Char('=') + db::sqlQuote(codigoEntidade)
                        + QStringLiteral(" and Codigo=") + db::sqlQuote(strCodigo),
                    gConnEmpresa(), ado::adOpenForwardOnly, ado::adLockReadOnly);
        alterar = !morada.Eof();
    });
    m_novo = !alterar;
    // The columns read through origem must exist in both tables. The mobile number, the notes, the
    // coordinates and the kind are read from an address only, so a new one starts without them.
    const ado::Recordset &origem = alterar ? morada : entidade;
    if (alterar) {
        passo([&] { txtCodigo->setText(texto(morada, "Codigo")); });
        // The code is part of the row's key and must not change. Disabling the box also makes
        // saiCodigo return at once; otherwise it would find this very address and refuse its code.
        txtCodigo->setEnabled(false);
        cmdProximoCodigo->setEnabled(false);
    } else {
        txtCodigo->clear();
        passo([&] { proximoCodigo(); });
    }
    passo([&] { txtDescricao->setText(texto(origem, "Descricao")); });
    passo([&] { txtDeferencia->setText(texto(origem, "Deferencia")); });
    passo([&] { txtMorada->setText(texto(origem, "Morada")); });
    passo([&] { txtLocal->setText(texto(origem, "Local")); });
    passo([&] { txtCodPost->setText(texto(origem, "CodPost")); });
    // Has to follow the line that fills txtCodPost, because the lookup works from that box.
    passo([&] { codigoPostal(false); });
    passo([&] { txtRua->setText(texto(origem, "Rua")); });
    passo([&] { txtPolicia->setText(texto(origem, "Policia")); });
    passo([&] { txtTelefone->setText(texto(origem, "Telefone")); });
    passo([&] { txtFax->setText(texto(origem, "Fax")); });
    if (alterar) {
        passo([&] { txtTelemovel->setText(texto(morada, "Telemovel")); });
        passo([&] { txtObserva->setPlainText(texto(morada, "Observa")); });
        if (m_entidade.localizacaoGeografica) {
            // The coordinates have no boxes on this form; they wait in members until
            // localizacaoGeografica or gravaLinha uses them.
            passo([&] { m_latitude = texto(morada, "Latitude"); });
            passo([&] { m_longitude = texto(morada, "Longitude"); });
            passo([&] { m_altitude = texto(morada, "Altitude"); });
        }
        passo([&] {
            if (texto(morada, "TipoMorada") == QLatin1String("T"))
                chkMoradaTransporte->setChecked(true);
        });
    } else {
        txtObserva->clear();
        m_latitude.clear();
        m_longitude.clear();
        m_altitude.clear();
    }
    // Both recordsets stay open until here because origem refers to one of them and texto reads
    // its current row.
    passo([&] { morada.Close(); });
    passo([&] { entidade.Close(); });
}

void ManutencaoMorada::proximoCodigo()
{
    // The filter limits the search to this entity, so each entity has its own series of codes. It
    // begins with " and " because it continues a condition started by GetProximoCodigo.
    txtCodigo->setText(gRavo().GetProximoCodigo(gConnEmpresa(), m_entidade.tabelaMoradas, QStringLiteral("Codigo"),
                                                QStringLiteral(" and ") + m_entidade.colunaEntidade
                                                    + QLatin1Char('=') + db::sqlQuote(m_strEntidade)));
    focoEm(txtCodigo);
}

// Catches nothing itself: a failed query reaches the caller, which is why saiCodigo calls it
// inside passo.
bool ManutencaoMorada::codigoExiste(const QString &codigo)
{
    ado::Recordset rs;
    rs.Open(QStringLiteral("Select Codigo from ") + m_entidade.tabelaMoradas + QStringLiteral(" Where ")
                + m_entidade.colunaEntidade + QLatin1Char('=') + db::sqlQuote(m_strEntidade)
                + QStringLiteral(" and Codigo=") + db::sqlQuote(codigo),
            gConnEmpresa(), ado::adOpenForwardOnly, ado::adLockReadOnly);
    const bool existe = !rs.Eof();
    rs.Close();
    return existe;
}

// Shared by the check on leaving the box and by both refusals at the save, so a taken code ends
// the same way each time: message, empty box, focus back on it.
void ManutencaoMorada::codigoRecusado(const QString &mensagem)
{
    forms::msgBox(mensagem, forms::vbCritical);
    txtCodigo->clear();
    // Lets the events left by the message box run first, so that the focus set next is the one
    // that stays.
    forms::doEvents();
    focoEm(txtCodigo);
}

void ManutencaoMorada::saiCodigo()
{
    // The code of an existing address is locked and needs no check.
    if (!txtCodigo->isEnabled())
        return;
    // Padding comes before the comparison below, so "0" and "00" also arrive there as "000", the
    // code that stands for the entity's own record.
    if (!txtCodigo->text().trimmed().isEmpty())
        txtCodigo->setText(gEDiv().Zerar(txtCodigo->text().trimmed(), 3, QStringLiteral("0"), true));
    if (txtCodigo->text() == QLatin1String("000")) {
        forms::msgBox(QStringLiteral("Código Reservado!"), forms::vbCritical);
        txtCodigo->clear();
        focoEm(txtCodigo);
        return;
    }
    // Stays false when the query cannot be made. That only puts the answer off, as gravaLinha
    // looks for the code again before it writes.
    bool existe = false;
    passo([&] { existe = codigoExiste(txtCodigo->text()); });
    if (existe)
        codigoRecusado(QStringLiteral("Registo Já Existente!"));
}

void ManutencaoMorada::codigoPostal(bool pesquisa)
{
    lookups::gPesquisaTabelas().TabPostal(txtCodPost, lblCodPost, pesquisa, QString(), QString());
}

// Rebuilds the address from the postal code and the number: a street "Rua A" and the number "12"
// give "Rua A, 12". Nothing redoes this when a box is edited, so a number typed later reaches the
// address line only by pressing the button again, which also replaces the street.
void ManutencaoMorada::actualizaMorada()
{
    if (txtCodPost->text().trimmed().isEmpty())
        return;
    passo([&] {
        // Goes in two steps: the postal code gives a record number, and the street is read from
        // that row. The number is an integer and so needs no quoting.
        const qint32 numRegisto = gRavo().CodigoPostalRuas_lng(txtCodPost->text());
        txtRua->setText(gRavo()
                            .Select_Retorna_Campo_var(QStringLiteral("Select Rua from TabPostal With (NoLock) "
                                                                     "Where NumRegisto=")
                                                          + QString::number(numRegisto),
                                                      QStringLiteral("Rua"), gConnEmpresa())
                            .toStringOrEmpty());
    });
    // The label holds what codigoPostal last put there. Leaving the postal code box runs that
    // lookup, so the label normally matches the code by the time this button is pressed.
    txtLocal->setText(lblCodPost->text());
    // The box keeps the first 50 characters of a longer line.
    txtMorada->setText(txtRua->text() + QStringLiteral(", ") + txtPolicia->text());
    forms::doEvents();
    focoEm(txtRua);
}

void ManutencaoMorada::localizacaoGeografica()
{
    frmLocalizacaoGeografica::Abrir(m_latitude, m_longitude, m_altitude);
    forms::doEvents();
    // The telephone follows the location button in the tab order, so the user goes on from the
    // next field.
    focoEm(txtTelefone);
}

void ManutencaoMorada::gravar()
{
    // The four fields an address cannot be saved without. The first blank one in this order gets
    // the focus and nothing is written; text made only of spaces counts as blank.
    for (QLineEdit *obrigatoria : {txtCodigo, txtDescricao, txtMorada, txtCodPost}) {
        if (obrigatoria->text().trimmed().isEmpty()) {
            focoEm(obrigatoria);
            return;
        }
    }
    QString codigoEntidade;
    bool existe = false;
    // The entity is read again because it may have been deleted while the form was open. This also
    // stops a save from a form opened for an entity that was not found.
    passo([&] {
        ado::Recordset rs;
        rs.Open(QStringLiteral("Select Codigo from ") + m_entidade.tabela + QStringLiteral(" Where Codigo=")
                    + db::sqlQuote(m_strEntidade),
                gConnEmpresa(), ado::adOpenForwardOnly, ado::adLockReadOnly);
        existe = !rs.Eof();
        if (existe)
            codigoEntidade = texto(rs, "Codigo");
        rs.Close();
    });
    if (!existe) {
        forms::msgBox(m_entidade.entidadeEliminada, forms::vbCritical);
        return;
    }
    // gravaLinha has already told the user why it failed; the form stays open so the other fields
    // are not lost.
    if (!gravaLinha(codigoEntidade))
        return;
    // Must come before unload, while the members passed here still exist. Nothing after the unload
    // may use them.
    passo([&] { m_entidade.carregarJanela(m_strEntidade, m_strTipoMorada, false); });
    unload();
}

// True only once the row is written. Both ways of failing show their own message before returning
// false, so the caller adds none.
bool ManutencaoMorada::gravaLinha(const QString &strCodigoEntidade)
{
    const QString codigo = txtCodigo->text();
    ado::Recordset rs;
    try {
        rs.Open(QStringLiteral("Select * from ") + m_entidade.tabelaMoradas + QStringLiteral(" Where ")
                    + m_entidade.colunaEntidade + QLatin1Char('=') + db::sqlQuote(strCodigoEntidade)
                    + QStringLiteral(" and Codigo=") + db::sqlQuote(codigo),
                gConnEmpresa(), ado::adOpenDynamic, ado::adLockOptimistic);
        // No row means an insert, otherwise the row found is updated. An address being altered
        // that someone else has since deleted also gets here and is inserted again under its old
        // code.
        if (rs.Eof()) {
            rs.AddNew();
            // The two key columns are set on a new row only; an update leaves them as they are.
            rs(m_entidade.colunaEntidade).setValue(strCodigoEntidade);
            rs(QStringLiteral("Codigo")).setValue(codigo);
        } else if (m_novo) {
            // Another user saved an address under this code since it was checked.
            rs.Close();
            // The recordset is closed before this call, so no cursor stays open while the message
            // waits for the user.
            codigoRecusado(QStringLiteral("Registo Já Existente!"));
            return false;
        }
        rs(QStringLiteral("Descricao")).setValue(txtDescricao->text());
        rs(QStringLiteral("Deferencia")).setValue(txtDeferencia->text());
        rs(QStringLiteral("Morada")).setValue(txtMorada->text());
        rs(QStringLiteral("Local")).setValue(txtLocal->text());
        rs(QStringLiteral("CodPost")).setValue(txtCodPost->text());
        rs(QStringLiteral("Rua")).setValue(txtRua->text());
        rs(QStringLiteral("Policia")).setValue(txtPolicia->text());
        rs(QStringLiteral("Telefone")).setValue(txtTelefone->text());
        rs(QStringLiteral("Telemovel")).setValue(txtTelemovel->text());
        rs(QStringLiteral("Fax")).setValue(txtFax->text());
        rs(QStringLiteral("Observa")).setValue(txtObserva->toPlainText());
        // The same condition as in carregar, so these columns are touched only for an entity that
        // has them.
        if (m_entidade.localizacaoGeografica) {
            rs(QStringLiteral("Latitude")).setValue(m_latitude);
            rs(QStringLiteral("Longitude")).setValue(m_longitude);
            rs(QStringLiteral("Altitude")).setValue(m_altitude);
        }
        // The kind is stored for every address, "N" when the box is clear; carregar compares the
        // column with "T" to tick the box again.
        rs(QStringLiteral("TipoMorada"))
            .setValue(chkMoradaTransporte->isChecked() ? QStringLiteral("T") : QStringLiteral("N"));
        rs(QStringLiteral("Utilizador")).setValue(gUtilizador());
        rs(QStringLiteral("DataSys")).setValue(gRavo().Get_DataSysServer(gConnEmpresa()));
        // Called before Update and inside the try, so an exception raised here ends like a refused
        // write, with the pending row cancelled.
        verificaFalhaEscritaRegisto(m_entidade.tabelaMoradas, codigo, gConnEmpresa());
        // ADO holds the values set above in its edit buffer until this call. A code saved by
        // another user after the Open therefore shows up here, as an exception.
        rs.Update();
        rs.Close();
        return true;
    } catch (const std::exception &e) {
        // Read before CancelUpdate and Close, which use the same connection and could change its
        // errors. Only a new address can collide, as an altered one keeps its key.
        const bool repetida = m_novo && chaveRepetida();
        // ADO refuses to close a recordset while an edit is pending, so the row is dropped first.
        // Each call has its own passo because the failure may have come from Open, with nothing to
        // cancel or close.
        passo([&] { rs.CancelUpdate(); });
        passo([&] { rs.Close(); });
        if (repetida)
            codigoRecusado(QStringLiteral("Registo Já Existente!"));
        else
            Erros(e, caption(), QStringLiteral("Gravar"));
        return false;
    }
}

// Takes no state object, unlike the address window: this form keeps nothing from one opening to
// the next.
frmClientesMoradasADD::frmClientesMoradasADD() : ManutencaoMorada(FormName, moradasClientes()) {}

// Returns once the form is closed. After a save the address is by then in the table and the refill
// of the address window has been requested.
void frmClientesMoradasADD::Carregar(const QString &strCliente, const QString &strCodigo,
                                     const QString &strTipoMorada_)
{
    abre<frmClientesMoradasADD>(strCliente, strCodigo, strTipoMorada_);
}

frmForneceMoradasADD::frmForneceMoradasADD() : ManutencaoMorada(FormName, moradasFornecedores()) {}

// Follows the same path as for customers. The form name differs, so abre unloads an earlier
// supplier form and leaves a customer form alone.
void frmForneceMoradasADD::Carregar(const QString &strFornece, const QString &strCodigo, const QString &strTipoMorada_)
{
    abre<frmForneceMoradasADD>(strFornece, strCodigo, strTipoMorada_);
}

} // namespace wd::records
