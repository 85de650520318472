#include "pricing/impostos.h"

#include "core/session/amounts.h"
#include "core/session/session_state.h"
#include "pricing/impostos_detalhe.h"

namespace wd::pricing {

void Impostos::CalculaImposto_Virtual(const QString &strCliFor, const QString &strTerceiro, const QString &strProduto,
                                      Currency curQuantidade, Currency curValorIliq, Currency curTotalDesconto,
                                      Currency curTaxaIva, Currency &curValorImposto, Currency &curValorIVA,
                                      Currency &curValorImpostoNaoSujeitoIVA, ado::Connection &ConnLiga)
{
    using namespace impostos_detalhe;
    curValorImposto = curValorIVA = curValorImpostoNaoSujeitoIVA = Currency();
    if (ConnLiga.State() != ado::adStateOpen)
        ConnLiga = gConnEmpresa();
    const auto ent = entidade(ConnLiga, strCliFor, strTerceiro);
    if (!ent)
        return;
    // Every listed code is read; a supplier's unprocessed taxes add nothing below.
    const QStringList codigos = codigosTomados(strCliFor, ent->entradas, true);
    if (codigos.isEmpty())
        return;
    const bool fornecedor = strCliFor == QLatin1String("F");
    for (const Definicao &d : definicoes(ConnLiga, strProduto, codigos)) {
        const Calculo c = calcula(d, {curQuantidade, curValorIliq, curTotalDesconto});
        if (d.naoCobraPrecoZero() && curValorIliq == Currency())
            continue;
        if (fornecedor) {
            const EntradaImposto *e = entradaDoCodigo(ent->entradas, d.codigo);
            if (e && e->processa == Nao)
                continue;
        }
        if (c.imposto == Currency())
            continue;
        if (d.temIva()) {
            curValorImposto += ArredondaValor(c.imposto, ent->decimais, ent->modo);
            // The VAT on the unrounded tax, worked in double.
            const Currency iva = Currency::fromDouble(c.imposto.toDouble() * curTaxaIva.toDouble() / 100);
            curValorIVA += ArredondaValor(iva, ent->decimais, ent->modo);
        } else {
            curValorImpostoNaoSujeitoIVA += c.imposto;
        }
    }
}

} // namespace wd::pricing
