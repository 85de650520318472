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

    // False (with why()) when it does not come up. Implicit: TLS from the
    // first byte (smtps) instead of STARTTLS.
    bool start(const QString &folder, bool implicitTls = false);
    ~FakeSmtpServer();

    quint16 port() const { return m_port; }
    QString caFile() const { return m_folder + QStringLiteral("/cert.pem"); }
    QString why() const { return m_why; }
    // Messages kept so far.
    int count() const;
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
