#include "pricing/impostos.h"

#include "rules/ravo/ravo.h"

namespace wd::pricing {

Impostos &gImpostos()
{
    static Impostos impostos;
    return impostos;
}

void instalaImpostos()
{
    gRavo().setImpostosVirtuais([](const QString &strCliFor, const QString &strEntidade, const QString &strProduto,
                                   Currency curQuantidade, Currency curValorIliq, Currency curTotalDesconto,
                                   Currency curTaxaIva, Currency &curValorImposto, Currency &curValorIVA,
                                   Currency &curValorImpostoNaoSujeitoIVA, ado::Connection &ConnLiga) {
        gImpostos().CalculaImposto_Virtual(strCliFor, strEntidade, strProduto, curQuantidade, curValorIliq,
                                           curTotalDesconto, curTaxaIva, curValorImposto, curValorIVA,
                                           curValorImpostoNaoSujeitoIVA, ConnLiga);
    });
}

} // namespace wd::pricing
