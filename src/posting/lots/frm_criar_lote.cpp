/*
 * Shows a modal dialog that creates a lot for a product, stores it in TabLotes and hands its code,
 * description and dates back to the caller. CriarLote fills the boxes, shows the dialog and reads
 * them again afterwards. In between, grava checks the boxes, and insereLote writes the row. Saving
 * and cancelling only hide the form, so that its boxes and m_cancelado can still be read before
 * CriarLote unloads it. A folding panel lists the lots already moved for the same origin, and
 * picking one copies it into the boxes.
 */
#include "posting/lots/frm_criar_lote.h"

#include "core/ediv/ediv.h"
#include "core/errors/error_reporter.h"
#include "core/errors/passo.h"
#include "core/logs/log_geral.h"
#include "core/lookup/field_lookup.h"
#include "core/session/session_state.h"
#include "lookups/pesquisa_tabelas.h"
#include "platform/db/ado/recordset.h"
#include "platform/db/sql_quote.h"
#include "platform/forms/control_events.h"
#include "platform/forms/form_registry.h"
#include "platform/forms/list_view.h"
#include "platform/forms/prompt_service.h"
#include "platform/forms/units.h"
#include "rules/listview/text_completion.h"
#include "rules/ravo/ravo.h"
#include "ui/controls/form_font.h"

#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QStyle>

