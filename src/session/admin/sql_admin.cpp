/*
 * Carries out server and process administration: it creates a sysadmin login, switches databases
 * online and offline, and checks or obtains elevated rights. The database functions build T-SQL
 * with quoted names and report failure through their result. The elevation check reaches the
 * system only through the replaceable functions of sistemaAdministracao(), whose defaults lead to
 * the version, process and start functions further down.
 */
#include "session/admin/sql_admin.h"

#include "core/schema/schema_helpers.h"
#include "core/session/session_state.h"
#include "platform/db/ado/recordset.h"
#include "platform/db/sql_quote.h"
#include "platform/forms/constants.h"
#include "platform/forms/prompt_service.h"
#include "platform/runtime/rt_error.h"
#include "rules/ravo/ravo.h"
#include "startup/main/session_context.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QOperatingSystemVersion>
#include <QProcess>
#include <QStandardPaths>

#include <unistd.h>

namespace wd::session {

namespace sql_admin {
namespace {

// The statement that takes a database offline may wait for other sessions
// only this long, whatever the connection's own limit.
constexpr int LimiteDesactivacaoSegundos = 60;

// Fits ExecutaPrograma to the three-argument signature of SistemaAdministracao::executaElevado.
// The show mode 5 has no effect, since ExecutaPrograma ignores that argument.
bool executaElevadoPadrao(const QString &ficheiro, QWidget *dono, const QStringList &parametros)
{
    return ExecutaPrograma(ficheiro, dono, 5, parametros, true);
}

} // namespace
} // namespace sql_admin

bool CriaLoginSQL(const QString &login, const QString &password, long &numErro, QString &textoErro)
{
    ado::Connection conn;
    QString plain = gPasswordSQL();
    QString tipo = gTipoAutenticacao();
    if (!gRavo().Abre_Connexao(conn, gServidor(), QStringLiteral("master"), gLoginSQL(), plain, QString(), tipo, 120,
                               60, false))
        return false;
    try {
        const QString versao = wd::versaoDoServidor(conn);
        // Thrown inside the try, so an unreadable version reaches the caller as error 13 with this
        // text instead of as an exception.
        if (!versao.contains(QLatin1Char('.')))
            throw RtError(13, QStringLiteral("Versão do servidor ilegível: \"%1\"").arg(versao));
        // CREATE LOGIN exists from major version 9 on; version 8 and older servers need
        // sp_addlogin. A server reporting "8.00.2039" takes the second branch, one reporting
        // "10.50.1600" the first.
        if (majorDaVersao(versao) > 8)
            conn.Execute(QStringLiteral("CREATE LOGIN ") + db::sqlIdentifier(login) + QStringLiteral(" WITH PASSWORD = ")
                             + db::sqlQuote(password) + QStringLiteral(", CHECK_POLICY = OFF"),
                         nullptr, ado::adExecuteNoRecords);
        else
            conn.Execute(QStringLiteral("exec sp_addlogin ") + db::sqlQuote(login) + QStringLiteral(", ")
                             + db::sqlQuote(password),
                         nullptr, ado::adExecuteNoRecords);
        conn.Execute(QStringLiteral("exec sp_addsrvrolemember ") + db::sqlQuote(login) + QStringLiteral(", 'sysadmin'"),
                     nullptr, ado::adExecuteNoRecords);
        gRavo().Fecha_Conneccao(conn);
        return true;
    } catch (const RtError &e) {
        // An RtError keeps its own number; any other standard exception has none and is reported
        // as -1.
        numErro = e.number();
        textoErro = e.description();
    } catch (const std::exception &e) {
        numErro = -1;
        textoErro = QString::fromUtf8(e.what());
    }
    // Reached only after an exception, because the success path has already closed the connection.
    gRavo().Fecha_Conneccao(conn);
    return false;
}

bool ActivaBaseDados(const QString &baseDados, ado::Connection &conn)
{
    // ALTER DATABASE takes no parameter for the name, so the name goes into the text through
    // sqlIdentifier.
    return ExecutaInstrucao(conn, QStringLiteral("ALTER DATABASE ") + db::sqlIdentifier(baseDados)
                                      + QStringLiteral(" SET ONLINE"));
}

bool DesactivaBaseDados(const QString &baseDados, ado::Connection &conn)
{
    // Other sessions are rolled back at once instead of being waited for; the
    // command's own limit stops a server that still cannot comply.
    int antes = 0;
    try {
        antes = conn.CommandTimeout();
        // In ADO a limit of 0 means waiting without end, so it is tested apart from the
        // comparison: 0 and 120 both become 60, while 30 stays 30.
        if (antes == 0 || antes > sql_admin::LimiteDesactivacaoSegundos)
            conn.setCommandTimeout(sql_admin::LimiteDesactivacaoSegundos);
    } catch (...) {
    }
    const bool ok = ExecutaInstrucao(conn, QStringLiteral("ALTER DATABASE ") + db::sqlIdentifier(baseDados)
                                               + QStringLiteral(" SET OFFLINE WITH ROLLBACK IMMEDIATE"));
    // The connection belongs to the caller and goes on being used, so the limit read above is put
    // back. An error here does not change the result of the statement.
    try {
        conn.setCommandTimeout(antes);
    } catch (...) {
    }
    return ok;
}

SistemaAdministracao &sistemaAdministracao()
{
    // One object serves the whole process and is handed out by non-const reference, so a replaced
    // function stays in force for later callers until it is put back. ProcessoElevado is wrapped
    // in a lambda because its default argument is not part of its function type.
    static SistemaAdministracao sistema{
        &VersaoWindows,
        [] { return ProcessoElevado(0); },
        &sql_admin::executaElevadoPadrao,
        [] {
            // The session's own way of ending comes first. Without one, QCoreApplication::exit
            // only asks the event loop to stop and returns, so the code after the call still runs.
            auto &sessao = startup::sessaoPrograma();
            if (sessao.terminaPrograma)
                sessao.terminaPrograma(0);
            else if (QCoreApplication::instance())
                QCoreApplication::exit(0);
        },
    };
    return sistema;
}

bool VerificaModoAdministrador(QWidget *janela)
{
    SistemaAdministracao &sistema = sistemaAdministracao();
    // Only codes 7 to 9 (NT 6.0 to 6.2) go on to the elevation check. Lower codes pass at once,
    // among them the 1 that VersaoWindows gives on systems other than Windows.
    if (sistema.versaoWindows() < 7)
        return true;
    if (sistema.processoElevado())
        return true;
    forms::msgBox(QStringLiteral("Esta opção só pode ser executada em modo de administrador!\r"
                                 "O programa será encerrado e será solicitada a sua permissão para execução com "
                                 "elevação.\r"
                                 "Após esta confirmação, por favor, execute novamente esta opção."),
                  forms::vbInformation);
    // This process ends only once the elevated copy has started. Both outcomes return false, since
    // the present process still lacks the rights and its caller must not go on with the command.
    if (sistema.executaElevado(QCoreApplication::applicationFilePath(), janela, {QStringLiteral("-runas")})) {
        sistema.terminaPrograma();
        return false;
    }
    return false;
}

// Maps the version pair to the code: 5.1 gives 5, 6.1 gives 8, and 6.3 or 10.0 gives 1. An
// unlisted minor of 5 or 6 falls to 1 as well.
int codigoVersaoWindows(bool familiaNT, int maior, int menor)
{
    if (!familiaNT)
        return 0;
    switch (maior) {
    case 3:
        return 2;
    case 4:
        return 3;
    case 5:
        return menor == 0 ? 4 : menor == 1 ? 5 : menor == 2 ? 6 : 1;
    case 6:
        return menor == 0 ? 7 : menor == 1 ? 8 : menor == 2 ? 9 : 1;
    default:
        return 1;
    }
}

int VersaoWindows()
{
    const QOperatingSystemVersion atual = QOperatingSystemVersion::current();
    if (atual.type() != QOperatingSystemVersion::Windows)
        return 1; // no elevation to ask for: file rights decide
    if (atual.majorVersion() < 0)
        return -1;
    // Qt gives a negative minor number when it is unknown; it counts as 0, so 6 with no minor
    // becomes 7.
    return codigoVersaoWindows(true, atual.majorVersion(), qMax(0, atual.minorVersion()));
}

bool ProcessoElevado(qint64 processo)
{
    // Another process is not examined: any id other than 0 or this process's own gives false.
    if (processo != 0 && processo != QCoreApplication::applicationPid())
        return false;
    return ::geteuid() == 0;
}

bool ExecutaPrograma(const QString &ficheiro, QWidget *dono, int modoMostrar, const QStringList &parametros,
                     bool elevar)
{
    Q_UNUSED(dono);
    Q_UNUSED(modoMostrar);
    try {
        QString programa = ficheiro;
        QStringList argumentos = parametros;
        if (elevar) {
            programa = QStandardPaths::findExecutable(QStringLiteral("pkexec"));
            if (programa.isEmpty())
                return false;
            // pkexec takes the program to run as its first argument. The path is made absolute
            // because the start folder below is the file's own, from which a relative path would
            // no longer lead to the file.
            argumentos.prepend(QFileInfo(ficheiro).absoluteFilePath());
        }
        return QProcess::startDetached(programa, argumentos, PastaDoFicheiro(ficheiro));
    } catch (...) {
        return false;
    }
}

QString PastaDoFicheiro(const QString &caminho)
{
    // Both separators count, and the later one wins: in "C:\Dados\a.mdf" it is at index 8, which
    // gives "C:\Dados". For "/a.mdf" the index is 0 and the result is empty, as for a path without
    // a separator.
    const int barra = qMax(caminho.lastIndexOf(QLatin1Char('\\')), caminho.lastIndexOf(QLatin1Char('/')));
    return barra < 0 ? QString() : caminho.left(barra);
}

QString PastaComSeparador(const QString &caminho)
{
    const int barra = qMax(caminho.lastIndexOf(QLatin1Char('\\')), caminho.lastIndexOf(QLatin1Char('/')));
    // Keeping the separator tells a file in the root from one without a folder: "/a.mdf" gives
    // "/", "a.mdf" gives an empty text.
    return barra < 0 ? QString() : caminho.left(barra + 1);
}

} // namespace wd::session
