#include "cups_server.h"

#include <QDir>
#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

#include <cups/cups.h>

namespace wd::test {

namespace cups_server_cpp {

bool writeFile(const QString &path, const QString &text, QFile::Permissions permissions = {})
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    f.write(text.toUtf8());
    f.close();
    return permissions == QFile::Permissions() || f.setPermissions(permissions);
}

quint16 freePort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

// The folders on the way to `path` can be crossed by the daemon's own user.
void openTheWay(const QString &path)
{
    QDir dir(path);
    while (!dir.isRoot() && dir.path().startsWith(QDir::tempPath()) && dir.path() != QDir::tempPath()) {
        QFile::setPermissions(dir.path(), QFile::permissions(dir.path()) | QFile::ExeOther | QFile::ReadOther
                                              | QFile::ExeGroup | QFile::ReadGroup);
        dir.cdUp();
    }
}

const QFile::Permissions kOpen = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                                 | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther;

QString listenConfiguration(quint16 port)
{
    return QStringLiteral("Listen 127.0.0.1:%1\nLogLevel warn\nWebInterface No\nBrowsing No\nDefaultAuthType None\n"
                          "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                          "<Policy default>\n  <Limit All>\n    Order deny,allow\n  </Limit>\n</Policy>\n")
        .arg(port);
}

} // namespace cups_server_cpp

bool PrivateCupsServer::start(const QString &folder, const QStringList &queues)
{
    using namespace cups_server_cpp;
    m_folder = folder;
    const QDir root(folder);
    for (const char *sub : {"conf", "spool", "cache", "state", "logs", "out", "bin/backend", "home"})
        root.mkpath(QString::fromLatin1(sub));
    openTheWay(root.filePath(QStringLiteral("bin/backend")));
    QFile::setPermissions(root.filePath(QStringLiteral("out")), kOpen | QFile::WriteGroup | QFile::WriteOther);
    for (const char *d : {"filter", "daemon", "cgi-bin", "notifier", "monitor"})
        QFile::link(QStringLiteral("/usr/lib/cups/") + QLatin1String(d), root.filePath(QStringLiteral("bin/") + QLatin1String(d)));
    writeFile(root.filePath(QStringLiteral("bin/backend/arquivo")),
              QStringLiteral("#!/bin/sh\n"
                             "if [ $# -eq 0 ]; then echo 'direct arquivo \"Unknown\" \"Arquivo\"'; exit 0; fi\n"
                             "f=${DEVICE_URI#arquivo:}\n"
                             "if [ -n \"$6\" ]; then cat \"$6\" >> \"$f\"; else cat >> \"$f\"; fi\n"),
              kOpen);

    writeFiles(root, folder, queues);
    // The port is free when chosen and taken by cupsd a moment later: a
    // neighbour test's server may take it between, so cupsd is asked to be
    // the one answering there, else another port is tried.
    QString address;
    for (int attempt = 0; attempt < 5 && address.isEmpty(); ++attempt) {
        const quint16 port = freePort();
        writeFile(root.filePath(QStringLiteral("conf/cupsd.conf")), listenConfiguration(port));
        if (!launch(root))
            return false;
        if (cupsdAnswersOn(port))
            address = QStringLiteral("127.0.0.1:%1").arg(port);
        else
            stop();
    }
    if (address.isEmpty()) {
        m_why = QStringLiteral("cupsd is not listening: ") + QString::fromLocal8Bit(m_cupsd.readAll());
        return false;
    }
    m_oldServer = qgetenv("CUPS_SERVER");
    m_oldHome = qgetenv("HOME");
    qputenv("CUPS_SERVER", address.toLatin1());
    qputenv("HOME", QFile::encodeName(root.filePath(QStringLiteral("home"))));
    // libcups keeps the server it first looked up: an earlier print in this
    // process would hold it to the system's.
    cupsSetServer(nullptr);
    return true;
}

void PrivateCupsServer::writeFiles(const QDir &root, const QString &folder, const QStringList &queues) const
{
    using namespace cups_server_cpp;
    QString files = QStringLiteral("FileDevice No\nServerRoot %1/conf\nRequestRoot %1/spool\nCacheDir %1/cache\n"
                                   "StateDir %1/state\nTempDir %1/spool\nErrorLog %1/logs/error_log\n"
                                   "AccessLog %1/logs/access_log\nPageLog %1/logs/page_log\nServerBin %1/bin\n"
                                   "DataDir /usr/share/cups\nUser lp\nGroup lp\nSandboxing Relaxed\n")
                        .arg(folder);
    writeFile(root.filePath(QStringLiteral("conf/cups-files.conf")), files);
    QString printers;
    for (const QString &q : queues)
        printers += QStringLiteral("<Printer %1>\nDeviceURI arquivo:%2\nState Idle\nAccepting Yes\nShared No\n</Printer>\n")
                        .arg(q, queueFile(q));
    writeFile(root.filePath(QStringLiteral("conf/printers.conf")), printers);
}

bool PrivateCupsServer::launch(const QDir &root)
{
    m_cupsd.setProcessChannelMode(QProcess::MergedChannels);
    m_cupsd.start(QStringLiteral("/usr/sbin/cupsd"),
                  {QStringLiteral("-f"), QStringLiteral("-c"), root.filePath(QStringLiteral("conf/cupsd.conf")),
                   QStringLiteral("-s"), root.filePath(QStringLiteral("conf/cups-files.conf"))});
    if (!m_cupsd.waitForStarted(5000)) {
        m_why = QStringLiteral("cupsd did not start: ") + m_cupsd.errorString();
        return false;
    }
    m_started = true;
    return true;
}

// True once cupsd itself answers HTTP on the port; false when it ended (its
// bind refused) or something else answers there.
bool PrivateCupsServer::cupsdAnswersOn(quint16 port)
{
    for (int i = 0; i < 100; ++i) {
        if (m_cupsd.state() == QProcess::NotRunning)
            return false;
        QTcpSocket s;
        s.connectToHost(QHostAddress::LocalHost, port);
        if (!s.waitForConnected(100)) {
            QThread::msleep(50);
            continue;
        }
        s.write("HEAD / HTTP/1.0\r\n\r\n");
        QByteArray reply;
        while (s.waitForReadyRead(2000) && !reply.contains("\r\n\r\n"))
            reply += s.readAll();
        reply += s.readAll();
        return reply.contains("Server: CUPS");
    }
    return false;
}

void PrivateCupsServer::stop()
{
    if (!m_started)
        return;
    m_started = false;
    m_cupsd.terminate();
    if (!m_cupsd.waitForFinished(5000))
        m_cupsd.kill();
    m_cupsd.waitForFinished(5000);
}

PrivateCupsServer::~PrivateCupsServer()
{
    if (!m_started)
        return;
    qputenv("CUPS_SERVER", m_oldServer);
    qputenv("HOME", m_oldHome);
    cupsSetServer(nullptr);
    stop();
}

QString PrivateCupsServer::queueFile(const QString &queue) const
{
    return QDir(m_folder).filePath(QStringLiteral("out/") + queue.toLower() + QStringLiteral(".prn"));
}

} // namespace wd::test
