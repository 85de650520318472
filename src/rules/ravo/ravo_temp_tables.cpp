#include "rules/ravo/ravo.h"

#include "platform/db/sql_quote.h"
#include "rules/ravo/ravo_sql_names.h"

namespace wd {

bool Ravo::Cria_Tabela_Temporaria(const ado::Connection &Connectass, const QString &strTabela)
{
    if (!ravo_sql_names::nomeAceite(strTabela) || strTabela.size() > 126)
        return false;
    try {
        ado::Connection conn = Connectass;
        conn.Execute(QStringLiteral("CREATE TABLE ") + db::sqlIdentifier(QStringLiteral("##") + strTabela)
                         + QStringLiteral(" ([NumRegisto] [numeric](18, 0) IDENTITY (1, 1) NOT NULL ,CONSTRAINT ")
                         + db::sqlIdentifier(QStringLiteral("PRK_") + strTabela)
                         + QStringLiteral(" PRIMARY KEY  NONCLUSTERED([NumRegisto])  ON [PRIMARY]) ON [PRIMARY]"),
                     nullptr, ado::adExecuteNoRecords);
        return true;
    } catch (...) {
        return false;
    }
}

bool Ravo::Elimina_Tabela_Temporaria(const ado::Connection &Connectass, const QString &strTabela)
{
    if (!ravo_sql_names::nomeAceite(strTabela) || strTabela.size() > 126)
        return false;
    try {
        ado::Connection conn = Connectass;
        conn.Execute(QStringLiteral("DROP TABLE ") + db::sqlIdentifier(QStringLiteral("##") + strTabela), nullptr,
                     ado::adExecuteNoRecords);
        return true;
    } catch (...) {
        return false;
    }
}

} // namespace wd
