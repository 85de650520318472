#pragma once

// Small administration helpers: the server's major version, a sysadmin login,
// a database taken out of service and put back, and the check that the program
// runs with the rights a command that copies database files needs.

#include "core/sql/server_version.h"
#include "platform/db/ado/connection.h"

#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

namespace wd::session {

// The server's version, shared with the backup's restore (core/sql).
using wd::majorDaVersao;
using wd::VersaoSQLServer;

// Creates a SQL login with the given password and makes it a sysadmin, through
// a connection of its own on the session's server. False with the server's
// error in the two outputs; a connection that cannot be opened leaves them as
// they were (its message was shown).
bool CriaLoginSQL(const QString &login, const QString &password, long &numErro, QString &textoErro);

// ALTER DATABASE ... SET ONLINE / SET OFFLINE on a connection to master. False
// on any error, with no message. Taking a database offline tells the server to
// roll other sessions back at once, so it never waits on them.
bool ActivaBaseDados(const QString &baseDados, ado::Connection &conn);
bool DesactivaBaseDados(const QString &baseDados, ado::Connection &conn);

// True when the program may run a command that copies database files. Where
// the system asks for elevation and the process lacks it, the user is told,
// the program is started again elevated with "-runas" and this one ends; False
// when it could not be started.
bool VerificaModoAdministrador(QWidget *janela);

// The system's version code: -1 unreadable, 0 not of the NT family, 2..9 the
// NT versions before 6.3, 1 any later one (and every system that is not
// Windows: it does not ask for elevation).
int VersaoWindows();
// The code of an NT-family version (major, minor); a system outside that
// family is 0.
int codigoVersaoWindows(bool familiaNT, int maior, int menor);
// Whether the process runs elevated (0 = this process): the effective user is
// root.
bool ProcessoElevado(qint64 processo = 0);
// Starts a program detached with its arguments as a list (never through a
// shell), in the folder of the file. With elevar the program is started
// through the system's elevation tool (pkexec); False when it did not start.
bool ExecutaPrograma(const QString &ficheiro, QWidget *dono, int modoMostrar, const QStringList &parametros,
                     bool elevar);
// The text before the last path separator ("\" or "/"), without it; empty for
// a path without one.
QString PastaDoFicheiro(const QString &caminho);
// The same with the separator kept: "C:\Dados\a.mdf" -> "C:\Dados\".
QString PastaComSeparador(const QString &caminho);

// What VerificaModoAdministrador asks of the system; tests replace it.
struct SistemaAdministracao {
    std::function<int()> versaoWindows;
    std::function<bool()> processoElevado;
    std::function<bool(const QString &ficheiro, QWidget *dono, const QStringList &parametros)> executaElevado;
    std::function<void()> terminaPrograma; // ends the program at once
};
SistemaAdministracao &sistemaAdministracao();

} // namespace wd::session
