/*
 * Sums the lines of a closing by VAT code and turns the sums into rounded document totals. Lines
 * go in through adicionaLinha until it returns true or none are left; terminaEscaloes then forms
 * the totals and rounds the slots, and totaisDocumento rounds the totals it left. That order
 * matters, since each step works on the fields the one before it filled.
 */
#include "posting/closing/totais_fecho.h"

#include "pricing/impostos.h"
#include "rules/ravo/ravo.h"

#include <utility>

namespace wd::posting {

TotaisFecho::TotaisFecho(QString strCliFor, QString strTerceiro, QString strTipo, QString strAno,
                         QString strArmazem, int formulaIVA, ado::Connection ConnLeitura)
    : m_cliFor(std::move(strCliFor)), m_terceiro(std::move(strTerceiro)), m_tipo(std::move(strTipo)),
      m_ano(std::move(strAno)), m_armazem(std::move(strArmazem)), m_formulaIVA(formulaIVA),
      m_leitura(std::move(ConnLeitura))
{
}

// The level is passed on as its number, so the values of Nivel are part of the call and cannot be
// renumbered freely.
Currency TotaisFecho::arredonda(Currency valor, Nivel nivel)
{
    int casas = -1;
    return gRavo().Arredonda_Valores_cur(m_cliFor, m_terceiro, valor, nivel, m_leitura, casas);
}

bool TotaisFecho::adicionaLinha(const LinhaTotaisFecho &linha)
{
    // Slots fill from the front without gaps: codes A, B, A go to slots 0, 1 and 0. The search
    // ends at the slot with the same code or at the first free one.
    for (std::size_t g = 0; g < 5; ++g) {
        if (m_ocupado[g] && strTabIva[g] == linha.IvaTabela) {
            curValor[g] += linha.ValorIliq;
            curDesconto[g] += linha.TotalDesconto;
            curValIva[g] += linha.ValorIva;
            break;
        }
        if (!m_ocupado[g]) {
            m_ocupado[g] = true;
            strTabIva[g] = linha.IvaTabela;
            curValor[g] = linha.ValorIliq;
            curDesconto[g] = linha.TotalDesconto;
            curValIva[g] = linha.ValorIva;
            // The rate is taken from the first line of the slot only; later lines with the same
            // code do not change it.
            curTaxIva[g] = linha.IvaTaxa;
            break;
        }
    }
    // The other taxes that bear VAT, still filed under the open document.
    curOutrosImpostos += pricing::gImpostos().Get_Imposto_ImpostosMovProduto(
        linha.Codigo, linha.Identifica, m_cliFor, m_terceiro, m_tipo, QString(), m_ano, true, QString(), m_leitura, false);
    // Once the fifth slot is taken, each further call returns true as well.
    if (m_ocupado[4])
        return true;
    curIncidIRS += linha.IncidIRS;
    curValorIRS += linha.ValorIRS;
    // With no warehouse given, each line replaces the last one's, so the final line decides.
    if (m_armazem.trimmed().isEmpty())
        strArmazemDoc = linha.Armazem;
    if (strArmazemDoc.trimmed().isEmpty())
        strArmazemDoc = m_armazem;
    if (strArmazemDoc.trimmed().isEmpty())
        strArmazemDoc = linha.Armazem;
    return false;
}

void TotaisFecho::terminaEscaloes()
{
    curTotalValor = curTotalDesconto = curTotalIva = Currency();
    // The totals add the sums before rounding, so they can differ slightly from the sum of the
    // rounded slots.
    for (std::size_t i = 0; i < 4; ++i) {
        curTotalValor += curValor[i];
        curTotalDesconto += curDesconto[i];
        curTotalIva += curValIva[i];
    }
    curTotalDoc = curTotalValor - curTotalDesconto + curTotalIva;
    for (std::size_t i = 0; i < 4; ++i) {
        curValor[i] = arredonda(curValor[i], Valor);
        curDesconto[i] = arredonda(curDesconto[i], Desconto);
        // Formula 1 works the VAT out again from the rounded amounts: 100.00 less 10.00 at 23
        // gives 20.70. Otherwise the summed VAT of the lines is kept and only rounded.
        if (m_formulaIVA == 1)
            curValIva[i] = Currency::fromDouble(curTaxIva[i].toDouble() / 100.0
                                                * (curValor[i] - curDesconto[i]).toDouble());
        curValIva[i] = arredonda(curValIva[i], Iva);
    }
    // The withheld tax is stored rounded, and totaisDocumento subtracts this same value.
    if (curValorIRS != Currency()) {
        curValorIRS = arredonda(curValorIRS, TotalGeral);
        curTotalDoc -= curValorIRS;
    }
}

// The document total is built again from the rounded parts, so the withheld tax is not taken off
// twice: 100.00 - 10.00 + 20.70 - 5.00 gives 105.70.
void TotaisFecho::totaisDocumento()
{
    curTotalValor = arredonda(curTotalValor, MerGeral);
    curTotalDesconto = arredonda(curTotalDesconto, DescGeral);
    curTotalIva = arredonda(curTotalIva, IvaGeral);
    curTotalDoc = arredonda(curTotalValor - curTotalDesconto + curTotalIva - curValorIRS, TotalGeral);
}

Currency TotaisFecho::baseDescontoFinanceiro() const
{
    Currency base = curOutrosImpostos;
    for (std::size_t i = 0; i < 4; ++i)
        base += curValor[i] - curDesconto[i];
    return base;
}

} // namespace wd::posting
