/*
 * Holds one process-wide hook, empty at first, that can make a ledger write fail: whatever it
 * throws passes through verificaFalhaEscritaMovimento to the caller, and an empty hook does
 * nothing.
 */
#include "service/rental/falha_escrita_movimento.h"
#include "service/rental/movimentos.h"

#include <utility>

namespace wd::service::Aluguer {

namespace {

FalhaEscritaMovimento &falhaActual()
{
    static FalhaEscritaMovimento falha;
    return falha;
}

} // namespace

FalhaEscritaMovimento defineFalhaEscritaMovimento(FalhaEscritaMovimento falha)
{
    return std::exchange(falhaActual(), std::move(falha));
}

void verificaFalhaEscritaMovimento(const QString &strMovimento, const QString &strProduto)
{
    if (falhaActual())
        falhaActual()(strMovimento, strProduto);
}

} // namespace wd::service::Aluguer
