// The mail window against the local fake SMTP server, with the company's
// port and SSL flag, as the PDF deliveries call it.

#include "mail_fixture.h"

#include "platform/forms/form_registry.h"
#include "platform/forms/progress_bar.h"
#include "platform/forms/status_bar.h"
#include "printing/windows/frm_send_mail.h"
#include "printing/windows/mod_catalyst.h"
#include "support/screenshot.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace frm_send_mail_test {

using namespace wd;
using printing::frmSendMail;

class FrmSendMailTest : public test::MailTest {
protected:
    bool send(const QString &to, const QString &subject, const QString &folder, const QString &pattern,
              bool receipt = false, const QString &receiptAddress = {}, const QString &cc = {})
    {
        expectTheMailWindow();
        auto &w = forms::global<frmSendMail>();
        const bool sent = w.SendMail(QStringLiteral("127.0.0.1"), to, QStringLiteral("loja@empresa.pt"), subject,
                                     QStringLiteral("Segue em anexo.\nCumprimentos."), cc, folder, pattern,
                                     QString::fromLatin1(test::FakeSmtpServer::kLogin),
                                     QString::fromLatin1(test::FakeSmtpServer::kPassword), receipt, receiptAddress);
        w.unload();
        return sent;
    }
    QString folderWith(const QStringList &names)
    {
        const QString folder = tempFile(QStringLiteral("anexos"));
        QDir().mkpath(folder);
        for (const QString &n : names)
            writeTempFile(QStringLiteral("anexos/") + n, n.toUtf8() + QByteArray(3000, 'x'));
        return folder;
    }
    int m_shown = 0;
};

TEST_F(FrmSendMailTest, OneMessageWithEveryRecipientTheCompanyNameAndTheMatchingFiles)
{
    const QString folder = folderWith({QStringLiteral("Guia_1.pdf"), QStringLiteral("Guia_2.pdf"),
                                       QStringLiteral("notas.txt")});
    bool shot = false;
    whileSending([&](frmSendMail &w) {
        ++m_shown;
        EXPECT_EQ(w.caption(), QStringLiteral("Quelt - SMTP"));
        test::saveScreenshot(w, QStringLiteral("frmsendmail"));
        shot = true;
    });
    // ";" between the addresses, a blank subject, the folder with a separator at its end.
    ASSERT_TRUE(send(QStringLiteral("a@cliente.pt; b@cliente.pt"), QStringLiteral("  "), folder + u'/',
                     QStringLiteral("*.pdf"), true, QStringLiteral("recibo@empresa.pt"), QStringLiteral("c@cliente.pt")));
    EXPECT_TRUE(shot);
    EXPECT_EQ(m_shown, 1);
    ASSERT_EQ(m_smtp.count(), 1);
    const QJsonObject env = m_smtp.envelope(1);
    EXPECT_TRUE(env.value(QStringLiteral("tls")).toBool());
    EXPECT_FALSE(env.value(QStringLiteral("implicit")).toBool());
    EXPECT_EQ(env.value(QStringLiteral("rcpt")).toArray(),
              (QJsonArray{QStringLiteral("a@cliente.pt"), QStringLiteral("b@cliente.pt"), QStringLiteral("c@cliente.pt")}));
    const QJsonObject msg = m_smtp.message(1);
    EXPECT_EQ(msg.value(QStringLiteral("subject")).toString(), QStringLiteral("Empresa de Demonstração, Lda"));
    EXPECT_EQ(msg.value(QStringLiteral("receipt")).toString(), QStringLiteral("recibo@empresa.pt"));
    const QJsonArray files = msg.value(QStringLiteral("attachments")).toArray();
    ASSERT_EQ(files.size(), 2);
    EXPECT_EQ(files[0].toObject().value(QStringLiteral("name")).toString(), QStringLiteral("Guia_1.pdf"));
    EXPECT_EQ(files[1].toObject().value(QStringLiteral("name")).toString(), QStringLiteral("Guia_2.pdf"));
}

