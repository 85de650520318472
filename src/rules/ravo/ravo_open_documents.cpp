#include "rules/ravo/ravo.h"

#include "core/lookup/field_lookup.h"
#include "core/session/session_state.h"
#include "platform/forms/constants.h"
#include "platform/forms/prompt_service.h"
#include "rules/ravo/ravo_pricing_reads.h"

namespace wd {

Variant Ravo::VerDocFacAbertos(const QString &strCliFor, const QString &strTerceiro, const QString &strTipo,
                               const QString &strUtilizador)
{
    // Only a warning: whatever fails is passed over and nothing is told.
    try {
        const auto row = ravo_pricing::linha(gConnEmpresa(),
                                             QStringLiteral("Select top 1 Utilizador from MovProduto With (NoLock) "
                                                            "where Fechado<>'S' and CliFor=? and Terceiro=? and "
                                                            "Tipo=? and Utilizador<>?"),
                                             {strCliFor, strTerceiro, strTipo, strUtilizador});
        if (!row)
            return {};
        const QString login = LeCampoTabela(QStringLiteral("Utilizador"), QStringLiteral("Login"),
                                            QStringLiteral("Codigo"), row->at(0).toStringOrEmpty(), {},
                                            gConnEmpresa())
                                  .toUpper();
        if (strCliFor == QLatin1String("C"))
            forms::msgBox(QStringLiteral("O Utilizador ") + login
                              + QStringLiteral(" tem um documento em aberto para este Cliente"),
                          forms::vbInformation);
        else if (strCliFor == QLatin1String("F"))
            forms::msgBox(QStringLiteral("O Utilizador ") + login
                              + QStringLiteral(" tem um documento em aberto para este Fornecedor"),
                          forms::vbInformation);
    } catch (const std::exception &) {
    }
    return {};
}

} // namespace wd
