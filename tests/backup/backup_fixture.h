#pragma once

// A company on an embedded server folder (the server's catalogue, single-user
// mode and other processes as in production) with a session logged into it,
// and small databases of the tables a case needs beside it.

#include "backup/transfer/import_export_xml.h"
#include "core/session/session_state.h"
#include "platform/db/ado/connection.h"
#include "platform/db/ado/engines.h"
#include "platform/db/company/embedded_company_server.h"
#include "platform/db/embedded/embedded_engine.h"
#include "support/recordset_rows.h"
#include "support/scripted_prompts.h"
#include "support/temp_dir.h"

#include <QStringList>

#include <ostream>

#include <gtest/gtest.h>

// Texts as text in the failures of these tests.
inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace wd::backup {

// What the class keeps to itself, for its own tests.
struct AcessoPrivadoCImportExportXML {
    static void setSQLPassword(CImportExportXML &x, const QString &password) { x.setSQLPassword(password); }
    static QString SQLPassword(const CImportExportXML &x) { return x.SQLPassword(); }
    static QStringList DivideLista(const QString &text, const QString &delimiter)
    {
        return CImportExportXML::DivideLista(text, delimiter);
    }
    static bool TabelaExiste(const ado::Connection &conn, const QString &table)
    {
        return CImportExportXML::TabelaExiste(conn, table);
    }
    static bool AbreLigacaoSQL(CImportExportXML &x, ado::Connection &conn, const QString &database)
    {
        return x.AbreLigacaoSQL(conn, x.SQLServer(), database, x.SQLuID(), x.SQLPassword());
    }
};

} // namespace wd::backup

namespace wd::test {

inline QString backupServerName() { return QStringLiteral("WDSEGURA"); }

// In a child process: the server's engine, the session globals and
// gConnEmpresa open as sa. False (said on stderr) when it does not open.
bool openBackupServerSession(const QString &folder, const QString &password);
void closeBackupServerSession();
// The environment a child gets to reach the test's server.
inline constexpr const char *kBackupServerVariable = "WD_TEST_BACKUP_SERVER";
inline constexpr const char *kBackupPasswordVariable = "WD_TEST_BACKUP_PASSWORD";

// One dump file's rows, each its field records' values, with the layout's
// column names first (read with the current layout).
struct DumpLido {
    QStringList colunas;
    QList<QList<Variant>> linhas;
};
DumpLido leDump(const QString &path, bool withScale = true);

class BackupServerTest : public TempDirTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // A case that needs only small databases of its own runs on a server
    // without the company (much quicker to make); gConnEmpresa is then on master.
    virtual bool comEmpresa() const { return true; }
    const db::EmbeddedCompanyServer &server() const { return m_server; }
    db::EmbeddedEngine &engine() { return *m_engine; }
    forms::ScriptedAnswerer &prompts() { return m_script; }
    QHash<QString, QString> childEnvironment() const;

    QString connectionText(const QString &database = QStringLiteral("Pravenor0001")) const;
    // A new database on the server holding what the statements make.
    void criaBase(const QString &database, const QStringList &statements);
    ado::Connection liga(const QString &database);
    // The class as the window sets it for this session, on a database.
    void configura(backup::CImportExportXML &x, const QString &database = QStringLiteral("Pravenor0001"));

    static void exec(const QString &sql, ado::Connection conn = gConnEmpresa())
    {
        conn.Execute(sql, nullptr, ado::adExecuteNoRecords);
    }
    static QList<QStringList> rows(const QString &sql, ado::Connection conn = gConnEmpresa())
    {
        return recordsetRows(conn.Execute(sql));
    }

private:
    db::EmbeddedCompanyServer m_server;
    std::shared_ptr<db::EmbeddedEngine> m_engine;
    ScriptedPrompts m_script;
    QByteArray m_temp;
    bool m_hadTemp = false;
};

} // namespace wd::test
