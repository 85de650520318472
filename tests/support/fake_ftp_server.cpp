#include "fake_ftp_server.h"

#include <QDir>
#include <QFile>

namespace wd::test {

bool FakeFtpServer::start(const QString &root, const QString &workFolder, Tls tls, int bytesPerSecond)
{
    m_work = workFolder;
    QDir().mkpath(workFolder);
    QStringList args{QStringLiteral(WD_TEST_SUPPORT_DIR "/fake_ftp.py"), root, caFile(),
                     workFolder + QStringLiteral("/key.pem"), QString::fromLatin1(kLogin),
                     QString::fromLatin1(kPassword), workFolder + QStringLiteral("/commands.log"),
                     tls == Tls::Offered ? QStringLiteral("tls") : QStringLiteral("plain")};
    if (bytesPerSecond > 0)
        args.append(QString::number(bytesPerSecond));
    if (tls == Tls::Offered) {
        QProcess openssl;
        openssl.start(QStringLiteral("openssl"),
                      {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
                       QStringLiteral("rsa:2048"), QStringLiteral("-nodes"), QStringLiteral("-keyout"),
                       workFolder + QStringLiteral("/key.pem"), QStringLiteral("-out"), caFile(),
                       QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"),
                       QStringLiteral("/CN=127.0.0.1"), QStringLiteral("-addext"),
                       QStringLiteral("subjectAltName=IP:127.0.0.1")});
        if (!openssl.waitForFinished(60000) || openssl.exitCode() != 0) {
            m_why = QStringLiteral("openssl could not make the certificate");
            return false;
        }
    }
    m_server.setProcessChannelMode(QProcess::SeparateChannels);
    m_server.setStandardErrorFile(workFolder + QStringLiteral("/server.err"));
    m_server.start(QStringLiteral("/usr/bin/python3"), args);
    if (!m_server.waitForStarted(10000)) {
        m_why = m_server.errorString();
        return false;
    }
    while (m_server.waitForReadyRead(30000)) {
        while (m_server.canReadLine()) {
            const QByteArray line = m_server.readLine().trimmed();
            if (line.startsWith("READY ")) {
                m_port = static_cast<quint16>(line.mid(6).toUInt());
                return true;
            }
        }
    }
    m_why = QStringLiteral("the fake FTP server did not say READY");
    return false;
}

void FakeFtpServer::stop()
{
    if (m_server.state() == QProcess::NotRunning)
        return;
    m_server.closeWriteChannel();
    if (!m_server.waitForFinished(5000)) {
        m_server.kill();
        m_server.waitForFinished(2000);
    }
}

FakeFtpServer::~FakeFtpServer()
{
    stop();
}

QString FakeFtpServer::commands() const
{
    QFile f(m_work + QStringLiteral("/commands.log"));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll());
}

} // namespace wd::test
