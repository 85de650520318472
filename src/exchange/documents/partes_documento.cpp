/*
 * Builds the parts that the document and order messages have in common: the column lists of their
 * selects, the receiver's lookup, the partner and header fields, the product line and the totals.
 * A caller selects its row with these lists, finds the receiver, and then passes one
 * EscritaMensagem through the helpers, which append to it in the order they are called. The
 * message is positional, so the order and width of the fields are the contract, and the orders
 * that write their own header repeat them. The header and totals helpers leave their line open,
 * and the caller adds what follows or breaks it.
 */
#include "exchange/documents/partes_documento.h"

#include "core/lookup/field_lookup.h"
#include "core/session/session_state.h"

namespace wd::exchange {

// Used for both MovCliente and MovFornece, so a column added here must exist in both tables.
// Entregou, Matricula, Caixa and Expedicao are not listed: the sales selects add them, and the
// header reads them only for a sale. Columns are fetched by name, so their order here does not
// matter.
const QString kColunasCabecalho = QStringLiteral(
    "NumRegisto,Data,Codigo,Descricao,Morada,Local,CodPostal,Deferencia,Contribuinte,Tipo,CondPag,DataVenc,"
    "DescFinPer,PagaComo,ObservaExt,Observa,Utilizador,Armazem,Carga,Descarga,CodigoMorada,Hash,HashControl,"
    "NotaCertificacao,DataSys,Valor,Desconto,Iva,TotalDoc");

// Must contain each column that preencheLinhaMovProduto reads. Identifica and Vendedor are not
// read there; transaction 5001 uses them for the other taxes and the salesman.
const QString kColunasLinhaMovProduto = QStringLiteral(
    "NumRegisto,Codigo,Identifica,Descricao,QuantNormal,Preco,PrecoAplicado,DescontoPer1,DescontoPer2,"
    "DescontoPer3,IvaTabela,IvaTaxa,Unidade,ValorIva,DescontoPerGeral,ValDescontoGeral,ValDesconto1,"
    "ValDesconto2,ValDesconto3,TotalDesconto,ValDespesa,DespesaPer,ValorIliq,Portes,ObsLinha,OutUniCod,"
    "OutUniQuant,Lote,DataValidade,DataFabrico,TaxaIRS,IncidIRS,ValorIRS,Vendedor,Localizacao,Armazem");

// Describes where a receiver's code was read: for table Fornece and code 15, the column
// ID_QueltComNet of Fornece at "Codigo 15".
Origem origemReceptor(const QString &tabela, const QString &codigo)
{
    return Origem::daColuna(tabela, QStringLiteral("ID_QueltComNet"), QStringLiteral("Codigo ") + codigo);
}

// Turns a customer or supplier code into the receiver's code by reading ID_QueltComNet from the
// given table.
QString receptorDaEntidade(const QString &tabela, const Valor &codigo)
{
    // Checked first because the code is the lookup key; the refusal names the column the code came
    // from, not ID_QueltComNet.
    if (codigo.valor.isNull())
        recusaNulo(codigo.origem);
    const QString chave = codigo.valor.toString();
    const QString receptor =
        LeCampoTabela(tabela, QStringLiteral("ID_QueltComNet"), QStringLiteral("Codigo"), chave, {}, gConnEmpresa());
    // The value found goes through verificaPagina before it is returned, with an origin that names
    // the table and key it was read by.
    verificaPagina(receptor, origemReceptor(tabela, chave));
    return receptor;
}

// The columns have the same names in the tables used here except for the code and postal code,
// which is why those two are parameters. The seven fields take 202 positions.
void camposDoParceiro(EscritaMensagem &m, const Registo &r, const QString &colunaCodigo, const QString &colunaCodPostal)
{
    m.campo(r[colunaCodigo], 10, "E")
        .campo(r[QStringLiteral("Descricao")], 50, "E")
        .campo(r[QStringLiteral("Morada")], 50, "E")
        .campo(r[QStringLiteral("Local")], 50, "E")
        .campo(r[colunaCodPostal], 10, "E")
        .campo(r[QStringLiteral("Deferencia")], 20, "E")
        .campo(r[QStringLiteral("Contribuinte")], 12, "E");
}

// Writes everything from the sender to the 24 blanks after the description. emissor and receptor
// must already have their final values. tipo serves only for the description's lookup in
// TabTipoMov; the Tipo field itself comes from the row.
void cabecalhoMovimento(EscritaMensagem &m, QString &emissor, QString &receptor, const Origem &deReceptor,
                        QString &numero, const Registo &doc, const QString &tipo, const FormaCabecalho &forma)
{
    const bool venda = !forma.compra;
    m.campo(emissor, 10, "E", Origem::daColuna(QStringLiteral("QueltComNet_Config"), QStringLiteral("Codigo"), {}))
        .campo(receptor, 10, "E", deReceptor)
        .campo(doc[QStringLiteral("Data")], 10, "E")
        .literal(forma.codigo)
        .campo(numero, 10, "E", Origem::argumento(QStringLiteral("strNumeroDOC")));
    camposDoParceiro(m, doc, QStringLiteral("Codigo"));
    m.campo(doc[QStringLiteral("Tipo")], 3, "E")
        .campo(doc[QStringLiteral("CondPag")], 10, "D")
        .campo(doc[QStringLiteral("DataVenc")], 10, "E")
        .campo(doc[QStringLiteral("DescFinPer")], 20, "D");
    // A purchase row has no Entregou in its select, so a zero of the same width is written and the
    // following fields stay in place.
    if (venda)
        m.campo(doc[QStringLiteral("Entregou")], 20, "D");
    else
        m.campo(QStringLiteral("0"), 20, "D");
    m.campo(doc[QStringLiteral("PagaComo")], 1, "E")
        .campo(doc[QStringLiteral("ObservaExt")], 30, "E")
        .campo(doc[QStringLiteral("Observa")], 100, "E")
        .campo(doc[QStringLiteral("Utilizador")], 20, "E")
        .campo(doc[QStringLiteral("Armazem")], 3, "E")
        .campo(doc[QStringLiteral("Carga")], 60, "E")
        .campo(doc[QStringLiteral("Descarga")], 60, "E");
    // 30+2 blanks replace Matricula and Caixa for a purchase; Expedicao is treated the same way
    // below, after CodigoMorada, which both kinds have.
    if (venda)
        m.campo(doc[QStringLiteral("Matricula")], 30, "E").campo(doc[QStringLiteral("Caixa")], 2, "E");
    else
        m.brancos(30 + 2);
    m.campo(doc[QStringLiteral("CodigoMorada")], 3, "E");
    if (venda)
        m.campo(doc[QStringLiteral("Expedicao")], 3, "E");
    else
        m.brancos(3);
    m.campo(forma.entidade, 1, "E")
        .campo(QStringLiteral("N"), 1, "E")
        .campo(leCampo(QStringLiteral("TabTipoMov"), QStringLiteral("Descricao"), QStringLiteral("Codigo"), tipo), 50,
               "E")
        .brancos(10 + 14);
}

// A ten-character mark and four amounts of 20, 90 positions in all. No line break follows, which
// lets transaction 0004 append its VAT groups to this line.
void linhaTotais(EscritaMensagem &m, const Registo &doc)
{
    m.literal(u"TOTAIS$$$$")
        .campo(doc[QStringLiteral("Valor")], 20, "D")
        .campo(doc[QStringLiteral("Desconto")], 20, "D")
        .campo(doc[QStringLiteral("Iva")], 20, "D")
        .campo(doc[QStringLiteral("TotalDoc")], 20, "D");
}

// The same four amounts as linhaTotais, all zero, for orders. The mark is a parameter because the
// callers differ: the supplier order passes TOTAIS, the others TOTAIS$$$$.
void linhaTotaisZero(EscritaMensagem &m, const QString &marca)
{
    m.literal(marca);
    for (int i = 0; i < 4; ++i)
        m.campo(QStringLiteral("0"), 20, "D");
}

// Fills a line from a MovProduto row. ImpostosComIva, IvaImpostos, ImpostosSemIva and Vendedor are
// not set here: the caller gives the three taxes a figure or a zero before formatting, and 5001
// also sets Vendedor.
void preencheLinhaMovProduto(PreencheLinha &p, const Registo &l)
{
    using L = LinhaDocumento;
    p.texto(&L::Produto, l[QStringLiteral("Codigo")]);
    p.texto(&L::Descricao, l[QStringLiteral("Descricao")]);
    p.numero(&L::Quantidade, l[QStringLiteral("QuantNormal")], 4);
    p.numero(&L::Preco, l[QStringLiteral("Preco")], 4);
    p.numero(&L::DescontoPer1, l[QStringLiteral("DescontoPer1")], 2);
    p.numero(&L::DescontoPer2, l[QStringLiteral("DescontoPer2")], 2);
    p.numero(&L::DescontoPer3, l[QStringLiteral("DescontoPer3")], 2);
    p.texto(&L::IvaTabela, l[QStringLiteral("IvaTabela")]);
    p.numero(&L::IvaTaxa, l[QStringLiteral("IvaTaxa")], 2);
    p.texto(&L::Unidade, l[QStringLiteral("Unidade")]);
    // The line's values with four decimals, member and column of one name.
    static const std::pair<QString L::*, const char *> valores[] = {
        {&L::ValorIva, "ValorIva"},         {&L::DescontoPerGeral, "DescontoPerGeral"},
        {&L::ValDescontoGeral, "ValDescontoGeral"}, {&L::ValDesconto1, "ValDesconto1"},
        {&L::ValDesconto2, "ValDesconto2"}, {&L::ValDesconto3, "ValDesconto3"},
        {&L::TotalDesconto, "TotalDesconto"}, {&L::ValDespesa, "ValDespesa"},
        {&L::DespesaPer, "DespesaPer"},     {&L::ValorIliq, "ValorIliq"},
        {&L::Portes, "Portes"},
    };
    // To send another value of this kind, add its pair to the table and its column to
    // kColunasLinhaMovProduto; the loop needs both.
    for (const auto &[membro, coluna] : valores)
        p.numero(membro, l[QString::fromLatin1(coluna)], 4);
    p.texto(&L::ObsLinha, l[QStringLiteral("ObsLinha")]);
    p.texto(&L::OutUniCod, l[QStringLiteral("OutUniCod")]);
    p.numero(&L::OutUniQuant, l[QStringLiteral("OutUniQuant")], 4);
    p.texto(&L::Lote, l[QStringLiteral("Lote")]);
    p.texto(&L::DataValidade, l[QStringLiteral("DataValidade")]);
    p.texto(&L::DataFabrico, l[QStringLiteral("DataFabrico")]);
    // The IRS figures have four decimals, the rate included, whereas IvaTaxa above has two.
    p.numero(&L::TaxaIRS, l[QStringLiteral("TaxaIRS")], 4);
    p.numero(&L::IncidIRS, l[QStringLiteral("IncidIRS")], 4);
    p.numero(&L::ValorIRS, l[QStringLiteral("ValorIRS")], 4);
    p.numero(&L::PrecoAplicado, l[QStringLiteral("PrecoAplicado")], 4);
    p.texto(&L::Localizacao, l[QStringLiteral("Localizacao")]);
    p.texto(&L::Armazem, l[QStringLiteral("Armazem")]);
}

} // namespace wd::exchange
