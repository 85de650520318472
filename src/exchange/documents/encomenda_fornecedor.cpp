// Transactions 0001 and 0011: a supplier order (ForMovEnc and its "P" lines
// in ForLinEnc) to the supplier's company, without prices; the two differ
// only in their code.

#include "exchange/documents/partes_documento.h"
#include "exchange/quelt_com_net.h"

#include "core/session/session_state.h"

namespace wd::exchange {

// The type and year parameters are unnamed because an order is found by its number alone; they
// remain in the signature, which matches that of the document transactions.
QString QueltComNet::Gera_Transaccao_0001_str(QString &emissor, QString &receptor, QString &, QString &numero,
                                              QString &)
{
    return encomendaFornecedor(QStringLiteral("0001"), emissor, receptor, numero);
}

QString QueltComNet::Gera_Transaccao_0011_str(QString &emissor, QString &receptor, QString &, QString &numero,
                                              QString &)
{
    return encomendaFornecedor(QStringLiteral("0011"), emissor, receptor, numero);
}

// Writes the header, the lines and a zero totals line; codigo is the only thing that separates the
// two transactions. An unknown order number gives an empty result and leaves receptor as it was.
QString QueltComNet::encomendaFornecedor(const QString &codigo, QString &emissor, QString &receptor,
                                         QString &numero)
{
    using L = LinhaDocumento;
    const ado::Recordset encomenda =
        leitura(gConnEmpresa(),
                QStringLiteral("Select NumRegisto,CodFornece,DataPedido,Descricao,Morada,Local,CodPostal,Deferencia,"
                               "Contribuinte,Observa,Utilizador,Armazem from ForMovEnc With (NoLock) where NumEnc=?"),
                {numero});
    if (encomenda.Eof())
        return {};
    const Registo enc(encomenda, QStringLiteral("ForMovEnc"));
    const QString fornecedor = textoVerificado(enc[QStringLiteral("CodFornece")]);
    // The checked text is wrapped in a Valor again together with the origin of CodFornece, so that
    // a refusal inside receptorDaEntidade still points to the order's own column.
    receptor = receptorDaEntidade(QStringLiteral("Fornece"), Valor{Variant(fornecedor), enc.origem(QStringLiteral("CodFornece"))});

    EscritaMensagem m(*this);
    // emissor arrives as an argument, but its origin is given as the Codigo column of the
    // configuration, while numero is described as an argument.
    m.campo(emissor, 10, "E", Origem::daColuna(QStringLiteral("QueltComNet_Config"), QStringLiteral("Codigo"), {}))
        .campo(receptor, 10, "E", origemReceptor(QStringLiteral("Fornece"), fornecedor))
        .campo(enc[QStringLiteral("DataPedido")], 10, "E")
        .literal(codigo)
        .campo(numero, 10, "E", Origem::argumento(QStringLiteral("strNumeroDOC")));
    // ForMovEnc holds the supplier's name and address itself, so they are taken from the order and
    // not from the Fornece record. Only the name of the code column has to be given.
    camposDoParceiro(m, enc, QStringLiteral("CodFornece"));
    // An order has no value for many header fields, so blanks and zeros hold their places in the
    // layout of cabecalhoMovimento. The first 23 stand for Tipo, CondPag and DataVenc, the two
    // zeros for DescFinPer and Entregou, the next 31 for PagaComo and ObservaExt. After Armazem,
    // 158 blanks cover Carga, Descarga, Matricula, Caixa, CodigoMorada and Expedicao. Changing a
    // width there means changing it here too.
    m.brancos(3 + 10 + 10)
        .campo(QStringLiteral("0"), 20, "D")
        .campo(QStringLiteral("0"), 20, "D")
        .brancos(1 + 30)
        .campo(enc[QStringLiteral("Observa")], 100, "E")
        .campo(enc[QStringLiteral("Utilizador")], 20, "E")
        .campo(enc[QStringLiteral("Armazem")], 3, "E")
        .brancos(60 + 60 + 30 + 2 + 3 + 3)
        .campo(QStringLiteral("F"), 1, "E")
        .campo(QStringLiteral("N"), 1, "E")
        .campo(QStringLiteral("Encomenda ao Fornecedor"), 50, "E")
        .brancos(10 + 14)
        .quebraLinha();

    // Rows of ForLinEnc with another TipoMov are left out of the message. If none is left, the
    // header is followed directly by the totals.
    const ado::Recordset linhas = leitura(
        gConnEmpresa(),
        QStringLiteral("Select NumRegisto,CodProduto,Descricao,Quantidade,DescC1,DescC2,DescC3,IvaTabCompra,"
                       "IvaTaxaCompra,UnidadeCompra,Observa from ForLinEnc With (NoLock) where TipoMov='P' and "
                       "NumEnc=? order by NumRegisto"),
        {numero});
    for (ado::Recordset rs = linhas; !rs.Eof(); rs.MoveNext()) {
        const Registo l(rs, QStringLiteral("ForLinEnc"));
        LinhaDocumento linha;
        PreencheLinha p(linha);
        p.texto(&L::Produto, l[QStringLiteral("CodProduto")]);
        p.texto(&L::Descricao, l[QStringLiteral("Descricao")]);
        p.numero(&L::Quantidade, l[QStringLiteral("Quantidade")], 4);
        p.zero(&L::Preco); // no price is sent
        // Discounts and the VAT rate go with two decimals, the quantity with four, as in the lines
        // built from MovProduto.
        p.numero(&L::DescontoPer1, l[QStringLiteral("DescC1")], 2);
        p.numero(&L::DescontoPer2, l[QStringLiteral("DescC2")], 2);
        p.numero(&L::DescontoPer3, l[QStringLiteral("DescC3")], 2);
        p.texto(&L::IvaTabela, l[QStringLiteral("IvaTabCompra")]);
        p.numero(&L::IvaTaxa, l[QStringLiteral("IvaTaxaCompra")], 2);
        p.texto(&L::Unidade, l[QStringLiteral("UnidadeCompra")]);
        // All these are pointers to members of one type, so a single loop can zero them. A new
        // numeric field of LinhaDocumento needs to be added to this list or filled above,
        // otherwise nothing here gives it a value.
        for (auto membro : {&L::ValorIva, &L::DescontoPerGeral, &L::ValDescontoGeral, &L::ValDesconto1,
                            &L::ValDesconto2, &L::ValDesconto3, &L::TotalDesconto, &L::ValDespesa, &L::DespesaPer,
                            &L::ValorIliq, &L::Portes, &L::OutUniQuant, &L::TaxaIRS, &L::IncidIRS, &L::ValorIRS,
                            &L::ImpostosComIva, &L::IvaImpostos, &L::ImpostosSemIva, &L::PrecoAplicado})
            p.zero(membro);
        p.texto(&L::ObsLinha, l[QStringLiteral("Observa")]);
        linha.LinhaFormatada = FormataLinhaDocumento_str(linha);
        m.literal(linha.LinhaFormatada).quebraLinha();
    }
    linhaTotaisZero(m, QStringLiteral("TOTAIS"));
    return m.tira();
}

} // namespace wd::exchange
