/*
 * Builds the guide references with one set-based update on the server, so no line is read into the
 * program.
 */
#include "posting/closing/actualiza_guia_ref.h"

#include "platform/db/ado/recordset.h"
#include "platform/db/sql_quote.h"

namespace wd::posting {

void ActualizaGuiaRef(ado::Connection &conn, const QString &strTipo, const QString &strNumero,
                      const QString &strAno)
{
    // Only lines whose GuiaRef is Null or empty match, so a reference set earlier is kept and a
    // second run on the same document changes nothing.
    conn.Execute(QStringLiteral("Update MovProduto "
                                " Set GuiaRef= TipoGuia + Replicate(' ' ,3-len(TipoGuia))  + ' ' + "
                                "Substring(DataGuia,1,4) + '/' + NumGuia "
                                " Where Tipo=")
                     + db::sqlQuote(strTipo) + QStringLiteral(" and Numero=") + db::sqlQuote(strNumero)
                     + QStringLiteral(" and Ano=") + db::sqlQuote(strAno)
                     + QStringLiteral(" and TipoGuia<>'' and NumGuia<>'' "
                                      " and IsNull(GuiaRef,'')='' "),
                 nullptr, ado::adExecuteNoRecords);
}

} // namespace wd::posting
