// A listing by mail as a signed PDF.
//
// mail.signed_pdf: a 200-page listing composed through the print device and
// delivered by mail (Show with a recipient: the PDF written to the private
// temporary folder, signed with the company's PKCS#12 certificate, sent by
// the mail window over STARTTLS with AUTH to the tests' local fake SMTP
// server), against a plain QPdfWriter drawing the same pages plus a bare
// libcurl send of that file (the same TLS, login and MIME attachment) to the
// same server, in one run.

#include "bench_company.h"
#include "bench_util.h"
#include "plain_listing.h"

#include "../tests/printing/mail/fake_smtp_server.h"

#include "core/ciphers/cipher_keys.h"
#include "core/ediv/ediv.h"
#include "core/session/session_state.h"
#include "platform/db/ado/connection.h"
#include "platform/db/ado/engines.h"
#include "platform/db/ado/recordset.h"
#include "platform/db/sql_quote.h"
#include "platform/forms/prompt_service.h"
#include "printing/device/c_printer.h"
#include "printing/mail/pdf_mail.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <curl/curl.h>

#include <cstdio>

namespace {

constexpr int kPages = 200;
const char *const kRecipient = "destino@cliente.pt";

// The mail window is modal and sends while shown: wait until it hides.
class WaitForTheMailWindow : public wd::forms::PromptAnswerer {
public:
    int answerMessage(const wd::forms::Prompt &prompt) override
    {
        std::fprintf(stderr, "message: %s\n", qPrintable(prompt.text));
        return 1;
    }
    void answerWindow(const wd::forms::Prompt &prompt) override
    {
        QElapsedTimer waited;
        waited.start();
        while (prompt.window->isVisible() && waited.elapsed() < 120000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        prompt.window->hide();
    }
};

bool run(const QStringList &args)
{
    QProcess p;
    p.start(QStringLiteral("openssl"), args);
    return p.waitForFinished(60000) && p.exitCode() == 0;
}

QByteArray makePkcs12(const QString &folder, const QString &password)
{
    const QString base = folder + QStringLiteral("/empresa");
    run({QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("rsa:2048"),
         QStringLiteral("-nodes"), QStringLiteral("-keyout"), base + QStringLiteral(".key"), QStringLiteral("-out"),
         base + QStringLiteral(".crt"), QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"),
         QStringLiteral("/CN=Empresa")});
    run({QStringLiteral("pkcs12"), QStringLiteral("-export"), QStringLiteral("-inkey"), base + QStringLiteral(".key"),
         QStringLiteral("-in"), base + QStringLiteral(".crt"), QStringLiteral("-out"), base + QStringLiteral(".p12"),
         QStringLiteral("-passout"), QStringLiteral("pass:") + password});
    QFile f(base + QStringLiteral(".p12"));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void ours()
{
    wd::printing::cPrinter p;
    QString screen = QStringLiteral("S");
    p.init(nullptr, QStringLiteral("Listagem de Ocorrências"), 1, screen);
    wd::test::composeListing(p, kPages * wd::test::ListingLayout::kRowsPerPage);
    p.Show(false, 0, true, QString(), QString::fromLatin1(kRecipient));
}

// The plainest send of a file: one easy handle, the same TLS, login and MIME.
bool bareSend(const wd::test::FakeSmtpServer &smtp, const QString &file)
{
    CURL *c = curl_easy_init();
    const QByteArray url = "smtp://127.0.0.1:" + QByteArray::number(smtp.port());
    const QByteArray ca = QFile::encodeName(smtp.caFile());
    const QByteArray path = QFile::encodeName(file);
    curl_easy_setopt(c, CURLOPT_URL, url.constData());
    curl_easy_setopt(c, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_ALL));
    curl_easy_setopt(c, CURLOPT_CAINFO, ca.constData());
    curl_easy_setopt(c, CURLOPT_USERNAME, wd::test::FakeSmtpServer::kLogin);
    curl_easy_setopt(c, CURLOPT_PASSWORD, wd::test::FakeSmtpServer::kPassword);
    curl_easy_setopt(c, CURLOPT_MAIL_FROM, "<loja@empresa.pt>");
    curl_slist *rcpt = curl_slist_append(nullptr, "<destino@cliente.pt>");
    curl_easy_setopt(c, CURLOPT_MAIL_RCPT, rcpt);
    curl_slist *headers = curl_slist_append(nullptr, "Subject: Listagem");
    headers = curl_slist_append(headers, "From: loja@empresa.pt");
    headers = curl_slist_append(headers, "To: destino@cliente.pt");
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers);
    curl_mime *mime = curl_mime_init(c);
    curl_mimepart *text = curl_mime_addpart(mime);
    curl_mime_data(text, "Segue a listagem.", CURL_ZERO_TERMINATED);
    curl_mimepart *part = curl_mime_addpart(mime);
    curl_mime_filedata(part, path.constData());
    curl_mime_type(part, "application/pdf");
    curl_mime_encoder(part, "base64");
    curl_easy_setopt(c, CURLOPT_MIMEPOST, mime);
    const CURLcode result = curl_easy_perform(c);
    curl_mime_free(mime);
    curl_slist_free_all(headers);
    curl_slist_free_all(rcpt);
    curl_easy_cleanup(c);
    return result == CURLE_OK;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    // A private configuration folder, for the [Correio] CA file of the fake.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir.filePath(QStringLiteral("config"))));
    wd::test::FakeSmtpServer smtp;
    if (!smtp.start(dir.filePath(QStringLiteral("smtp")))) {
        std::fprintf(stderr, "the fake SMTP server did not start: %s\n", qPrintable(smtp.why()));
        return 1;
    }
    const QString config = wd::cipherkeys::configFilePath();
    QDir().mkpath(QFileInfo(config).path());
    {
        QFile f(config);
        f.open(QIODevice::WriteOnly);
        f.write((QStringLiteral("[Correio]\nCertificadosCA=") + smtp.caFile() + u'\n').toUtf8());
    }

