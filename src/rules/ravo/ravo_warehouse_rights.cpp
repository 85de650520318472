#include "rules/ravo/ravo.h"

#include "core/ediv/ediv.h"
#include "core/errors/error_reporter.h"
#include "core/parameters/parametros_gerais.h"
#include "core/session/session_state.h"
#include "platform/forms/constants.h"
#include "platform/forms/prompt_service.h"
#include "platform/runtime/rt_error.h"
#include "rules/ravo/ravo_pricing_reads.h"
#include "rules/ravo/ravo_reads.h"

namespace wd {

namespace ravo_warehouse_rights {

void recusa(const QString &strArmazem)
{
    forms::msgBox(QStringLiteral("Não pode utilizar o Armazém ") + strArmazem + QLatin1Char('.'), forms::vbInformation);
}

// A Null setting stops the check, as a failed read does.
QString texto(const Variant &v)
{
    if (v.isNull())
        throw RtError::standard(94);
    return v.toStringOrEmpty();
}

} // namespace ravo_warehouse_rights

bool Ravo::UtilizadorControloArmazens(const QString &strArmazem, bool blnMostraMensagem,
                                      bool blnControloArmazemDestinoTRA)
{
    using namespace ravo_warehouse_rights;
    try {
        QString acessos;
        QString acessosTransferencia;
        int podeMudar = 0;
        const auto row = ravo_pricing::linha(gConnEmpresa(),
                                             QStringLiteral("Select AltArmazem,ArmazensAcessos,ArmazensAcessosTRA from "
                                                            "UtilConfGeral With (NoLock) where Utilizador=?"),
                                             {gUtilizador()});
        if (row) {
            podeMudar = int(ravo_reads::numero(texto(row->at(0))));
            acessos = texto(row->at(1));
            acessosTransferencia = texto(row->at(2));
        }
        // The destination of a transfer: its own list alone decides, read as
        // plain text, and a refusal is always told.
        if (blnControloArmazemDestinoTRA && !acessosTransferencia.trimmed().isEmpty()) {
            if (acessosTransferencia.contains(strArmazem))
                return true;
            recusa(strArmazem);
            return false;
        }
        if (podeMudar == 0 && acessos.trimmed().isEmpty() && !strArmazem.trimmed().isEmpty()
            && strArmazem != parametrosGerais().gArmazem) {
            if (blnMostraMensagem)
                recusa(strArmazem);
            return false;
        }
        if (acessos.trimmed().isEmpty())
            return true;
        if (strArmazem.trimmed().isEmpty())
            return false;
        QStringList armazens;
        gEDiv().StripString(acessos, QStringLiteral(";"), armazens);
        for (const QString &armazem : armazens)
            if (!armazem.isEmpty() && armazem == strArmazem)
                return true;
        if (blnMostraMensagem)
            recusa(strArmazem);
        return false;
    } catch (const std::exception &e) {
        Erros(e, QStringLiteral("FUNC"), QStringLiteral("Utilizador Controlo Armazéns"));
        return false;
    }
}

} // namespace wd
