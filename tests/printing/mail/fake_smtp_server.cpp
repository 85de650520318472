#include "fake_smtp_server.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>

namespace wd::test {

namespace fake_smtp_server_cpp {

QString script(const char *name)
{
    return QStringLiteral(WD_PRINTING_TEST_DIR "/mail/") + QLatin1String(name);
}

bool run(const QString &program, const QStringList &args, QByteArray *out = nullptr)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return false;
    if (out)
        *out = p.readAllStandardOutput();
    return true;
}

} // namespace fake_smtp_server_cpp

bool FakeSmtpServer::start(const QString &folder, Tls tls)
{
    using namespace fake_smtp_server_cpp;
    m_folder = folder;
    QDir().mkpath(folder);
    if (!run(QStringLiteral("openssl"),
             {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("rsa:2048"),
              QStringLiteral("-nodes"), QStringLiteral("-keyout"), folder + QStringLiteral("/key.pem"),
              QStringLiteral("-out"), caFile(), QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"),
              QStringLiteral("/CN=127.0.0.1"), QStringLiteral("-addext"),
              QStringLiteral("subjectAltName=IP:127.0.0.1")})) {
        m_why = QStringLiteral("openssl could not make the certificate");
        return false;
    }
    m_server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_server.start(QStringLiteral("/usr/bin/python3"),
                   {script("fake_smtp.py"), folder, caFile(), folder + QStringLiteral("/key.pem"),
                    QString::fromLatin1(kLogin), QString::fromLatin1(kPassword),
                    tls == Tls::Implicit ? QStringLiteral("implicit")
                    : tls == Tls::None   ? QStringLiteral("plain")
                                         : QStringLiteral("starttls")});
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
    m_why = QStringLiteral("the fake SMTP server did not say READY");
    return false;
}

FakeSmtpServer::~FakeSmtpServer()
{
    if (m_server.state() == QProcess::NotRunning)
        return;
    m_server.closeWriteChannel();
    if (!m_server.waitForFinished(5000)) {
        m_server.kill();
        m_server.waitForFinished(2000);
    }
}

int FakeSmtpServer::count() const
{
    return static_cast<int>(QDir(m_folder).entryList({QStringLiteral("msg-*.eml")}, QDir::Files).size());
}

int FakeSmtpServer::authCount() const
{
    QFile f(m_folder + QStringLiteral("/auth.log"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    return static_cast<int>(f.readAll().count('\n'));
}

QJsonObject FakeSmtpServer::envelope(int n) const
{
    QFile f(m_folder + QStringLiteral("/msg-%1.json").arg(n));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(f.readAll()).object();
}

QJsonObject FakeSmtpServer::message(int n) const
{
    QByteArray out;
    if (!fake_smtp_server_cpp::run(QStringLiteral("/usr/bin/python3"),
                                   {fake_smtp_server_cpp::script("read_mail.py"),
                                    m_folder + QStringLiteral("/msg-%1.eml").arg(n)},
                                   &out))
        return {};
    return QJsonDocument::fromJson(out).object();
}

} // namespace wd::test