namespace wd::posting {

namespace frm_criar_lote_cpp {

// What the desktop adds to the client area (caption and borders): the
// designed client area is 3240 twips high in a window of 3645.
constexpr int kMolduraTwips = 405;
constexpr int kLarguraTwips = 8655;
// The lots panel: its row level with the buttons; the list below it.
constexpr int kPainelTopo = 2640;
// The closed panel is this high. Open, it is 420 + 2535 = 2955 twips, and the list starts just
// under this row.
constexpr int kPainelLinha = 420;
constexpr int kListaAltura = 2535;

// The settings are both written and read under this entry, so renaming it would lose the values
// users have stored.
const QString kEntradaLog = QStringLiteral("frmCriarLote");

// Makes a text box that selects its content on focus. The lengths passed by constroi (15, 10, 30,
// 10, 10 and 21) equal the parameter sizes in insereLote, so a change to one needs the other. The
// tag "1" is what onKeyPress hands to ControlEnter for the active box.
QLineEdit *caixa(QWidget *pai, const char *nome, int comprimento, Qt::Alignment alinhamento)
{
    auto *t = new QLineEdit(pai);
    t->setObjectName(QString::fromLatin1(nome));
    t->setMaxLength(comprimento);
    t->setAlignment(alinhamento);
    forms::setTag(t, QStringLiteral("1"));
    forms::onGotFocus(t, [t] { gEDiv().Sel(t); });
    return t;
}

QLabel *legenda(QWidget *pai, const QString &texto, int topo)
{
    auto *l = new QLabel(texto, pai);
    // The caption sits 30 twips below the top of its box, so callers pass the same top for both.
    forms::setGeometryTwips(*l, 120, topo + 30, 1155, 255);
    return l;
}

QPushButton *botao(QWidget *pai, const char *nome, const QString &texto)
{
    auto *b = new QPushButton(texto, pai);
    b->setObjectName(QString::fromLatin1(nome));
    // Qt lets Enter press an auto-default button in a dialog, so this is switched off.
    b->setAutoDefault(false);
    return b;
}

// An insert refused by the unique index of the product and lot code
// (another user saved the same lot first).
bool chaveRepetida()
{
    // Reads the errors left on the connection that ran the insert, so it has to be called straight
    // after the failure. SQL Server reports a duplicate as 2627 for a unique constraint and 2601
    // for a unique index.
    const ado::Errors erros = gConnEmpresa().Errors();
    for (long i = 0; i < erros.Count(); ++i) {
        const long nativo = erros.Item(i).NativeError();
        if (nativo == 2627 || nativo == 2601)
            return true;
    }
    return false;
}

} // namespace frm_criar_lote_cpp

using namespace frm_criar_lote_cpp;

frmCriarLote::frmCriarLote() : Form(QString::fromLatin1(FormName))
{
    setCaption(QString::fromUtf16(Caption));
    setFixedDialogStyle();
    // Lets the form see keys before the box that has the focus, which onKeyPress relies on.
    setKeyPreview(true);
    // The suite's dialog font, for which the design's twips are made.
    setFont(ui::letraMsSansSerif());
    // Has to follow the font: constroi measures the check box caption to place it, and the bold
    // caption starts from the inherited font.
    constroi();
}

void frmCriarLote::constroi()
{
    const Qt::Alignment centro = Qt::AlignHCenter | Qt::AlignVCenter;
    const Qt::Alignment esquerda = Qt::AlignLeft | Qt::AlignVCenter;

    // Made in tab order: the product box takes the focus when the dialog shows.
    legenda(this, QStringLiteral("Produto"), 120);
    txtProduto = caixa(this, "txtProduto", 15, centro);
    forms::setGeometryTwips(*txtProduto, 1320, 120, 1335, 315);
    cmdProduto = botao(this, "cmdProduto", QStringLiteral("..."));
    forms::setGeometryTwips(*cmdProduto, 2760, 120, 315, 315);
    lblProduto = new QLabel(this);
    lblProduto->setObjectName(QStringLiteral("lblProduto"));
    lblProduto->setFrameShape(QFrame::Panel);
    lblProduto->setFrameShadow(QFrame::Sunken);
    lblProduto->setTextFormat(Qt::PlainText);
    forms::setGeometryTwips(*lblProduto, 3120, 120, 5415, 315);

    legenda(this, QStringLiteral("Código"), 600);
    txtCodigo = caixa(this, "txtCodigo", 10, centro);
    forms::setGeometryTwips(*txtCodigo, 1320, 600, 1335, 315);
    legenda(this, QStringLiteral("Descrição"), 960);
    txtDescricao = caixa(this, "txtDescricao", 30, esquerda);
    forms::setGeometryTwips(*txtDescricao, 1320, 960, 7215, 315);
    legenda(this, QStringLiteral("Data Fabrico"), 1440);
    txtDataFabrico = caixa(this, "txtDataFabrico", 10, centro);
    forms::setGeometryTwips(*txtDataFabrico, 1320, 1440, 1335, 315);
    legenda(this, QStringLiteral("Data Validade"), 1800);
    txtDataValidade = caixa(this, "txtDataValidade", 10, centro);
    forms::setGeometryTwips(*txtDataValidade, 1320, 1800, 1335, 315);
    legenda(this, QStringLiteral("Código e-DA"), 2160);
    txtSaft_ArcNo = caixa(this, "txtSaft_ArcNo", 21, esquerda);
    txtSaft_ArcNo->setToolTip(
        QStringLiteral("Código atribuido após a validação do documento administrativo electrónico e-DA"));
    forms::setGeometryTwips(*txtSaft_ArcNo, 1320, 2160, 4095, 315);
    chkGravarUltimoLote = new QCheckBox(QStringLiteral("G&uardar o Último Lote movimentado"), this);
    chkGravarUltimoLote->setObjectName(QStringLiteral("chkGravarUltimoLote"));
    forms::setTag(chkGravarUltimoLote, QStringLiteral("1"));
    {
        // The memory box ends at the window's margin with its whole caption;
        // the e-DA box keeps the room left of it.
        const int margem = forms::twipsToPixels(120);
        // The width depends on the font, so the position is worked out from it. A caption 3300
        // twips wide would start at 8655 - 120 - 3300 = 5235 instead of 5520, and the e-DA box,
        // which starts at 1320, would shrink from 4095 to 3795 to keep a gap of 120.
        const int largura = chkGravarUltimoLote->sizeHint().width();
        const int esquerda = qMin(forms::twipsToPixels(5520), forms::twipsToPixels(kLarguraTwips) - margem - largura);
        chkGravarUltimoLote->setGeometry(esquerda, forms::twipsToPixels(2160), largura, forms::twipsToPixels(315));
        txtSaft_ArcNo->resize(qMin(txtSaft_ArcNo->width(), esquerda - margem - txtSaft_ArcNo->x()),
                              txtSaft_ArcNo->height());
    }

    auto *linha = new QFrame(this);
    linha->setObjectName(QStringLiteral("Line1"));
    linha->setFrameShape(QFrame::HLine);
    linha->setFrameShadow(QFrame::Sunken);
    forms::setGeometryTwips(*linha, 120, 2520, 8415, 45);

    // The panel spans the buttons' row: the buttons stay above it.
    fraLotes = new QFrame(this);
    fraLotes->setObjectName(QStringLiteral("fraLotes"));
    fraLotes->setFrameShape(QFrame::NoFrame);
    forms::setGeometryTwips(*fraLotes, 120, kPainelTopo, 8415, kPainelLinha);
    // The captions, toggle and list are children of the panel: their positions count from its
    // corner, and hiding the panel hides them all.
    lblLotes = new QLabel(QStringLiteral("Lotes Movimentados no Documento Actual    (L)"), fraLotes);
    lblLotes->setObjectName(QStringLiteral("lblLotes"));
    QFont negrito = lblLotes->font();
    negrito.setBold(true);
    lblLotes->setFont(negrito);
    lblLotes->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    forms::setGeometryTwips(*lblLotes, 2520, 30, 5355, 315);
    chkVerLotes = new QPushButton(fraLotes);
    chkVerLotes->setObjectName(QStringLiteral("chkVerLotes"));
    chkVerLotes->setCheckable(true);
    chkVerLotes->setAutoDefault(false);
    // Clicking the toggle does not take the focus; aplicaVerLotes decides where it goes.
    chkVerLotes->setFocusPolicy(Qt::NoFocus);
    chkVerLotes->setToolTip(QStringLiteral("Lotes Movimentados no Documento Actual"));
    forms::setGeometryTwips(*chkVerLotes, 7935, 0, 480, 375);
    lvwLotes = new forms::ListView(fraLotes);
    lvwLotes->setObjectName(QStringLiteral("lvwLotes"));
    forms::setTag(lvwLotes, QStringLiteral("1"));
    forms::setGeometryTwips(*lvwLotes, 0, kPainelLinha, 8415, kListaAltura);
    // Beyond the panel's right edge: only its access key reaches it.
    cmdVerLotes = botao(fraLotes, "cmdVerLotes", QStringLiteral("&L"));
    cmdVerLotes->setFocusPolicy(Qt::ClickFocus);
    forms::setGeometryTwips(*cmdVerLotes, 8415 + 600, 0, 375, 375);
    // Without the filter, the access key would click this button, and nothing is attached to its
    // click. The list is flipped by its focus handler.
    cmdVerLotes->installEventFilter(this);

    cmGravar = botao(this, "cmGravar", QStringLiteral("&Gravar"));
    forms::setGeometryTwips(*cmGravar, 120, kPainelTopo, 1095, 375);
    cmdCancelar = botao(this, "cmdCancelar", QStringLiteral("&Cancelar"));
    forms::setGeometryTwips(*cmdCancelar, 1320, kPainelTopo, 1095, 375);
    for (QWidget *w : std::initializer_list<QWidget *>{cmGravar, cmdCancelar}) {
        forms::setTag(w, QStringLiteral("1"));
        w->raise();
    }
    setTabOrder(txtProduto, txtCodigo);
    setTabOrder(txtCodigo, txtDescricao);
    setTabOrder(txtDescricao, txtDataFabrico);
    setTabOrder(txtDataFabrico, txtDataValidade);
    setTabOrder(txtDataValidade, txtSaft_ArcNo);
    setTabOrder(txtSaft_ArcNo, chkGravarUltimoLote);
    setTabOrder(chkGravarUltimoLote, cmGravar);
    setTabOrder(cmGravar, cmdCancelar);
    setTabOrder(cmdCancelar, lvwLotes);
    // The search button stays out of the tab sequence, so Tab goes from the product to the lot
    // code.
    cmdProduto->setFocusPolicy(Qt::ClickFocus);

    // Leaving the box looks the product up without the grid; the button beside it asks for the
    // grid.
    forms::onLostFocus(txtProduto, [this] { pesquisaProduto(false); });
    forms::onClick(cmdProduto, [this] { pesquisaProduto(true); });
    // A blank description takes the lot code, which also lets it pass the check for empty boxes in
    // grava.
    forms::onLostFocus(txtDescricao, [this] {
        if (txtDescricao->text().trimmed().isEmpty())
            txtDescricao->setText(txtCodigo->text());
    });
    for (QLineEdit *t : {txtDataFabrico, txtDataValidade})
        forms::onLostFocus(t, [t] { t->setText(rules::Formata_Texto_Data(*t)); });
    // This fires on a click and on setChecked alike, so the access key below can flip the list
    // through the same path. CriarLote blocks it when it resets the toggle.
    connect(chkVerLotes, &QPushButton::toggled, this, [this](bool) { aplicaVerLotes(); });
    forms::onGotFocus(cmdVerLotes, [this] { chkVerLotes->setChecked(!chkVerLotes->isChecked()); });
    connect(lvwLotes, &forms::ListView::itemClick, this, [this](int) { escolheLoteListado(); });
    forms::onClick(cmGravar, [this] { grava(); });
    // Hiding ends the modal show but keeps the form loaded, so CriarLote can still see that it was
    // cancelled.
    forms::onClick(cmdCancelar, [this] {
        m_cancelado = true;
        hide();
    });

    fraLotes->setVisible(false);
    setFixedSize(forms::twipsToPixels(kLarguraTwips), forms::twipsToPixels(AlturaSemLista - kMolduraTwips));
    // The toggle's two pictures: up when the list is hidden, down when shown.
    chkVerLotes->setIcon(style()->standardIcon(QStyle::SP_ArrowDown));
}

bool frmCriarLote::eventFilter(QObject *watched, QEvent *event)
{
    // Alt+L moves the focus to the hidden button (which flips the list)
    // instead of clicking it.
    if (watched == cmdVerLotes && event->type() == QEvent::Shortcut) {
        // The flip happens on gaining the focus. aplicaVerLotes then moves the focus on to the
        // list or the description, which lets the next Alt+L count as a new arrival.
        cmdVerLotes->setFocus(Qt::ShortcutFocusReason);
        return true;
    }
    return Form::eventFilter(watched, event);
}

void frmCriarLote::onLoad()
{
    passo([&] { setIcon(QGuiApplication::windowIcon()); });
    passo([&] {
        if (const QScreen *screen = QGuiApplication::primaryScreen()) {
            const QRect area = screen->geometry();
            // Centres the form: on a screen 1920 pixels wide, a form of 600 starts at 660. A form
            // larger than the screen starts at its edge instead of beyond it.
            move(area.x() + qMax(0, (area.width() - width()) / 2), area.y() + qMax(0, (area.height() - height()) / 2));
        }
    });
    passo([&] {
        // A user without a stored choice starts with the box unticked, since the default is 0.
        const Variant v = gRavo().UtilConfig_Div_Retorna_var(gUtilizador(), kEntradaLog,
                                                             QStringLiteral("GravarUltimoLote"), Variant::fromInteger(0));
        chkGravarUltimoLote->setChecked(v.toDouble() != 0);
    });
    passo([&] {
        // The first column has no title and no width. Lot, description and the two dates therefore
        // sit in columns 1 to 4, an order shared by carregaLotesMovimentados and
        // escolheLoteListado.
        gRavo().Cria_lvwLISTA(*lvwLotes, QStringLiteral(",0/Lote,1600/Descrição,4000/Dt Fabrico,1200/Dt Validade,1200/"));
    });
}

void frmCriarLote::onDeactivate()
{
    passo([&] {
        if (forms::Form *imagem = forms::FormRegistry::instance().find(QStringLiteral("frmImagemNova")))
            imagem->setZOrder(1);
    });
}

void frmCriarLote::onQueryUnload(bool &, forms::UnloadMode)
{
    passo([&] {
        // The choice is stored on unload, so it is remembered even when the user cancels the lot.
        gRavo().UtilConfig_Div_Guarda_bln(gUtilizador(), kEntradaLog, QStringLiteral("GravarUltimoLote"),
                                          Variant::fromInteger(chkGravarUltimoLote->isChecked() ? 1 : 0));
    });
}

void frmCriarLote::onKeyPress(int &keyAscii)
{
    QWidget *activo = activeControl();
    // With no active control an empty tag is passed.
    gEDiv().ControlEnter(keyAscii, activo ? forms::tag(activo) : QString());
}

int frmCriarLote::alturaJanelaTwips() const { return heightTwips() + kMolduraTwips; }

// Takes the height of the whole window and removes the frame: 3645 becomes a client area of 3240.
// It is the inverse of alturaJanelaTwips, and both must use the same frame value.
void frmCriarLote::defineAlturaJanela(int twips)
{
    setFixedSize(width(), forms::twipsToPixels(twips - kMolduraTwips));
}

void frmCriarLote::pesquisaProduto(bool mostraGrelha)
{
    lookups::gPesquisaTabelas().Produtos(txtProduto, lblProduto, mostraGrelha, QString(), QString(), 8, QString(),
                                         QString());
}

void frmCriarLote::aplicaVerLotes()
{
    // The arrow points down while the list is closed and up while it is open.
    chkVerLotes->setIcon(style()->standardIcon(chkVerLotes->isChecked() ? QStyle::SP_ArrowUp : QStyle::SP_ArrowDown));
    if (!chkVerLotes->isChecked()) {
        defineAlturaJanela(AlturaSemLista);
        forms::setGeometryTwips(*fraLotes, 120, kPainelTopo, 8415, kPainelLinha);
        lvwLotes->setVisible(false);
        // Before the dialog is on screen the focus is left where it opens.
        if (isVisible())
            txtDescricao->setFocus();
        return;
    }
    // The window grows before the panel does, so there is room for the list when it appears.
    defineAlturaJanela(AlturaComLista);
    forms::setGeometryTwips(*fraLotes, 120, kPainelTopo, 8415, kPainelLinha + kListaAltura);
    // The list is read afresh at each opening; without this the earlier rows would be repeated.
    lvwLotes->clearItems();
    lvwLotes->setVisible(true);
    passo([&] { carregaLotesMovimentados(); });
    // The same rule as on closing: the focus moves only once the dialog is on screen.
    if (isVisible())
        lvwLotes->setFocus();
}

void frmCriarLote::carregaLotesMovimentados()
{
    ado::Recordset rs;
    // DISTINCT shows a lot once however many lines moved it, but the same lot with other dates
    // gets a row of its own. The test on Fechado also leaves out rows where it is null, because
    // SQL does not count a comparison with null as true.
    rs.Open(QStringLiteral("Select Distinct Lote, DataFabrico, DataValidade From MovProduto With (NoLock) Where Tipo=")
                + db::sqlQuote(m_strTipoOrigem) + QStringLiteral(" and Terceiro=") + db::sqlQuote(m_strFornecedorOrigem)
                + QStringLiteral(" and CliFor='F' and Fechado<>'S' Order By Lote, DataFabrico, DataValidade"),
            gConnEmpresa(), ado::adOpenForwardOnly, ado::adLockReadOnly);
    ado::Connection conn = gConnEmpresa();
    while (!rs.Eof()) {
        const QString lote = rs(QStringLiteral("Lote")).Value().toStringOrEmpty();
        const int item = lvwLotes->addItem(QString());
        lvwLotes->setSubItem(item, 1, lote);
        lvwLotes->setSubItem(item, 2,
                             LeCampoTabela(QStringLiteral("TabLotes"), QStringLiteral("Descricao"), QStringLiteral("Codigo"),
                                           lote, QString(), conn));
        // Dates are listed in the form given by GData, the one the boxes use once a row is picked.
        // insereLote turns them back with PData before storing.
        lvwLotes->setSubItem(item, 3, gEDiv().GData(rs(QStringLiteral("DataFabrico")).Value().toStringOrEmpty()));
        lvwLotes->setSubItem(item, 4, gEDiv().GData(rs(QStringLiteral("DataValidade")).Value().toStringOrEmpty()));
        rs.MoveNext();
    }
    rs.Close();
}

void frmCriarLote::escolheLoteListado()
{
    if (lvwLotes->itemCount() == 0)
        return;
    // Rows are numbered from 1, so 0 means that nothing is selected.
    const int item = lvwLotes->selectedItem();
    if (item == 0)
        return;
    // The focus moves first and waiting events run before the boxes are filled. A pending
    // lost-focus handler therefore works on the old texts and cannot change the ones copied from
    // the list.
    txtCodigo->setFocus();
    QApplication::processEvents();
    txtCodigo->setText(lvwLotes->subItem(item, 1));
    txtDescricao->setText(lvwLotes->subItem(item, 2));
    txtDataFabrico->setText(lvwLotes->subItem(item, 3));
    txtDataValidade->setText(lvwLotes->subItem(item, 4));
}

void frmCriarLote::grava()
{
    // The first blank box takes the focus and saving stops without a message. The e-DA code is not
    // in the list, so it may stay empty.
    for (QLineEdit *t : {txtProduto, txtCodigo, txtDescricao, txtDataFabrico, txtDataValidade})
        if (t->text().trimmed().isEmpty()) {
            t->setFocus();
            return;
        }
    // An early answer for the usual case. Another user can still store the same lot between this
    // read and the insert, and insereLote deals with that through the unique index.
    bool existe = false;
    passo([&] {
        ado::Recordset rs;
        rs.Open(QStringLiteral("Select NumRegisto From TabLotes Where Produto=") + db::sqlQuote(txtProduto->text())
                    + QStringLiteral(" and Codigo=") + db::sqlQuote(txtCodigo->text()),
                gConnEmpresa(), ado::adOpenForwardOnly, ado::adLockReadOnly);
        existe = !rs.Eof();
        rs.Close();
    });
    if (existe) {
        forms::msgBox(QStringLiteral("Lote já existente para este Produto!"), forms::vbCritical);
        txtCodigo->setFocus();
        return;
    }
    // On failure the user has already been told, and the dialog stays open with its texts for
    // another try.
    if (!insereLote())
        return;
    {
        QString utilizador;
        ado::Connection semLigacao;
        bool forcar = false;
        // Logged after the insert has succeeded. For product P01 and lot L7 the reference reads
        // "P01->L7".
        RegistaLogGeral(QStringLiteral("TB"), QStringLiteral("N"), QString(), QString(), QString(),
                        txtProduto->text() + QStringLiteral("->") + txtCodigo->text(), QString(), txtDescricao->text(),
                        QString::fromUtf16(Caption), Currency(), utilizador, semLigacao, forcar);
    }
    // With the box unticked, the four values are overwritten with empty text, so an older lot is
    // not offered the next time it is ticked.
    const bool lembra = chkGravarUltimoLote->isChecked();
    const std::pair<const char *, QLineEdit *> memoria[] = {{"UltimoLote", txtCodigo},
                                                            {"UltimoLote_Descricao", txtDescricao},
                                                            {"UltimoLote_GDataFabrico", txtDataFabrico},
                                                            {"UltimoLote_GDataValidade", txtDataValidade}};
    for (const auto &[chave, caixaMemoria] : memoria)
        gRavo().UtilConfig_Div_Guarda_bln(gUtilizador(), kEntradaLog, QString::fromLatin1(chave),
                                          Variant(lembra ? caixaMemoria->text() : QString()));
    QApplication::processEvents();
    // m_cancelado is still false here, which tells CriarLote to take the texts of the boxes.
    hide();
}

// The new row. A failed insert (the unique index of another user's same lot
// included) says why and leaves the dialog open: nothing else is done, so the
// caller is never handed a lot that was not stored.
bool frmCriarLote::insereLote()
{
    try {
        ado::Command cmd;
        cmd.setActiveConnection(gConnEmpresa());
        cmd.setCommandText(QStringLiteral(
            "Insert Into TabLotes (Produto, Codigo, DataValidade, DataFabrico, Descricao, observa, Bloqueado, "
            "Saft_ArcNo, Utilizador, DataSys) Values (?, ?, ?, ?, ?, '', 0, ?, ?, ?)"));
        // The placeholders have no names, so parameters must be appended in the order of the
        // column list. There the expiry date comes before the manufacture date, the reverse of the
        // dialog. Columns observa and Bloqueado have fixed values and take no parameter.
        const auto texto = [&cmd](const char *nome, int tamanho, const QString &valor) {
            cmd.Parameters().Append(cmd.CreateParameter(QString::fromLatin1(nome), ado::adVarChar, ado::adParamInput,
                                                        tamanho, Variant(valor)));
        };
        texto("Produto", 15, txtProduto->text());
        texto("Codigo", 10, txtCodigo->text());
        texto("DataValidade", 10, gEDiv().PData(txtDataValidade->text()));
        texto("DataFabrico", 10, gEDiv().PData(txtDataFabrico->text()));
        texto("Descricao", 30, txtDescricao->text());
        texto("Saft_ArcNo", 21, txtSaft_ArcNo->text());
        texto("Utilizador", 2, gUtilizador());
        cmd.Parameters().Append(cmd.CreateParameter(QStringLiteral("DataSys"), ado::adDBTimeStamp, ado::adParamInput, 0,
                                                    Variant(gRavo().Get_DataSysServer(gConnEmpresa()))));
        cmd.Execute(nullptr, ado::adExecuteNoRecords);
        return true;
    } catch (const std::exception &e) {
        // A duplicate gets the same message and focus as the check in grava; other failures go to
        // the error reporter with their own text.
        if (chaveRepetida()) {
            forms::msgBox(QStringLiteral("Lote já existente para este Produto!"), forms::vbCritical);
            txtCodigo->setFocus();
        } else {
            Erros(e, caption(), QStringLiteral("Gravar"));
        }
        return false;
    }
}

// The lot, its description and its dates go in as starting values and come back by reference.
// After a save they hold the stored lot, after a cancel they are unchanged, and after closing by
// the title bar they are empty. The returned string is empty in each case, so callers have to look
// at the lot instead.
QString frmCriarLote::CriarLote(QString &strLote, QString &strGDataFabrico, QString &strGDataValidade,
                                const QString &strProduto, const QString &strTipoOrigem_,
                                const QString &strFornecedorOrigem_, QString &strLoteDescricao)
{
    frmCriarLote &f = forms::global<frmCriarLote>();
    // Becomes null if the form is destroyed during the modal show, so the checks after it can be
    // made without touching a dead object.
    QPointer<frmCriarLote> form = &f;
    f.txtCodigo->setText(strLote);
    f.txtDescricao->setText(strLoteDescricao);
    f.txtDataFabrico->setText(strGDataFabrico);
    f.txtDataValidade->setText(strGDataValidade);
    f.txtProduto->setText(strProduto);
    // Setting the text in code does not trigger the lost-focus handler, so the lookup is called
    // here.
    f.pesquisaProduto(false);

    // Kept on the form because the lots are read later, when the user opens the list.
    f.m_strTipoOrigem = strTipoOrigem_;
    f.m_strFornecedorOrigem = strFornecedorOrigem_;
    f.fraLotes->setVisible(false);
    // The panel appears when at least one of the two origin values is not blank.
    if (!(strTipoOrigem_ + strFornecedorOrigem_).trimmed().isEmpty()) {
        f.fraLotes->setVisible(true);
        {
            // The toggle may already be off, in which case Qt sends no signal, or on, in which
            // case it would. Blocking the signal and calling aplicaVerLotes directly makes it run
            // exactly once either way.
            const QSignalBlocker semClick(f.chkVerLotes);
            f.chkVerLotes->setChecked(false);
        }
        f.aplicaVerLotes();
    }

    // The remembered lot is offered when the caller gave none. It then replaces the caller's
    // description and dates too, so that the four boxes describe one lot.
    if (f.chkGravarUltimoLote->isChecked() && strLote.trimmed().isEmpty()) {
        const auto le = [](const char *chave) {
            return gRavo()
                .UtilConfig_Div_Retorna_var(gUtilizador(), kEntradaLog, QString::fromLatin1(chave), Variant(QString()))
                .toStringOrEmpty();
        };
        const QString lote = le("UltimoLote");
        if (!lote.trimmed().isEmpty()) {
            f.txtCodigo->setText(lote);
            f.txtDescricao->setText(le("UltimoLote_Descricao"));
            f.txtDataFabrico->setText(le("UltimoLote_GDataFabrico"));
            f.txtDataValidade->setText(le("UltimoLote_GDataValidade"));
        }
    }

    // Cleared before the show so that an earlier cancel cannot pass for this one.
    f.m_cancelado = false;
    f.showForm(forms::ShowMode::Modal);
    if (!form || !form->isFormLoaded()) {
        // Closed by its title bar: unloaded without a cancel.
        strLote.clear();
        strLoteDescricao.clear();
        strGDataFabrico.clear();
        strGDataValidade.clear();
        return {};
    }
    // After a cancel the caller's values are left as they came.
    if (!form->m_cancelado) {
        strLote = form->txtCodigo->text();
        strLoteDescricao = form->txtDescricao->text();
        strGDataFabrico = form->txtDataFabrico->text();
        strGDataValidade = form->txtDataValidade->text();
    }
    // Comes after the boxes have been read, as the form is not to be used once unloaded.
    form->unload();
    return {};
}

} // namespace wd::posting
