#include "pricing/impostos.h"

#include "pricing/impostos_detalhe.h"
#include "rules/ravo/ravo.h"

#include <QScopeGuard>

namespace wd::pricing {

Currency Impostos::CalculaImposto_IRS_Integracao(const QString & /*strCliFor: always a supplier*/,
                                                 const QString &strTerceiro, Currency curValorIncidencia)
{
    using namespace impostos_detalhe;
    // Outside the caller's transaction, on a connection of its own.
    ado::Connection propria;
    if (!gRavo().Abre_Connexao_Local(propria, 120, 60, true, false))
        return {};
    const auto fecha = qScopeGuard([&] { gRavo().Fecha_Conneccao(propria); });
    const auto row = linha(propria,
                           QStringLiteral("Select FornecedorIRS,TaxaIRS_Integra from Fornece With (NoLock) "
                                          "where Codigo=? and FornecedorIRS=1 and TaxaIRS_Integra>0"),
                           {strTerceiro});
    if (!row)
        return {};
    // Worked in double, held at four decimals, not rounded further.
    return Currency::fromDouble(curValorIncidencia.toDouble() * dinheiro(row->at(1)).toDouble() / 100);
}

} // namespace wd::pricing
