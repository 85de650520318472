/*
 * Opens, tests and closes database connections, and asks the server about logins and databases.
 * The three opening methods build a connection text and pass it to openFresh, which puts a new
 * object in the caller's variable. Abre_Connexao takes server and login from its arguments, while
 * the other two take them from the session. A failed opening is answered with false and, unless
 * the caller silences it, reported through Erros. Ver_se_Existe_Login builds on Abre_Connexao and
 * gives its connection back through Fecha_Conneccao.
 */
#include "rules/ravo/ravo.h"

#include "core/ciphers/cipher_keys.h"
#include "core/ciphers/encripta.h"
#include "core/connections/connection_texts.h"
#include "core/errors/error_reporter.h"
#include "core/session/session_state.h"
#include "platform/db/ado/recordset.h"
#include "platform/db/sql_quote.h"
#include "platform/forms/mouse_pointer.h"
#include "platform/runtime/rt_error.h"

namespace wd {

namespace ravo_connections_detail {

// ADO treats closing a closed connection as an error, so the state is asked first.
void closeIfOpen(ado::Connection &conn)
{
    if (conn.State() == ado::adStateOpen)
        conn.Close();
}

// Closes the old connection, then opens a new one in its place; the caller's
// variable holds the new object whether or not it opened.
void openFresh(ado::Connection &conn, const QString &text, int commandTimeout, int connectionTimeout,
               const QString &password, bool sessionPooling = false)
{
    closeIfOpen(conn);
    conn = ado::Connection();
    // Everything is set before Open, which uses the text and the connection timeout. The password
    // is handed to Open separately, since the text is built without it.
    conn.setSessionPooling(sessionPooling);
    conn.setConnectionTimeout(connectionTimeout);
    conn.setCommandTimeout(commandTimeout);
    conn.setConnectionString(text);
    conn.Open({}, {}, password);
}

} // namespace ravo_connections_detail

// Two arguments also carry results back. An encrypted password, when given, is deciphered over
// strPasswordDesencriptada; otherwise that one is used as it came. A blank authentication type
// comes back as "SQL". A blank server gives false at once, with no message and the connection
// untouched.
bool Ravo::Abre_Connexao(ado::Connection &Connecxao, const QString &strServer, const QString &strEmpresa,
                         const QString &strLogin, QString &strPasswordDesencriptada,
                         const QString &strPasswordEncriptada, QString &strTipoAutentica, int intCommandTimeOut,
                         int intConnectionTimeOut, bool blnInibirMensagemERRO, bool sessionPooling)
{
    using namespace ravo_connections_detail;
    if (strServer.trimmed().isEmpty())
        return false;
    try {
        if (!strPasswordEncriptada.trimmed().isEmpty()) {
            clsEncripta cipher;
            strPasswordDesencriptada = cipher.Desencripta(0, cipherkeys::connectionKey(), strPasswordEncriptada);
        }
        // The old connection is dropped before the text is built, so that a failure in between
        // leaves the caller with a new, unopened object. The same steps inside openFresh then find
        // nothing to close.
        closeIfOpen(Connecxao);
        Connecxao = ado::Connection();
        if (strTipoAutentica.trimmed().isEmpty())
            strTipoAutentica = QStringLiteral("SQL");
        const QString text = connectionTextFor(strTipoAutentica, strServer, strEmpresa, strLogin, false);
        openFresh(Connecxao, text, intCommandTimeOut, intConnectionTimeOut, strPasswordDesencriptada, sessionPooling);
        return true;
    } catch (const std::exception &e) {
        if (!blnInibirMensagemERRO) {
            Erros(e,
                  QStringLiteral("Ligação à Base de Dados (") + strServer + u'/' + strEmpresa + u')',
                  QStringLiteral("Abrir Ligação"), {strPasswordDesencriptada});
        }
        return false;
    }
}

// Opens the current company's database with the session's server, login and password. The text is
// built before openFresh runs, so if that fails the caller's old connection is still in place.
bool Ravo::Abre_Connexao_Local(ado::Connection &Connecxao, int intCommandTimeOut, int intConnectionTimeOut,
                               bool blnInibirMensagemERRO, bool blnComPooling, bool sessionPooling)
{
    using namespace ravo_connections_detail;
    try {
        // An empty type is not read as "SQL" here: it fails to open.
        const QString text = connectionTextFor(gTipoAutenticacao(), gServidor(),
                                               companyDatabaseName(gCodigoEmpresa()), gLoginSQL(), blnComPooling);
        openFresh(Connecxao, text, intCommandTimeOut, intConnectionTimeOut, gPasswordSQL(), sessionPooling);
        return true;
    } catch (const std::exception &e) {
        if (!blnInibirMensagemERRO) {
            forms::setMousePointer(forms::MousePointer::Default);
            Erros(e, QStringLiteral("Ligação à Base de Dados (") + gServidor() + u')', QStringLiteral("Abrir Ligação"),
                  {gPasswordSQL()});
        }
        return false;
    }
}

bool Ravo::Abre_Connexao_DocumentosBin(ado::Connection &Connecxao, int intCommandTimeOut, int intConnectionTimeOut,
                                       bool blnInibirMensagemERRO, bool blnComPooling, bool blnCriaBaseDados)
{
    using namespace ravo_connections_detail;
    const QString database = documentsDatabaseName(gCodigoEmpresa());
    // SQL Server's db_id gives NULL for a database it does not know, so this tells whether the
    // documents database exists. It is asked over the company connection, which must already be
    // open.
    const Variant id = Select_Retorna_Campo_var(
        QStringLiteral("select db_id(") + db::sqlQuote(database) + QStringLiteral(") as ID"), QStringLiteral("ID"),
        gConnEmpresa(), true);
    // Stays 0, read below as "no such database", when the answer is null or cannot be turned into
    // a number. An id such as 7 goes straight to the opening.
    double idValue = 0;
    try {
        idValue = id.toDouble();
    } catch (...) {
    }
    if (idValue == 0) {
        // A missing database that may not be created is an expected answer, so it gives false
        // without a message even when messages are on, and Connecxao is left as it was.
        if (!blnCriaBaseDados) {
            forms::setMousePointer(forms::MousePointer::Default);
            return false;
        }
        // The creation step is a callback that may be unset; the opening is then tried all the
        // same and fails with its own error.
        if (m_createDocuments) {
            try {
                m_createDocuments();
            } catch (...) {
                // The opening below tells whether it worked.
            }
        }
    }
    try {
        const QString text =
            connectionTextFor(gTipoAutenticacao(), gServidor(), database, gLoginSQL(), blnComPooling);
        openFresh(Connecxao, text, intCommandTimeOut, intConnectionTimeOut, gPasswordSQL());
        return true;
    } catch (const std::exception &e) {
        if (!blnInibirMensagemERRO) {
            forms::setMousePointer(forms::MousePointer::Default);
            Erros(e, QStringLiteral("Ligação à Base de Dados (") + gServidor() + u')', QStringLiteral("Abrir Ligação"),
                  {gPasswordSQL()});
        }
        return false;
    }
}

// An error while closing is swallowed and the variable is replaced regardless, so the caller ends
// up with an unopened connection in every case.
void Ravo::Fecha_Conneccao(ado::Connection &conn)
{
    try {
        ravo_connections_detail::closeIfOpen(conn);
    } catch (...) {
    }
    conn = ado::Connection();
}

bool Ravo::Testa_Connection(const ado::Connection &conn)
{
    try {
        ado::Connection probe = conn;
        // A round trip to the server is what proves the link: the state can still say open after
        // the network has dropped. The statement reads no table, so it does not depend on which
        // database is current.
        probe.Execute(QStringLiteral("Select GetDate()"), nullptr, ado::adExecuteNoRecords);
        return true;
    } catch (...) {
        return false;
    }
}

// False means either that the login does not exist or that it could not be found out; callers
// cannot tell the two apart. A failed connection to MASTER does show its message.
bool Ravo::Ver_se_Existe_Login(const QString &strServidor, const QString &strPassWDSQL, const QString &strLogin)
{
    forms::SavedMousePointer hourglass(forms::MousePointer::Hourglass);
    ado::Connection conn;
    // Abre_Connexao takes the password by reference, hence the copy. The empty encrypted password
    // passed with it makes it use this one unchanged.
    QString password = strPassWDSQL;
    if (!Abre_Connexao(conn, strServidor, QStringLiteral("MASTER"), gLoginSQL(), password, QString(),
                       gTipoAutenticacao(), 120, 10, false))
        return false;
    bool exists = false;
    try {
        ado::Recordset rs;
        rs.Open(QStringLiteral("select Name from Master..SysLogins where Name = ") + db::sqlQuote(strLogin), conn,
                ado::adOpenForwardOnly, ado::adLockReadOnly);
        exists = !rs.Eof();
        rs.Close();
        if (!exists) {
            try {
                ado::Recordset help = conn.Execute(QStringLiteral("exec sp_helplogins ") + db::sqlQuote(strLogin));
                // A statement that returns no rows leaves the recordset closed, and Eof may not be
                // read then, so the state is tested first.
                exists = help.State() == ado::adStateOpen && !help.Eof();
                if (help.State() == ado::adStateOpen)
                    help.Close();
            } catch (...) {
                exists = false; // it refuses a login that does not exist
            }
        }
    } catch (...) {
        // The catalogue could not be read: the answer is unknown, so no.
        exists = false;
    }
    Fecha_Conneccao(conn);
    return exists;
}

// The name goes to sp_detach_db exactly as given, without companyDatabaseName. SQL Server refuses
// to detach a database that is in use, which also comes back as false.
bool Ravo::Sp_Detach_Db(const ado::Connection &connYY, const QString &strEmpresa)
{
    try {
        ado::Connection conn = connYY;
        conn.Execute(QStringLiteral("exec sp_detach_db ") + db::sqlQuote(strEmpresa), nullptr,
                     ado::adExecuteNoRecords);
        return true;
    } catch (...) {
        return false;
    }
}

} // namespace wd
