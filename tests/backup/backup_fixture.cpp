#include "backup_fixture.h"

#include "backup/dump/table_dump.h"
#include "core/ediv/ediv.h"
#include "platform/db/ado/engines.h"
#include "platform/db/company/schema_scripts.h"
#include "platform/db/server/server_folder.h"
#include "ui/dialogs/msg_informa.h"
#include "ui/windows/w_alert1.h"

#include <QDir>
#include <QFile>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QLockFile>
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

// Every file but SQLite's shared-memory index, which is made again on open.
bool copiaPasta(const QString &de, const QString &para)
{
    if (!QDir().mkpath(para))
        return false;
    QFile::setPermissions(para, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    for (const QFileInfo &f : QDir(de).entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden)) {
        const QString destino = QDir(para).filePath(f.fileName());
        if (f.isDir()) {
            if (!copiaPasta(f.filePath(), destino))
                return false;
        } else if (!f.fileName().endsWith(QLatin1String("-shm")) && !QFile::copy(f.filePath(), destino)) {
            return false;
        }
    }
    return true;
}

// The company server every case copies, made once for all the test
// processes of a build of this program (each case runs in a process of its
// own) and made again when it or the schema's scripts change.
const db::EmbeddedCompanyServer &servidorModelo()
{
    static const db::EmbeddedCompanyServer modelo = [] {
        QCryptographicHash hash(QCryptographicHash::Sha1);
        // A new build of the engine may keep its files otherwise.
        hash.addData(QFileInfo(QCoreApplication::applicationFilePath()).lastModified().toString(Qt::ISODateWithMs).toUtf8());
        for (const QString &sub : {QStringLiteral("company"), QStringLiteral("documents")})
            for (const QString &script : db::schemaScripts(sub)) {
                QFile f(script);
                if (f.open(QIODevice::ReadOnly))
                    hash.addData(f.readAll());
            }
        const QString raiz = qEnvironmentVariable("WD_TEST_OUTPUT", QDir::tempPath());
        const QString pasta = raiz + QStringLiteral("/templates/backup-") + QString::fromLatin1(hash.result().toHex().left(12));
        QDir().mkpath(raiz + QStringLiteral("/templates"));
        QLockFile trinco(pasta + QStringLiteral(".lock"));
        trinco.setStaleLockTime(0);
        trinco.lock();
        db::EmbeddedCompanyServer s;
        s.folder = pasta + QStringLiteral("/srv");
        s.adminLogin = QStringLiteral("sa");
        s.companyDatabase = QStringLiteral("Pravenor0001");
        s.documentsDatabase = QStringLiteral("Pravenor0001_Docs");
        QFile pronto(pasta + QStringLiteral("/pronto"));
        if (pronto.open(QIODevice::ReadOnly)) {
            s.adminPassword = QString::fromLatin1(pronto.readAll());
            return s;
        }
        // Those of earlier builds go.
        for (const QFileInfo &velho : QDir(raiz + QStringLiteral("/templates"))
                                          .entryInfoList({QStringLiteral("backup-*")}, QDir::Dirs | QDir::NoDotAndDotDot))
            QDir(velho.filePath()).removeRecursively();
        QDir().mkpath(pasta);
        s = db::createEmbeddedCompanyServer(pasta + QStringLiteral("/srv"), QStringLiteral("0001"), QStringLiteral("sa"),
                                            false, 1000);
        if (pronto.open(QIODevice::WriteOnly))
            pronto.write(s.adminPassword.toLatin1());
        return s;
    }();
    return modelo;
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
        // The company is made once per test program and copied for each case:
        // a server folder keeps its files by their names and can move.
        const db::EmbeddedCompanyServer &modelo = backup_fixture_cpp::servidorModelo();
        m_server = modelo;
        m_server.folder = tempFile(QStringLiteral("srv"));
        ASSERT_TRUE(backup_fixture_cpp::copiaPasta(modelo.folder, m_server.folder));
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
