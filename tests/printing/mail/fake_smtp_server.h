#pragma once

// The mail tests' SMTP server: fake_smtp.py on 127.0.0.1 with STARTTLS on a
// certificate made here by openssl, AUTH against one login, and each message
// kept in a folder, read back with read_mail.py.

#include <QJsonObject>
#include <QProcess>
#include <QString>

namespace wd::test {

class FakeSmtpServer {
public:
    static constexpr const char *kLogin = "ana";
    static constexpr const char *kPassword = "s3gredo-do-teste";

    // StartTls: offered and required before AUTH; Implicit: TLS from the
    // first byte (smtps); None: no STARTTLS offered, AUTH in the clear.
    enum class Tls { StartTls, Implicit, None };
    // False (with why()) when it does not come up.
    bool start(const QString &folder, Tls tls = Tls::StartTls);
    ~FakeSmtpServer();

    quint16 port() const { return m_port; }
    QString caFile() const { return m_folder + QStringLiteral("/cert.pem"); }
    QString why() const { return m_why; }
    // Messages kept so far.
    int count() const;
    // AUTH commands received so far (a login that crossed the network).
    int authCount() const;
    // The envelope of message n (from 1): from, rcpt, tls, login.
    QJsonObject envelope(int n) const;
    // Message n parsed: subject, to, receipt, body, attachments [{name, hex}].
    QJsonObject message(int n) const;

private:
    QString m_folder;
    QProcess m_server;
    quint16 m_port = 0;
    QString m_why;
};

} // namespace wd::test
