// Transaction 5000: a customer order to the head office, without prices: a
// salesman's order (VendEncCab, VendEncCli) or an ordinary customer order
// (CliMovEnc, its "P" lines in CliLinEnc).

#include "exchange/documents/partes_documento.h"
#include "exchange/quelt_com_net.h"

#include "core/session/amounts.h"
#include "core/session/session_state.h"

namespace wd::exchange {

namespace encomenda_interna_cpp {
namespace {

using L = LinhaDocumento;

// The fields that carry no figure: every price and value of the line.
void zeros(PreencheLinha &p)
{
    // None of the fields zeroed here is set by linhaVendedor or linhaCliente, so calling this
    // after them loses nothing. If one of those two begins to fill such a field, it must be taken
    // out of this list, or its value will be overwritten with zero.
    p.zero(&L::Preco);
    for (auto membro : {&L::ValorIva, &L::DescontoPerGeral, &L::ValDescontoGeral, &L::ValDesconto1,
                        &L::ValDesconto2, &L::ValDesconto3, &L::TotalDesconto, &L::ValDespesa, &L::DespesaPer,
                        &L::ValorIliq, &L::Portes, &L::OutUniQuant, &L::TaxaIRS, &L::IncidIRS, &L::ValorIRS,
                        &L::ImpostosComIva, &L::IvaImpostos, &L::ImpostosSemIva, &L::PrecoAplicado})
        p.zero(membro);
}

// Reads one column of the product with the given Codigo. Each call is a lookup of its own, and a
// salesman's line makes four: Descricao, IvaTabVenda, IvaTaxaVenda and UnidadeVenda.
Valor doProduto(const QString &coluna, const QString &produto)
{
    return leCampo(QStringLiteral("Produtos"), coluna, QStringLiteral("Codigo"), produto);
}

// A salesman's line: the product's description, VAT and unit from its record.
void linhaVendedor(PreencheLinha &p, const Registo &l)
{
    const Valor produto = l[QStringLiteral("Produto")];
    // The checked text serves as key for the lookups below, while the field itself is filled from
    // the Valor, which carries its origin with it.
    const QString codigo = textoVerificado(produto);
    p.texto(&L::Produto, produto);
    p.texto(&L::Descricao, doProduto(QStringLiteral("Descricao"), codigo));
    p.numero(&L::Quantidade, l[QStringLiteral("Quantidade")], 4);
    p.numero(&L::DescontoPer1, l[QStringLiteral("Desc1")], 2);
    p.numero(&L::DescontoPer2, l[QStringLiteral("Desc2")], 2);
    p.numero(&L::DescontoPer3, l[QStringLiteral("Desc3")], 2);
    p.texto(&L::IvaTabela, doProduto(QStringLiteral("IvaTabVenda"), codigo));
    const Valor taxa = doProduto(QStringLiteral("IvaTaxaVenda"), codigo);
    // The rate is turned into text and converted by TextoParaValor before it is written with two
    // decimals. The converted number no longer carries an origin, so that of the looked-up column
    // is passed beside it.
    p.numero(&L::IvaTaxa, TextoParaValor(taxa.valor.toString(), QStringLiteral(","), QStringLiteral(".")), 2,
             taxa.origem);
    p.texto(&L::Unidade, doProduto(QStringLiteral("UnidadeVenda"), codigo));
    p.texto(&L::ObsLinha, l[QStringLiteral("Observa")]);
}

// A line of CliLinEnc holds its own description, VAT and unit, so no product lookup is made and
// the message shows what the order recorded, even if the product's record says something else.
void linhaCliente(PreencheLinha &p, const Registo &l)
{
    p.texto(&L::Produto, l[QStringLiteral("CodProduto")]);
    p.texto(&L::Descricao, l[QStringLiteral("Descricao")]);
    p.numero(&L::Quantidade, l[QStringLiteral("Quantidade")], 4);
    p.numero(&L::DescontoPer1, l[QStringLiteral("Desc1")], 2);
    p.numero(&L::DescontoPer2, l[QStringLiteral("Desc2")], 2);
    p.numero(&L::DescontoPer3, l[QStringLiteral("Desc3")], 2);
    p.texto(&L::IvaTabela, l[QStringLiteral("IvaTabVenda")]);
    p.numero(&L::IvaTaxa, l[QStringLiteral("IvaTaxaVenda")], 2);
    p.texto(&L::Unidade, l[QStringLiteral("UnidadeVenda")]);
    p.texto(&L::ObsLinha, l[QStringLiteral("ObsLinha")]);
}

} // namespace
} // namespace encomenda_interna_cpp

// The order is found by its number alone; type and year are unnamed and unused.
// blnModuloVendedores selects the pair of tables, and the same number may be looked for in either,
// so the flag has to match the module the order belongs to.
QString QueltComNet::Transaccao_5000_str(QString &emissor, QString &receptor, QString &, QString &numero, QString &,
                                         bool blnModuloVendedores)
{
    using namespace encomenda_interna_cpp;
    const bool vendedores = blnModuloVendedores;
    // The two headers differ in their columns: VendEncCab is read for Data and Cliente only,
    // without name, address or Armazem, while CliMovEnc gives all of them. Each later choice on
    // vendedores follows from this.
    const ado::Recordset encomenda = leitura(
        gConnEmpresa(),
        vendedores ? QStringLiteral("Select NumRegisto,Data,Cliente,Observa,Utilizador from VendEncCab With (NoLock) "
                                    "where NumEnc=?")
                   : QStringLiteral("Select NumRegisto,DataPedido,CodCliente,Descricao,Morada,Local,CodPostal,"
                                    "Deferencia,Contribuinte,Observa,Utilizador,Armazem from CliMovEnc With (NoLock) "
                                    "where NumEnc=?"),
        {numero});
    if (encomenda.Eof())
        return {};
    // The table name given to the Registo must be that of the select above, since the origins of
    // its values are taken from it.
    const Registo enc(encomenda, vendedores ? QStringLiteral("VendEncCab") : QStringLiteral("CliMovEnc"));
    // The configuration is read without key column and key, unlike the lookups by Codigo. The
    // receiver is the head office whatever the customer is.
    const Valor sede = leCampo(QStringLiteral("QueltComNet_Config"), QStringLiteral("CodigoSede"), {}, {});
    receptor = textoVerificado(sede);

    EscritaMensagem m(*this);
    m.campo(emissor, 10, "E", Origem::daColuna(QStringLiteral("QueltComNet_Config"), QStringLiteral("Codigo"), {}))
        .campo(receptor, 10, "E", sede.origem)
        .campo(enc[vendedores ? QStringLiteral("Data") : QStringLiteral("DataPedido")], 10, "E")
        .literal(u"5000")
        .campo(numero, 10, "E", Origem::argumento(QStringLiteral("strNumeroDOC")));
    if (vendedores) {
        // The customer's name and address from its record.
        const Valor cliente = enc[QStringLiteral("Cliente")];
        // Refused before the code is used as a key, so that no customer lookup is made with a Null
        // code.
        if (cliente.valor.isNull())
            recusaNulo(cliente.origem);
        const QString codigo = textoVerificado(cliente);
        const auto doCliente = [&](const char *coluna) {
            return leCampo(QStringLiteral("Clientes"), QString::fromLatin1(coluna), QStringLiteral("Codigo"), codigo);
        };
        // Writes the same seven fields and widths as camposDoParceiro, 10+50+50+50+10+20+12 = 202
        // positions, but each comes from a lookup in Clientes, where the postal code column is
        // called Codpost. A change of width in either place must be made in both.
        m.campo(cliente, 10, "E")
            .campo(doCliente("Descricao"), 50, "E")
            .campo(doCliente("Morada"), 50, "E")
            .campo(doCliente("Local"), 50, "E")
            .campo(doCliente("Codpost"), 10, "E")
            .campo(doCliente("Deferencia"), 20, "E")
            .campo(doCliente("Contribuinte"), 12, "E");
    } else {
        // CliMovEnc carries the customer's name and address on the order, so the common helper can
        // read them from the row.
        camposDoParceiro(m, enc, QStringLiteral("CodCliente"));
    }
    // Blanks and zeros keep the places of Tipo, CondPag, DataVenc, DescFinPer, Entregou, PagaComo
    // and ObservaExt, which an order does not send.
    m.brancos(3 + 10 + 10)
        .campo(QStringLiteral("0"), 20, "D")
        .campo(QStringLiteral("0"), 20, "D")
        .brancos(1 + 30)
        .campo(enc[QStringLiteral("Observa")], 100, "E")
        .campo(enc[QStringLiteral("Utilizador")], 20, "E");
    // The salesman's select has no Armazem, so three blanks take its place and Carga and the
    // fields after it keep their positions.
    if (vendedores)
        m.brancos(3);
    else
        m.campo(enc[QStringLiteral("Armazem")], 3, "E");
    // The 158 blanks stand for Carga, Descarga, Matricula, Caixa, CodigoMorada and Expedicao. The
    // C marks a customer, as in the sales documents, and the next flag is S for a salesman's order
    // and N for an ordinary one.
    m.brancos(60 + 60 + 30 + 2 + 3 + 3)
        .campo(QStringLiteral("C"), 1, "E")
        .campo(vendedores ? QStringLiteral("S") : QStringLiteral("N"), 1, "E")
        .campo(vendedores ? QStringLiteral("Encomenda de Cliente (Interna - Vend.)")
                          : QStringLiteral("Encomenda de Cliente (Interna)"),
               50, "E")
        .brancos(vendedores ? 10 : 10 + 14)
        .quebraLinha();

    // Only CliLinEnc is filtered by TipoMov. In both cases the lines come out by NumRegisto.
    const ado::Recordset linhas = leitura(
        gConnEmpresa(),
        vendedores ? QStringLiteral("Select NumRegisto,Produto,Quantidade,Desc1,Desc2,Desc3,Observa from VendEncCli "
                                    "With (NoLock) where NumEnc=? order by NumRegisto")
                   : QStringLiteral("Select NumRegisto,CodProduto,Descricao,Quantidade,Desc1,Desc2,Desc3,IvaTabVenda,"
                                    "IvaTaxaVenda,UnidadeVenda,ObsLinha from CliLinEnc With (NoLock) where "
                                    "TipoMov='P' and NumEnc=? order by NumRegisto"),
        {numero});
    for (ado::Recordset rs = linhas; !rs.Eof(); rs.MoveNext()) {
        const Registo l(rs, vendedores ? QStringLiteral("VendEncCli") : QStringLiteral("CliLinEnc"));
        LinhaDocumento linha;
        PreencheLinha p(linha);
        // The choice must follow the select above: each helper asks for columns by the names of
        // its own table, such as Produto in VendEncCli and CodProduto in CliLinEnc.
        if (vendedores)
            linhaVendedor(p, l);
        else
            linhaCliente(p, l);
        zeros(p);
        linha.LinhaFormatada = FormataLinhaDocumento_str(linha);
        m.literal(linha.LinhaFormatada).quebraLinha();
    }
    // The lines carry no prices, so there is nothing to add up and the four totals are sent as
    // zero.
    linhaTotaisZero(m, QStringLiteral("TOTAIS$$$$"));
    return m.tira();
}

} // namespace wd::exchange
