#pragma once

// The server's own tables. They carry a "wdsrv_" prefix so that they never
// meet the tables a program creates in master or tempdb.

namespace wd::db::server::schema {

// In master.sqlite.
inline constexpr const char *Master = R"sql(
CREATE TABLE IF NOT EXISTS wdsrv_config(
    name TEXT PRIMARY KEY COLLATE NOCASE,
    value TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS wdsrv_logins(
    principal_id INTEGER PRIMARY KEY,
    name TEXT NOT NULL UNIQUE COLLATE NOCASE,
    sid BLOB NOT NULL,
    is_integrated INTEGER NOT NULL DEFAULT 0,
    password_salt BLOB,
    password_hash BLOB,
    password_iterations INTEGER,
    default_database TEXT NOT NULL DEFAULT 'master',
    default_language TEXT NOT NULL DEFAULT 'us_english',
    is_sysadmin INTEGER NOT NULL DEFAULT 0,
    create_date TEXT NOT NULL,
    update_date TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS wdsrv_databases(
    dbid INTEGER PRIMARY KEY,
    name TEXT NOT NULL UNIQUE COLLATE NOCASE,
    file_name TEXT NOT NULL,
    is_offline INTEGER NOT NULL DEFAULT 0,
    is_read_only INTEGER NOT NULL DEFAULT 0,
    create_date TEXT NOT NULL);
)sql";

// In tempdb.sqlite: who is connected and which temporary objects they own.
// A row's process_key names the process's lock file (see ProcessLiveness).
// The connections are kept by their key alone (no rowid): every Open and Close
// then writes one page of it, not a row page and an index page.
inline constexpr const char *TempdbRegistry = R"sql(
CREATE TABLE IF NOT EXISTS wdsrv_connections(
    process_key TEXT NOT NULL,
    connection_id INTEGER NOT NULL,
    pid INTEGER NOT NULL,
    login TEXT NOT NULL,
    database_name TEXT NOT NULL COLLATE NOCASE,
    login_time TEXT NOT NULL,
    PRIMARY KEY(process_key, connection_id)) WITHOUT ROWID;
CREATE TABLE IF NOT EXISTS wdsrv_temp_objects(
    object_id INTEGER PRIMARY KEY AUTOINCREMENT,
    name TEXT NOT NULL COLLATE NOCASE,
    catalogue_name TEXT NOT NULL,
    is_global INTEGER NOT NULL,
    process_key TEXT NOT NULL,
    connection_id INTEGER NOT NULL,
    create_date TEXT NOT NULL);
CREATE UNIQUE INDEX IF NOT EXISTS wdsrv_temp_global ON wdsrv_temp_objects(name) WHERE is_global = 1;
CREATE UNIQUE INDEX IF NOT EXISTS wdsrv_temp_local
    ON wdsrv_temp_objects(process_key, connection_id, name) WHERE is_global = 0;
CREATE INDEX IF NOT EXISTS wdsrv_temp_owner ON wdsrv_temp_objects(process_key, connection_id);
)sql";

// In every database file: the identity that attach looks for.
inline constexpr const char *DatabaseMark = R"sql(
CREATE TABLE IF NOT EXISTS wdsrv_database(
    name TEXT NOT NULL,
    create_date TEXT NOT NULL);
)sql";
inline constexpr const char *DatabaseMarkTable = "wdsrv_database";

inline constexpr const char *TimeFormat = "yyyy-MM-dd HH:mm:ss.zzz";

} // namespace wd::db::server::schema
