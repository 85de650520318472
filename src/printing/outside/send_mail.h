#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace wd::printing {

// The suite's mail component: queued messages sent over SMTP with libcurl.
// "smtps://" when Send is told to use SSL, else "smtp://" with STARTTLS,
// required when a login or password is set (a server without it gets
// nothing) and used whenever offered otherwise; AUTH when a login is set; the server's
// certificate is verified against the system's CA store (plus a CA file
// when one is set). Each message is MIME: UTF-8 subject and body, Base64
// attachments, and "Disposition-Notification-To" when a receipt address is
// set. Progress raises onMailSend, whose handler may let events run; Cancel
// from there aborts the transfer. The last error never holds the password.
class CSendMail {
public:
    CSendMail();
    ~CSendMail();
    CSendMail(const CSendMail &) = delete;
    CSendMail &operator=(const CSendMail &) = delete;

    void setServer(const QString &server) { m_server = server; }
    void setLogin(const QString &login) { m_login = login; }
    void setPassword(const QString &password) { m_password = password; }
    void setSender(const QString &sender) { m_sender = sender; }
    // 1 to 65535; anything else gives 465 with SSL, else 25.
    void setPort(qint32 port) { m_port = port; }
    void setReceiptAddress(const QString &address) { m_receipt = address; }
    void setCaFile(const QString &path) { m_caFile = path; }

    // Queues one message; addresses separated by "," or ";".
    void AddMessage(const QString &to, const QString &cc, const QString &bcc, const QString &subject,
                    const QString &body);
    // Sends every queued message with the attachments (full paths, each
    // followed by CR LF); true when all were sent. The queue is emptied.
    bool Send(bool useSsl, const QString &attachments);
    void Cancel() { m_cancelled = true; }
    QString LastError() const { return m_lastError; }

    std::function<void(const QString &operation, qint32 totalCount, qint32 currentCount)> onMailSend;

private:
    struct Message {
        QString to, cc, bcc, subject, body;
    };
    bool sendOne(const Message &m, bool useSsl, const QStringList &files);
    int progress(qint64 total, qint64 now);
    static int progressThunk(void *self, qint64 dltotal, qint64 dlnow, qint64 ultotal, qint64 ulnow);

    QString m_server, m_login, m_password, m_sender, m_receipt, m_caFile, m_lastError;
    qint32 m_port = 0;
    QList<Message> m_queue;
    bool m_cancelled = false;
};

// Addresses of a list separated by "," or ";", trimmed, blanks left out.
QStringList mailAddresses(const QString &list);

} // namespace wd::printing