TEST_F(FrmSendMailTest, APatternThatMatchesNothingAndAReceiptWithoutAnAddress)
{
    const QString folder = folderWith({QStringLiteral("notas.txt")});
    ASSERT_TRUE(send(QStringLiteral("a@cliente.pt"), QStringLiteral("Guia nº 15 — Março de 2024, a última guia do mês"),
                     folder, QStringLiteral("*.pdf"), true, QString()));
    const QJsonObject msg = m_smtp.message(1);
    EXPECT_TRUE(msg.value(QStringLiteral("attachments")).toArray().isEmpty());
    EXPECT_EQ(msg.value(QStringLiteral("receipt")).toString(), QString());
    // A long subject outside ASCII, in several encoded words, reads back whole.
    EXPECT_EQ(msg.value(QStringLiteral("subject")).toString(),
              QStringLiteral("Guia nº 15 — Março de 2024, a última guia do mês"));
}

TEST_F(FrmSendMailTest, CancelWhileSendingSaysTheMessageDidNotGo)
{
    const QString folder = tempFile(QStringLiteral("grande"));
    QDir().mkpath(folder);
    writeTempFile(QStringLiteral("grande/grande.pdf"), QByteArray(3 * 1024 * 1024, 'x'));
    whileSending([](frmSendMail &w) { QTest::mouseClick(w.cmdCancelar(), Qt::LeftButton); });
    prompts().expectMessage(QStringLiteral("Não foi possível enviar E-mail\rEnvio cancelado."), forms::vbOK);
    EXPECT_FALSE(send(QStringLiteral("a@cliente.pt"), QStringLiteral("s"), folder, QStringLiteral("grande.pdf")));
    EXPECT_EQ(m_smtp.count(), 0);
    for (const auto &r : prompts().records()) {
        if (r.kind == forms::Prompt::Kind::Message) {
            EXPECT_EQ(r.title, QStringLiteral("Envio de E-mail"));
        }
    }
}

TEST_F(FrmSendMailTest, ALineBreakInAnAddressIsRefusedBeforeConnecting)
{
    prompts().expectMessage(QStringLiteral("O campo \"Para\" tem uma quebra de linha."), forms::vbOK);
    EXPECT_FALSE(send(QStringLiteral("a@cliente.pt\r\nRCPT TO:<intruso@fora.pt>"), QStringLiteral("s"), tempPath(),
                      QStringLiteral("*.pdf")));
    EXPECT_EQ(m_smtp.count(), 0);
}

