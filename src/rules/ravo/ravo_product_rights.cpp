#include "rules/ravo/ravo.h"

#include "core/errors/error_reporter.h"
#include "core/session/session_state.h"
#include "platform/db/ado/recordset.h"
#include "platform/db/sql_quote.h"
#include "platform/runtime/rt_error.h"
#include "rules/ravo/ravo_pricing_reads.h"

namespace wd {

namespace ravo_product_rights {

// The right's column as UtilizadorProduto spells it, or "" when the table
// has no such column.
QString colunaDoDireito(const QString &strCampo)
{
    ado::Recordset rs;
    rs.Open(QStringLiteral("Select * from UtilizadorProduto With (NoLock) where 1=0"), gConnEmpresa(),
            ado::adOpenForwardOnly, ado::adLockReadOnly);
    QString coluna;
    for (int i = 0; i < rs.Fields().Count(); ++i)
        if (rs(i).Name().compare(strCampo.trimmed(), Qt::CaseInsensitive) == 0)
            coluna = rs(i).Name();
    rs.Close();
    return coluna;
}

} // namespace ravo_product_rights

bool Ravo::Acesso_Utilizador_Produto(const QString &strProduto, const QString &strCampo)
{
    using namespace ravo_product_rights;
    // A right that cannot be read is not granted: the failure is kept in
    // Erros and the product refused.
    try {
        const QString coluna = colunaDoDireito(strCampo);
        if (coluna.isEmpty())
            throw RtError(-2147217900L, QStringLiteral("A tabela UtilizadorProduto não tem a coluna ") + strCampo);
        const auto row = ravo_pricing::linha(gConnEmpresa(),
                                             QStringLiteral("Select ") + db::sqlIdentifier(coluna)
                                                 + QStringLiteral(" from UtilizadorProduto With (NoLock) where "
                                                                  "Utilizador=? and Produto=?"),
                                             {gUtilizador(), strProduto});
        if (!row)
            return true;
        // 1 as a number or a text; a Boolean's True is -1.
        const Variant &valor = row->at(0);
        return valor.type() != Variant::Type::Boolean && valor.isNumeric() && valor.toDouble() == 1;
    } catch (const std::exception &e) {
        RegistaErro(QStringLiteral("Acesso_Utilizador_Produto (") + strCampo + QStringLiteral("): ")
                        + errorDescription(e),
                    gConnEmpresa());
        return false;
    }
}

} // namespace wd
