/*
 * Reads one named column from the first row of a caller's select, with a default for no row, a
 * null value or a failed read. Exceptions from the read are caught here, and a box shows them only
 * when gEDiv().ISDesign() holds.
 */
#include "rules/ravo/ravo.h"

#include "core/ediv/ediv.h"
#include "platform/db/ado/recordset.h"
#include "platform/forms/prompt_service.h"
#include "platform/runtime/rt_error.h"

namespace wd {

Variant Ravo::Select_Retorna_Campo_var(const QString &strSelect_Completo, const QString &strCampo_Retorno,
                                       const ado::Connection &connectyon, bool blnRetornaCampoValor)
{
    // The flag chooses only the default, 0 or an empty text; a value that is found keeps its own
    // type.
    Variant result = blnRetornaCampoValor ? Variant(0) : Variant(QString());
    auto showInDesign = [](const QString &description, long number) {
        if (gEDiv().ISDesign())
            forms::msgBox(description + QStringLiteral("\r\n") + QString::number(number));
    };
    try {
        ado::Recordset rs;
        rs.Open(strSelect_Completo, connectyon, ado::adOpenForwardOnly, ado::adLockReadOnly);
        if (!rs.Eof()) {
            const Variant v = rs(strCampo_Retorno).Value();
            if (!v.isNull())
                result = v;
        }
        rs.Close();
    } catch (const RtError &e) {
        showInDesign(e.description(), e.number());
    } catch (const std::exception &e) {
        showInDesign(QString::fromUtf8(e.what()), 0);
    }
    return result;
}

} // namespace wd
