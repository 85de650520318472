/*
 * Runs a table of query parts through buildSearchQuery and compares the complete SQL text, so
 * letter case and double spaces count as much as the words. tecnicos() fills one valid set of
 * parts, and the cases either pass it another key or change a copy. The expected strings show the
 * order in which the pieces are joined: select list with its row limit, base condition, key or
 * caller condition, then order.
 */
#include "ui/search/search_query.h"

#include <gtest/gtest.h>

namespace {

struct QueryCase {
    const char *name;
    wd::ui::SearchQueryParts parts;
    const char *expected;
};

wd::ui::SearchQueryParts tecnicos(const QString &key, const QString &field = QStringLiteral("Codigo"))
{
    wd::ui::SearchQueryParts p;
    p.select = QStringLiteral("Select Codigo,Descricao from TabTecnicos With (NoLock) ");
    p.baseTable = QStringLiteral("TabTecnicos");
    p.order = QStringLiteral(" Order by Codigo");
    p.keyField = field;
    p.key = key;
    // Equal to the limit used when none is given, so the case with rowLimit 0 expects the same
    // "Top 500" as the others.
    p.rowLimit = 500;
    return p;
}

} // namespace

TEST(SearchQuery, BuildsTheQueryFromTheCallersPieces)
{
    auto distinct = tecnicos({});
    // Distinct has to come before Top in the result, so the limit cannot simply be put right after
    // the first word.
    distinct.select = QStringLiteral("select DISTINCT Codigo from TabTecnicos ");
    auto documents = tecnicos({});
    // The condition repeats the spelling of baseTable, not that of the select text, and for this
    // table tests Record instead of NumRegisto.
    documents.baseTable = QStringLiteral("PDOCUMENTOS");
    documents.select = QStringLiteral("Select Numero from PDocumentos ");
    documents.order.clear();
    auto accents = tecnicos(QStringLiteral("jose"), QStringLiteral("TabTecnicos.Descricao"));
    accents.ignoreAccents = true;
    auto noLimit = tecnicos({});
    noLimit.rowLimit = 0;
    auto withWhere = tecnicos({});
    // Carries its own leading And because it is appended straight after the NumRegisto condition.
    withWhere.whereBase = QStringLiteral(" And Situacao='A'");
    auto subquery = tecnicos({});
    // Column names that resemble Select and Distinct must come through unchanged.
    subquery.select = QStringLiteral("Select Codigo,DataSelecionada,Indistinto from TabTecnicos ");

    // A typed star becomes % and another % is appended, so ab*c gives 'ab%c%'. Typed %, _ and [
    // are each put in brackets to match literally, while a closing bracket stays as it is: 5%_[a]
    // gives '5[%][_][[]a]%'.
    const QueryCase cases[] = {
        {"key with a star", tecnicos(QStringLiteral("ab*c")),
         "Select Top 500  Codigo,Descricao from TabTecnicos With (NoLock)  Where TabTecnicos.NumRegisto>0  and Codigo like 'ab%c%'  Order by Codigo"},
        {"blank key: no condition", tecnicos(QStringLiteral("   ")),
         "Select Top 500  Codigo,Descricao from TabTecnicos With (NoLock)  Where TabTecnicos.NumRegisto>0  Order by Codigo"},
        {"apostrophe doubled", tecnicos(QStringLiteral("O'Neil")),
         "Select Top 500  Codigo,Descricao from TabTecnicos With (NoLock)  Where TabTecnicos.NumRegisto>0  and Codigo like 'O''Neil%'  Order by Codigo"},
        {"quote breaking out stays a literal", tecnicos(QStringLiteral("x' or 1=1 --")),
         "Select Top 500  Codigo,Descricao from TabTecnicos With (NoLock)  Where TabTecnicos.NumRegisto>0  and Codigo like 'x'' or 1=1 --%'  Order by Codigo"},
        {"wildcards typed match themselves", tecnicos(QStringLiteral("5%_[a]")),
         "Select Top 500  Codigo,Descricao from TabTecnicos With (NoLock)  Where TabTecnicos.NumRegisto>0  and Codigo like '5[%][_][[]a]%'  Order by Codigo"},
        {"distinct", distinct,
         "Select Distinct Top 500  Codigo from TabTecnicos  Where TabTecnicos.NumRegisto>0  Order by Codigo"},
        {"documents use Record", documents,
         "Select Top 500  Numero from PDocumentos  Where PDOCUMENTOS.Record>0 "},
        {"accent box ticked", accents,
         "Select Top 500  Codigo,Descricao from TabTecnicos With (NoLock)  Where TabTecnicos.NumRegisto>0  and TabTecnicos.Descricao Collate Latin1_General_CI_AI like 'jose%'  Order by Codigo"},
        {"no row limit set: 500", noLimit,
         "Select Top 500  Codigo,Descricao from TabTecnicos With (NoLock)  Where TabTecnicos.NumRegisto>0  Order by Codigo"},
        {"caller's condition kept", withWhere,
         "Select Top 500  Codigo,Descricao from TabTecnicos With (NoLock)  Where TabTecnicos.NumRegisto>0  And Situacao='A' Order by Codigo"},
        {"inner words kept", subquery,
         "Select Top 500  Codigo,DataSelecionada,Indistinto from TabTecnicos  Where TabTecnicos.NumRegisto>0  Order by Codigo"},
    };
    for (const QueryCase &c : cases)
        EXPECT_EQ(wd::ui::buildSearchQuery(c.parts).toStdString(), std::string(c.expected)) << c.name;
}
