#include "platform/db/company/embedded_company_server.h"

#include "platform/db/company/schema_scripts.h"
#include "platform/db/embedded/embedded_engine.h"
#include "platform/db/server/server_errors.h"
#include "platform/db/server/server_folder.h"
#include "platform/runtime/random.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>

namespace wd::db {

QString generatedPassword()
{
    // No letters or digits that read alike (I, l, O, 0, 1).
    return wd::rt::randomText(QLatin1String("ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnopqrstuvwxyz23456789"), 16);
}

namespace {

// Runs the scripts of `subfolders` on one of the new databases through the
// engine, as the administrator.
void runScriptsOn(EmbeddedEngine &engine, const EmbeddedCompanyServer &made, const QString &database,
                  const QStringList &subfolders)
{
    ConnectionParams params;
    params.server = QStringLiteral("local");
    params.userId = made.adminLogin;
    params.password = made.adminPassword;
    params.database = database;
    auto session = engine.createSession();
    session->open(params);
    for (const QString &subfolder : subfolders)
        runSchemaScripts(*session, subfolder);
    session->close();
}

void runCompanyScripts(const EmbeddedCompanyServer &made, bool withDemo)
{
    EmbeddedEngine engine;
    engine.setServerFolder(QStringLiteral("local"), made.folder);
    QStringList company{QStringLiteral("company")};
    if (withDemo)
        company << QStringLiteral("demo");
    runScriptsOn(engine, made, made.companyDatabase, company);
    runScriptsOn(engine, made, made.documentsDatabase, {QStringLiteral("documents")});
    if (withDemo)
        runScriptsOn(engine, made, QStringLiteral("QueltComNet"), {QStringLiteral("queltcomnet")});
}

} // namespace

EmbeddedCompanyServer createEmbeddedCompanyServer(const QString &folder, const QString &companyCode,
                                                  const QString &adminLogin, bool withDemo, int passwordIterations)
{
    return createEmbeddedCompanyServer(folder, companyCode, adminLogin, withDemo, passwordIterations,
                                       [withDemo](const EmbeddedCompanyServer &made, const CompanyDatabaseFiles &) {
                                           runCompanyScripts(made, withDemo);
                                       });
}

EmbeddedCompanyServer createEmbeddedCompanyServer(const QString &folder, const QString &companyCode,
                                                  const QString &adminLogin, bool withDemo, int passwordIterations,
                                                  const CompanyDatabasesFill &fill)
{
    static const QRegularExpression code(QStringLiteral("^[A-Za-z0-9]{4}$"));
    if (!code.match(companyCode).hasMatch())
        throw DbError(server::nativeError(0, QStringLiteral("O código da empresa \"%1\" deve ter quatro letras ou "
                                                             "algarismos.")
                                                 .arg(companyCode),
                                          hresult::ConnectionFailure, QStringLiteral("HY000")));
    const bool folderExisted = QFileInfo::exists(folder);
    EmbeddedCompanyServer made;
    made.adminLogin = adminLogin;
    made.adminPassword = generatedPassword();
    made.companyDatabase = QStringLiteral("Pravenor") + companyCode;
    made.documentsDatabase = made.companyDatabase + QStringLiteral("_Docs");
    try {
        server::ServerSettings settings;
        if (passwordIterations > 0)
            settings.passwordIterations = passwordIterations;
        CompanyDatabaseFiles files;
        {
            auto server = server::ServerFolder::create(folder, adminLogin, made.adminPassword, settings);
            made.folder = server->path();
            files.company = server->createDatabase(made.companyDatabase).fileName;
            files.documents = server->createDatabase(made.documentsDatabase).fileName;
            if (withDemo)
                files.exchange = server->createDatabase(QStringLiteral("QueltComNet")).fileName;
        }
        fill(made, files);
    } catch (...) {
        if (!folderExisted)
            QDir(folder).removeRecursively();
        throw;
    }
    return made;
}

} // namespace wd::db
