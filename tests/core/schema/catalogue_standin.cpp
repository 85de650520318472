#include "catalogue_standin.h"

#include "platform/db/sql_quote.h"
#include "platform/db/server/catalogue_rows.h"

namespace wd::test {

namespace catalogue_standin {
namespace {

wd::db::StatementResult answer(bool found, const QString &name)
{
    wd::db::server::CatalogueRows rows;
    rows.columns = {{QStringLiteral("TABLE_NAME"), QStringLiteral("sysname")}};
    if (found)
        rows.rows.push_back({QVariant(name)});
    wd::db::StatementResult r;
    r.resultSets.push_back(wd::db::server::toResultSet(std::move(rows)));
    return r;
}

bool readable(wd::db::Session &session, const QString &sql)
{
    try {
        std::vector<wd::db::BoundParameter> none;
        session.execute(sql, none);
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

} // namespace
} // namespace catalogue_standin

void registerCatalogueStandIns(wd::db::EmbeddedEngine &engine)
{
    using namespace catalogue_standin;
    engine.registerProcedure(QStringLiteral("sp_tables"), [](wd::db::ProcedureCall &call) {
        const QString table = call.parameters.at(0).value.toString();
        return answer(readable(call.session, QStringLiteral("select top 0 * from ") + wd::db::sqlIdentifier(table)),
                      table);
    });
    engine.registerProcedure(QStringLiteral("sp_columns"), [](wd::db::ProcedureCall &call) {
        const QString table = call.parameters.at(0).value.toString();
        const QString column = call.parameters.size() > 1 ? call.parameters.back().value.toString() : QString();
        return answer(readable(call.session, QStringLiteral("select top 0 ") + wd::db::sqlIdentifier(column)
                                                 + QStringLiteral(" from ") + wd::db::sqlIdentifier(table)),
                      table);
    });
}

} // namespace wd::test
