#pragma once

#include <QString>

namespace wd::ui {

// What the search grid's query is made of: the caller's texts and the
// user's choices in the window.
struct SearchQueryParts {
    QString select;        // "Select [Distinct] list from ... joins"
    QString baseTable;     // qualifies the record filter
    QString whereBase;     // the caller's extra condition (" And ...")
    QString order;         // " Order by ..." or empty
    QString keyField;      // the chosen field as the query writes it; empty: no key filter
    QString key;           // the typed key ("*" stands for any text)
    bool ignoreAccents = false;
    int rowLimit = 500;    // 0 or less: 500
};

// "Select [Distinct] Top n <list> Where <base>.NumRegisto>0 <where>
//  [and <field> [Collate Latin1_General_CI_AI] like '<key>%'] <order>".
// The key becomes a quoted literal: "*" is "%", "%", "_" and "[" match themselves.
QString buildSearchQuery(const SearchQueryParts &parts);

// The key as a LIKE pattern matching values that begin with it (no quotes).
QString searchKeyPattern(const QString &key);

// The select list without its leading "Select" and, after it, "Distinct";
// `distinct` tells whether the word was there.
QString selectListOf(const QString &select, bool *distinct);

// A select text that is not a query ("Sp_HelpLogins") names a procedure whose
// rows the grid filters itself.
bool isProcedureSource(const QString &select);
// The key filter applied in the program: the value begins with the key
// ("*" any text), case ignored, accents too when asked. A blank key matches all.
bool keyMatches(const QString &value, const QString &key, bool ignoreAccents);

} // namespace wd::ui
