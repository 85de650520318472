#pragma once

// The transfer tests' FTP server: fake_ftp.py (python3-pyftpdlib) on
// 127.0.0.1 on a free port, rooted in a folder the test fills, with one
// user; every command it received is a line of its log.

#include <QProcess>
#include <QString>

namespace wd::test {

class FakeFtpServer {
public:
    static constexpr const char *kLogin = "ana";
    static constexpr const char *kPassword = "Segr3do-FTP";

    enum class Tls { Offered, None };
    // `bytesPerSecond` throttles each data connection (0: at full speed).
    // False (with why()) when it does not come up.
    bool start(const QString &root, const QString &workFolder, Tls tls = Tls::None, int bytesPerSecond = 0);
    ~FakeFtpServer();
    void stop();

    quint16 port() const { return m_port; }
    QString host() const { return QStringLiteral("127.0.0.1:%1").arg(m_port); }
    QString caFile() const { return m_work + QStringLiteral("/cert.pem"); }
    QString why() const { return m_why; }
    // The commands received so far, one a line.
    QString commands() const;

private:
    QString m_work;
    QProcess m_server;
    quint16 m_port = 0;
    QString m_why;
};

} // namespace wd::test
