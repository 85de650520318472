#pragma once

#include "platform/db/engine.h"
#include "platform/db/hresults.h"

#include <QString>

namespace wd::db::tsql::errors {

DbError make(long native, const QString &sqlState, long hresult, const QString &text);

// The severity the server gives the message of that number (16 unless it differs).
int severity(long native);

DbError syntaxNear(const QString &token);                 // 102
DbError syntax(const QString &text, long native = 102);
DbError unclosedQuote(const QString &rest);               // 105
DbError nestedTooDeeply();                                // 191
DbError invalidObject(const QString &name);               // 208
DbError invalidColumn(const QString &name);               // 207
DbError ambiguousColumn(const QString &name);             // 209
DbError unknownFunction(const QString &name);             // 195
DbError notSupported(const QString &construct);           // a construct the embedded server lacks
DbError objectExists(const QString &name);                // 2714
DbError columnExists(const QString &table, const QString &column); // 2705
DbError indexExists(const QString &table, const QString &index);   // 1913
DbError cannotDropTable(const QString &name);             // 3701
DbError cannotDropIndex(const QString &name);             // 3703
DbError truncated();                                      // 8152
DbError numericOverflow(const QString &typeName);         // 8115
// 245; `sourceType` the text's own type as the server names it (varchar, nvarchar).
DbError conversionFailed(const QString &value, const QString &typeName,
                         const QString &sourceType = QStringLiteral("varchar"));
DbError numericConversion(const QString &fromType, const QString &toType); // 8114
DbError moneyConversion();                                // 235
DbError dateConversion();                                 // 241
DbError dateOutOfRange(const QString &typeName = QStringLiteral("datetime")); // 242
DbError divideByZero();                                   // 8134
DbError duplicateKeyIndex(const QString &table, const QString &index, const QString &value); // 2601
// 2627; `primaryKey` false: a UNIQUE constraint's. An empty `value`: the text names none.
DbError duplicateKeyConstraint(bool primaryKey, const QString &constraint, const QString &table, const QString &value);
DbError duplicateKeyCreatingIndex(const QString &table, const QString &index, const QString &value); // 1505
DbError nullNotAllowed(const QString &column, const QString &table, const QString &statement); // 515
DbError identityInsert(const QString &table);             // 544
DbError procedureNotFound(const QString &name);           // 2812
DbError cannotOpenDatabase(const QString &name);          // 4060
// A database file that is damaged: found when it is opened (926), by a
// statement that meets the damage (824), or an I/O failure on it (823). `detail`
// is SQLite's own text.
DbError databaseSuspect(const QString &database, const QString &file, const QString &detail);   // 926
DbError databaseCorrupt(const QString &database, const QString &file, const QString &detail);   // 824
DbError databaseIoError(const QString &database, const QString &file, const QString &detail);   // 823
// One of the three: the database is not to be worked on any further.
bool isDamage(const DbError &error);
// An error of grammar (102, 155, 156, 174, 191): the server finds it compiling
// the batch, before any of it runs, whatever its names stand for.
bool isGrammar(const DbError &error);
DbError serverNotFound();                                 // 17: no server by that name
DbError timeout();
DbError transactionExists();
DbError noTransaction();
DbError commitWithoutBegin();                            // 3902
DbError rollbackWithoutBegin();                          // 3903
DbError saveWithoutTransaction();                        // 628
DbError noSavepoint(const QString &name);                // 6401
DbError internal(const QString &what);

} // namespace wd::db::tsql::errors
