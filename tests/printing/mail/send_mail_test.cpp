/*
 * Sends mail through a fake SMTP server started for each test and reads back what that server
 * took: the envelope, the decoded message, and the counts of messages and logins. One fixture runs
 * a server with TLS and configures the sender to match it, and its tests then alter a setting or a
 * field to provoke a refusal. The other fixture offers no TLS and sets no login until a test does.
 * In both, the settings and AddMessage come before Send, and the cause of a refusal is read from
 * LastError. The splitting of address lists is checked without a server.
 */
#include "fake_smtp_server.h"

#include "printing/outside/send_mail.h"
#include "support/temp_dir.h"

#include <QDateTime>
#include <QFile>
#include <QJsonArray>

#include <gtest/gtest.h>

using namespace wd;
using printing::CSendMail;

namespace {

class SendMailTest : public test::TempDirTest {
protected:
    void SetUp() override
    {
        test::TempDirTest::SetUp();
        // A fatal failure in SetUp makes gtest skip the test body, so nothing tries to send to a
        // server that did not start.
        ASSERT_TRUE(m_smtp.start(tempFile(QStringLiteral("smtp")))) << m_smtp.why().toStdString();
        m_mail.setServer(QStringLiteral("127.0.0.1"));
        // Asked of the server after start, hence the order of these steps.
        m_mail.setPort(m_smtp.port());
        m_mail.setLogin(QString::fromLatin1(test::FakeSmtpServer::kLogin));
        m_mail.setPassword(QString::fromLatin1(test::FakeSmtpServer::kPassword));
        m_mail.setSender(QStringLiteral("loja@empresa.pt"));
        // The server's certificate is trusted through this file alone; with the system's bundle
        // the sending fails, as a test below shows.
        m_mail.setCaFile(m_smtp.caFile());
    }
    // The name is fixed because a test expects it back from the server. A second call in the same
    // test overwrites the file.
    QString attachment(const QByteArray &bytes)
    {
        const QString path = tempFile(QStringLiteral("Guia_GT_15.pdf"));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        // The file is flushed and closed when f goes out of scope, before Send reads it.
        f.write(bytes);
        return path;
    }
    test::FakeSmtpServer m_smtp;
    CSendMail m_mail;
};

TEST_F(SendMailTest, OneMessageOverTlsWithEveryRecipientAndTheAttachment)
{
    // The bytes run from 0 to 250 over and over, so NUL, CR, LF and values above 127 are among
    // them. Any handling of the attachment as text would show in the comparison at the end.
    QByteArray pdf("%PDF-1.4\n");
    for (int i = 0; i < 3000; ++i)
        pdf.append(static_cast<char>(i % 251));
    const QString path = attachment(pdf);
    m_mail.setReceiptAddress(QStringLiteral("recibo@empresa.pt"));
    // Two addresses in one string and a third in the next field must reach the server as three
    // recipients, in this order.
    m_mail.AddMessage(QStringLiteral("a@cliente.pt; b@cliente.pt"), QStringLiteral("c@cliente.pt"), {},
                      QStringLiteral("Guia nº 15 — Março"), QStringLiteral("Segue a guia em anexo.\nObrigado."));
    int events = 0;
    m_mail.onMailSend = [&](const QString &, qint32, qint32) { ++events; };
    // The list of attachments is one string with a CR LF after each path.
    ASSERT_TRUE(m_mail.Send(false, path + QStringLiteral("\r\n"))) << m_mail.LastError().toStdString();
    EXPECT_GT(events, 0);
    ASSERT_EQ(m_smtp.count(), 1);
    // The server numbers its messages from 1.
    const QJsonObject env = m_smtp.envelope(1);
    EXPECT_TRUE(env.value(QStringLiteral("tls")).toBool());
    EXPECT_EQ(env.value(QStringLiteral("login")).toString(), QStringLiteral("ana"));
    EXPECT_EQ(env.value(QStringLiteral("from")).toString(), QStringLiteral("loja@empresa.pt"));
    EXPECT_EQ(env.value(QStringLiteral("rcpt")).toArray(),
              (QJsonArray{QStringLiteral("a@cliente.pt"), QStringLiteral("b@cliente.pt"), QStringLiteral("c@cliente.pt")}));
    const QJsonObject msg = m_smtp.message(1);
    EXPECT_EQ(msg.value(QStringLiteral("subject")).toString(), QStringLiteral("Guia nº 15 — Março"));
    // The Date header reads as a date with its zone, and it is the moment of sending.
    ASSERT_TRUE(msg.value(QStringLiteral("date")).isDouble());
    // Both sides are seconds since 1970, so a wrong zone in the header would show as an hour or
    // more. Five minutes leave room for a slow machine.
    EXPECT_NEAR(msg.value(QStringLiteral("date")).toDouble(),
                static_cast<double>(QDateTime::currentSecsSinceEpoch()), 300.0);
    EXPECT_EQ(msg.value(QStringLiteral("receipt")).toString(), QStringLiteral("recibo@empresa.pt"));
    EXPECT_TRUE(msg.value(QStringLiteral("body")).toString().startsWith(QStringLiteral("Segue a guia em anexo.")));
    const QJsonArray files = msg.value(QStringLiteral("attachments")).toArray();
    ASSERT_EQ(files.size(), 1);
    EXPECT_EQ(files[0].toObject().value(QStringLiteral("name")).toString(), QStringLiteral("Guia_GT_15.pdf"));
    // The server reports the content in hex, since JSON text could not carry these bytes
    // unchanged.
    EXPECT_EQ(QByteArray::fromHex(files[0].toObject().value(QStringLiteral("hex")).toString().toLatin1()), pdf);
}

TEST_F(SendMailTest, ALineBreakInAFieldRefusesBeforeConnecting)
{
    struct Case {
        // field is the Portuguese label that LastError must name, so the user knows what to
        // correct.
        QString to, subject, sender, field;
    };
    // A break in an address would begin a new SMTP command, and one in the subject a new header.
    // CR LF, a lone LF and a lone CR each appear once.
    const QList<Case> cases = {
        {QStringLiteral("a@b.pt\r\nRCPT TO:<x@y.pt>"), QStringLiteral("s"), QStringLiteral("loja@empresa.pt"),
         QStringLiteral("Para")},
        {QStringLiteral("a@b.pt"), QStringLiteral("s\nBcc: x@y.pt"), QStringLiteral("loja@empresa.pt"),
         QStringLiteral("Assunto")},
        {QStringLiteral("a@b.pt"), QStringLiteral("s"), QStringLiteral("loja@empresa.pt\r"), QStringLiteral("Remetente")},
    };
    for (const Case &c : cases) {
        // Set in every round, because the sender is itself one of the fields under test.
        m_mail.setSender(c.sender);
        m_mail.AddMessage(c.to, {}, {}, c.subject, QStringLiteral("corpo"));
        EXPECT_FALSE(m_mail.Send(false, {}));
        EXPECT_TRUE(m_mail.LastError().contains(c.field)) << m_mail.LastError().toStdString();
    }
    EXPECT_EQ(m_smtp.count(), 0);
}

TEST_F(SendMailTest, AnUntrustedCertificateOrAWrongPasswordSendsNothingAndNoPasswordIsShown)
{
    // The system's bundle does not know the fake server's issuer, so the TLS handshake must fail.
    m_mail.setCaFile(QStringLiteral("/etc/ssl/certs/ca-certificates.crt"));
    m_mail.AddMessage(QStringLiteral("a@b.pt"), {}, {}, QStringLiteral("s"), QStringLiteral("corpo"));
    EXPECT_FALSE(m_mail.Send(false, {}));
    EXPECT_FALSE(m_mail.LastError().isEmpty());

    // The right CA file goes back first, so that this second refusal comes from the password and
    // not from the certificate again.
    m_mail.setCaFile(m_smtp.caFile());
    m_mail.setPassword(QStringLiteral("errada-123"));
    m_mail.AddMessage(QStringLiteral("a@b.pt"), {}, {}, QStringLiteral("s"), QStringLiteral("corpo"));
    EXPECT_FALSE(m_mail.Send(false, {}));
    EXPECT_FALSE(m_mail.LastError().contains(QStringLiteral("errada-123")));
    EXPECT_EQ(m_smtp.count(), 0);
}

TEST_F(SendMailTest, CancelFromTheProgressAbortsTheSending)
{
    // Two mebibytes keep the transfer going long enough for progress to be reported before the
    // message is complete.
    const QString path = attachment(QByteArray(2 * 1024 * 1024, 'x'));
    // Cancel is called from inside the callback, while Send is still running on the same object.
    m_mail.onMailSend = [&](const QString &, qint32, qint32) { m_mail.Cancel(); };
    m_mail.AddMessage(QStringLiteral("a@b.pt"), {}, {}, QStringLiteral("s"), QStringLiteral("corpo"));
    EXPECT_FALSE(m_mail.Send(false, path + QStringLiteral("\r\n")));
    EXPECT_EQ(m_mail.LastError(), QStringLiteral("Envio cancelado."));
    EXPECT_EQ(m_smtp.count(), 0);
}

// A server that offers no STARTTLS, as one whose offer was stripped on the way.
class PlainSmtpTest : public test::TempDirTest {
protected:
    void SetUp() override
    {
        test::TempDirTest::SetUp();
        // Tls::None is the difference that matters here. No login, password or CA file is set, so
        // each test adds just what it needs.
        ASSERT_TRUE(m_smtp.start(tempFile(QStringLiteral("smtp")), test::FakeSmtpServer::Tls::None))
            << m_smtp.why().toStdString();
        m_mail.setServer(QStringLiteral("127.0.0.1"));
        m_mail.setPort(m_smtp.port());
        m_mail.setSender(QStringLiteral("loja@empresa.pt"));
    }
    test::FakeSmtpServer m_smtp;
    CSendMail m_mail;
};

// A login or a password never crosses in the clear: nothing is sent and the
// user reads why.
TEST_F(PlainSmtpTest, WithALoginOrAPasswordNothingGoesWithoutTls)
{
    const QString semTls = QStringLiteral("O servidor de correio não oferece uma ligação segura (TLS): a mensagem não "
                                          "foi enviada, para que o utilizador e a palavra-passe não passem sem cifra.");
    struct Case {
        const char *login, *password;
    };
    // Both together, then each alone: either one is enough to refuse.
    for (const Case &c : {Case{test::FakeSmtpServer::kLogin, test::FakeSmtpServer::kPassword},
                          Case{test::FakeSmtpServer::kLogin, ""}, Case{"", test::FakeSmtpServer::kPassword}}) {
        SCOPED_TRACE(std::string(c.login) + "/" + c.password);
        m_mail.setLogin(QString::fromLatin1(c.login));
        m_mail.setPassword(QString::fromLatin1(c.password));
        m_mail.AddMessage(QStringLiteral("a@cliente.pt"), {}, {}, QStringLiteral("s"), QStringLiteral("corpo"));
        EXPECT_FALSE(m_mail.Send(false, {}));
        EXPECT_EQ(m_mail.LastError(), semTls);
    }
    EXPECT_EQ(m_smtp.count(), 0);
    // Counting messages is not enough, for a login could have been tried and the message dropped
    // afterwards.
    EXPECT_EQ(m_smtp.authCount(), 0) << "the login was offered in the clear";
}

// With nothing secret to carry the message goes all the same.
TEST_F(PlainSmtpTest, WithoutALoginTheMessageGoesAsTheServerTakesIt)
{
    m_mail.AddMessage(QStringLiteral("a@cliente.pt"), {}, {}, QStringLiteral("s"), QStringLiteral("corpo"));
    ASSERT_TRUE(m_mail.Send(false, {})) << m_mail.LastError().toStdString();
    ASSERT_EQ(m_smtp.count(), 1);
    EXPECT_FALSE(m_smtp.envelope(1).value(QStringLiteral("tls")).toBool());
    EXPECT_EQ(m_smtp.authCount(), 0);
}

TEST(MailAddresses, SplitOnCommasAndSemicolons)
{
    EXPECT_EQ(printing::mailAddresses(QStringLiteral(" a@b.pt;b@c.pt , ;c@d.pt")),
              (QStringList{QStringLiteral("a@b.pt"), QStringLiteral("b@c.pt"), QStringLiteral("c@d.pt")}));
}

} // namespace
