#include "rules/ravo/ravo.h"

#include "core/lookup/field_lookup.h"
#include "core/parameters/parametros_gerais.h"
#include "core/session/amounts.h"
#include "core/session/session_state.h"
#include "rules/ravo/ravo_pricing_reads.h"
#include "rules/ravo/ravo_reads.h"

namespace wd {

Currency Ravo::FacturacaoVirtual(const QString &strCliFor, QString &strEntidade, const QString &strProduto,
                                 Currency curQuantidade, Currency &curPreco, Currency curDescontoPer1,
                                 Currency curDescontoPer2, Currency curDescontoPer3, const QString &strTabIva,
                                 Currency curTaxaIva)
{
    using namespace ravo_pricing;
    const ParametrosGerais &p = parametrosGerais();
    if (strEntidade.trimmed().isEmpty())
        strEntidade = p.gCliDiversos;
    const auto nivel = [&](Currency valor, int n) { return Arredonda_Valores_cur(strCliFor, strEntidade, valor, n); };
    const auto taxaDe = [&](Currency valor) { return cur(dbl(valor) * dbl(curTaxaIva) / 100); };
    ado::Connection &empresa = gConnEmpresa();

    // A VAT-inclusive price loses its VAT first, to the price decimals.
    if (ravo_reads::numero(LeCampoTabela(QStringLiteral("TabIva"), QStringLiteral("Incluido"),
                                         QStringLiteral("Codigo"), strTabIva, {}, empresa))
        == 1)
        curPreco = ArredondaValor(cur(dbl(curPreco) / (dbl(curTaxaIva) / 100 + 1)), p.gCasasDecimaisPreco, 1);

    const Currency mercadoria = nivel(curQuantidade * curPreco, 4);
    Currency desconto;
    if (curDescontoPer1 + curDescontoPer2 + curDescontoPer3 != Currency())
        desconto = nivel(Desconto_Calcular_cur(mercadoria, curDescontoPer1, curDescontoPer2, curDescontoPer3, 4), 5);

    Currency impostos, ivaImpostos, semIva;
    if (m_impostosVirtuais)
        m_impostosVirtuais(strCliFor, strEntidade, strProduto, curQuantidade, mercadoria, desconto, curTaxaIva,
                           impostos, ivaImpostos, semIva, empresa);

    const Currency ivaLinha = nivel(taxaDe(mercadoria - desconto), 6);
    const Currency valor = nivel(mercadoria + impostos - desconto, 1);
    Currency iva = nivel(ivaLinha + ivaImpostos, 3);
    // The customer's formula: the VAT of the rounded value, not of the lines.
    if (ravo_reads::numero(LeCampoTabela(QStringLiteral("Clientes"), QStringLiteral("FormulaIva"),
                                         QStringLiteral("Codigo"), strEntidade, {}, empresa))
        == 1)
        iva = nivel(taxaDe(valor), 3);

    const Currency totalMercadoria = nivel(mercadoria + impostos, 7);
    const Currency totalDesconto = nivel(desconto, 8);
    const Currency totalIva = nivel(iva, 9);
    return nivel(totalMercadoria - totalDesconto + totalIva + semIva, 10);
}

} // namespace wd
