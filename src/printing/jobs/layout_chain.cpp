#include "printing/jobs/layout_chain.h"

#include "core/session/session_state.h"
#include "platform/db/ado/recordset.h"
#include "platform/db/sql_quote.h"

namespace wd::printing {

LayoutImpressao leLayoutImpressao(const QString &codigo, const QString &mainTableAnterior)
{
    LayoutImpressao l;
    l.mainTable = mainTableAnterior;
    ado::Recordset rs = gConnEmpresa().Execute(
        QStringLiteral("select MainTable,ordem,DocAnexo,MRecibo=isnull(Recibo,0) from pdocumentos With (NoLock) where "
                       "codigo=")
        + db::sqlQuote(codigo));
    if (rs.Eof())
        return l;
    l.encontrado = true;
    l.mainTable = rs(QStringLiteral("MainTable")).Value().toStringOrEmpty();
    l.ordem = rs(QStringLiteral("ordem")).Value().toStringOrEmpty();
    l.docAnexo = rs(QStringLiteral("DocAnexo")).Value().toStringOrEmpty();
    l.recibo = rs(QStringLiteral("MRecibo")).Value().toInteger();
    return l;
}

QString ordemDoLayout(const QString &ordem, const QString &mainTable)
{
    if (!ordem.trimmed().isEmpty())
        return ordem;
    return QStringLiteral(" order by ") + mainTable + QStringLiteral(".NumRegisto");
}

} // namespace wd::printing
