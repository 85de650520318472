// Transaction 0003: the requisitions of one document (ReqPedidos by TipoSTK,
// NumSTK and AnoSTK) ordered from the supplier of the first of them.

#include "exchange/documents/partes_documento.h"
#include "exchange/quelt_com_net.h"

#include "core/ediv/ediv.h"
#include "core/session/session_state.h"

namespace wd::exchange {

namespace encomenda_requisicoes_cpp {
namespace {

// The first requisition's date and time as "yyyy-mm-dd".
QString dataDoPedido(const Valor &datasys)
{
    // A Null has no day to write, so it is refused here before the conversion to a date.
    if (datasys.valor.isNull())
        recusaNulo(datasys.origem);
    const QDate dia = datasys.valor.toDate().date();
    // Year, month and day are joined by hand, with month and day filled to two digits: 7 March
    // 2024 gives "2024-03-07", ten characters, exactly the width of the header's date field.
    return QString::number(dia.year()) + QLatin1Char('-') + gEDiv().Zerar(QString::number(dia.month()), 2)
           + QLatin1Char('-') + gEDiv().Zerar(QString::number(dia.day()), 2);
}

} // namespace
} // namespace encomenda_requisicoes_cpp

// Without any requisition for the document the result is empty. Otherwise one message is built for
// all of them, and its header is taken from the first by NumRegisto; the supplier of the later
// rows is not compared with it.
QString QueltComNet::Gera_Transaccao_0003_str(QString &emissor, QString &receptor, QString &tipo, QString &numero,
                                              QString &ano)
{
    using namespace encomenda_requisicoes_cpp;
    using L = LinhaDocumento;
    const ado::Recordset requisicoes = leitura(
        gConnEmpresa(),
        QStringLiteral("Select NumRegisto,Fornece,datasys,Utilizador,Produto,Descricao,Quantidade,PrecoCompra,DescC1,"
                       "DescC2,DescC3,IvaTabC,IvaTxC from ReqPedidos With (NoLock) where TipoSTK=? and NumSTK=? and "
                       "AnoSTK=? order by NumRegisto"),
        {tipo, numero, ano});
    if (requisicoes.Eof())
        return {};
    // One cursor serves both parts. The block below reads the first row without moving on, so the
    // loop after it starts at that same row and the first requisition is also sent as a line.
    ado::Recordset rs = requisicoes;
    EscritaMensagem m(*this);
    {
        const Registo primeira(rs, QStringLiteral("ReqPedidos"));
        // A Null supplier becomes an empty text here instead of refusing the message; the query
        // then decides whether there is a header.
        const ado::Recordset fornecedores =
            leitura(gConnEmpresa(),
                    QStringLiteral("Select NumRegisto,Codigo,Descricao,Morada,Local,CodPost,Deferencia,Contribuinte "
                                   "from Fornece With (NoLock) where Codigo=?"),
                    {primeira[QStringLiteral("Fornece")].valor.toStringOrEmpty()});
        // Without its supplier the message has no header, and no receiver.
        if (!fornecedores.Eof()) {
            const Registo f(fornecedores, QStringLiteral("Fornece"));
            const Valor codigo = f[QStringLiteral("Codigo")];
            // This is the only place where receptor is set. If the supplier is not found it keeps
            // what the caller passed, while the lines and totals are still written.
            receptor = receptorDaEntidade(QStringLiteral("Fornece"), codigo);
            m.campo(emissor, 10, "E",
                    Origem::daColuna(QStringLiteral("QueltComNet_Config"), QStringLiteral("Codigo"), {}))
                .campo(receptor, 10, "E", origemReceptor(QStringLiteral("Fornece"), codigo.valor.toString()))
                .campo(dataDoPedido(primeira[QStringLiteral("datasys")]), 10, "E")
                .literal(u"0003")
                .campo(numero, 10, "E", Origem::argumento(QStringLiteral("strNumeroDOC")));
            // Name and address come from the supplier's record, as ReqPedidos is not read for
            // them. The postal code column is called CodPost in Fornece, so its name is passed
            // explicitly.
            camposDoParceiro(m, f, QStringLiteral("Codigo"), QStringLiteral("CodPost"));
            // The same positions as in cabecalhoMovimento, with longer runs of blanks: 131 cover
            // PagaComo, ObservaExt and Observa, and 161 cover Armazem up to Expedicao. The two
            // zeros are DescFinPer and Entregou.
            m.brancos(3 + 10 + 10)
                .campo(QStringLiteral("0"), 20, "D")
                .campo(QStringLiteral("0"), 20, "D")
                .brancos(1 + 30 + 100) // no note is sent
                .campo(primeira[QStringLiteral("Utilizador")], 20, "E")
                .brancos(3 + 60 + 60 + 30 + 2 + 3 + 3) // nor a warehouse
                .campo(QStringLiteral("F"), 1, "E")
                .campo(QStringLiteral("N"), 1, "E")
                .campo(QStringLiteral("Encomenda ao Fornecedor (Req.)"), 50, "E")
                .brancos(10 + 14)
                .quebraLinha();
        }
    }
    // There is no initialising step because rs already stands on the first requisition.
    for (; !rs.Eof(); rs.MoveNext()) {
        const Registo l(rs, QStringLiteral("ReqPedidos"));
        LinhaDocumento linha;
        PreencheLinha p(linha);
        const Valor produto = l[QStringLiteral("Produto")];
        p.texto(&L::Produto, produto);
        p.texto(&L::Descricao, l[QStringLiteral("Descricao")]);
        p.numero(&L::Quantidade, l[QStringLiteral("Quantidade")], 4);
        // Kept in a variable because it fills two fields, Preco here and PrecoAplicado below.
        // Unlike the other orders, this one does send a price.
        const Valor preco = l[QStringLiteral("PrecoCompra")];
        p.numero(&L::Preco, preco, 4);
        p.numero(&L::DescontoPer1, l[QStringLiteral("DescC1")], 2);
        p.numero(&L::DescontoPer2, l[QStringLiteral("DescC2")], 2);
        p.numero(&L::DescontoPer3, l[QStringLiteral("DescC3")], 2);
        p.texto(&L::IvaTabela, l[QStringLiteral("IvaTabC")]);
        p.numero(&L::IvaTaxa, l[QStringLiteral("IvaTxC")], 2);
        // The requisition has no unit among its columns, so it is looked up in Produtos, once for
        // each line. A Null product is looked up with an empty key and not refused here.
        p.texto(&L::Unidade, leCampo(QStringLiteral("Produtos"), QStringLiteral("UnidadeCompra"),
                                     QStringLiteral("Codigo"), produto.valor.toStringOrEmpty()));
        // PrecoAplicado, which the other orders zero in this same list, is left out because it
        // receives the purchase price afterwards. Preco is also absent, having been filled above.
        for (auto membro : {&L::ValorIva, &L::DescontoPerGeral, &L::ValDescontoGeral, &L::ValDesconto1,
                            &L::ValDesconto2, &L::ValDesconto3, &L::TotalDesconto, &L::ValDespesa, &L::DespesaPer,
                            &L::ValorIliq, &L::Portes, &L::OutUniQuant, &L::TaxaIRS, &L::IncidIRS, &L::ValorIRS,
                            &L::ImpostosComIva, &L::IvaImpostos, &L::ImpostosSemIva})
            p.zero(membro);
        // The applied price is the purchase price.
        p.numero(&L::PrecoAplicado, preco, 4);
        linha.LinhaFormatada = FormataLinhaDocumento_str(linha);
        m.literal(linha.LinhaFormatada).quebraLinha();
    }
    // The totals are zero although the lines have prices: nothing is summed in this message.
    linhaTotaisZero(m, QStringLiteral("TOTAIS$$$$"));
    return m.tira();
}

} // namespace wd::exchange
