/*
 * Reads a document's discounted lines and turns each into voucher amounts. The three queries
 * select their columns in one agreed order, so a single reader maps a row from whichever table it
 * came; changing the order in one query means changing it in all of them and in daLinha.
 * leLinhasVale picks the query by origin, passes each line through calculaLinha and adds up the
 * totals.
 */
#include "loyalty/vouchers/linhas_vale.h"

#include "core/parameters/parametros_gerais.h"
#include "core/session/amounts.h"
#include "core/session/session_state.h"
#include "rules/ravo/ravo.h"
#include "rules/ravo/ravo_pricing_reads.h"

namespace wd::loyalty::vales {

using namespace ravo_pricing;

namespace {

// A line read in the column order of every origin's query: code,
// description, value, three percentages, discount total.
LinhaVale daLinha(const Row &r)
{
    // Only what the database gives is filled here; base, descontos and valorVale keep their
    // defaults until calculaLinha runs.
    LinhaVale l;
    l.codigo = texto(r[0]);
    l.descricao = texto(r[1]);
    l.valorIliq = dinheiro(r[2]);
    for (int i = 0; i < 3; ++i)
        l.descontosDoc[i] = dinheiro(r[3 + i]);
    l.totalDesconto = dinheiro(r[6]);
    return l;
}

// The value before discounts is computed as price times quantity. The text in adicional lands
// between the condition and the Order by, so it must continue the where clause, for example
// starting with "and"; the key goes as a parameter. The other two queries splice it the same way.
QList<Row> linhasDasObras(const QString &numObra, const QString &adicional)
{
    return linhas(gConnEmpresa(),
                  QStringLiteral("Select Produto,DescProduto,ValorIliq=(Preco*Quantidade),Desc1,Desc2,Desc3,"
                                 "TotalDesconto=(ValorDesc1+ValorDesc2+ValorDesc3) from MovObra With (NoLock) where "
                                 "NumObra=? and (Desc1>0 or Desc2>0 or Desc3>0) ")
                      + adicional + QStringLiteral(" Order by Data,NumRegisto  "),
                  {numObra});
}

QList<Row> linhasDoOrcamento(const QString &numObra, const QString &adicional)
{
    const std::optional<Row> obra = linha(
        gConnEmpresa(), QStringLiteral("Select NumeroDocOrcamento,AnoDocOrcamento from Obras where NumObra=?"), {numObra});
    // When the job is not found, number and year are empty and the query still runs with them.
    const QString numero = obra ? texto(obra->at(0)) : QString();
    const QString ano = obra ? texto(obra->at(1)) : QString();
    return linhas(gConnEmpresa(),
                  QStringLiteral("Select Produto,Descricao,TotalIliquido,Desconto1,Desconto2,Desconto3,TotalDesconto "
                                 "from MovOrcamentoProdutos With (NoLock) where NumeroDoc=? and AnoDoc=? and "
                                 "(Desconto1>0 or Desconto2>0 or Desconto3>0) ")
                      + adicional + QStringLiteral(" Order by NumRegisto  "),
                  {numero, ano});
}

// Unlike the other two origins, an invoice line must also have a value above zero to be listed.
QList<Row> linhasDaFactura(const QString &tipo, const QString &numero, const QString &data, const QString &adicional)
{
    return linhas(gConnEmpresa(),
                  QStringLiteral("Select Codigo,Descricao,ValorIliq,DescontoPer1,DescontoPer2,DescontoPer3,TotalDesconto "
                                 "from MovProduto With (NoLock) where Tipo=? and Numero=? and Data=? and ValorIliq>0 and "
                                 "(DescontoPer1>0 or DescontoPer2>0 or DescontoPer3>0) ")
                      + adicional + QStringLiteral(" Order by NumRegisto  "),
                  {tipo, numero, data});
}

} // namespace

void calculaLinha(LinhaVale &l, const std::array<bool, 3> &niveis)
{
    const int casas = parametrosGerais().gCasasDecimais;
    // A level that does not count becomes zero, while descontosDoc keeps the document's own
    // percentage.
    for (int i = 0; i < 3; ++i)
        l.descontos[i] = niveis[i] ? l.descontosDoc[i] : Currency();
    // The whole discount leaves the base, including levels that do not count. With 2 decimals, a
    // value of 100.00, a discount of 14.50 and percentages 10, 5 and 0 of which only the first
    // counts, the base is 85.50 and the percentages applied to it are 10, 0 and 0.
    const Currency desconto = ArredondaValor(l.totalDesconto, casas, 1);
    l.base = ArredondaValor(l.valorIliq - desconto, casas, 1);
    l.valorVale = gRavo().Desconto_Calcular_cur(l.base, l.descontos[0], l.descontos[1], l.descontos[2], 4);
}

LinhasVale leLinhasVale(const QString &strOrigem, const QString &strNumObra, const QString &strTipo,
                        const QString &strNumero, const QString &strPData, const QString &strSQL_Adicional,
                        const std::array<bool, 3> &niveis)
{
    const QString origem = strOrigem.toUpper();
    const bool obras = origem == QLatin1String("OBRAS") || origem == QLatin1String("AUTOS");
    QList<Row> lidas;
    if (obras)
        lidas = linhasDasObras(strNumObra, strSQL_Adicional);
    else if (origem == QLatin1String("OBRAS_ORCAMENTO"))
        lidas = linhasDoOrcamento(strNumObra, strSQL_Adicional);
    else if (origem == QLatin1String("FACTURACAO"))
        lidas = linhasDaFactura(strTipo, strNumero, strPData, strSQL_Adicional);
    LinhasVale out;
    for (const Row &r : lidas) {
        LinhaVale l = daLinha(r);
        calculaLinha(l, niveis);
        // Added with the lines' 4 decimals and not rounded again: 1.2345 and 2.3456 give 3.5801.
        out.totalVale += l.valorVale;
        if (origem != QLatin1String("FACTURACAO"))
            out.totalDesconto += l.totalDesconto;
        out.linhas << l;
    }
    // An invoice shows its header's discount, read only when it has lines.
    if (origem == QLatin1String("FACTURACAO") && !lidas.isEmpty()) {
        const std::optional<Row> cabecalho =
            linha(gConnEmpresa(),
                  QStringLiteral("Select Desconto from MovCliente With (NoLock) where Tipo=? and Numero=? and Data=?"),
                  {strTipo, strNumero, strPData});
        // The invoice's lines were left out of this total, so it stays zero when no header row is
        // found.
        if (cabecalho)
            out.totalDesconto = dinheiro(cabecalho->front());
    }
    return out;
}

} // namespace wd::loyalty::vales
