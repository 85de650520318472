// 20 files of 5 MB from the tests' local fake FTP server through the transfer
// window (progress shown), against the same files fetched by plain libcurl
// transfers on one handle into buffered files.

#include "bench_util.h"

#include "exchange/ftp/frm_ftp_client_direct.h"
#include "exchange/ftp/ftp_client_curl.h"
#include "platform/forms/form_registry.h"
#include "platform/forms/prompt_service.h"
#include "support/fake_ftp_server.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <QWidget>

#include <curl/curl.h>

#include <cstdio>

using namespace wd;

namespace {

constexpr int Ficheiros = 20;
constexpr int Tamanho = 5 * 1024 * 1024;

// The window runs until it hides itself.
class WaitForTheRun : public forms::PromptAnswerer {
public:
    // Any question the window asks is answered No, so no run stops to wait for a person.
    int answerMessage(const forms::Prompt &) override { return forms::vbNo; }
    // Stands in for showing the window to a user: events are run here until it hides, since
    // nothing else would run them in the meantime. The short sleep of 200 microseconds keeps the
    // wait from taking a whole processor.
    void answerWindow(const forms::Prompt &prompt) override
    {
        while (prompt.window->isVisible()) {
            QCoreApplication::processEvents();
            QThread::usleep(200);
        }
    }
};

// libcurl expects the number of bytes taken, while fwrite counts items, hence the multiplication.
// A smaller number than was offered makes libcurl end the transfer with an error.
size_t escreve(char *data, size_t size, size_t count, void *file)
{
    return std::fwrite(data, size, count, static_cast<std::FILE *>(file)) * size;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir pasta;
    // The served folder and the local one are kept apart under one temporary folder, which is
    // removed at the end.
    const QString raiz = pasta.filePath(QStringLiteral("root"));
    const QString destino = pasta.filePath(QStringLiteral("local"));
    QDir().mkpath(raiz + QStringLiteral("/entrada"));
    QDir().mkpath(destino);
    QByteArray bytes(Tamanho, '\0');
    // A pattern that repeats every 253 bytes, so the contents are not uniform; the largest
    // product, about 36.7 million, fits an int.
    for (int i = 0; i < Tamanho; ++i)
        bytes[i] = static_cast<char>(i * 7 % 253);
    for (int i = 0; i < Ficheiros; ++i) {
        // Names run from f00.bin to f19.bin. The reference builds them again the same way, while
        // the window asks for them with a pattern.
        QFile f(raiz + QStringLiteral("/entrada/f%1.bin").arg(i, 2, 10, QLatin1Char('0')));
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
            return 1;
    }
    test::FakeFtpServer servidor;
    if (!servidor.start(raiz, pasta.filePath(QStringLiteral("work")))) {
        std::fprintf(stderr, "%s\n", qPrintable(servidor.why()));
        return 1;
    }
    exchange::registerFtpClient({QString(), false});
    WaitForTheRun answerer;
    forms::PromptService::instance().setAnswerer(&answerer);
    // Shared by both sides and only ever lowered, so one failed transfer in any run decides the
    // exit code.
    bool correu = true;

    const auto ours = [&] {
        auto &janela = forms::global<exchange::frmFtpClientDirect>();
        // The call stands before the && so that the download is still made after an earlier
        // failure.
        correu = janela.ShowDownLoad(servidor.host(), QString::fromLatin1(test::FakeFtpServer::kLogin),
                                     QString::fromLatin1(test::FakeFtpServer::kPassword), QStringLiteral("entrada"),
                                     QStringLiteral("*"), destino) && correu;
        // Clearing the forms is part of the timed run on this side.
        forms::FormRegistry::instance().clear();
    };
    const auto reference = [&] {
        // One handle for all the files, which lets libcurl keep its connection to the server
        // instead of logging in for each.
        CURL *c = curl_easy_init();
        const QByteArray login = QByteArray(test::FakeFtpServer::kLogin);
        const QByteArray senha = QByteArray(test::FakeFtpServer::kPassword);
        for (int i = 0; i < Ficheiros; ++i) {
            const QString nome = QStringLiteral("f%1.bin").arg(i, 2, 10, QLatin1Char('0'));
            const QByteArray url = ("ftp://" + servidor.host() + QStringLiteral("/entrada/") + nome).toUtf8();
            // The prefix keeps these copies apart from the files the window writes in the same
            // folder.
            const QByteArray local = QDir(destino).filePath(QStringLiteral("r_") + nome).toLocal8Bit();
            std::FILE *f = std::fopen(local.constData(), "wb");
            curl_easy_setopt(c, CURLOPT_URL, url.constData());
            curl_easy_setopt(c, CURLOPT_USERNAME, login.constData());
            curl_easy_setopt(c, CURLOPT_PASSWORD, senha.constData());
            curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &escreve);
            curl_easy_setopt(c, CURLOPT_WRITEDATA, f);
            correu = curl_easy_perform(c) == CURLE_OK && correu;
            // Closing flushes what is still buffered, so the full writing is included in the time.
            std::fclose(f);
        }
        curl_easy_cleanup(c);
    };
    bench::compare("ftp.download", 3, ours, reference,
                   "files=" + std::to_string(Ficheiros) + " size=5MB" + (correu ? "" : " FAILED"));
    // The service holds a pointer to a local of main, so it is cleared before that object goes.
    forms::PromptService::instance().setAnswerer(nullptr);
    return correu ? 0 : 1;
}
