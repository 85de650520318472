#include "platform/db/company/embedded_company_server.h"

#include "platform/db/company/schema_scripts.h"
#include "platform/db/embedded/embedded_engine.h"
#include "platform/db/server/server_errors.h"
#include "platform/db/server/server_folder.h"
#include "platform/runtime/random.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace wd::db {

QString generatedPassword()
{
    // No letters or digits that read alike (I, l, O, 0, 1).
    return wd::rt::randomText(QLatin1String("ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnopqrstuvwxyz23456789"), 16);
}

EmbeddedCompanyServer createEmbeddedCompanyServer(const QString &folder, const QString &companyCode,
                                                  const QString &adminLogin, bool withDemo, int passwordIterations)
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
        {
            auto server = server::ServerFolder::create(folder, adminLogin, made.adminPassword, settings);
            made.folder = server->path();
            server->createDatabase(made.companyDatabase);
            server->createDatabase(made.documentsDatabase);
            if (withDemo)
                server->createDatabase(QStringLiteral("QueltComNet"));
        }
        EmbeddedEngine engine;
        engine.setServerFolder(QStringLiteral("local"), made.folder);
        ConnectionParams params;
        params.server = QStringLiteral("local");
        params.userId = adminLogin;
        params.password = made.adminPassword;
        params.database = made.companyDatabase;
        auto company = engine.createSession();
        company->open(params);
        runSchemaScripts(*company, QStringLiteral("company"));
        if (withDemo)
            runSchemaScripts(*company, QStringLiteral("demo"));
        company->close();
        params.database = made.documentsDatabase;
        auto documents = engine.createSession();
        documents->open(params);
        runSchemaScripts(*documents, QStringLiteral("documents"));
        documents->close();
        if (withDemo) {
            params.database = QStringLiteral("QueltComNet");
            auto exchange = engine.createSession();
            exchange->open(params);
            runSchemaScripts(*exchange, QStringLiteral("queltcomnet"));
            exchange->close();
        }
    } catch (...) {
        if (!folderExisted)
            QDir(folder).removeRecursively();
        throw;
    }
    return made;
}

} // namespace wd::db
