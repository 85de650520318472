/*
 * Turns one product of a guide into a posting line of quantity one, with price, rounding and VAT
 * table looked up for the customer. The caller reads the document type first and hands it over in
 * the request, because its effects on customer, stock and cash are copied from there and not read
 * again. Each amount builds on the previous one: price, then rounded line amount, then VAT.
 * Nothing is posted here; the finished line is only returned.
 */
#include "service/guide/linha_guia.h"

#include "core/lookup/field_lookup.h"
#include "core/parameters/parametros_gerais.h"
#include "core/session/amounts.h"
#include "core/session/session_state.h"
#include "platform/db/ado/recordset.h"
#include "platform/db/sql_quote.h"
#include "rules/ravo/ravo.h"

namespace wd::service {

TipoDocumentoGuia leTipoDocumentoGuia(const QString &strTipo)
{
    TipoDocumentoGuia t;
    ado::Recordset rs = gConnEmpresa().Execute(
        QStringLiteral("Select AfectaCli,AfectaStk,AfectaCaixa,ImpDoc from TabTipoMov With (NoLock) where Codigo=")
        + db::sqlQuote(strTipo));
    if (!rs.Eof()) {
        t.AfectaCli = rs(QStringLiteral("AfectaCli")).Value().toStringOrEmpty();
        t.AfectaStk = rs(QStringLiteral("AfectaStk")).Value().toStringOrEmpty();
        t.AfectaCaixa = rs(QStringLiteral("AfectaCaixa")).Value().toStringOrEmpty();
        t.ImpDoc = rs(QStringLiteral("ImpDoc")).Value().toStringOrEmpty();
    }
    rs.Close();
    return t;
}

std::optional<posting::LancamentoMovProduto> linhaDaGuia(const PedidoLinhaGuia &pedido, const ado::Connection &conn)
{
    QString descricao, unidade, ivaProduto;
    {
        ado::Recordset rs = gConnEmpresa().Execute(
            QStringLiteral("Select Descricao,UnidadeVenda,IvaTabVenda from Produtos With (NoLock) where Codigo=")
            + db::sqlQuote(pedido.strProduto));
        if (rs.Eof())
            return std::nullopt;
        descricao = rs(QStringLiteral("Descricao")).Value().toStringOrEmpty();
        unidade = rs(QStringLiteral("UnidadeVenda")).Value().toStringOrEmpty();
        ivaProduto = rs(QStringLiteral("IvaTabVenda")).Value().toStringOrEmpty();
        rs.Close();
    }
    Ravo &ravo = gRavo();
    ado::Connection &empresa = gConnEmpresa();
    const QString cliente = pedido.strCliente;

    const QString vendedor = ravo.GET_Vendedor_str(cliente, pedido.strProduto, empresa);
    // Without a value the price is zero, and the line amount and VAT are worked out from that
    // zero; the VAT table and rate are still filled in.
    const Currency preco =
        pedido.blnSemValor ? Currency() : ravo.GET_PrecosProdutos_cur(QStringLiteral("C"), cliente, pedido.strProduto);
    int casas = -1;
    // The factor 1 is the line's quantity and must agree with curQuantNormal below.
    const Currency valorLinha =
        ravo.Arredonda_Valores_cur(QStringLiteral("C"), cliente, preco * Currency::fromInt(1), 4, empresa, casas);
    // The customer can have another VAT table than the product's; a blank answer falls back to the
    // product's own.
    QString iva = ravo.ClientesTabIva_str(cliente, ivaProduto, parametrosGerais().gArmazem, empresa);
    if (iva.trimmed().isEmpty())
        iva = ivaProduto;
    const Currency taxa = TextoParaValor(
        LeCampoTabela(QStringLiteral("TabIva"), QStringLiteral("Taxa"), QStringLiteral("Codigo"), iva, QString(), empresa),
        QStringLiteral(","), QStringLiteral("."));
    // In floating point first, as the line's VAT always was, then by the customer's rule.
    casas = -1;
    // The base is the line amount already rounded: 50.00 at a rate of 23 gives 50 * 23 / 100 =
    // 11.5 before the customer's rounding.
    const Currency valorIva =
        ravo.Arredonda_Valores_cur(QStringLiteral("C"), cliente,
                                   Currency::fromDouble(valorLinha.toDouble() * taxa.toDouble() / 100.0), 6, empresa,
                                   casas);

    posting::LancamentoMovProduto l;
    l.strOrigem = pedido.strOrigem;
    l.strCodigo = pedido.strProduto;
    l.strDescricao = descricao;
    l.strTipo = pedido.strTipo;
    // The year is cut from the front of the date, so "2024-03-15" gives "2024"; the date must
    // start with a four-digit year.
    l.strAno = pedido.strPData.left(4);
    l.strData = pedido.strPData;
    l.curPreco = preco;
    l.curQuantNormal = Currency::fromInt(1);
    l.strIvaTabela = iva;
    l.curIvaTaxa = taxa;
    l.curValorIva = valorIva;
    l.curPrecoAplicado = preco;
    l.strTerceiro = cliente;
    l.strCliFor = QStringLiteral("C");
    l.strUnidade = unidade;
    l.strVendedor = vendedor;
    l.strArmazem = parametrosGerais().gArmazem;
    // These effects come from the request: if the caller left tipo unfilled, they go into the line
    // empty.
    l.strAfectaCli = pedido.tipo.AfectaCli;
    l.strAfectaFor = QStringLiteral("NA");
    l.strAfectaStk = pedido.tipo.AfectaStk;
    l.strCaixa = pedido.tipo.AfectaCaixa;
    l.strAplic = QStringLiteral("FC");
    l.strFechado = QStringLiteral("N");
    l.strCambio = parametrosGerais().gCambioDefeito;
    l.curValCambio = Currency::fromInt(1);
    l.Extra.ValorIliq = valorLinha;
    l.Extra.Paletes = Currency::fromInt(1);
    l.Extra.Pecas = Currency::fromInt(1);
    l.Extra.Conn = conn;
    return l;
}

} // namespace wd::service
