/*
 * Sends one document or item to an exchange partner as a message, through a window that is shown
 * only when the caller asks for it. Exporta_Documento runs its checks in silence, has preenche put
 * the values into the controls, and then either shows the window modal or runs the export handler
 * itself. Both ways meet in cmdExportar_Click, whose helper exporta reads the values back from the
 * controls, so these carry the data between filling and sending. The object behind gQueltComNet()
 * is shared: its report calls back into the window while loaded, and its list holds a copy of the
 * rows during an export.
 */
#include "exchange/windows/frm_quelt_com_net_exporta.h"

#include "core/errors/error_reporter.h"
#include "core/lookup/field_lookup.h"
#include "core/session/session_state.h"
#include "exchange/quelt_com_net.h"
#include "exchange/reads/leitura.h"
#include "exchange/windows/etiqueta_com_borda.h"
#include "platform/app_info.h"
#include "platform/forms/list_view.h"
#include "platform/forms/run_time.h"
#include "platform/forms/units.h"
#include "platform/runtime/format.h"
#include "platform/runtime/rt_error.h"
#include "platform/runtime/variant.h"
#include "platform/settings/settings_store.h"
#include "rules/ravo/ravo.h"
#include "ui/controls/control_clock.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTabWidget>

#include <algorithm>

namespace wd::exchange {

namespace frm_quelt_com_net_exporta_cpp {

// The settings key of the tick box: onQueryUnload writes "1" or "0" under it and onLoad reads it
// back.
const QString kChaveFechaJanela = QStringLiteral("FechaJanela");
// The tab bar's height: the page's controls sit this much higher than on the tab control.
constexpr int kBarraSeparadores = 360;

// A caption of the document page; its width in twips, as the font needs it.
int titulo(QWidget &pai, const QString &texto, int top)
{
    auto *l = new QLabel(texto, &pai);
    const int largura = forms::pixelsToTwips(l->sizeHint().width());
    // The top is given as on the tab control and moved up by the bar: 630 becomes 270 on the page.
    forms::setGeometryTwips(*l, 240, top - kBarraSeparadores, largura, 285);
    return largura;
}

// The codes whose partner is a supplier, a customer, or the entity of the call's kind.
bool eUm(const QString &codigo, std::initializer_list<const char *> codigos)
{
    // The comparison is exact, so a code with a blank or a letter more matches nothing.
    for (const char *c : codigos)
        if (codigo == QLatin1String(c))
            return true;
    return false;
}

// Reads the partner's exchange code from the company's database. The trim makes a code of blanks
// count as empty, which passaVerificacoes takes as a refusal.
QString codigoTroca(const QString &tabela, const QString &codigo)
{
    return LeCampoTabela(tabela, QStringLiteral("ID_QueltComNet"), QStringLiteral("Codigo"), codigo, {},
                         gConnEmpresa())
        .trimmed();
}

} // namespace frm_quelt_com_net_exporta_cpp

using namespace frm_quelt_com_net_exporta_cpp;

frmQueltComNet_Exporta::frmQueltComNet_Exporta() : Form(QString::fromLatin1(FormName))
{
    setCaption(QStringLiteral("Exportação de Ficheiros (QueltComNet)"));
    // CustomizeWindowHint drops the default title bar hints, so only the title and the close
    // button named here are asked for.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedDialogStyle();
    buildControls();
    forms::resizeTwips(*this, 7950, 4320);
    // Freezes the size just set by resizeTwips, so it has to come after it.
    setFixedSize(size());
    // Loaded, it shows what the postings report; unloaded, it lets go of the
    // report and of the list copy (the form itself is deleted later).
    connect(this, &Form::unloaded, this, [] {
        // The empty function replaces the lambda set in onLoad, which holds this; a posting made
        // later must not reach a form that has been deleted.
        gQueltComNet().relatorio().setObservador({});
        gQueltComNet().lvwListaTMP().clear();
    });
}

frmQueltComNet_Exporta::~frmQueltComNet_Exporta() = default;

void frmQueltComNet_Exporta::buildControls()
{
    tabPagina = new QTabWidget(this);
    tabPagina->setObjectName(QStringLiteral("tabPagina"));
    forms::setGeometryTwips(*tabPagina, 0, 0, 7935, 4215);
    // Created without a parent, because addTab hands the page to the tab widget, which then owns
    // it and its controls.
    auto *dados = new QWidget;
    buildDocumentPage(*dados);
    tabPagina->addTab(dados, QStringLiteral("Dados do Documento"));
    auto *conteudo = new QWidget;
    rtfFicheiro = new QPlainTextEdit(conteudo);
    rtfFicheiro->setObjectName(QStringLiteral("rtfFicheiro"));
    rtfFicheiro->setReadOnly(true);
    rtfFicheiro->setLineWrapMode(QPlainTextEdit::NoWrap);
    forms::setGeometryTwips(*rtfFicheiro, 60, 60, 7695, 3615);
    tabPagina->addTab(conteudo, QStringLiteral("Conteúdo do Ficheiro"));

    // Below the visible area: never seen.
    rtfTextoGeralApoio = new QPlainTextEdit(this);
    // This control and the three after it are storage: preenche writes them and exporta reads
    // them. Their top of 4560 lies under the window's height of 4320.
    rtfTextoGeralApoio->setObjectName(QStringLiteral("rtfTextoGeralApoio"));
    forms::setGeometryTwips(*rtfTextoGeralApoio, 120, 4560, 1215, 375);
    lvwListaTMP = new forms::ListView(this);
    lvwListaTMP->setObjectName(QStringLiteral("lvwListaTMP"));
    forms::setGeometryTwips(*lvwListaTMP, 1440, 4560, 1215, 375);
    lblCodigoEntidade = etiquetaComBorda(*this, "lblCodigoEntidade", Qt::AlignCenter);
    forms::setGeometryTwips(*lblCodigoEntidade, 2760, 4560, 1215, 285);
    lblCodigoEntidade_QEM = etiquetaComBorda(*this, "lblCodigoEntidade_QEM", Qt::AlignCenter);
    forms::setGeometryTwips(*lblCodigoEntidade_QEM, 4080, 4560, 1215, 285);
}

void frmQueltComNet_Exporta::buildDocumentPage(QWidget &page)
{
    // Each call of titulo also creates its caption; the widest of the three decides where the
    // values start. A width of 1700 gives 240 + 1700 + 90 = 2030, while narrower captions leave
    // the column at 1800.
    const int larguraTitulos = std::max({titulo(page, QStringLiteral("Tipo Transacção"), 630),
                                         titulo(page, QStringLiteral("Tipo e Número Doc."), 1080),
                                         titulo(page, QStringLiteral("Data Documento"), 1440)});
    // The values' column where the form puts it, or further right when the captions need it.
    const int coluna = std::max(1800, 240 + larguraTitulos + 90);
    cmbTipo = new QComboBox(&page);
    cmbTipo->setObjectName(QStringLiteral("cmbTipo"));
    cmbTipo->setEditable(false);
    // The user cannot change the type: preenche selects it, and the checks were made for that
    // code.
    cmbTipo->setEnabled(false);
    // The right edge stays at 7575 when the column moves: at 1800 the width is 5775, at 2030 it is
    // 5545.
    forms::setGeometryTwips(*cmbTipo, coluna, 600 - kBarraSeparadores, std::min(5895, 7575 - coluna), 315);
    lblTipoDoc = etiquetaComBorda(page, "lblTipoDoc", Qt::AlignCenter);
    forms::setGeometryTwips(*lblTipoDoc, coluna, 1080 - kBarraSeparadores, 615, 285);
    lblNumero = etiquetaComBorda(page, "lblNumero", Qt::AlignCenter);
    forms::setGeometryTwips(*lblNumero, coluna + 720, 1080 - kBarraSeparadores, 2175, 285);
    lblData = etiquetaComBorda(page, "lblData", Qt::AlignCenter);
    forms::setGeometryTwips(*lblData, coluna, 1440 - kBarraSeparadores, 2895, 285);

    lblCabecalho = new QLabel(QStringLiteral("Relatório"), &page);
    lblCabecalho->setObjectName(QStringLiteral("lblCabecalho"));
    lblCabecalho->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblCabecalho->setWordWrap(true);
    QFont fixo(QStringLiteral("Courier New"));
    // Where Courier New is not installed, the hint makes Qt look for another fixed-pitch font,
    // which keeps text aligned by blanks in its columns.
    fixo.setStyleHint(QFont::Monospace);
    fixo.setPointSizeF(8.25);
    lblCabecalho->setFont(fixo);
    forms::setGeometryTwips(*lblCabecalho, 240, 1920 - kBarraSeparadores, 7335, 1455);

    cmdExportar = new QPushButton(QStringLiteral("&Exportar"), &page);
    cmdExportar->setObjectName(QStringLiteral("cmdExportar"));
    forms::setGeometryTwips(*cmdExportar, 240, 3600 - kBarraSeparadores, 1215, 375);
    connect(cmdExportar, &QPushButton::clicked, this, [this] { cmdExportar_Click(); });
    chkFechaJanela = new QCheckBox(QStringLiteral("Fechar janela após Exportar"), &page);
    chkFechaJanela->setObjectName(QStringLiteral("chkFechaJanela"));
    forms::setGeometryTwips(*chkFechaJanela, 1560, 3600 - kBarraSeparadores, 3135, 375);
    cmdFechar = new QPushButton(QStringLiteral("&Fechar"), &page);
    cmdFechar->setObjectName(QStringLiteral("cmdFechar"));
    forms::setGeometryTwips(*cmdFechar, 6480, 3600 - kBarraSeparadores, 1215, 375);
    connect(cmdFechar, &QPushButton::clicked, this, [this] { cmdFechar_Click(); });
}

void frmQueltComNet_Exporta::onLoad()
{
    gQueltComNet().relatorio().setObservador([this] { mostraRelatorio(); });
    setIcon(QApplication::windowIcon());
    forms::centreOnScreen(*this);
    // With nothing saved yet the default "0" leaves the box clear.
    chkFechaJanela->setChecked(
        settings::getSetting(appName(), QString::fromLatin1(FormName), kChaveFechaJanela, QStringLiteral("0"))
        == QLatin1String("1"));
    // The items must start with the four-character code: preenche finds the item by it and exporta
    // cuts the text back to it. The form therefore has to be loaded before preenche can select a
    // type.
    gQueltComNet().Tipos_Transaccoes_str(*cmbTipo, QString(), QStringLiteral("DescricaoEnvia"));
}

void frmQueltComNet_Exporta::onQueryUnload(bool &cancel, forms::UnloadMode mode)
{
    // Closing is not refused here and the mode makes no difference, so the tick box is saved for
    // an export without a visible window too.
    Q_UNUSED(cancel) Q_UNUSED(mode)
    settings::saveSetting(appName(), QString::fromLatin1(FormName), kChaveFechaJanela,
                          chkFechaJanela->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
}

void frmQueltComNet_Exporta::Exporta_Documento(
    const QString &strTipoTransac, const QString &strCodigoEntidade, const QString &strTipoDocumento,
    const QString &strNumDocumento, const QString &strGDataDocumento, const QString &strTexto,
    const QString &strCliFor, bool blnModuloVendedores, forms::ListView *LVW_Lista, const QString &strAnexo1,
    const QString &strNomeFicheiro1, const QString &strAnexo2, const QString &strNomeFicheiro2,
    const QString &strCodigoEntidade_QEM, bool blnMostraFORM)
{
    m_cliFor = strCliFor;
    m_moduloVendedores = blnModuloVendedores;
    m_anexo1 = strAnexo1;
    m_nomeFicheiro1 = strNomeFicheiro1;
    m_anexo2 = strAnexo2;
    m_nomeFicheiro2 = strNomeFicheiro2;
    forms::setMousePointer(forms::MousePointer::Hourglass);
    // Whatever happens (a refusal, an error of a check), the window goes with the call.
    const auto fim = qScopeGuard([this] {
        // The guard runs on each return and exception below it. The window may already be unloaded
        // by then, closed by the user or by cmdFechar_Click, hence the question before unload.
        forms::setMousePointer(forms::MousePointer::Default);
        if (isFormLoaded())
            unload();
    });
    // Code "9000" goes out even when no exchange configuration exists; any other code needs one.
    if (strTipoTransac != QLatin1String("9000") && !configuracaoPresente())
        return;
    if (!passaVerificacoes(strTipoTransac, strCodigoEntidade, strTipoDocumento, strCliFor))
        return;
    preenche(strTipoTransac, strCodigoEntidade, strTipoDocumento, strNumDocumento, strGDataDocumento, strTexto,
             strCodigoEntidade_QEM, LVW_Lista);
    // The guard would restore the pointer only after the modal window closes, so it is restored
    // here for the user who has to work in it.
    forms::setMousePointer(forms::MousePointer::Default);
    if (blnMostraFORM) {
        showForm(forms::ShowMode::Modal);
        return;
    }
    forms::doEvents();
    // The direct export uses the button's own handler, so the test for an empty type and the
    // handling of exceptions are the same as for a click.
    cmdExportar_Click();
    // The handler has already closed the window if the export succeeded with the tick box on.
    if (isFormLoaded())
        cmdFechar_Click();
}

// Tells whether the local database holds a configuration with a code that is not blank. A
// connection that cannot be opened counts as no configuration, and only the first row is looked
// at.
bool frmQueltComNet_Exporta::configuracaoPresente() const
{
    ado::Connection lado;
    if (!gRavo().Abre_Connexao_Local(lado, 120, 60, false, true))
        return false;
    // Declared before the recordset, so that on return the recordset is destroyed first and the
    // connection is closed after it.
    const auto fecha = qScopeGuard([&] { gRavo().Fecha_Conneccao(lado); });
    const ado::Recordset rs = leitura(lado, QStringLiteral("Select * from QueltComNet_Config"), {});
    if (rs.Eof())
        return false;
    const Variant codigo = rs(QStringLiteral("Codigo")).Value();
    return !codigo.isNull() && !codigo.toStringOrEmpty().trimmed().isEmpty();
}

// Runs the tests that apply to the code and stops at the first that fails. For "0002" these are
// the document type, the exchange code in Clientes, the user's right and AfectaCli; for "9000"
// only the document type is tested.
bool frmQueltComNet_Exporta::passaVerificacoes(const QString &codigo, const QString &entidade,
                                               const QString &tipoDocumento, const QString &cliFor) const
{
    QueltComNet &qcn = gQueltComNet();
    // A blank document type skips this test, since there is no type to ask about.
    if (!tipoDocumento.trimmed().isEmpty() && !qcn.VerCliente_Tipo_bln(entidade, tipoDocumento))
        return false;
    if (codigo == QLatin1String("5020")) {
        // Here the entity is matched against ID_QueltComNet, whereas the lookups below match it
        // against Codigo: for "5020" the caller passes the exchange code itself.
        const ado::Recordset rs = leitura(
            gConnEmpresa(), QStringLiteral("Select EnviarEstadoEncomendaEncoQEM from Clientes where ID_QueltComNet=?"),
            {entidade});
        // A customer not found, a null flag and a flag of 0 all refuse; null becomes an empty
        // text, which val turns into 0.
        if (rs.Eof() || rt::val(rs(0).Value().toStringOrEmpty()) == 0)
            return false;
    }
    if (eUm(codigo, {"0001", "0003", "0004", "0011"}) && codigoTroca(QStringLiteral("Fornece"), entidade).isEmpty())
        return false;
    if (codigo == QLatin1String("0002") && codigoTroca(QStringLiteral("Clientes"), entidade).isEmpty())
        return false;
    if (eUm(codigo, {"0005", "0006", "1000", "1001", "1002", "1003", "1006", "4900"})) {
        // The letter in cliFor picks the table, so "D" looks in Delegados. Any other letter, or
        // none, leaves the name empty and the test below is skipped.
        const QString tabela = cliFor == QLatin1String("C")   ? QStringLiteral("Clientes")
                               : cliFor == QLatin1String("F") ? QStringLiteral("Fornece")
                               : cliFor == QLatin1String("D") ? QStringLiteral("Delegados")
                                                              : QString();
        if (!tabela.isEmpty() && codigoTroca(tabela, entidade).isEmpty())
            return false;
    }
    // Character by character, as text compares: "9000" and after need no right.
    if (codigo < QLatin1String("9000")
        && leitura(gConnEmpresa(),
                   QStringLiteral("Select NumRegisto from QueltComNet_ConfigUtil where Utilizador=? and "
                                  "TipoTransaccao=?"),
                   {gUtilizador(), codigo})
               .Eof())
        return false;
    if (eUm(codigo, {"5001", "0002"})) {
        // Only "S+" and "D+" let these two codes through; any other value, an empty one included,
        // refuses.
        const QString afecta = LeCampoTabela(QStringLiteral("TabTipoMov"), QStringLiteral("AfectaCli"),
                                             QStringLiteral("Codigo"), tipoDocumento, {}, gConnEmpresa());
        if (afecta != QLatin1String("S+") && afecta != QLatin1String("D+"))
            return false;
    }
    return true;
}

// Copies the call's values into the controls that exporta reads later. It only fills and sends
// nothing.
void frmQueltComNet_Exporta::preenche(const QString &strTipoTransac, const QString &strCodigoEntidade,
                                      const QString &strTipoDocumento, const QString &strNumDocumento,
                                      const QString &strGDataDocumento, const QString &strTexto,
                                      const QString &strCodigoEntidade_QEM, forms::ListView *LVW_Lista)
{
    lblCodigoEntidade->setText(strCodigoEntidade);
    lblCodigoEntidade_QEM->setText(strCodigoEntidade_QEM);
    rtfTextoGeralApoio->setPlainText(strTexto);
    lblTipoDoc->setText(strTipoDocumento);
    lblNumero->setText(strNumDocumento);
    lblData->setText(strGDataDocumento);
    // Without a matching item the index stays at -1 and the text is empty, which makes
    // cmdExportar_Click return at once.
    cmbTipo->setCurrentIndex(-1);
    for (int i = 0; i < cmbTipo->count(); ++i) {
        if (cmbTipo->itemText(i).left(4) == strTipoTransac) {
            cmbTipo->setCurrentIndex(i);
            break;
        }
    }
    // The caller's pointer is not kept; the export works from the rows copied here.
    gRavo().lvw_Copiar_para_Outro(LVW_Lista, *lvwListaTMP, true);
}

void frmQueltComNet_Exporta::cmdExportar_Click()
{
    if (cmbTipo->currentText().trimmed().isEmpty())
        return;
    bool exportado = false;
    try {
        exportado = exporta();
    } catch (const std::exception &e) {
        // Not a success: the window stays open for another try.
        const long numero = dynamic_cast<const RtError *>(&e) ? static_cast<const RtError &>(e).number()
                                                               : -2147467259L;
        // An exception that is not an RtError is shown under the fixed number above. The export
        // button is still enabled at this point.
        mostraErro(errorMessage(numero, errorDescription(e)));
        return;
    }
    // A false result without an exception leaves the window open and the button enabled, and adds
    // no error text here.
    if (!exportado)
        return;
    // Keeps the same document from being sent twice from this window.
    cmdExportar->setEnabled(false);
    if (!cmdFechar->isEnabled())
        return;
    if (chkFechaJanela->isChecked())
        cmdFechar_Click();
    else
        cmdFechar->setFocus();
}

// Gathers the message's data from the controls and members and returns the result of
// Gera_Ficheiro_bln. Exceptions are left to cmdExportar_Click.
bool frmQueltComNet_Exporta::exporta()
{
    // The document's year; a date that cannot be read is an error, not an empty year.
    const QString data = lblData->text();
    // An empty date takes the current year from the controls' clock; a date in March 2021 gives
    // "2021".
    QString ano = data.isEmpty() ? QString::number(ui::controlsToday().year())
                                 : QString::number(Variant(data).toDate().date().year());
    // The list messages read the copy of the caller's list while the export runs.
    ListaTroca &lista = gQueltComNet().lvwListaTMP();
    // The list is shared, so rows left by anything before must go first.
    lista.clear();
    // Rows count from 1, while column 0 is the row's text. With three headers the inner loop reads
    // subitems 1 and 2.
    for (int i = 1; i <= lvwListaTMP->itemCount(); ++i) {
        LinhaLista linha{lvwListaTMP->text(i), {}};
        for (int s = 1; s < lvwListaTMP->columnHeaderCount(); ++s)
            linha.subItens << lvwListaTMP->subItem(i, s);
        lista << linha;
    }
    // Empties the shared list on success, refusal and exception alike.
    const auto limpa = qScopeGuard([&] { lista.clear(); });
    QString tipo = cmbTipo->currentText().left(4);
    // These are local copies, so another try after a failure reads the controls afresh.
    QString tipoDoc = lblTipoDoc->text(), numero = lblNumero->text(), dataDoc = data;
    QString texto = rtfTextoGeralApoio->toPlainText();
    QString entidade = lblCodigoEntidade->text(), entidadeQEM = lblCodigoEntidade_QEM->text();
    return gQueltComNet().Gera_Ficheiro_bln(tipo, tipoDoc, numero, dataDoc, ano, texto, entidade, m_cliFor,
                                            m_moduloVendedores, m_anexo1, m_nomeFicheiro1, m_anexo2,
                                            m_nomeFicheiro2, entidadeQEM);
}

void frmQueltComNet_Exporta::cmdFechar_Click() { unload(); }

// Called by the report through the observer set in onLoad, so the window follows a posting while
// it runs.
void frmQueltComNet_Exporta::mostraRelatorio()
{
    const RelatorioExportacao &r = gQueltComNet().relatorio();
    QString linhas = r.linhas();
    // The report separates its lines with CR LF; the label gets plain line feeds.
    linhas.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    lblCabecalho->setText(linhas);
    lblCabecalho->setStyleSheet(r.cor() == RelatorioExportacao::Cor::Vermelho ? QStringLiteral("color: #ff0000;")
                                                                              : QStringLiteral("color: #0000ff;"));
    // The message goes to the second tab, replacing that of an earlier report.
    rtfFicheiro->setPlainText(r.mensagem());
}

// Puts the error in the report's place and leaves the message on the second tab as it is.
void frmQueltComNet_Exporta::mostraErro(const QString &texto)
{
    lblCabecalho->setText(texto);
    lblCabecalho->setStyleSheet(QStringLiteral("color: #ff0000;"));
}

} // namespace wd::exchange
