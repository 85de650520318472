/*
 * Warns which products of a document would be left with negative stock once its quantities are
 * taken off, and stays silent when there are none. Relatorio is the way in: it loads the shared
 * form, has preencheLista read the document's movements and shows the window modal only if rows
 * were added. Each movement goes to examinaLinha, which subtracts its quantity from the balance
 * found by saldoDaLinha. Loading has to come first, because onLoad creates the columns that the
 * rows are written into by position.
 */
#include "fiscal/annulment/frm_factura_relatorio_eliminacao.h"

#include "core/ediv/ediv.h"
#include "core/errors/passo.h"
#include "core/parameters/parametros_gerais.h"
#include "core/session/session_state.h"
#include "platform/db/ado/recordset.h"
#include "platform/db/sql_quote.h"
#include "platform/forms/control_events.h"
#include "platform/forms/form_registry.h"
#include "platform/forms/list_view.h"
#include "platform/forms/run_time.h"
#include "platform/forms/units.h"
#include "posting/saldo_produto.h"
#include "rules/ravo/ravo.h"
#include "ui/controls/form_font.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

namespace wd::fiscal {

namespace frm_factura_relatorio_eliminacao {

// Each column ends with a slash and gives its heading, its width and optional marks. The order is
// fixed by examinaLinha, which writes by position: these are columns 0 to 5, and onLoad adds 6 to
// 13.
const QString kColunas = QStringLiteral(
    "Código,1800/Descrição,4800/Existência Final,1500,D,Valor/Armazém,1000,C/Localização,1000,C/Lote,1000,C/");

const QString kTexto = QStringLiteral("Note que os produtos abaixo identificados irão ficar com existência negativa, "
                                      "mesmo tendo o Controlo de Existência activo.");

// The line's columns after the product's code and description, in the list's order.
const char *const kColunasLinha[] = {"Armazem", "Localizacao", "Lote",    "Estacao", "Sexo",      "Referencia",
                                     "Modelo",  "Cor",         "Tamanho", "Comprimento", "Fornece"};

QString texto(const ado::Recordset &rs, const char *coluna)
{
    return rs(QString::fromLatin1(coluna)).Value().toStringOrEmpty();
}

// Only the value 1 counts as set; null, empty and any other number do not.
bool um(const ado::Recordset &rs, const char *coluna)
{
    const Variant v = rs(QString::fromLatin1(coluna)).Value();
    return !v.isNull() && !v.isEmpty() && v.toDouble() == 1.0;
}

// A missing quantity counts as zero, so the line is then judged by its current balance alone.
Currency quantidade(const ado::Recordset &rs)
{
    const Variant v = rs(QStringLiteral("QuantNormal")).Value();
    return v.isNull() || v.isEmpty() ? Currency() : v.toCurrency();
}

// The extra conditions: the product and the year when given, then the caller's.
QString condicoes(const QString &strAno, const QString &strProduto, const QString &strSQL_Adicional)
{
    // The result is appended to a where clause, so each part brings its own "and". The caller's
    // text is joined as it stands and must do the same. With product and year blank, no condition
    // is added for them.
    QString extra;
    if (!strProduto.trimmed().isEmpty())
        extra += QStringLiteral(" and MovProduto.Codigo=") + db::sqlQuote(strProduto);
    if (!strAno.trimmed().isEmpty())
        extra += QStringLiteral(" and MovProduto.Ano=") + db::sqlQuote(strAno);
    return extra + strSQL_Adicional;
}

// The balance the line leaves to judge: per combination of characteristics
// and supplier taken exactly, per lot, or by place and lot; a product
// tracked both ways ends with its lot's. A balance that cannot be computed
// was reported by the balance routine and counts as 0.
Currency saldoDaLinha(const ado::Recordset &rs)
{
    Currency saldo;
    ChavesSaldoProduto chaves;
    chaves.Produto = texto(rs, "Codigo");
    chaves.Armazem = texto(rs, "Armazem");
    chaves.Localizacao = texto(rs, "Localizacao");
    ado::Connection conn;
    const bool porCaracteristicas = um(rs, "ProdutoReferencia");
    const bool porLote = um(rs, "ProdutoLote");
    if (porCaracteristicas) {
        // A copy, so that the characteristics do not narrow the balance by lot computed further
        // down from chaves.
        ChavesSaldoProduto exactas = chaves;
        exactas.Estacao = texto(rs, "Estacao");
        exactas.Sexo = texto(rs, "Sexo");
        exactas.Referencia = texto(rs, "Referencia");
        exactas.Modelo = texto(rs, "Modelo");
        exactas.Cor = texto(rs, "Cor");
        exactas.Tamanho = texto(rs, "Tamanho");
        exactas.Comprimento = texto(rs, "Comprimento");
        exactas.Fornece = texto(rs, "Fornece");
        passo([&] { saldo = CalculaSaldoProduto(exactas, conn, true, false); });
    }
    // A product tracked only by characteristics skips this step. One tracked by lot, or in neither
    // way, gets its balance here, and for one tracked both ways this result replaces the first.
    if (porLote || !porCaracteristicas) {
        // Set only now, after the copy above was taken, so the balance by characteristics is not
        // limited to a lot.
        chaves.Lote = texto(rs, "Lote");
        passo([&] { saldo = CalculaSaldoProduto(chaves, conn, false, false); });
    }
    return saldo;
}

} // namespace frm_factura_relatorio_eliminacao

frmFacturaRelatorioEliminacao::frmFacturaRelatorioEliminacao() : Form(QString::fromLatin1(FormName))
{
    using namespace frm_factura_relatorio_eliminacao;
    setCaption(QString::fromUtf16(Caption));
    // A fixed dialog that keeps its close box.
    setFixedDialogStyle();
    // Lets the form see the keys typed in its controls, which onKeyPress relies on.
    setKeyPreview(true);

    m_label1 = new QLabel(kTexto, this);
    m_label1->setObjectName(QStringLiteral("Label1"));
    m_label1->setTextFormat(Qt::PlainText);
    m_label1->setWordWrap(true);
    m_label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_label1->setFont(ui::letraMsSansSerif(9.75, true));
    m_lvwProdutos = new forms::ListView(this);
    m_lvwProdutos->setObjectName(QStringLiteral("lvwProdutos"));
    // The tag is what onKeyPress hands to ControlEnter for the control that has the focus.
    forms::setTag(m_lvwProdutos, QStringLiteral("1"));
    m_cmdFechar = new QPushButton(QStringLiteral("&Fechar"), this);
    m_cmdFechar->setObjectName(QStringLiteral("cmdFechar"));
    m_cmdFechar->setAutoDefault(false);
    m_cmdFechar->setFont(ui::letraMsSansSerif(8.25, true));
    forms::setTag(m_cmdFechar, QStringLiteral("1"));

    forms::setGeometryTwips(*m_label1, 150, 120, 8415, 615);
    forms::setGeometryTwips(*m_lvwProdutos, 120, 720, 8535, 3375);
    forms::setGeometryTwips(*m_cmdFechar, 120, 4200, 8535, 375);
    // The text whole in this font: a taller label moves what is below it down.
    const int preciso = m_label1->heightForWidth(m_label1->width());
    // If the label is 41 pixels high and its text needs 60, desce is 19: the label grows by 19,
    // the list and button move down by 19 and the window gains the same. A text that fits gives 0.
    const int desce = qMax(0, preciso - m_label1->height());
    m_label1->resize(m_label1->width(), m_label1->height() + desce);
    for (QWidget *w : {static_cast<QWidget *>(m_lvwProdutos), static_cast<QWidget *>(m_cmdFechar)})
        w->move(w->x(), w->y() + desce);
    setFixedSize(forms::twipsToPixels(8820), forms::twipsToPixels(4650) + desce);
    setTabOrder(m_lvwProdutos, m_cmdFechar);

    forms::onClick(m_cmdFechar, [this] { unload(); });
}

void frmFacturaRelatorioEliminacao::onLoad()
{
    using namespace frm_factura_relatorio_eliminacao;
    passo([&] { setIcon(QGuiApplication::windowIcon()); });
    passo([&] { forms::centreOnScreen(*this); });
    passo([&] {
        QString colunas = kColunas;
        const ParametrosGerais &p = parametrosGerais();
        // The headings of the seven characteristics come from the general parameters, at indexes 1
        // to 7. They must stand in the same order as Estacao to Comprimento in kColunasLinha, or
        // values would appear under the wrong heading.
        for (int i = 1; i <= 7; ++i)
            colunas += p.gNomesCaracteristicas[size_t(i)] + QStringLiteral(",1000/");
        gRavo().Cria_lvwLISTA(*m_lvwProdutos, colunas + QStringLiteral("Fornecedor,1200/"));
    });
}

void frmFacturaRelatorioEliminacao::onKeyPress(int &keyAscii)
{
    // No control may have the focus; an empty tag is passed then.
    QWidget *activo = activeControl();
    gEDiv().ControlEnter(keyAscii, activo ? forms::tag(activo) : QString());
}

void frmFacturaRelatorioEliminacao::onDeactivate()
{
    // The other form is touched only if the registry finds it under that name.
    passo([] {
        if (forms::Form *imagem = forms::FormRegistry::instance().find(QStringLiteral("frmImagemNova")))
            imagem->setZOrder(1);
    });
}

void frmFacturaRelatorioEliminacao::preencheLista(const QString &strTipo, const QString &strNumero,
                                                  const QString &strAno, const QString &strProduto,
                                                  const QString &strSQL_Adicional)
{
    using namespace frm_factura_relatorio_eliminacao;
    // The form is shared between calls, so rows of an earlier document must not remain.
    passo([&] { m_lvwProdutos->clearItems(); });
    forms::SavedMousePointer ampulheta(forms::MousePointer::Hourglass);
    ado::Recordset rs;
    try {
        // Movproduto.* already brings the line's own Referencia and Lote, so the product's flags
        // get the aliases that saldoDaLinha reads. The inner join drops lines whose product is not
        // in Produtos. NoLock reads without waiting for other users' locks, so uncommitted changes
        // may be seen.
        rs.Open(QStringLiteral("Select Movproduto.*,Produtos.CtrlExistencia,Produtos.Referencia as ProdutoReferencia,"
                               "Produtos.Lote as ProdutoLote from Movproduto With (NoLock) inner Join Produtos on "
                               "Produtos.Codigo=MovProduto.Codigo where (MovProduto.AfectaStk='E+' or "
                               "MovProduto.AfectaStk='S-') and Movproduto.Tipo=")
                    + db::sqlQuote(strTipo) + QStringLiteral(" and Movproduto.Numero=") + db::sqlQuote(strNumero)
                    + u' ' + condicoes(strAno, strProduto, strSQL_Adicional)
                    + QStringLiteral(" order by Movproduto.NumRegisto"),
                gConnEmpresa(), ado::adOpenForwardOnly, ado::adLockReadOnly);
    } catch (const std::exception &) {
        return; // nothing to list
    }
    while (!rs.Eof()) {
        // Each line is its own step, separate from the advance to the next row.
        passo([&] { examinaLinha(rs); });
        try {
            rs.MoveNext();
        } catch (const std::exception &) {
            // Without leaving the loop, a failed advance would examine the same row again and
            // again; the rows listed so far are kept.
            break;
        }
    }
    passo([&] { rs.Close(); });
}

// A line whose product is under stock control and whose quantity, taken
// from the current balance, leaves it below zero is listed.
void frmFacturaRelatorioEliminacao::examinaLinha(const ado::Recordset &rs)
{
    using namespace frm_factura_relatorio_eliminacao;
    // Starts as true, so a line is still judged if the question gets no answer.
    bool controlada = true;
    passo([&] {
        controlada = gRavo().CtrlExistenciaProduto(gConnEmpresa(), texto(rs, "Codigo"), texto(rs, "Armazem"));
    });
    if (!controlada)
        return;
    Currency existenciaFinal;
    // With a balance of 3 and a quantity of 5 the result is -2 and the line is listed; with 5 and
    // 5 it is 0 and the line is left out.
    passo([&] { existenciaFinal = saldoDaLinha(rs) - quantidade(rs); });
    if (existenciaFinal >= Currency())
        return;
    const int linha = m_lvwProdutos->addItem(texto(rs, "Codigo"));
    m_lvwProdutos->setSubItem(linha, 1, texto(rs, "Descricao"));
    // The program's separators, whatever the user's regional settings.
    m_lvwProdutos->setSubItem(linha, 2,
                              gEDiv()
                                  .FDNum(existenciaFinal, parametrosGerais().gCasasDecimaisQuant, 0, 0,
                                         QStringLiteral(","), QStringLiteral("."))
                                  .trimmed());
    // Columns 0 to 2 are filled above. The eleven names then go from Armazem in column 3 to
    // Fornece in column 13, which matches the headings built in onLoad.
    int sub = 3;
    for (const char *coluna : kColunasLinha)
        m_lvwProdutos->setSubItem(linha, sub++, texto(rs, coluna));
}

void frmFacturaRelatorioEliminacao::Relatorio(const QString &strTipo, const QString &strNumero, const QString &strAno,
                                              const QString &strProduto, const QString &strSQL_Adicional)
{
    frmFacturaRelatorioEliminacao &f = forms::global<frmFacturaRelatorioEliminacao>();
    // Becomes null if the form is deleted meanwhile, which a plain reference could not show; it is
    // tested after the list is filled and again after the modal display.
    QPointer<frmFacturaRelatorioEliminacao> form = &f;
    f.load();
    f.preencheLista(strTipo, strNumero, strAno, strProduto, strSQL_Adicional);
    if (!form)
        return;
    // With nothing to warn about, the form is unloaded without having been shown.
    if (form->m_lvwProdutos->itemCount() == 0) {
        form->unload();
        return;
    }
    // No heading or cell cut in this font: a column that needs more room takes it.
    form->m_lvwProdutos->growColumnsToContents();
    form->m_lvwProdutos->setFocus(Qt::OtherFocusReason);
    // Returns once the window is closed. The button has already unloaded the form by then, so the
    // loaded state is asked again below.
    form->showForm(forms::ShowMode::Modal);
    // Closed by its title bar rather than "&Fechar": unloaded all the same.
    if (form && form->isFormLoaded())
        form->unload();
}

} // namespace wd::fiscal