TEST_F(FrmSendMailTest, ThePortAndTheSslFlagOfTheCompany)
{
    struct Case {
        const char *port;
        const char *ssl;
        qint32 expectedPort;
        bool expectedSsl;
    };
    const QList<Case> cases = {{"2525", "0", 2525, false}, {"0", "1", 0, true},       {"70000", "0", 0, false},
                               {"NULL", "NULL", 0, false}, {"-25", "1", 0, true},     {"65535", "0", 65535, false}};
    for (const Case &c : cases) {
        exec(QStringLiteral("update ParamGeral set EMail_SMTPPort=%1, EMail_SMTPSSL=%2")
                 .arg(QLatin1String(c.port), QLatin1String(c.ssl)));
        auto &w = forms::global<frmSendMail>();
        EXPECT_EQ(w.port(), c.expectedPort) << c.port;
        EXPECT_EQ(w.useSsl(), c.expectedSsl) << c.ssl;
        w.unload();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Another flag than 0 or 1 is told and counts as no SSL.
    exec(QStringLiteral("update ParamGeral set EMail_SMTPSSL=2"));
    prompts().expectMessage(QStringLiteral("Esta Função só deve ser utilizada com valores de 1 e 0"), forms::vbOK);
    EXPECT_FALSE(forms::global<frmSendMail>().useSsl());
}

TEST_F(FrmSendMailTest, TheProgressBarFollowsTheComponent)
{
    auto &w = forms::global<frmSendMail>();
    struct Step {
        qint32 total, current;
        double bar;
    };
    const QList<Step> steps = {{200, 50, 25}, {0, 10, 25}, {100, 150, 100}, {100, -5, 0}, {4, 1, 25}};
    for (const Step &s : steps) {
        w.onMailSend(QStringLiteral("Passo %1").arg(s.current), s.total, s.current);
        EXPECT_EQ(w.prgBar()->value(), s.bar) << s.total << " " << s.current;
        EXPECT_EQ(w.lblInfo()->text(), QStringLiteral("Passo %1").arg(s.current));
    }
}

TEST_F(FrmSendMailTest, SeveralQueuedMessagesGoInOneRun)
{
    const QString folder = folderWith({QStringLiteral("Resumo.pdf")});
    expectTheMailWindow();
    auto &w = forms::global<frmSendMail>();
    w.AppendReceipient(QStringLiteral("a@cliente.pt"), {}, {}, QStringLiteral("Primeira"), QStringLiteral("1"));
    w.AppendReceipient(QStringLiteral("b@cliente.pt"), {}, QStringLiteral("oculto@empresa.pt"),
                       QStringLiteral("Segunda"), QStringLiteral("2"));
    EXPECT_TRUE(w.SendMailVarious(QStringLiteral("127.0.0.1"), QString::fromLatin1(test::FakeSmtpServer::kLogin),
                                  QString::fromLatin1(test::FakeSmtpServer::kPassword), QStringLiteral("loja@empresa.pt"),
                                  folder + QStringLiteral("/Resumo.pdf\r\n"), false, {}));
    ASSERT_EQ(m_smtp.count(), 2);
    EXPECT_EQ(m_smtp.message(1).value(QStringLiteral("subject")).toString(), QStringLiteral("Primeira"));
    EXPECT_EQ(m_smtp.envelope(2).value(QStringLiteral("rcpt")).toArray(),
              (QJsonArray{QStringLiteral("b@cliente.pt"), QStringLiteral("oculto@empresa.pt")}));
    EXPECT_EQ(m_smtp.message(2).value(QStringLiteral("attachments")).toArray().size(), 1);
    EXPECT_FALSE(w.SendMail_OLD());
}

class ImplicitTlsTest : public FrmSendMailTest {
protected:
    bool implicitTls() const override { return true; }
};

TEST_F(ImplicitTlsTest, TheSslFlagSendsOverTlsFromTheFirstByte)
{
    ASSERT_TRUE(send(QStringLiteral("a@cliente.pt"), QStringLiteral("s"), tempPath(), QStringLiteral("*.none")));
    ASSERT_EQ(m_smtp.count(), 1);
    EXPECT_TRUE(m_smtp.envelope(1).value(QStringLiteral("implicit")).toBool());
    EXPECT_EQ(m_smtp.envelope(1).value(QStringLiteral("login")).toString(), QStringLiteral("ana"));
}

class SemTlsTest : public FrmSendMailTest {
protected:
    test::FakeSmtpServer::Tls tls() const override { return test::FakeSmtpServer::Tls::None; }
};

// The company's login never crosses to a server that offers no TLS: the
// window says why and nothing is sent.
TEST_F(SemTlsTest, ALoginIsNotSentToAServerWithoutTls)
{
    prompts().expectMessage(QStringLiteral("Não foi possível enviar E-mail\rO servidor de correio não oferece uma "
                                           "ligação segura (TLS): a mensagem não foi enviada, para que o utilizador e "
                                           "a palavra-passe não passem sem cifra."),
                            forms::vbOK);
    EXPECT_FALSE(send(QStringLiteral("a@cliente.pt"), QStringLiteral("s"), tempPath(), QStringLiteral("*.none")));
    EXPECT_TRUE(prompts().unanswered().isEmpty());
    EXPECT_EQ(m_smtp.count(), 0);
    EXPECT_EQ(m_smtp.authCount(), 0);
}

TEST(ActualizaProgresso, ResetsTheBarAndTheSecondPanel)
{
    forms::ProgressBar bar;
    forms::StatusBar status;
    status.addPanel(QStringLiteral("um"));
    status.addPanel(QStringLiteral("a transferir"));
    bar.setValue(60);
    printing::Actualiza_Progresso(bar, status, 0, 300);
    EXPECT_EQ(bar.min(), 0);
    EXPECT_EQ(bar.max(), 300);
    EXPECT_EQ(bar.value(), 0);
    EXPECT_EQ(status.panelText(2), QString());
    EXPECT_EQ(status.panelText(1), QStringLiteral("um"));
    // A minimum not below the maximum is the run time's error, and the
    // procedure lets its errors go to the caller.
    EXPECT_THROW(printing::Actualiza_Progresso(bar, status, 500, 100), RtError);
}

} // namespace frm_send_mail_test
