/*
 * Gives each mail test a company session that can send real SMTP messages to a server on this
 * machine and read back what arrived. SetUp starts the server first, because its CA file goes into
 * the configuration file and its port into ParamGeral; TearDown then puts back or clears the
 * global state the tests touch. The helpers fall into two kinds: some make or store a signing
 * certificate and read signatures back, others register prompts or timers that act while a modal
 * window blocks the caller. The second kind must be called before the action that opens the
 * window.
 */
#pragma once

// A company session whose general parameters send mail to the local fake
// SMTP server (STARTTLS and AUTH on a certificate made for it), trusted
// through the configuration file's [Correio] CertificadosCA; a fixed printer
// list; forms deleted at the end.

#include "fake_smtp_server.h"

#include "core/ciphers/cipher_keys.h"
#include "core/ediv/ediv.h"
#include "platform/components/component_registry.h"
#include "platform/db/sql_quote.h"
#include "platform/forms/form_registry.h"
#include "platform/forms/prompt_service.h"
#include "platform/forms/run_time.h"
#include "platform/print/print_backend.h"
#include "platform/print/printer_catalogue.h"
#include "platform/settings/settings_store.h"
#include "printing/device/pdf_delivery.h"
#include "printing/device/step_errors.h"
#include "printing/outside/printer2xls.h"
#include "printing/windows/frm_send_mail.h"
#include "platform/db/ado/recordset.h"
#include "support/company_session.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QTimer>

#include <memory>

namespace wd::test {

class MailTest : public CompanySessionTest {
protected:
    void SetUp() override
    {
        // The session comes first because the ParamGeral statements below run in its database.
        CompanySessionTest::SetUp();
        // tls() is virtual and is called here rather than in a constructor, so a derived class's
        // override takes effect.
        ASSERT_TRUE(m_smtp.start(tempFile(QStringLiteral("smtp")), tls())) << m_smtp.why().toStdString();
        writeConfig(QStringLiteral("[Correio]\nCertificadosCA=") + m_smtp.caFile() + u'\n');
        // The setter hands back the catalogue it replaces. The fixture owns that one until
        // TearDown moves it back, and the same holds for the print backend below.
        m_catalogue = print::setPrinterCatalogue(std::make_unique<print::FixedPrinterCatalogue>(
            QList<print::FixedPrinterCatalogue::Printer>{{QStringLiteral("Impressora Teste"), QSizeF(11906, 16838)}},
            QStringLiteral("Impressora Teste")));
        m_backend = print::setPrintBackend(std::make_unique<print::RecordingPrintBackend>());
        printing::setStepErrorsReachCaller(true);
        printing::registerPrintingComponents();
        gNomeEmpresa2() = QStringLiteral("Empresa de Demonstração, Lda");
        // Leaves exactly one row after the insert. The tests' updates have no where clause and
        // useCertificate takes the first row, so both rely on this.
        exec(QStringLiteral("delete from ParamGeral"));
        // %2 has no quotes of its own because sqlQuote supplies them, and the password is stored
        // encrypted, as the reading side expects. The two strings fill %1 and %2 in one call; the
        // port and the TLS flag then take the lowest markers left, %3 and %4.
        exec(QStringLiteral("insert into ParamGeral (EMail_SMTPServer, EMail_SMTPLogin, EMail_SMTPPassword, "
                            "EMail_SMTPFrom, EMail_SMTPPort, EMail_SMTPSSL, EMail_Assunto, EMail_CorpoMensagem) "
                            "values ('127.0.0.1', '%1', %2, 'loja@empresa.pt', %3, %4, 'Documento da loja', "
                            "'Segue o documento em anexo.')")
                 .arg(QString::fromLatin1(FakeSmtpServer::kLogin),
                      db::sqlQuote(gEDiv().Encrypt(QString::fromLatin1(FakeSmtpServer::kPassword))))
                 .arg(m_smtp.port())
                 .arg(implicitTls() ? 1 : 0));
    }
    void TearDown() override
    {
        // Empty functions replace whatever a test or a derived SetUp installed, so no sender or
        // address picker carries over into the next test.
        printing::setPdfMailSender({});
        printing::setPreviewMailSender({});
        gEDiv().setAddressPicker({});
        printing::setStepErrorsReachCaller(std::nullopt);
        // Registers the components again because a test may have removed one, as the test without
        // the signing component does.
        printing::registerPrintingComponents();
        print::setPrintBackend(std::move(m_backend));
        print::setPrinterCatalogue(std::move(m_catalogue));
        settings::deleteSetting(QStringLiteral("WBelmoro"), QStringLiteral("Config"));
        QFile::remove(cipherkeys::configFilePath());
        CompanySessionTest::TearDown();
        forms::PromptService::instance().setWaitingAllowedWithoutDisplay(false);
        forms::setMousePointer(forms::MousePointer::Default);
        forms::FormRegistry::instance().clear();
        // Objects given to deleteLater wait for an event loop that may not run between tests.
        // Sending the deferred deletions here destroys them now instead of during the next test.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // One switch for both ends: it picks the server's mode through tls() and the EMail_SMTPSSL
    // value SetUp stores. Overriding tls() alone changes the server but not the stored setting.
    virtual bool implicitTls() const { return false; }
    virtual FakeSmtpServer::Tls tls() const
    {
        return implicitTls() ? FakeSmtpServer::Tls::Implicit : FakeSmtpServer::Tls::StartTls;
    }

    static void writeConfig(const QString &text)
    {
        const QString path = cipherkeys::configFilePath();
        QDir().mkpath(QFileInfo(path).path());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text.toUtf8());
        f.close();
        // Leaves the file readable and writable by its owner only.
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    }