    auto engine = wd::bench::createCompany(dir.filePath(QStringLiteral("servidor")));
    wd::ado::Engines::registerEngine(wd::bench::benchServer, engine);
    wd::gServidor() = wd::bench::benchServer;
    wd::gCodigoEmpresa() = QStringLiteral("0001");
    wd::gLoginSQL() = QStringLiteral("sa");
    wd::gPasswordSQL() = QStringLiteral("x");
    wd::gTipoAutenticacao() = QStringLiteral("SQL");
    wd::gUtilizador() = QStringLiteral("01");
    wd::gNomeEmpresa2() = QStringLiteral("Empresa");
    wd::gConnEmpresa().Open(
        QStringLiteral("Provider=SQLOLEDB;Data Source=BENCH;Initial Catalog=Pravenor0001;User ID=sa;Password=x"));
    const QString password = QStringLiteral("certificado");
    wd::gConnEmpresa().Execute(
        QStringLiteral("insert into ParamGeral (EMail_SMTPServer, EMail_SMTPLogin, EMail_SMTPPassword, EMail_SMTPFrom, "
                       "EMail_SMTPPort, EMail_SMTPSSL, EMail_Assunto, EMail_CertificaPDF, "
                       "EMail_FicheiroCertificadoNome, EMail_CertificadoPassword) values ('127.0.0.1', %1, %2, "
                       "'loja@empresa.pt', %3, 0, 'Listagem', 1, 'empresa.p12', %4)")
            .arg(wd::db::sqlQuote(QString::fromLatin1(wd::test::FakeSmtpServer::kLogin)),
                 wd::db::sqlQuote(wd::gEDiv().Encrypt(QString::fromLatin1(wd::test::FakeSmtpServer::kPassword))))
            .arg(smtp.port())
            .arg(wd::db::sqlQuote(wd::gEDiv().Encrypt(password))),
        nullptr, wd::ado::adExecuteNoRecords);
    {
        wd::ado::Recordset rs;
        rs.Open(QStringLiteral("select EMail_FicheiroCertificado, NumRegisto from ParamGeral"), wd::gConnEmpresa(),
                wd::ado::adOpenDynamic, wd::ado::adLockOptimistic);
        rs(0).setValue(wd::Variant(makePkcs12(dir.path(), password)));
        rs.Update();
        rs.Close();
    }
    wd::printing::instalaCorreio();
    WaitForTheMailWindow answerer;
    wd::forms::PromptService::instance().setAnswerer(&answerer);

    const QString plain = dir.filePath(QStringLiteral("Listagem.pdf"));
    int failures = 0;
    wd::bench::compare(
        "mail.signed_pdf", 5, [] { ours(); },
        [&] {
            wd::bench::writePlainListingPdf(plain, kPages);
            failures += bareSend(smtp, plain) ? 0 : 1;
        },
        "pages=200");
    wd::forms::PromptService::instance().setAnswerer(nullptr);
    const int expected = 2 * (5 + 1);
    if (failures || smtp.count() != expected)
        std::fprintf(stderr, "messages received: %d of %d (%d bare sends failed)\n", smtp.count(), expected, failures);
    // Ours signed what it sent (the first message is ours).
    const QJsonArray files = smtp.message(1).value(QStringLiteral("attachments")).toArray();
    const QString sent = dir.filePath(QStringLiteral("enviado.pdf"));
    if (QFile f(sent); !files.isEmpty() && f.open(QIODevice::WriteOnly))
        f.write(QByteArray::fromHex(files[0].toObject().value(QStringLiteral("hex")).toString().toLatin1()));
    QProcess pdfsig;
    pdfsig.start(QStringLiteral("pdfsig"), {sent});
    pdfsig.waitForFinished(60000);
    if (!pdfsig.readAllStandardOutput().contains("Signature is Valid"))
        std::fprintf(stderr, "the PDF sent was not signed\n");
    wd::gConnEmpresa().Close();
    wd::ado::Engines::unregisterEngine(wd::bench::benchServer);
    return 0;
}
