/*
 * Builds the error values that the server model throws, each joining a native number, its message,
 * an HRESULT and an SQLSTATE. The factories only return a DbError; throwing is left to the caller.
 * Most go through command, which fixes the HRESULT for a failed statement, while connection and
 * login failures choose their own. Where one failure is reported as two native errors, the cause
 * comes first and the abandoned statement second.
 */
#include "platform/db/server/server_errors.h"

namespace wd::db::server {

// Callers that leave out sqlState get "42000" from the declaration in the header.
NativeError nativeError(long number, const QString &text, long hr, const QString &sqlState)
{
    NativeError e;
    e.nativeError = number;
    e.description = text;
    e.hresult = hr;
    e.sqlState = sqlState;
    return e;
}

namespace errors {

namespace {
// The common shape for an error raised by a statement: ErrorsInCommand with the default SQLSTATE.
// A factory that needs another HRESULT, another state or two records builds its DbError directly.
DbError command(long number, const QString &text)
{
    return DbError(nativeError(number, text, hresult::ErrorsInCommand));
}
} // namespace

DbError serverNotFound(const QString &folder)
{
    Q_UNUSED(folder); // the provider does not say which server it looked for
    return DbError(nativeError(17, QStringLiteral("SQL Server does not exist or access denied."),
                               hresult::ConnectionFailure, QStringLiteral("08001")));
}

// The argument is shown as a file: ServerFolder::create passes the path of the master file, not
// the folder that the parameter name suggests.
DbError serverAlreadyExists(const QString &folder)
{
    return command(5170, QStringLiteral("Cannot create file '%1' because it already exists. "
                                        "Change the file path or the file name, and retry the operation.")
                             .arg(folder));
}

// For failures of the folder itself, such as a catalogue file that cannot be renamed into place.
// The detail goes into the message as it is.
DbError internalFailure(const QString &detail)
{
    return DbError(nativeError(8630, QStringLiteral("Internal error: %1").arg(detail), hresult::ConnectionFailure,
                               QStringLiteral("HY000")));
}

// The one factory here that uses hresult::LoginFailed, with SQLSTATE 28000, so callers can tell a
// refused login from a lost connection without reading the text.
DbError loginFailed(const QString &login)
{
    return DbError(nativeError(18456, QStringLiteral("Login failed for user '%1'.").arg(login),
                               hresult::LoginFailed, QStringLiteral("28000")));
}

DbError loginExists(const QString &login)
{
    return command(15025, QStringLiteral("The server principal '%1' already exists.").arg(login));
}

DbError loginNotValid(const QString &login)
{
    return command(15007, QStringLiteral("'%1' is not a valid login or you do not have permission.").arg(login));
}

// Shares number 15151 with cannotDropLogin; only the verb in the text tells the two apart.
DbError cannotAlterLogin(const QString &login)
{
    return command(15151, QStringLiteral("Cannot alter the login '%1', because it does not exist or you do not "
                                         "have permission.").arg(login));
}

DbError cannotDropLogin(const QString &login)
{
    return command(15151, QStringLiteral("Cannot drop the login '%1', because it does not exist or you do not "
                                         "have permission.").arg(login));
}

DbError loginInUse(const QString &login)
{
    return command(15434, QStringLiteral("Could not drop login '%1' as the user is currently logged in.").arg(login));
}

DbError oldPasswordIncorrect()
{
    return command(15211, QStringLiteral("Old (current) password incorrect for user. The password was not changed."));
}

DbError noPermission()
{
    return command(15247, QStringLiteral("User does not have permission to perform this action."));
}

// Has the number and first sentence of noPermission, then names the login, so code that tests for
// 15247 meets both cases.
DbError lastSysadmin(const QString &login)
{
    return command(15247, QStringLiteral("User does not have permission to perform this action. "
                                         "'%1' is the last member of the sysadmin role.").arg(login));
}

// Carries ConnectionFailure, not LoginFailed, although its text says that the login failed.
DbError cannotOpenDefaultDatabase()
{
    return DbError(nativeError(4064, QStringLiteral("Cannot open user default database. Login failed."),
                               hresult::ConnectionFailure));
}

// One of three errors for an unknown database: 911 when it is to be used or its files listed,
// 15010 when it is detached, 5011 when it is altered.
DbError databaseDoesNotExist(const QString &database)
{
    return command(911, QStringLiteral("Database '%1' does not exist. Make sure that the name is entered "
                                       "correctly.").arg(database));
}

// Raised as a connection failure and not through command, whichever purpose openableDatabase was
// given.
DbError databaseOffline(const QString &database)
{
    return DbError(nativeError(942, QStringLiteral("Database '%1' cannot be opened because it is offline.")
                                        .arg(database),
                               hresult::ConnectionFailure));
}

DbError databaseExists(const QString &database)
{
    return command(1801, QStringLiteral("Database '%1' already exists. Choose a different database name.")
                             .arg(database));
}

// The first record names the file; the second says that CREATE DATABASE failed because of it. Code
// that looks at one record only sees 5170 or 1802, not both.
DbError databaseFileExists(const QString &file)
{
    return DbError(std::vector<NativeError>{
        nativeError(5170, QStringLiteral("Cannot create file '%1' because it already exists. Change the file "
                                         "path or the file name, and retry the operation.").arg(file),
                    hresult::ErrorsInCommand),
        nativeError(1802, QStringLiteral("CREATE DATABASE failed. Some file names listed could not be created. "
                                         "Check related errors."),
                    hresult::ErrorsInCommand)});
}

DbError databaseNotFound(const QString &database)
{
    return command(15010, QStringLiteral("The database '%1' does not exist. Supply a valid database name. "
                                         "To see available databases, use sys.databases.").arg(database));
}

// The text covers several causes at once, but the ServerFolder methods that alter a database raise
// it when the name has no row.
DbError cannotAlterDatabase(const QString &database)
{
    return command(5011, QStringLiteral("User does not have permission to alter database '%1', the database "
                                        "does not exist, or the database is not in a state that allows access "
                                        "checks.").arg(database));
}

// For detaching; databaseLocked reports the same condition when the offline or read-only state is
// being changed.
DbError databaseInUse(const QString &database)
{
    return command(3703, QStringLiteral("Cannot detach the database '%1' because it is currently in use.")
                             .arg(database));
}

DbError databaseLocked(const QString &database)
{
    return command(5061, QStringLiteral("ALTER DATABASE failed because a lock could not be placed on database "
                                        "'%1'. Try again later.").arg(database));
}

// Filled in by position, in the order number, SQLSTATE, text, HRESULT. That is the struct's own
// order and differs from the parameters of nativeError, so arguments cannot be copied from one
// form to the other.
DbError connectionEnded()
{
    return DbError(NativeError{11, QStringLiteral("08S01"),
                               QStringLiteral("[DBNETLIB][ConnectionWrite (send()).]General network error. Check your "
                                              "network documentation."),
                               hresult::ConnectionFailure});
}

// The parameters are swapped in the text: systemDatabase("msdb", "OFFLINE") reads "Option
// 'OFFLINE' cannot be set in database 'msdb'." Passing both to one arg call also keeps a "%1"
// inside a name from being replaced in a second pass.
DbError systemDatabase(const QString &database, const QString &option)
{
    return command(5058, QStringLiteral("Option '%1' cannot be set in database '%2'.").arg(option, database));
}

DbError unknownAgentJob(const QString &jobName)
{
    return command(14262, QStringLiteral("The specified @job_name ('%1') does not exist.").arg(jobName));
}

DbError systemDatabaseDetach()
{
    return command(7940, QStringLiteral("System databases master, model, msdb, and tempdb cannot be detached."));
}

namespace {
// The closing record shared by the three factories below that take a database and a file.
NativeError newDatabaseAborted(const QString &database)
{
    return nativeError(1813, QStringLiteral("Could not open new database '%1'. CREATE DATABASE is aborted.")
                                 .arg(database),
                       hresult::ErrorsInCommand);
}
} // namespace

// The text fixes the operating system error at 2, so osText must be the wording for a file that
// was not found, as attachDatabase passes it.
DbError cannotOpenFile(const QString &database, const QString &file, const QString &osText)
{
    return DbError(std::vector<NativeError>{
        nativeError(5120, QStringLiteral("Unable to open the physical file \"%1\". Operating system error 2: "
                                         "\"%2\".").arg(file, osText),
                    hresult::ErrorsInCommand),
        newDatabaseAborted(database)});
}

// ServerFolder::setOnline raises this too, when the file of an offline database no longer holds
// the mark table; the second record then still speaks of CREATE DATABASE.
DbError notADatabaseFile(const QString &database, const QString &file)
{
    return DbError(std::vector<NativeError>{
        nativeError(5172, QStringLiteral("The header for file '%1' is not a valid database file header.")
                              .arg(file),
                    hresult::ErrorsInCommand),
        newDatabaseAborted(database)});
}

// Here both the code, 32, and its wording are fixed, so the caller supplies only the names.
DbError fileAlreadyAttached(const QString &database, const QString &file)
{
    return DbError(std::vector<NativeError>{
        nativeError(5120, QStringLiteral("Unable to open the physical file \"%1\". Operating system error 32: "
                                         "\"The process cannot access the file because it is being used by "
                                         "another process.\".").arg(file),
                    hresult::ErrorsInCommand),
        newDatabaseAborted(database)});
}

DbError identifierMissing()
{
    return command(1038, QStringLiteral("An object or column name is missing or empty."));
}

// Shows only the first max characters: with max 128, a name of 200 characters appears as its first
// 128. The limit is turned into text because this form of arg takes strings only.
DbError identifierTooLong(const QString &name, int max)
{
    return command(103, QStringLiteral("The identifier that starts with '%1' is too long. Maximum length is %2.")
                            .arg(name.left(max), QString::number(max)));
}

DbError objectExists(const QString &name)
{
    return command(2714, QStringLiteral("There is already an object named '%1' in the database.").arg(name));
}

// Cuts the name as identifierTooLong does, but has its own number and wording.
DbError tempNameTooLong(const QString &name, int max)
{
    return command(193, QStringLiteral("The object or column name starting with '%1' is too long. The maximum "
                                       "length is %2 characters.").arg(name.left(max), QString::number(max)));
}

} // namespace errors
} // namespace wd::db::server