    // A PKCS#12 file of a self-signed certificate made by openssl, its bytes.
    QByteArray makePkcs12(const QString &password, bool legacy = false)
    {
        // The counter gives each call its own file names, cert-1 and then cert-2, so a second
        // certificate in a test does not overwrite the first.
        const QString base = tempFile(QStringLiteral("cert-%1").arg(++m_certificates));
        const auto run = [](const QStringList &args) {
            QProcess p;
            p.start(QStringLiteral("openssl"), args);
            // A program that cannot start, runs past 60 seconds or exits with another code than 0
            // counts as a failure.
            return p.waitForFinished(60000) && p.exitCode() == 0;
        };
        // The -nodes option leaves the key file unencrypted, so the export below can read it
        // without a password. The checks are EXPECT because ASSERT cannot be used in a function
        // that returns a value; after a failure the function still goes on to its return.
        EXPECT_TRUE(run({QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
                         QStringLiteral("rsa:2048"), QStringLiteral("-nodes"), QStringLiteral("-keyout"),
                         base + QStringLiteral(".key"), QStringLiteral("-out"), base + QStringLiteral(".crt"),
                         QStringLiteral("-days"), QStringLiteral("30"), QStringLiteral("-subj"),
                         QStringLiteral("/CN=Empresa de Teste/O=Empresa de Teste Lda/C=PT")}));
        QStringList args = {QStringLiteral("pkcs12"), QStringLiteral("-export"), QStringLiteral("-inkey"),
                            base + QStringLiteral(".key"), QStringLiteral("-in"), base + QStringLiteral(".crt"),
                            QStringLiteral("-out"), base + QStringLiteral(".p12"), QStringLiteral("-passout"),
                            QStringLiteral("pass:") + password};
        // Asks openssl for the older PKCS#12 algorithms. An openssl that does not know the option
        // exits with an error, which the check below reports.
        if (legacy)
            args << QStringLiteral("-legacy");
        EXPECT_TRUE(run(args));
        QFile f(base + QStringLiteral(".p12"));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return f.readAll();
    }

    // The company signs its PDFs with this PKCS#12 file and password.
    static void useCertificate(const QByteArray &p12, const QString &password,
                               const QString &name = QStringLiteral("empresa.p12"))
    {
        gConnEmpresa().Execute(
            QStringLiteral("update ParamGeral set EMail_CertificaPDF=1, EMail_FicheiroCertificadoNome=%1, "
                           "EMail_CertificadoPassword=%2, EMail_CertificadoRazao='Documento emitido pela loja', "
                           "EMail_CertificadoLocalidade='Évora'")
                .arg(db::sqlQuote(name), db::sqlQuote(gEDiv().Encrypt(password))),
            nullptr, ado::adExecuteNoRecords);
        // The certificate's bytes go in through an updatable recordset, not through SQL text.
        // Column 0 is EMail_FicheiroCertificado, and the row must already be there, since this
        // edits it and adds none.
        ado::Recordset rs;
        rs.Open(QStringLiteral("select EMail_FicheiroCertificado, NumRegisto from ParamGeral"), gConnEmpresa(),
                ado::adOpenDynamic, ado::adLockOptimistic);
        ASSERT_FALSE(rs.Eof());
        rs(0).setValue(Variant(p12));
        rs.Update();
        rs.Close();
    }

    // What pdfsig says of a file (it ends with an error when there is no signature).
    static QString pdfsig(const QString &path)
    {
        QProcess p;
        p.start(QStringLiteral("pdfsig"), {path});
        // The exit code is not looked at, because an unsigned file is a normal answer here. If
        // pdfsig cannot run, the result is empty, so a test looking for either the signed or the
        // unsigned wording fails.
        p.waitForFinished(60000);
        return QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
    }

    // The mail window is modal: its prompt waits until it hides itself.
    void expectTheMailWindow()
    {
        prompts().expectWindow(QString::fromLatin1(printing::frmSendMail::FormName), [](QWidget &w) {
            QElapsedTimer waited;
            waited.start();
            // Processing events lets the sending go on while the prompt handler holds the window.
            // The 60 second limit keeps a window that never hides from blocking the test run for
            // good.
            while (w.isVisible() && waited.elapsed() < 60000)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        });
    }
    // Runs `act` once on the mail window while it sends (its label says
    // what it is doing), as a person acts on it then.
    static void whileSending(std::function<void(printing::frmSendMail &)> act)
    {
        auto *poll = new QTimer;
        // An interval of 0 fires on each pass of the event loop, so the window is caught soon
        // after its label gets a text.
        poll->setInterval(0);
        QObject::connect(poll, &QTimer::timeout, poll, [poll, act = std::move(act)] {
            // The cast gives null both when no such form is registered and when the form is of
            // another type, so one test of w covers both.
            auto *w = dynamic_cast<printing::frmSendMail *>(
                forms::FormRegistry::instance().find(QString::fromLatin1(printing::frmSendMail::FormName)));
            if (w && w->isVisible() && !w->lblInfo()->text().isEmpty()) {
                // Stopped before act runs, because act may process events and the timer would then
                // call it a second time. The timer is released with deleteLater since this lambda
                // belongs to its connection and is still running.
                poll->stop();
                act(*w);
                poll->deleteLater();
            }
        });
        poll->start();
    }

    FakeSmtpServer m_smtp;

private:
    // What SetUp replaced, held between SetUp and TearDown.
    std::unique_ptr<print::PrinterCatalogue> m_catalogue;
    std::unique_ptr<print::PrintBackend> m_backend;
    int m_certificates = 0;
};

} // namespace wd::test
