/*
 * Keeps points, value and percentage in step as the user leaves each box, and looks up the type
 * and the seller. A percentage of the total gives the value, the value gives the points, and
 * points typed directly give the value and are then rounded themselves. The text boxes hold the
 * state: each step writes its result there and the next reads it back through montante, so the
 * order of the steps matters. The total's handler only formats, so a new total counts when the
 * percentage box is next left.
 */
#include "loyalty/points/frm_pontos_calculos_nota_credito.h"

#include "core/parameters/parametros_gerais.h"
#include "core/session/amounts.h"
#include "core/session/session_state.h"
#include "loyalty/points/pontos.h"
#include "lookups/pesquisa_tabelas.h"
#include "platform/db/sql_quote.h"
#include "platform/forms/run_time.h"
#include "platform/runtime/format.h"
#include "rules/listview/text_completion.h"
#include "rules/ravo/ravo.h"

#include <QLabel>
#include <QLineEdit>

namespace wd::loyalty {

namespace frm_pontos_calculos_nota_credito_campos_cpp {

const QString kGasta = QStringLiteral("-");

// An amount shown with the company's value decimals and thousands grouping.
QString formatado(Currency valor, long casas)
{
    Variant v(valor);
    return rules::Formata_Texto_Valor(v, casas, true);
}

} // namespace frm_pontos_calculos_nota_credito_campos_cpp

namespace fpcncc = frm_pontos_calculos_nota_credito_campos_cpp;

QString frmPontosCalculosNotaCredito::cliente() const
{
    return lblClienteCodigo->text();
}

Currency frmPontosCalculosNotaCredito::montante(const QLineEdit *caixa) const
{
    return TextoParaValor(caixa->text(), QStringLiteral(","), QStringLiteral("."));
}

// The current-account types that spend this customer's points.
QString frmPontosCalculosNotaCredito::condicaoTipos() const
{
    // The text starts with "and" because it extends an existing condition, and it names
    // PontosTiposClientes, so it only works in a query with the join pesquisaTipo passes. IsNull
    // makes a null TipoSubtrai count as empty, and both are left out.
    return QStringLiteral(" and PontosTiposClientes.Cliente=") + db::sqlQuote(cliente())
           + QStringLiteral(" and IsNull(PontosTiposClientes.TipoSubtrai,'')<>'' and TabTipoMov.Modulo='CL' ");
}

void frmPontosCalculosNotaCredito::pesquisaTipo(bool mostraGrelha)
{
    lookups::gPesquisaTabelas().TipoMov(
        txtTipo, lblTipo, nullptr, mostraGrelha, condicaoTipos(), QString(), true,
        QStringLiteral(" Inner Join PontosTiposClientes On TabTipoMov.Codigo=PontosTiposClientes.TipoSubtrai "));
}

void frmPontosCalculosNotaCredito::txtTipo_LostFocus()
{
    pesquisaTipo(false);
    const QString tipo = txtTipo->text();
    QString ano;
    // Both checks must pass, and the second is not asked when the first fails. Otherwise code and
    // description are emptied together, and verificaEntradas refuses an empty type on saving.
    if (gRavo().TipoMov_Utilizador_bln(tipo, gUtilizador(), true) && gRavo().ValidaTipoMov(gConnEmpresa(), tipo, ano, true))
        return;
    txtTipo->clear();
    lblTipo->clear();
}

void frmPontosCalculosNotaCredito::txtVendedor_LostFocus()
{
    lookups::gPesquisaTabelas().Vendedores(txtVendedor, lblVendedor, false, QString(), {}, false);
}

void frmPontosCalculosNotaCredito::txtPontos_LostFocus()
{
    const Variant lidos(rt::val(txtPontos->text()));
    txtPontos->setText(lidos.toString());
    // The value comes from the points as they stand before the rounding below.
    const Currency valor = gPontos().Calcula_Incidencia(montante(txtPontos), fpcncc::kGasta, cliente());
    txtValor->setText(fpcncc::formatado(valor, parametrosGerais().gCasasDecimais));
    forms::doEvents();
    // Pending events have just run, so the box is read again rather than an earlier amount reused.
    txtPontos->setText(gPontos().ArredondaTotalPontos_cur(montante(txtPontos)).toString());
}

void frmPontosCalculosNotaCredito::txtValor_LostFocus()
{
    txtValor->setText(rules::Formata_Texto_Valor(*txtValor, parametrosGerais().gCasasDecimais, true));
    const Currency pontos = gPontos().Calcula_Pontos(montante(txtValor), fpcncc::kGasta, cliente());
    txtPontos->setText(Variant(rt::val(pontos.toString())).toString());
    // The value stays as typed: value and points may differ by the rounding.
    txtPontos->setText(gPontos().ArredondaTotalPontos_cur(montante(txtPontos)).toString());
}

void frmPontosCalculosNotaCredito::txtDesconto_LostFocus()
{
    txtDesconto->setText(rules::Formata_Texto_Valor(*txtDesconto, 2, true));
    const Currency total = montante(txtTotalDocumento);
    const Currency percentagem = montante(txtDesconto);
    // Only a percentage strictly between 0 and 100 of a positive total sets the value; at 0, at
    // 100 or without a total, value and points stay as they were.
    if (!(total > Currency()) || !(percentagem < Currency::fromInt(100)) || !(percentagem > Currency()))
        return;
    // In double precision, brought to money halves to even: 12.5 % of 80.00 is 10.00.
    const Currency valor = Currency::fromDouble(total.toDouble() * (percentagem.toDouble() / 100.0));
    txtValor->setText(fpcncc::formatado(valor, parametrosGerais().gCasasDecimais));
    txtValor->repaint();
    forms::doEvents();
    // Setting the text does not move the focus, so the handler is called directly to work out the
    // points for the new value.
    txtValor_LostFocus();
}

void frmPontosCalculosNotaCredito::txtTotalDocumento_LostFocus()
{
    txtTotalDocumento->setText(
        rules::Formata_Texto_Valor(*txtTotalDocumento, parametrosGerais().gCasasDecimais, true));
}

void frmPontosCalculosNotaCredito::cmdFechar_Click()
{
    // Both amounts are zeroed before hide() ends the modal display, so no redemption stays in the
    // boxes.
    txtPontos->setText(QStringLiteral("0"));
    txtValor->setText(QStringLiteral("0"));
    hide();
}

} // namespace wd::loyalty
