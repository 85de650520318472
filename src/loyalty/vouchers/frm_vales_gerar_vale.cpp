/*
 * Shows what a document's lines are worth as a voucher and, on confirmation, issues one or annuls
 * open ones. Criar_Vale drives it all: it reads the user's rule, loads a window, fills it and
 * shows it modally only for a positive total. The document kept in m_documento then decides,
 * through anulacao(), both the wording of the window and which ledger call the button makes.
 * m_aEmitir lets one attempt through at a time and is released only when the ledger refuses the
 * rows.
 */
#include "loyalty/vouchers/frm_vales_gerar_vale.h"

#include "core/ediv/ediv.h"
#include "core/errors/error_reporter.h"
#include "core/parameters/parametros_gerais.h"
#include "loyalty/vouchers/regras_vales.h"
#include "platform/forms/constants.h"
#include "platform/forms/control_events.h"
#include "platform/forms/list_view.h"
#include "platform/forms/prompt_service.h"
#include "platform/forms/run_time.h"
#include "platform/forms/units.h"
#include "printing/jobs/impressoes.h"
#include "rules/ravo/ravo.h"

#include <QFrame>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

#include <memory>

namespace wd::loyalty {

using namespace vales;

namespace {

// The order here must agree with the sub-item numbers in mostraLinhas: Total - Vale is 6 and Total
// Desconto - DOC. is 11. A column inserted in the middle shifts all those after it.
const char *const kColunasProdutos = "Código,0/Descrição do Produto,4600/Incid. - Vale,1200,D/Desc. 1,750,D/Desc. 2,750,D/"
                             "Desc. 3,750,D/Total - Vale,1200,D/Incidência - DOC.,1500,D/Desc. 1 - DOC.,1300,D/"
                             "Desc. 2 - DOC.,1300,D/Desc. 3 - DOC.,1300,D/Total Desconto - DOC.,2000,D/";

// Formats with two decimals and trims the result, so that the sign follows the digits after
// exactly one space.
QString percentagem(Currency valor) { return gEDiv().FDNum(valor, 2).trimmed() + QStringLiteral(" %"); }

} // namespace

frmVALES_GerarVale::frmVALES_GerarVale() : JanelaVales(FormName)
{
    // Each window starts out worded for an issue; Criar_Vale changes the caption and the button
    // once it knows that the document annuls.
    setCaption(QString::fromUtf16(CaptionEmissao));
    // No close box: the window ends through its buttons.
    setWindowFlag(Qt::WindowCloseButtonHint, false);
    constroi();
}

void frmVALES_GerarVale::constroi()
{
    QFont negrito = font();
    negrito.setBold(true);
    // An invalid colour, passed as {}, means bold only and leaves the palette alone.
    const auto realca = [&](QWidget *w, const QColor &cor) {
        w->setFont(negrito);
        if (cor.isValid()) {
            QPalette p = w->palette();
            p.setColor(QPalette::WindowText, cor);
            w->setPalette(p);
        }
    };
    realca(etiqueta("Label1_0", QStringLiteral("Produtos"), 120, 60, 2000, 255), {});
    auto *linha = new QFrame(this);
    linha->setObjectName(QStringLiteral("Line1"));
    linha->setFrameShape(QFrame::HLine);
    linha->setFrameShadow(QFrame::Sunken);
    forms::setGeometryTwips(*linha, 120, 315, 9480, 30);
    lvwProdutos = lista("lvwProdutos", 120, 360, 9480, 2895);
    etiqueta("Label2", QStringLiteral("Observações"), 120, 3330, 2000, 255);
    txtObservacao = new QPlainTextEdit(this);
    txtObservacao->setObjectName(QStringLiteral("txtObservacao"));
    // Makes Tab move on to the next control instead of putting a tab character into the remarks.
    txtObservacao->setTabChangesFocus(true);
    forms::setTag(txtObservacao, QStringLiteral("1"));
    forms::setGeometryTwips(*txtObservacao, 120, 3570, 5535, 1260);
    const QColor vermelho(Qt::red);
    QLabel *totalDesconto = etiqueta("Label1_2", QStringLiteral("Total do Desconto"), 5805, 3570, 2055, 315);
    totalDesconto->setToolTip(QStringLiteral("Total do Desconto do Documento"));
    realca(totalDesconto, vermelho);
    lblTotal_Desconto = valor("lblTotal_Desconto", 7920, 3570, 1680, 315);
    realca(lblTotal_Desconto, vermelho);
    realca(etiqueta("Label1_1", QStringLiteral("Total do Vale"), 5805, 3960, 2055, 315), {});
    lblTotalVale = valor("lblTotalVale", 7920, 3960, 1680, 315);
    realca(lblTotalVale, {});
    cmdGravar = botao("cmdGravar", QStringLiteral("&Emitir Vale"), 5805, 4395, 2055, 435);
    cmdGravar->setFont(negrito);
    cmdFechar = botao("cmdFechar", QStringLiteral("&Fechar"), 7920, 4395, 1680, 435);
    // The size follows from the controls: 7920 + 1680 plus a margin of 120 gives 9720, and 4395 +
    // 435 plus 120 gives 4950.
    setFixedSize(forms::twipsToPixels(9720), forms::twipsToPixels(4950));

    connect(cmdGravar, &QPushButton::clicked, this, [this] { cmdGravar_Click(); });
    connect(cmdFechar, &QPushButton::clicked, this, [this] { unload(); });
}

void frmVALES_GerarVale::onLoad()
{
    JanelaVales::onLoad();
    try {
        gRavo().Cria_lvwLISTA(*lvwProdutos, QString::fromUtf8(kColunasProdutos));
        alargaColunas(*lvwProdutos);
    } catch (const std::exception &) {
        // The loading skips a step that fails.
    }
}

void frmVALES_GerarVale::mostraLinhas(const LinhasVale &dados)
{
    for (const LinhaVale &l : dados.linhas) {
        const int i = lvwProdutos->addItem(l.codigo);
        lvwProdutos->setSubItem(i, 1, l.descricao);
        lvwProdutos->setSubItem(i, 2, montante(l.base));
        // Fills two groups of three columns in one pass: for k = 1 the voucher's second discount
        // goes to column 4 and the document's second to column 9.
        for (int k = 0; k < 3; ++k) {
            lvwProdutos->setSubItem(i, 3 + k, percentagem(l.descontos[k]));
            lvwProdutos->setSubItem(i, 8 + k, percentagem(l.descontosDoc[k]));
        }
        lvwProdutos->setSubItem(i, 6, montante(l.valorVale));
        lvwProdutos->setSubItem(i, 7, montante(l.valorIliq));
        lvwProdutos->setSubItem(i, 11, montante(l.totalDesconto));
        lvwProdutos->setSubItemBold(i, 6, true);
        // Columns 7 to 11 hold the document's side of the line, in the same red as the discount
        // total below the list; the voucher's own total stands out in bold instead.
        for (int sub = 7; sub <= 11; ++sub)
            lvwProdutos->setSubItemForeColor(i, sub, Qt::red);
    }
    lblTotal_Desconto->setText(montante(dados.totalDesconto));
    // Repeated here because the call in onLoad ran before the list had rows.
    alargaColunas(*lvwProdutos);
}

// Asks for the type's AfectaCli on each call, once for the wording and again when the button is
// pressed, so m_documento has to be set before the first call.
bool frmVALES_GerarVale::anulacao() const
{
    const QString afecta = campoTipo(m_documento.tipo, QStringLiteral("AfectaCli"));
    return afecta == QLatin1String("S-") || afecta == QLatin1String("D-");
}

void frmVALES_GerarVale::Criar_Vale(const QString &strOrigem, const QString &strNumObra, const QString &strCliente_,
                                    const QString &strTipo_, const QString &strNumero_, const QString &strPData_,
                                    const QString &strSQL_Adicional)
{
    const std::optional<Row> regra = regraDoUtilizador(QStringLiteral("Tipos"), strTipo_,
                                                       QStringLiteral("Desconto1,Desconto2,Desconto3"));
    // Without a rule for this type there is nothing to work out, so the method ends before
    // creating a window.
    if (!regra)
        return;
    // Any number other than zero switches a discount level on: 1, 0, 1 gives true, false, true,
    // and leLinhasVale receives these as the levels to work with.
    const std::array<bool, 3> niveis{inteiro(regra->at(0)) != 0, inteiro(regra->at(1)) != 0,
                                     inteiro(regra->at(2)) != 0};
    // The window belongs to this call and is destroyed on every way out: an error from the reads,
    // a total of zero or less, or the end of the modal display.
    auto janela = std::make_unique<frmVALES_GerarVale>();
    janela->m_documento = {strCliente_, strTipo_, strNumero_, strPData_};
    // Has to come before mostraLinhas, because onLoad creates the columns that the rows are
    // written into.
    janela->load();
    janela->lblTotal_Desconto->setText(montante(Currency()));
    const LinhasVale dados =
        leLinhasVale(strOrigem, strNumObra, strTipo_, strNumero_, strPData_, strSQL_Adicional, niveis);
    janela->mostraLinhas(dados);
    if (dados.totalVale <= Currency())
        return;
    janela->lblTotalVale->setText(montante(dados.totalVale));
    if (janela->anulacao()) {
        janela->cmdGravar->setText(QStringLiteral("Processar Anulação"));
        janela->setCaption(QString::fromUtf16(CaptionAnulacao));
    }
    janela->showForm(forms::ShowMode::Modal);
}

void frmVALES_GerarVale::cmdGravar_Click()
{
    // The amount is read back from the label, so what is recorded is what the user saw.
    // valorDoTexto therefore has to understand the text that montante writes; a change of format
    // must cover both.
    const Currency valor = valorDoTexto(lblTotalVale->text());
    if (valor <= Currency()) {
        forms::msgBox(QStringLiteral("Não tem valor para gerar um Vale!"), forms::vbCritical);
        return;
    }
    // Stops a second click from starting another write, including one delivered by doEvents()
    // after the rows are stored but before the window has closed.
    if (m_aEmitir)
        return;
    m_aEmitir = true;
    try {
        if (anulacao())
            anula(valor);
        else
            emite(valor);
    } catch (const std::exception &e) {
        // The guard stays set: the button does nothing more.
        Erros(e, caption(), QStringLiteral("Gravar"));
    }
}

void frmVALES_GerarVale::emite(Currency valor)
{
    const Emissao emissao = emiteVale(m_documento, valor, txtObservacao->toPlainText());
    if (!emissao.gravado) {
        forms::msgBox(QStringLiteral("Vale nº ") + emissao.numero + QStringLiteral(" já existe!\r\nTente Novamente."),
                      forms::vbExclamation);
        // Nothing was stored, so the button is released; the next click calls emiteVale again,
        // which asks for a new number.
        m_aEmitir = false;
        return;
    }
    // Printing comes after the ledger write has succeeded. If it throws, the guard is still set,
    // so another click cannot issue a second voucher for the same document.
    printing::ImprimeVale(emissao.numero, QString(), false);
    forms::doEvents();
    unload();
}

void frmVALES_GerarVale::anula(Currency valor)
{
    // The local result hides the method of the same name from here on. Its resto is not looked at:
    // 50 annulled against open vouchers worth 30 closes the window just as a fully covered amount
    // does.
    const Anulacao anulacao = anulaVales(m_documento, valor, txtObservacao->toPlainText());
    if (!anulacao.gravado) {
        forms::msgBox(QStringLiteral("Não foi possível processar o vale Nº ") + anulacao.numeroRecusado,
                      forms::vbCritical);
        // A refusal on one voucher undoes the use rows already written for the earlier ones, so a
        // new attempt starts again from the first open voucher.
        m_aEmitir = false;
        return;
    }
    forms::doEvents();
    unload();
}

} // namespace wd::loyalty
