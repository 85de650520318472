#include "backup_fixture.h"

#include "backup/dump/table_dump.h"
#include "core/ediv/ediv.h"
#include "platform/db/ado/engines.h"
#include "platform/db/server/server_folder.h"
#include "ui/dialogs/msg_informa.h"
#include "ui/windows/w_alert1.h"

#include <QFile>
#include <QFileInfo>

#include <iostream>

namespace wd::test {

namespace backup_fixture_cpp {

void sessao(const QString &password)
{
    resetSessionState();
    gServidor() = backupServerName();
    gLoginSQL() = QStringLiteral("sa");
    gPasswordSQL() = password;
    gTipoAutenticacao() = QStringLiteral("SQL");
    gCodigoEmpresa() = QStringLiteral("0001");
    gNomeEmpresa() = QStringLiteral("Empresa de Testes, Lda");
    gUtilizador() = QStringLiteral("01");
}

QString texto(const QString &database, const QString &password)
{
    return QStringLiteral("Provider=SQLOLEDB;Data Source=%1;Initial Catalog=%2;User ID=sa;Password=%3")
        .arg(backupServerName(), database, password);
}

} // namespace backup_fixture_cpp

DumpLido leDump(const QString &path, bool withScale)
{
    auto file = std::make_shared<QFile>(path);
    DumpLido lido;
    if (!file->open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "no dump " << path.toStdString();
        return lido;
    }
    backup::dump::DumpReader r([file](char *buffer, qint64 size) { return file->read(buffer, size); },
                               QFileInfo(path).fileName());
    const int n = r.columnCount();
    for (int i = 0; i < n; ++i)
        lido.colunas << r.layout(withScale).name;
    backup::dump::DumpReader::Field f;
    while (!r.atEnd()) {
        QList<Variant> linha;
        for (int i = 0; i < n; ++i) {
            r.field(f);
            linha << f.value;
        }
        lido.linhas << linha;
    }
    return lido;
}

bool openBackupServerSession(const QString &folder, const QString &password)
{
    auto engine = std::make_shared<db::EmbeddedEngine>(QHash<QString, QString>{{backupServerName(), folder}});
    ado::Engines::registerEngine(backupServerName(), engine);
    backup_fixture_cpp::sessao(password);
    try {
        gConnEmpresa().Open(backup_fixture_cpp::texto(QStringLiteral("Pravenor0001"), password));
        return true;
    } catch (const std::exception &e) {
        std::cerr << e.what() << std::endl;
        return false;
    }
}

void closeBackupServerSession()
{
    resetSessionState();
    ado::Engines::unregisterEngine(backupServerName());
}

void BackupServerTest::SetUp()
{
    TempDirTest::SetUp();
    // Work folders are made in the test's own folder.
    m_hadTemp = qEnvironmentVariableIsSet("TEMP");
    m_temp = qgetenv("TEMP");
    qputenv("TEMP", QFile::encodeName(tempPath()));
    if (comEmpresa()) {
        m_server = db::createEmbeddedCompanyServer(tempFile(QStringLiteral("srv")), QStringLiteral("0001"),
                                                   QStringLiteral("sa"), false, 1000);
    } else {
        db::server::ServerSettings settings;
        settings.passwordIterations = 1000;
        m_server.folder = tempFile(QStringLiteral("srv"));
        m_server.adminLogin = QStringLiteral("sa");
        m_server.adminPassword = db::generatedPassword();
        db::server::ServerFolder::create(m_server.folder, m_server.adminLogin, m_server.adminPassword, settings);
    }
    m_engine = std::make_shared<db::EmbeddedEngine>(QHash<QString, QString>{{backupServerName(), m_server.folder}});
    ado::Engines::registerEngine(backupServerName(), m_engine);
    installInformationBox();
    ui::installAlertWindow();
    backup_fixture_cpp::sessao(m_server.adminPassword);
    gConnEmpresa().Open(connectionText(comEmpresa() ? QStringLiteral("Pravenor0001") : QStringLiteral("master")));
}

void BackupServerTest::TearDown()
{
    m_script.finish();
    gEDiv().setAlertWindow({});
    resetSessionState();
    ado::Engines::unregisterEngine(backupServerName());
    m_engine.reset();
    if (m_hadTemp)
        qputenv("TEMP", m_temp);
    else
        qunsetenv("TEMP");
}

QHash<QString, QString> BackupServerTest::childEnvironment() const
{
    return {{QLatin1String(kBackupServerVariable), m_server.folder},
            {QLatin1String(kBackupPasswordVariable), m_server.adminPassword}};
}

QString BackupServerTest::connectionText(const QString &database) const
{
    return backup_fixture_cpp::texto(database, m_server.adminPassword);
}

void BackupServerTest::criaBase(const QString &database, const QStringList &statements)
{
    ado::Connection master;
    master.Open(connectionText(QStringLiteral("master")));
    master.Execute(QStringLiteral("CREATE DATABASE ") + database, nullptr, ado::adExecuteNoRecords);
    master.Close();
    ado::Connection conn = liga(database);
    for (const QString &sql : statements)
        conn.Execute(sql, nullptr, ado::adExecuteNoRecords);
    conn.Close();
}

ado::Connection BackupServerTest::liga(const QString &database)
{
    ado::Connection conn;
    conn.Open(connectionText(database));
    return conn;
}

void BackupServerTest::configura(backup::CImportExportXML &x, const QString &database)
{
    x.setSQLServer(gServidor());
    x.setSQLDataBase(database);
    x.setSQLCommandTimeout(0);
    x.setSQLConnectionTimeout(0);
    x.setSQLuID(gLoginSQL());
    backup::AcessoPrivadoCImportExportXML::setSQLPassword(x, gPasswordSQL());
    x.setXMLPrefixFileName(QStringLiteral("Pravenor"));
    x.setZipCompressionFactor(7);
    x.setEventRespondOcur(10);
}

} // namespace wd::test
