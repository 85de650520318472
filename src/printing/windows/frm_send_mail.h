#pragma once

#include "platform/forms/form.h"

#include <memory>

class QLabel;
class QPushButton;

namespace wd::forms {
class ProgressBar;
}

namespace wd::printing {

class CSendMail;

// "Quelt - SMTP": the small modal window through which the program sends
// mail. It hands the message and its attachments to the mail component,
// shows its progress (a text and a bar) while it sends, offers "Cancelar"
// and reports a failed sending itself. The port and the SSL flag are the
// company's (EMail_SMTPPort, EMail_SMTPSSL of ParamGeral).
class frmSendMail : public forms::Form {
    Q_OBJECT
public:
    static constexpr const char *FormName = "frmSendMail";
    frmSendMail();
    ~frmSendMail() override;

    // Sends one message to the addresses of sTo and CC ("," or ";" between
    // them) with the files of AttachPath that match AttachPattern; a blank
    // subject becomes the company's name. True when the message went; a
    // failure or a cancel has been reported to the user.
    bool SendMail(const QString &SMTPServer, QString sTo, const QString &From, QString Subject, const QString &Text,
                  const QString &CC, QString AttachPath, const QString &AttachPattern, const QString &uID,
                  const QString &Pwd, bool RequestReceipt, const QString &ReceiptAddress);
    // Queues one message for SendMailVarious.
    void AppendReceipient(const QString &sTo, const QString &CC, const QString &BCC, const QString &Subject,
                          const QString &Message);
    // Sends the queued messages with the attachments given as full paths,
    // each followed by CR LF. True when all went.
    bool SendMailVarious(const QString &SMTPServer, const QString &Login, const QString &Password, const QString &From,
                         const QString &AttachCRLF, bool RequestReceipt, const QString &ReceiptAddress);
    // An empty leftover of the suite: does nothing.
    bool SendMail_OLD() { return false; }

    QLabel *lblInfo() const { return m_lblInfo; }
    forms::ProgressBar *prgBar() const { return m_prgBar; }
    QPushButton *cmdCancelar() const { return m_cmdCancelar; }
    qint32 port() const { return m_port; }
    bool useSsl() const { return m_useSsl; }

    // The component's progress: the label shows the operation, the bar the
    // share done (0 to 100; a total of 0 leaves it as it was); waiting
    // events run, so that "Cancelar" is seen.
    void onMailSend(const QString &operation, qint32 totalCount, qint32 currentCount);

    // The files of a folder that match a pattern (wildcards allowed; hidden
    // entries left out), as full paths each followed by CR LF, in name order.
    static QString attachmentList(const QString &folder, const QString &pattern);

protected:
    void onLoad() override;
    void onUnload(bool &cancel) override;
    void showEvent(QShowEvent *event) override;

private:
    CSendMail &component();
    void setUpSending(const QString &server, const QString &login, const QString &sender, const QString &password,
                      bool requestReceipt, const QString &receiptAddress);
    bool sendShown();
    void runSending();

    QLabel *m_lblInfo;
    forms::ProgressBar *m_prgBar;
    QPushButton *m_cmdCancelar;
    std::unique_ptr<CSendMail> m_mail;
    QString m_attachments;
    qint32 m_port = 0;
    bool m_useSsl = false;
    bool m_sendPending = false;
    bool m_sent = false;
};

} // namespace wd::printing
