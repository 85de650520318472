/*
 * Builds the SQL Server connection texts and the database names derived from a company code. Each
 * thread remembers the last text it built together with its inputs, so a run of identical requests
 * builds the text once.
 */
#include "core/connections/connection_texts.h"

#include "platform/db/ado/connection_text.h"

namespace wd {

namespace {

QString buildConnectionText(const QString &tipoAutentica, const QString &servidor, const QString &baseDados,
                            const QString &login, bool comPooling)
{
    using ado::quoteConnectionValue;
    // Trimmed and upper-cased, so " sql " selects the SQL branch. A kind other than SQL or WIN
    // gives the empty text, which the caller has to recognise.
    const QString tipo = tipoAutentica.trimmed().toUpper();
    // The text names the login but holds no password, so that has to be supplied separately when
    // connecting. Caller values pass through quoteConnectionValue, and a new part built from one
    // should do the same.
    if (tipo == u"SQL")
        return (comPooling ? QStringLiteral("OLE DB Services=-2;") : QString())
            + QStringLiteral("Provider=SQLOLEDB.1;Persist Security Info=False;User ID=") + quoteConnectionValue(login)
            + QStringLiteral(";Initial Catalog=") + quoteConnectionValue(baseDados) + QStringLiteral(";Data Source=")
            + quoteConnectionValue(servidor);
    if (tipo == u"WIN")
        return QStringLiteral("Provider=SQLOLEDB.1;Integrated Security=SSPI;Persist Security Info=False;Initial Catalog=")
            + quoteConnectionValue(baseDados) + QStringLiteral(";Data Source=") + quoteConnectionValue(servidor);
    return {};
}

// The text last built on this thread, with what it was built from.
struct LastText {
    QString tipoAutentica, servidor, baseDados, login;
    bool comPooling = false;
    // Tells an entry never filled from one built out of empty arguments.
    bool built = false;
    QString text;
};

} // namespace

QString connectionTextFor(const QString &tipoAutentica, const QString &servidor, const QString &baseDados,
                          const QString &login, bool comPooling)
{
    // A document opens a connection per line, each time with the same text.
    thread_local LastText last;
    // There is a single entry, so alternating between two databases rebuilds the text each time.
    // The inputs are compared as given: "sql" after "SQL" misses, though it yields the same text.
    if (!last.built || last.comPooling != comPooling || last.tipoAutentica != tipoAutentica || last.servidor != servidor
        || last.baseDados != baseDados || last.login != login) {
        // The values follow the declaration order of LastText; moving a member there means moving
        // it here too.
        last = LastText{tipoAutentica, servidor, baseDados, login, comPooling, true,
                        buildConnectionText(tipoAutentica, servidor, baseDados, login, comPooling)};
    }
    return last.text;
}

QString companyDatabaseName(const QString &codigoEmpresa)
{
    // The code is appended as given, without trimming or padding, so it must already have the form
    // used in the database name.
    return QStringLiteral("Pravenor") + codigoEmpresa;
}

QString documentsDatabaseName(const QString &codigoEmpresa)
{
    // Built on the company name, so a change of prefix reaches both databases.
    return companyDatabaseName(codigoEmpresa) + QStringLiteral("_Docs");
}

} // namespace wd
