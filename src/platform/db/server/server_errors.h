/*
 * Declares factories that return an error and leave the throw to the caller, so the point where
 * control leaves a method stays visible there. nativeError makes a single record, with SQLSTATE
 * 42000 unless told otherwise; the functions in errors wrap one or two such records in a DbError.
 */
#pragma once

// The server's native errors, with the texts the server gives them and the
// HRESULT the provider raises for each, as DbError values ready to throw.

#include "platform/db/engine.h"
#include "platform/db/hresults.h"

#include <QString>

namespace wd::db::server {

// One native error; the factories below build the ones the server model raises.
NativeError nativeError(long number, const QString &text, long hresult, const QString &sqlState = QStringLiteral("42000"));

namespace errors {
// The folder is accepted but does not appear in the message.
DbError serverNotFound(const QString &folder);
DbError serverAlreadyExists(const QString &folder);
DbError internalFailure(const QString &detail);

DbError loginFailed(const QString &login);                      // 18456
DbError loginExists(const QString &login);                      // 15025
DbError loginNotValid(const QString &login);                    // 15007
DbError cannotAlterLogin(const QString &login);                 // 15151
DbError cannotDropLogin(const QString &login);                  // 15151
DbError loginInUse(const QString &login);                       // 15434
DbError oldPasswordIncorrect();                                 // 15211
DbError noPermission();                                         // 15247
DbError lastSysadmin(const QString &login);                     // 15247

DbError cannotOpenDefaultDatabase();                            // 4064
// Needs the name as the user gave it, since there is no row to take one from.
DbError databaseDoesNotExist(const QString &database);          // 911
DbError databaseOffline(const QString &database);               // 942
DbError databaseExists(const QString &database);                // 1801
DbError databaseFileExists(const QString &file);                // 5170 + 1802
DbError databaseNotFound(const QString &database);              // 15010
DbError cannotAlterDatabase(const QString &database);           // 5011
// ServerFolder has a member of the same name that asks the question, so its methods must write
// errors:: to reach this factory.
DbError databaseInUse(const QString &database);                 // 3703
DbError databaseLocked(const QString &database);                // 5061
DbError connectionEnded();                                        // 11: ended by another (ROLLBACK IMMEDIATE)
// The option is the word from the statement, such as OFFLINE or READ_ONLY.
DbError systemDatabase(const QString &database, const QString &option); // 5058
DbError systemDatabaseDetach();                                 // 7940
// The argument osText is quoted after a fixed error code of 2.
DbError cannotOpenFile(const QString &database, const QString &file, const QString &osText); // 5120 + 1813
DbError notADatabaseFile(const QString &database, const QString &file); // 5172 + 1813
DbError fileAlreadyAttached(const QString &database, const QString &file); // 5120 (error 32) + 1813
DbError identifierMissing();                                    // 1038
// The argument max is both the limit quoted and the length to which the name is cut.
DbError identifierTooLong(const QString &name, int max);        // 103

DbError objectExists(const QString &name);                      // 2714
DbError tempNameTooLong(const QString &name, int max);          // 193
DbError unknownAgentJob(const QString &jobName);                // 14262
} // namespace errors

} // namespace wd::db::server
