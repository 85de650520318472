/*
 * A dialog with two uses: sending a file to an exchange partner and, through AbrirRegisto, looking
 * at a received file and confirming it. When sending, the kind chooses the table, leaving the
 * partner's box looks up its name and code, and cmdEnviar_Click hands everything to
 * Exporta_Documento. When receiving, lngRegistoRecebido holds the number of the inbox row. Each
 * step on that row opens the exchange connection anew and reads through leLinhaPropria, so a row
 * of another company is not shown, saved or marked. A number other than zero also makes closing
 * ask for confirmation.
 */
#include "exchange/windows/frm_com_net_manda_ficheiros.h"

#include "core/ediv/ediv.h"
#include "core/errors/error_reporter.h"
#include "core/lookup/field_lookup.h"
#include "core/session/session_state.h"
#include "core/text/vb_text.h"
#include "exchange/posting/ligacao_troca.h"
#include "exchange/reads/leitura.h"
#include "exchange/windows/etiqueta_com_borda.h"
#include "exchange/windows/ficheiro_recebido.h"
#include "exchange/windows/frm_quelt_com_net_exporta.h"
#include "lookups/pesquisa_tabelas.h"
#include "platform/app_info.h"
#include "platform/forms/constants.h"
#include "platform/forms/control_events.h"
#include "platform/forms/form_registry.h"
#include "platform/forms/prompt_service.h"
#include "platform/forms/run_time.h"
#include "platform/forms/units.h"
#include "platform/runtime/files.h"
#include "platform/runtime/rt_error.h"
#include "platform/settings/settings_store.h"
#include "rules/ravo/ravo.h"
#include "ui/dialogs/msg_box.h"

#include <QApplication>
#include <QButtonGroup>
#include <QDir>
#include <QFileDialog>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>

#include <algorithm>

