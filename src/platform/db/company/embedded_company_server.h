#pragma once

// A new embedded server holding one company: master with one sysadmin login,
// the company database "Pravenor" + code made from schema/company (and the
// demo rows of schema/demo when asked), and its documents database
// "Pravenor" + code + "_Docs" from schema/documents. A demonstration server
// also holds the inter-company exchange database "QueltComNet" from
// schema/queltcomnet.

#include <QString>

namespace wd::db {

struct EmbeddedCompanyServer {
    QString folder;
    QString adminLogin;
    // Generated at creation and kept only as a salted hash: the caller shows it
    // once (it cannot be read back later).
    QString adminPassword;
    QString companyDatabase;
    QString documentsDatabase;
};

// Refuses (DbError) a folder that already holds a server, and a company code
// that is not four letters or digits. A half-made server folder is removed.
// passwordIterations: the login hash's cost (0: the server's default).
EmbeddedCompanyServer createEmbeddedCompanyServer(const QString &folder, const QString &companyCode,
                                                  const QString &adminLogin, bool withDemo, int passwordIterations = 0);

// A new administrator password: 16 characters of letters and digits from the
// system's random source.
QString generatedPassword();

} // namespace wd::db
