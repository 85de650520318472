#include "records/falha_escrita_registo.h"

#include <utility>

namespace wd::records {

namespace falha_escrita_registo {
FalhaEscritaRegisto &falhaActual()
{
    static FalhaEscritaRegisto falha;
    return falha;
}
} // namespace falha_escrita_registo

FalhaEscritaRegisto defineFalhaEscritaRegisto(FalhaEscritaRegisto falha)
{
    return std::exchange(falha_escrita_registo::falhaActual(), std::move(falha));
}

void verificaFalhaEscritaRegisto(const QString &strTabela, const QString &strCodigo, ado::Connection &conn)
{
    if (const auto &falha = falha_escrita_registo::falhaActual())
        falha(strTabela, strCodigo, conn);
}

} // namespace wd::records