namespace wd::exchange {

namespace frm_com_net_manda_ficheiros_cpp {

const QString kChaveCaminho = QStringLiteral("CaminhoDEF");
// Serves as the file dialog's title, as its name filter and as the text given to the prompt
// service.
const QString kFiltro = QStringLiteral("Seleccione um ficheiro (*.*)");
constexpr int kMaximoObservacao = 200;
// The designed places, in twips, of the partner's name and code boxes; the
// code's box widens from them over the name's.
constexpr int kNomeLargura = 4095;
constexpr int kCodigoEsquerda = 6960;
constexpr int kCodigoLargura = 735;

// The company's own exchange code, as its settings hold it.
QString proprioCodigo()
{
    return LeCampoTabela(QStringLiteral("QueltComNet_Config"), QStringLiteral("Codigo"), {}, {}, {}, gConnEmpresa())
        .trimmed();
}

// An inbox row is this company's when it names the company's own code as
// its receiver; every other row is handled as if it were not there.
bool daEmpresa(const QString &receptor)
{
    // Without the test for an empty code, a row with a blank receiver would equal a company that
    // has no code and would pass as its own.
    const QString proprio = proprioCodigo();
    return !proprio.isEmpty() && receptor.trimmed().compare(proprio, Qt::CaseInsensitive) == 0;
}

// The row of that number when it is this company's; an empty recordset otherwise.
bool leLinhaPropria(const ado::Connection &conn, const QString &colunas, qint32 numero, ado::Recordset &rs)
{
    // Receptor is added to whatever columns the caller asks for, because the ownership test below
    // reads it.
    rs = leitura(conn, QStringLiteral("select ") + colunas + QStringLiteral(",Receptor from FicheirosRecebe where numregisto=?"),
                 {QString::number(numero)});
    // On false the recordset may still stand on another company's row, so callers must test the
    // result before they read from it.
    return !rs.Eof() && daEmpresa(rs(QStringLiteral("Receptor")).Value().toStringOrEmpty());
}

// Runs a step whose failure must not stop the caller. Exceptions derived from std::exception are
// swallowed and others pass through; what the step did before it failed stays done.
void semErros(const std::function<void()> &passo)
{
    try {
        passo();
    } catch (const std::exception &) {
    }
}

} // namespace frm_com_net_manda_ficheiros_cpp

using namespace frm_com_net_manda_ficheiros_cpp;

frmComNetMandaFicheiros::frmComNetMandaFicheiros() : Form(QString::fromLatin1(FormName))
{
    setCaption(QStringLiteral("Envio/Recepção de ficheiros entre Clientes QEM"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedDialogStyle();
    setKeyPreview(true);
    buildControls();
    // buildControls has to run first: it works out m_desvio, by which the window is widened here.
    // Only then is the size fixed.
    forms::resizeTwips(*this, 7815 + m_desvio, 3135);
    setFixedSize(size());
}

QPushButton *frmComNetMandaFicheiros::botao(const char *nome, const QString &texto, int left, int top, int width,
                                            int height)
{
    auto *b = new QPushButton(texto, this);
    b->setObjectName(QString::fromLatin1(nome));
    forms::setGeometryTwips(*b, left, top, width, height);
    return b;
}

QLabel *frmComNetMandaFicheiros::titulo(QWidget &pai, const char *nome, const QString &texto, int left, int top,
                                        int width, int height)
{
    auto *l = new QLabel(texto, &pai);
    l->setObjectName(QString::fromLatin1(nome));
    l->setWordWrap(true);
    forms::setGeometryTwips(*l, left, top, width, height);
    return l;
}

void frmComNetMandaFicheiros::buildControls()
{
    // The captions' column is as wide as its words need in this font; the
    // rest of the window moves right by what it lacks.
    const QFontMetrics normal(font());
    QFont grande = font();
    grande.setPointSizeF(12);
    const QFontMetrics maior(grande);
    // The widest of the captions' pieces, each measured in the font it is drawn in, plus 8 pixels
    // of room. "Tipo Entid." alone uses the larger font.
    const int precisa = std::max({maior.horizontalAdvance(QStringLiteral("Tipo Entid.")),
                                  normal.horizontalAdvance(QStringLiteral("Entidade")),
                                  normal.horizontalAdvance(QString::fromUtf8("Observações da")),
                                  normal.horizontalAdvance(QStringLiteral("Caminho Origem"))})
                        + 8;
    // At 15 twips to the pixel, a need of 90 pixels is 1350 twips and gives a shift of 210; a need
    // of 70 pixels is 1050 and gives 0, so the column does not get narrower than designed.
    m_desvio = std::max(0, forms::pixelsToTwips(precisa) - 1140);
    QLabel *tipo = titulo(*this, "Label2_2", QStringLiteral("Tipo Entid."), 120, 120, 1215 + m_desvio, 375);
    tipo->setToolTip(QStringLiteral("Tipo de Entidade"));
    tipo->setFont(grande);
    m_tipos = new QButtonGroup(this);
    // In an exclusive group a click on one button releases the others, and the checked one cannot
    // be released by clicking it again, so one kind stays chosen.
    m_tipos->setExclusive(true);
    optCliente = botao("optCliente", QStringLiteral("Cliente"), x(1320), 120, 1455, 375);
    optFornecedor = botao("optFornecedor", QStringLiteral("Fornecedor"), x(2880), 120, 1455, 375);
    optDelegados = botao("optDelegados", QStringLiteral("Delegados"), x(4440), 120, 1455, 375);
    for (QPushButton *opcao : {optCliente, optFornecedor, optDelegados}) {
        opcao->setCheckable(true);
        m_tipos->addButton(opcao);
        // clicked comes from the user's click and not from setChecked, so choosing a kind in code
        // does not empty the fields by itself.
        connect(opcao, &QPushButton::clicked, this, [this] { escolheTipo(); });
    }

    titulo(*this, "Label2_0", QStringLiteral("Entidade"), 120, 720, 1215 + m_desvio, 315);
    txtCliente = new QLineEdit(this);
    txtCliente->setObjectName(QStringLiteral("txtCliente"));
    forms::setGeometryTwips(*txtCliente, x(1320), 720, 1215, 315);
    cmdCliente = botao("cmdCliente", QStringLiteral("..."), x(2520), 720, 255, 315);
    // The box keeps the focus: its check runs when the user leaves it, not on the click.
    cmdCliente->setFocusPolicy(Qt::NoFocus);
    lblCliente = etiquetaComBorda(*this, "lblCliente");
    forms::setGeometryTwips(*lblCliente, x(2880), 720, kNomeLargura, 315);
    lblID_QueltComNet = etiquetaComBorda(*this, "lblID_QueltComNet");
    lblID_QueltComNet->setAlignment(Qt::AlignCenter);
    lblID_QueltComNet->setToolTip(QStringLiteral("Código QEM"));
    forms::setGeometryTwips(*lblID_QueltComNet, x(kCodigoEsquerda), 720, kCodigoLargura, 315);

    titulo(*this, "Label2_3", QStringLiteral("Observações da Mensagem"), 120, 1200, 1215 + m_desvio, 645);
    txtObservacao = new QPlainTextEdit(this);
    txtObservacao->setObjectName(QStringLiteral("txtObservacao"));
    txtObservacao->setTabChangesFocus(true);
    forms::setGeometryTwips(*txtObservacao, x(1320), 1200, 5655, 645);
    // Keeps the first 200 characters. Setting the text raises textChanged once more from inside
    // the handler, but by then the size is within the limit and it ends: a pasted text of 230 is
    // cut once, to 200.
    connect(txtObservacao, &QPlainTextEdit::textChanged, this, [this] {
        const QString texto = txtObservacao->toPlainText();
        if (texto.size() > kMaximoObservacao)
            txtObservacao->setPlainText(texto.left(kMaximoObservacao));
    });
    cmdObserva = botao("cmdObserva", QStringLiteral("&O"), x(6960), 1200, 735, 645);

    buildPathFrame();

    cmdEnviar = botao("cmdEnviar", QStringLiteral("&Enviar"), 120, 2640, 1335, 375);
    cmdVisualizar = botao("cmdVisualizar", QStringLiteral("&Visualizar"), 1560, 2640, 1335, 375);
    cmdFechar = botao("cmdFechar", QStringLiteral("&Fechar"), x(6360), 2640, 1335, 375);

    // onKeyPress passes the active control's tag to ControlEnter, so a new control that should
    // react to the keys as these do needs the same tag.
    for (QWidget *c : std::initializer_list<QWidget *>{optCliente, optFornecedor, optDelegados, txtCliente,
                                                       txtObservacao, txtCaminho, cmdEnviar, cmdVisualizar, cmdFechar})
        forms::setTag(c, QStringLiteral("1"));

    // The button asks for the grid with true; leaving the box runs the same lookup with false.
    forms::onClick(cmdCliente, [this] { pesquisa(true); });
    forms::onLostFocus(txtCliente, [this] { txtCliente_LostFocus(); });
    forms::onGotFocus(txtCliente, [this] { gEDiv().Sel(txtCliente); });
    forms::onClick(cmdObserva, [this] { cmdObserva_Click(); });
    forms::onClick(cmdFicheiroTXT, [this] { cmdFicheiroTXT_Click(); });
    forms::onLostFocus(txtCaminho, [this] { txtCaminho_LostFocus(); });
    forms::onGotFocus(txtCaminho, [this] { gEDiv().Sel(txtCaminho); });
    forms::onClick(cmdEnviar, [this] { cmdEnviar_Click(); });
    forms::onClick(cmdVisualizar, [this] { cmdVisualizar_Click(); });
    forms::onClick(cmdFechar, [this] { cmdFechar_Click(); });
}

void frmComNetMandaFicheiros::buildPathFrame()
{
    // A frame of its own lets AbrirRegisto hide the caption, the box and the button in one call.
    fraCaminho = new QFrame(this);
    fraCaminho->setObjectName(QStringLiteral("fraCaminho"));
    fraCaminho->setFrameShape(QFrame::NoFrame);
    forms::setGeometryTwips(*fraCaminho, 120, 1920, 7695 + m_desvio, 615);
    titulo(*fraCaminho, "Label2_1", QStringLiteral("Caminho Origem (Ficheiro)"), 0, 0, 1215 + m_desvio, 525);
    txtCaminho = new QLineEdit(fraCaminho);
    txtCaminho->setObjectName(QStringLiteral("txtCaminho"));
    // Positions inside the frame count from its left edge, which lies at 120. Taking 120 off lines
    // the box up with txtObservacao above it.
    forms::setGeometryTwips(*txtCaminho, x(1320) - 120, 0, 5655, 525);
    cmdFicheiroTXT = new QPushButton(QStringLiteral("&C"), fraCaminho);
    cmdFicheiroTXT->setObjectName(QStringLiteral("cmdFicheiroTXT"));
    cmdFicheiroTXT->setToolTip(QStringLiteral("Pesquisa de Ficheiros"));
    // 6840 is the 6960 of cmdObserva less the frame's 120, so the two buttons stand in one column.
    forms::setGeometryTwips(*cmdFicheiroTXT, x(6840), 0, 735, 525);
}

void frmComNetMandaFicheiros::onLoad()
{
    semErros([&] { setIcon(QApplication::windowIcon()); });
    forms::centreOnScreen(*this);
    cmdVisualizar->setVisible(false);
    optCliente->setChecked(true);
    // Called by hand, because setChecked above does not raise clicked.
    escolheTipo();
    // A failure to read the remembered path does not keep the window from opening.
    semErros([&] { txtCaminho->setText(settings::getSetting(appName(), QString::fromLatin1(FormName), kChaveCaminho)); });
}

// Remembers the path for the next load. A blank box saves nothing, so the path stored earlier
// survives; cancel is left as it came.
void frmComNetMandaFicheiros::onUnload(bool &cancel)
{
    Q_UNUSED(cancel)
    if (!text::isBlank(txtCaminho->text()))
        settings::saveSetting(appName(), QString::fromLatin1(FormName), kChaveCaminho, txtCaminho->text());
}

void frmComNetMandaFicheiros::onKeyPress(int &keyAscii)
{
    QWidget *activo = activeControl();
    gEDiv().ControlEnter(keyAscii, activo ? forms::tag(activo) : QString());
}

// cmdEnviar_Click sends the first letter of this word as the entity's kind: "C", "F" or "D".
// Cliente is also the answer when no button is checked.
QString frmComNetMandaFicheiros::palavraTipo() const
{
    if (optFornecedor->isChecked())
        return QStringLiteral("Fornecedor");
    if (optDelegados->isChecked())
        return QStringLiteral("Delegados");
    return QStringLiteral("Cliente");
}

// Must agree with palavraTipo on the order and on the fallback, or the code shown would come from
// a different table than the kind that is sent.
QString frmComNetMandaFicheiros::tabelaTipo() const
{
    if (optFornecedor->isChecked())
        return QStringLiteral("Fornece");
    if (optDelegados->isChecked())
        return QStringLiteral("Delegados");
    return QStringLiteral("Clientes");
}

// A partner's code has meaning only within its own table, so a change of kind empties the code,
// the name and the exchange code. A click on the kind already chosen empties them as well.
void frmComNetMandaFicheiros::escolheTipo()
{
    txtCliente->clear();
    lblCliente->clear();
    mostraCodigo({});
}

void frmComNetMandaFicheiros::pesquisa(bool mostraGrelha)
{
    // Only exchange partners are offered and accepted.
    QString condicao = QStringLiteral(" and ID_QueltComNet<>''");
    lookups::PesquisaTabelas &pt = lookups::gPesquisaTabelas();
    if (optFornecedor->isChecked())
        pt.Fornecedores(txtCliente, lblCliente, mostraGrelha, condicao, QString(), 8, lookups::LigacaoOpcional());
    else if (optDelegados->isChecked())
        pt.Delegados(txtCliente, lblCliente, mostraGrelha, condicao, QString());
    else
        pt.Clientes(txtCliente, lblCliente, mostraGrelha, condicao, QString(), 8, QString(), QString(),
                    lookups::LigacaoOpcional());
}

void frmComNetMandaFicheiros::txtCliente_LostFocus()
{
    // AbrirRegisto disables the box; the partner then comes from the received row and must not be
    // looked up again.
    if (!txtCliente->isEnabled())
        return;
    pesquisa(false);
    forms::doEvents();
    // Read only after the lookup, which is handed the box itself, so the code shown belongs to the
    // text the box holds at the end.
    mostraCodigo(LeCampoTabela(tabelaTipo(), QStringLiteral("ID_QueltComNet"), QStringLiteral("Codigo"),
                               txtCliente->text(), {}, gConnEmpresa()));
}

// The partner's code whole: a code longer than its box widens it to the left,
// over the name's box, which keeps at least half its width.
void frmComNetMandaFicheiros::mostraCodigo(const QString &codigo)
{
    lblID_QueltComNet->setText(codigo);
    const int desenho = forms::twipsToPixels(kCodigoLargura);
    const int nomeDesenho = forms::twipsToPixels(kNomeLargura);
    // At 15 twips to the pixel the code's box is designed 49 wide and the name's 273, so the width
    // stays between 49 and 49 + 136 = 185. A code that needs 100 moves the left edge by 51 and
    // leaves 222 for the name.
    const int largura = qBound(desenho, lblID_QueltComNet->sizeHint().width(), desenho + nomeDesenho / 2);
    const int avanco = largura - desenho;
    // Both boxes are worked out from the designed measures, not from their present ones. Repeated
    // calls therefore do not add up, and a short code after a long one restores the design.
    lblID_QueltComNet->setGeometry(forms::twipsToPixels(x(kCodigoEsquerda)) - avanco, lblID_QueltComNet->y(), largura,
                                   lblID_QueltComNet->height());
    lblCliente->resize(nomeDesenho - avanco, lblCliente->height());
}

void frmComNetMandaFicheiros::cmdObserva_Click()
{
    lookups::gPesquisaTabelas().Observacoes_str(txtObservacao, true);
}

void frmComNetMandaFicheiros::cmdFicheiroTXT_Click()
{
    QString escolhido;
    semErros([&] {
        QFileDialog dialogo(this, kFiltro);
        dialogo.setNameFilter(kFiltro);
        dialogo.setFileMode(QFileDialog::ExistingFile);
        dialogo.setOption(QFileDialog::DontUseNativeDialog, true);
        dialogo.setOption(QFileDialog::ReadOnly, false);
        // Starts in the folder of the path already in the box; with a blank box the dialog chooses
        // its own start.
        if (!text::isBlank(txtCaminho->text()))
            dialogo.setDirectory(QFileInfo(txtCaminho->text()).absolutePath());
        if (forms::PromptService::instance().execDialog(dialogo, kFiltro) == QDialog::Accepted
            && !dialogo.selectedFiles().isEmpty())
            escolhido = dialogo.selectedFiles().first();
    });
    txtCaminho->setText(escolhido);
    txtCaminho->setFocus();
}

void frmComNetMandaFicheiros::txtCaminho_LostFocus()
{
    // A blank box is no path yet: nothing to say.
    if (text::isBlank(txtCaminho->text()) || files::fileExists(txtCaminho->text()))
        return;
    forms::msgBox(QStringLiteral("Ficheiro Inexistente!"), forms::vbCritical, QString());
    // With the box empty, cmdEnviar_Click stops at its first test, so the missing file is not
    // sent.
    txtCaminho->clear();
}

void frmComNetMandaFicheiros::cmdEnviar_Click()
{
    if (text::isBlank(txtCliente->text()) || text::isBlank(txtCaminho->text()))
        return;
    const QString tipo = palavraTipo();
    const QString caminho = txtCaminho->text();
    const QString nome = Ravo::Nome_do_Ficheiro_str(caminho);
    if (blnAEnviar)
        return;
    // Events are handled before this method ends, at the latest in doEvents below, and a second
    // click could start the same sending again; the flag turns it away.
    blnAEnviar = true;
    // Lowers the flag on every way out, an exception included; otherwise the window could send
    // nothing more.
    const auto fim = qScopeGuard([this] { blnAEnviar = false; });
    QString dia, mes, ano;
    const QString hoje = gRavo().Data_Defeito_edat(dia, mes, ano);
    // "1006" is the same type that mostraRemetente tests for on a received row. The kind goes as
    // one letter, for example "F" for Fornecedor.
    forms::global<frmQueltComNet_Exporta>().Exporta_Documento(
        QStringLiteral("1006"), txtCliente->text(), QString(), QString(), hoje, txtObservacao->toPlainText(),
        tipo.left(1), false, nullptr, caminho, nome, QString(), QString(), QString(), true);
    forms::doEvents();
    cmdFechar->setFocus();
}

// Turns the window to receiving and shows it modally, so the call returns only once the window is
// closed. The number is stored first, since viewing and confirming both find the row by it.
void frmComNetMandaFicheiros::AbrirRegisto(qint32 lngNumReGGG)
{
    lngRegistoRecebido = lngNumReGGG;
    optCliente->setChecked(true);
    fraCaminho->setVisible(false);
    // The two buttons share one place: Visualizar moves to where Enviar stands, and Enviar is then
    // hidden.
    cmdVisualizar->move(cmdEnviar->pos());
    cmdVisualizar->setVisible(true);
    cmdEnviar->setVisible(false);
    txtCliente->setEnabled(false);
    cmdCliente->setEnabled(false);
    // When the exchange cannot be opened, the row is not this company's or a read fails, the
    // window is still shown, only without the sender's details from the row.
    semErros([&] {
        LigacaoTroca troca(true);
        if (!troca.aberta())
            return;
        ado::Recordset rs;
        if (!leLinhaPropria(troca.conn(), QStringLiteral("tipo,Emissor,Conteudo"), lngNumReGGG, rs))
            return;
        for (QPushButton *opcao : {optCliente, optFornecedor, optDelegados})
            opcao->setEnabled(false);
        mostraRemetente(rs(QStringLiteral("tipo")).Value().toStringOrEmpty(),
                        rs(QStringLiteral("Emissor")).Value().toStringOrEmpty());
    });
    showForm(forms::ShowMode::Modal);
}

// Goes the opposite way to txtCliente_LostFocus: from the exchange code to the partner's code, and
// from that to the name. The first table that knows the sender wins, so one found in both Clientes
// and Fornece is shown as the customer. For a type other than "1006" only the exchange code is
// shown.
void frmComNetMandaFicheiros::mostraRemetente(const QString &tipo, const QString &emissor)
{
    if (tipo == QLatin1String("1006")) {
        // A customer first, then a supplier, then a delegate.
        for (const char *tabela : {"Clientes", "Fornece", "Delegados"}) {
            const QString t = QString::fromLatin1(tabela);
            txtCliente->setText(LeCampoTabela(t, QStringLiteral("Codigo"), QStringLiteral("ID_QueltComNet"), emissor,
                                              {}, gConnEmpresa()));
            lblCliente->setText(LeCampoTabela(t, QStringLiteral("Descricao"), QStringLiteral("Codigo"),
                                              txtCliente->text(), {}, gConnEmpresa()));
            if (!text::isBlank(txtCliente->text()))
                break;
        }
        // No table knew the sender, so the name read with a blank code in the last round is
        // dropped.
        if (text::isBlank(txtCliente->text()))
            lblCliente->clear();
    }
    // Done in each case: the sender's exchange code is shown even when no partner was found for
    // it.
    mostraCodigo(emissor);
}

void frmComNetMandaFicheiros::cmdVisualizar_Click()
{
    try {
        visualiza();
    } catch (const std::exception &e) {
        forms::setMousePointer(forms::MousePointer::Default);
        Erros(e, caption(), QStringLiteral("Visualizar"));
    }
}

void frmComNetMandaFicheiros::visualiza()
{
    forms::setMousePointer(forms::MousePointer::Hourglass);
    // Covers the early returns and the exceptions; without it the hourglass would stay after them.
    const auto ponteiro = qScopeGuard([] { forms::setMousePointer(forms::MousePointer::Default); });
    QString caminho;
    {
        // The braces end the life of the connection object before the program test, its message
        // and the opening of the file, so it is not held while the user reads.
        LigacaoTroca troca(true);
        if (!troca.aberta())
            return;
        ado::Recordset rs;
        // No row of this company: nothing is written or opened.
        if (!leLinhaPropria(troca.conn(), QStringLiteral("NomeFicheiro1,Anexo1"), lngRegistoRecebido, rs))
            return;
        const QString nome = rs(QStringLiteral("NomeFicheiro1")).Value().toStringOrEmpty();
        if (!nomeRecebidoValido(nome)) {
            forms::setMousePointer(forms::MousePointer::Default);
            forms::msgBox(QStringLiteral("O nome do ficheiro recebido não é válido: ") + nome, forms::vbCritical,
                          QString());
            return;
        }
        // The name has to be checked before this: filePath returns an absolute name unchanged and
        // keeps any ".." in it.
        caminho = QDir(files::tempFolder()).filePath(nome);
        const Variant anexo = rs(QStringLiteral("Anexo1")).Value();
        // A Null attachment is written as an empty file. A failed write throws, and
        // cmdVisualizar_Click reports it.
        if (!gravaFicheiroRecebido(caminho, anexo.isNull() ? QByteArray() : anexo.toBytes()))
            throw RtError(75, QStringLiteral("Não foi possível gravar o ficheiro recebido: ") + caminho);
    }
    // The guard acts only when the method ends, so the pointer is restored here for the message
    // and the opening below.
    forms::setMousePointer(forms::MousePointer::Default);
    // The test reads the saved file, so it comes after the write. A program is refused only the
    // opening: the file stays in the temporary folder.
    if (ficheiroCorreCodigo(caminho)) {
        forms::msgBox(QStringLiteral("O ficheiro recebido é um programa e não é aberto: ") + caminho,
                      forms::vbExclamation, QString());
        return;
    }
    // Calling an empty std::function throws, so an opener that was set to nothing is skipped and
    // the file is just left saved.
    if (const AbreFicheiro &abre = abreFicheiroRecebido())
        abre(caminho);
}

void frmComNetMandaFicheiros::cmdFechar_Click()
{
    // Zero means the window was used for sending, and nothing is asked. Only the answer 1
    // confirms; any other one closes the window with the row unmarked.
    if (lngRegistoRecebido != 0
        && frmMsgBox::Mensagem_int(QStringLiteral("Confirma a recepção do ficheiro?"), 2, QStringLiteral("&Sim"),
                                   QStringLiteral("&Não"), false, QString())
               == 1)
        confirmaRecepcao();
    forms::doEvents();
    unload();
}

void frmComNetMandaFicheiros::confirmaRecepcao()
{
    try {
        LigacaoTroca troca(true);
        if (!troca.aberta())
            return;
        ado::Recordset rs;
        // Tested again here because the update below goes by the number alone and would mark the
        // row whoever its receiver was.
        if (!leLinhaPropria(troca.conn(), QStringLiteral("numregisto"), lngRegistoRecebido, rs))
            return;
        // Closed first, so that no open result is left on the connection the update is about to
        // use.
        rs.Close();
        // The date is joined in as SQL text and takes no parameter. The two marks are filled in
        // order: the user first, then the row's number.
        executa(troca.conn(),
                QStringLiteral("Update FicheirosRecebe set Processada='S',Utilizador=?,DataSys=")
                    + gRavo().Get_DataSysServer_InsertIntoSQL(troca.conn()) + QStringLiteral(" where numregisto=?"),
                {gUtilizador(), QString::number(lngRegistoRecebido)});
    } catch (const std::exception &e) {
        // Reported; the window still closes.
        Erros(e, caption(), QStringLiteral("Confirmar Recepção"));
    }
}

} // namespace wd::exchange
