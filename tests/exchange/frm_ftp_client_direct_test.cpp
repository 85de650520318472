/*
 * Drives the FTP window against a local fake server and judges each run by the returned flag, the
 * files at both ends, the server's command log and the window's own text. A test fills the
 * folders, starts the server, queues the prompts it expects and then calls download or upload,
 * which block until the modal window hides. What has to happen during a transfer is done by a
 * timer, because the call has not returned yet. The last tests use the client factory and the list
 * splitter without the window.
 */
#include "exchange/ftp/frm_ftp_client_direct.h"
#include "exchange/ftp/ftp_client_curl.h"
#include "platform/forms/list_view.h"
#include "platform/forms/progress_bar.h"
#include "platform/forms/status_bar.h"
#include "platform/forms/prompt_fixture.h"
#include "support/fake_ftp_server.h"
#include "support/screenshot.h"

#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

using wd::exchange::frmFtpClientDirect;
using wd::test::FakeFtpServer;

namespace {

// The values repeat every 251 bytes, so bytes 0 and 251 are equal but 0 and 256 are not. Blocks of
// the usual sizes therefore differ from each other, and a lost or doubled one shows in a
// comparison. Size 0 gives an empty array.
QByteArray bytesOf(int size, char seed)
{
    QByteArray b(size, '\0');
    for (int i = 0; i < size; ++i)
        b[i] = static_cast<char>(seed + i % 251);
    return b;
}

// Creates the parent folders as well. A failed ASSERT leaves only this helper and not the calling
// test, which goes on with the failure recorded.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

// A missing file and an empty one both give an empty array; where the difference matters, use
// namesIn or QFile::exists.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Lists folders and hidden entries too, so that a stray partial file cannot go unseen. Sorting
// respects case, so "Dois.BIN" comes before "com espaço.txt".
QStringList namesIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
}

// Keeps three folders under one temporary directory: root is what the server offers, local is the
// program's side, and work is handed to the server for its own use.
class FtpWindowTest : public wd::test::FormsTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        QDir().mkpath(root());
        QDir().mkpath(local());
        // The fake speaks FTP in the clear on the loopback; the program's
        // client requires TLS (see the TLS tests below).
        wd::exchange::registerFtpClient({QString(), false});
    }

    QString root() const { return m_dir.filePath(QStringLiteral("root")); }
    QString local() const { return m_dir.filePath(QStringLiteral("local")); }
    QString work() const { return m_dir.filePath(QStringLiteral("work")); }

    // A rate is given when a test must act during a transfer: 600000 bytes at 200000 a second take
    // about three seconds, long enough for a timer that fires every 20 ms.
    void startServer(int bytesPerSecond = 0, FakeFtpServer::Tls tls = FakeFtpServer::Tls::None)
    {
        ASSERT_TRUE(m_server.start(root(), work(), tls, bytesPerSecond)) << m_server.why().toStdString();
    }

    frmFtpClientDirect &window() { return wd::forms::global<frmFtpClientDirect>(); }

    // The window runs modal; the script lets it work until it hides itself.
    void expectRun()
    {
        // Must be queued before each call that shows the window. The script touches nothing and
        // only waits, for at most two minutes, until the window hides.
        prompts().expectWindow(QString::fromLatin1(frmFtpClientDirect::FormName), [](QWidget &w) {
            EXPECT_TRUE(wd::test::waitUntil([&] { return !w.isVisible(); }, 120000));
        });
    }

    // An empty password means the right one, so a refused login needs a wrong text that is not
    // empty.
    bool download(const QString &remotePath, const QString &files, const QString &password = {})
    {
        expectRun();
        return window().ShowDownLoad(m_server.host(), QString::fromLatin1(FakeFtpServer::kLogin),
                                     password.isEmpty() ? QString::fromLatin1(FakeFtpServer::kPassword) : password,
                                     remotePath, files, local());
    }

    bool upload(const QString &remotePath, const QString &pattern)
    {
        expectRun();
        return window().ShowUpLoad(m_server.host(), QString::fromLatin1(FakeFtpServer::kLogin),
                                   QString::fromLatin1(FakeFtpServer::kPassword), remotePath, pattern, local());
    }

    QString statusText() { return window().control<QPlainTextEdit>(QStringLiteral("txtStatus"))->toPlainText(); }
    // Counts the log lines that begin with the command. The log covers the server's whole life, so
    // after a second run the figure includes the first.
    int commandCount(const QString &command) const
    {
        return static_cast<int>(m_server.commands().count(QRegularExpression(QStringLiteral("^") + command,
                                                                             QRegularExpression::MultilineOption)));
    }

    // Declared before the server, so it is destroyed after it: the folders are removed only once
    // the server is gone.
    QTemporaryDir m_dir;
    FakeFtpServer m_server;
};

TEST_F(FtpWindowTest, StarWithBlanksDownloadsEveryRegularFileAndKeepsThePasswordHidden)
{
    // The third file is empty and must still arrive as a file of its own.
    const QByteArray one = bytesOf(70000, 'a'), two = bytesOf(10, 'b'), three = bytesOf(0, 'c');
    writeFile(root() + QStringLiteral("/entrada/um.txt"), one);
    writeFile(root() + QStringLiteral("/entrada/Dois.BIN"), two);
    writeFile(root() + QStringLiteral("/entrada/com espaço.txt"), three);
    // The folder and the link stand beside the files to show that "*" takes regular files only.
    QDir().mkpath(root() + QStringLiteral("/entrada/sub"));
    QFile::link(root() + QStringLiteral("/entrada/um.txt"), root() + QStringLiteral("/entrada/ligacao"));
    startServer();

    QStringList logged;
    // A message handler is a plain function pointer, so the lambda can capture nothing; the static
    // pointer is its way to this test's list.
    static QStringList *sink = nullptr;
    sink = &logged;
    const QtMessageHandler before = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext &, const QString &text) { sink->append(text); });
    const bool result = download(QStringLiteral("entrada"), QStringLiteral("  *  "));
    // Put back before the checks begin, because the handler writes to a local list that ends with
    // the test.
    qInstallMessageHandler(before);

    EXPECT_TRUE(result);
    EXPECT_EQ(namesIn(local()), (QStringList{QStringLiteral("Dois.BIN"), QStringLiteral("com espaço.txt"),
                                             QStringLiteral("um.txt")}));
    EXPECT_EQ(readFile(local() + QStringLiteral("/um.txt")), one);
    EXPECT_EQ(readFile(local() + QStringLiteral("/Dois.BIN")), two);
    // The phase is 2 after a completed run; a refused login leaves it at 1, as a later test shows.
    EXPECT_EQ(window().intFase(), 2);
    EXPECT_FALSE(window().isVisible());
    const QString status = statusText();
    EXPECT_TRUE(status.startsWith(QStringLiteral("Efectuando Ligação com ") + m_server.host())) << status.toStdString();
    EXPECT_TRUE(status.contains(QStringLiteral("PASS ****"))) << status.toStdString();
    EXPECT_TRUE(status.contains(QStringLiteral("226"))) << status.toStdString();
    const QString password = QString::fromLatin1(FakeFtpServer::kPassword);
    EXPECT_FALSE(status.contains(password));
    // The password must stay out of the program's log as well as out of the status box, where it
    // appears as asterisks.
    for (const QString &line : logged)
        EXPECT_FALSE(line.contains(password)) << line.toStdString();
    EXPECT_EQ(window().control<wd::forms::StatusBar>(QStringLiteral("StatusBar1"))->panelText(3),
              QStringLiteral("entrada"));
    // One control connection for the whole run.
    EXPECT_EQ(commandCount(QStringLiteral("USER")), 1);
    EXPECT_EQ(commandCount(QStringLiteral("TYPE I")) >= 1, true);
}

TEST_F(FtpWindowTest, NamedFilesMatchWithoutRegardToCaseOnceEachAndUnlistedAreSkipped)
{
    writeFile(root() + QStringLiteral("/entrada/um.txt"), "1");
    writeFile(root() + QStringLiteral("/entrada/outro.txt"), "2");
    startServer();

    // Four pieces: the first two name the same file once trimmed and compared without case, the
    // third is empty and the last is not on the server. One RETR remains, and outro.txt is not
    // fetched because nobody named it.
    EXPECT_TRUE(download(QStringLiteral("entrada"), QStringLiteral(" UM.TXT ;um.txt;;nao_existe.txt")));
    EXPECT_EQ(namesIn(local()), QStringList{QStringLiteral("um.txt")});
    EXPECT_EQ(commandCount(QStringLiteral("RETR")), 1);
}

TEST_F(FtpWindowTest, NothingToTransferIsASuccess)
{
    QDir().mkpath(root() + QStringLiteral("/vazia"));
    writeFile(local() + QStringLiteral("/nota.doc"), "x");
    startServer();

    EXPECT_TRUE(download(QStringLiteral("vazia"), QStringLiteral("*")));
    EXPECT_EQ(namesIn(local()), QStringList{QStringLiteral("nota.doc")});

    // Drops the window used for the download, so the upload starts with a new one and without the
    // phase of the finished run.
    wd::forms::FormRegistry::instance().clear();
    EXPECT_TRUE(upload(QStringLiteral("vazia"), QStringLiteral("*.txt")));
    EXPECT_TRUE(namesIn(root() + QStringLiteral("/vazia")).isEmpty());
    // The sum is 0 only if neither run moved a file, since both counts come from the same server
    // log.
    EXPECT_EQ(commandCount(QStringLiteral("RETR")) + commandCount(QStringLiteral("STOR")), 0);
}

TEST_F(FtpWindowTest, RefusedLoginReturnsFalseKeepsThePhaseAndALaterCallTriesAgain)
{
    writeFile(root() + QStringLiteral("/entrada/um.txt"), "1");
    startServer();

    // The wrong password fails the call without any prompt, and the phase stays at 1, so the same
    // window can try again below.
    EXPECT_FALSE(download(QStringLiteral("entrada"), QStringLiteral("*"), QStringLiteral("errada")));
    EXPECT_FALSE(window().isVisible());
    EXPECT_EQ(window().intFase(), 1);
    EXPECT_TRUE(namesIn(local()).isEmpty());
    EXPECT_EQ(commandCount(QStringLiteral("RETR")), 0);
    EXPECT_FALSE(statusText().contains(QStringLiteral("errada")));

    EXPECT_TRUE(download(QStringLiteral("entrada"), QStringLiteral("*")));
    EXPECT_EQ(window().intFase(), 2);
    EXPECT_EQ(namesIn(local()), QStringList{QStringLiteral("um.txt")});
}

TEST_F(FtpWindowTest, CancelDuringTheFirstOfThreeFilesStopsTheRunAndLeavesNoPartialFile)
{
    for (const char *name : {"a.bin", "b.bin", "c.bin"})
        writeFile(root() + QStringLiteral("/entrada/") + QLatin1String(name), bytesOf(600000, 'x'));
    startServer(200000);

    bool clicked = false;
    // download does not return until the run ends, so the click has to come from a timer served by
    // the window's event loop.
    QTimer watcher;
    watcher.setInterval(20);
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        frmFtpClientDirect &w = window();
        auto *bar = w.control<wd::forms::ProgressBar>(QStringLiteral("pgBar1"));
        // Waits until the bar has moved, so that the panel text and the pointer checked below
        // belong to a file really on its way.
        if (clicked || w.estadoLigacao() != wd::exchange::FtpClient::Transferring || bar->value() <= 0)
            return;
        // Set before the click, because the question opened by the click keeps the event loop
        // running and the timer would otherwise click again.
        clicked = true;
        EXPECT_FALSE(wd::test::saveScreenshot(w, QStringLiteral("frmFtpClientDirect")).isEmpty());
        EXPECT_TRUE(w.control<wd::forms::StatusBar>(QStringLiteral("StatusBar1"))
                        ->panelText(2)
                        .startsWith(QStringLiteral("Faltam ")));
        // The hourglass over the window while a file moves, the default pointer over "&Cancelar".
        QTest::mouseMove(w.control<QPlainTextEdit>(QStringLiteral("txtStatus"))->viewport(), QPoint(20, 20));
        EXPECT_EQ(wd::forms::mousePointer(), wd::forms::MousePointer::Hourglass);
        QTest::mouseMove(w.control<QPushButton>(QStringLiteral("cmdCancelar")), QPoint(10, 10));
        EXPECT_EQ(wd::forms::mousePointer(), wd::forms::MousePointer::Default);
        QTest::mouseClick(w.control<QPushButton>(QStringLiteral("cmdCancelar")), Qt::LeftButton);
    });
    watcher.start();
    prompts().expectMessage(QStringLiteral("Transferencia em curso!\rPretende cancelar?"), wd::forms::vbYes);

    EXPECT_FALSE(download(QStringLiteral("entrada"), QStringLiteral("*")));
    watcher.stop();
    EXPECT_TRUE(clicked);
    // The part of a.bin already received is removed, and the single RETR shows that b.bin and
    // c.bin were not asked for.
    EXPECT_TRUE(namesIn(local()).isEmpty()) << namesIn(local()).join(QLatin1Char(',')).toStdString();
    EXPECT_EQ(commandCount(QStringLiteral("RETR")), 1);
    EXPECT_TRUE(window().blnCancelado());
    auto *bar = window().control<wd::forms::ProgressBar>(QStringLiteral("pgBar1"));
    // Cancelling puts the bar back to 0 of 100 and empties the remaining-time panel.
    EXPECT_EQ(bar->max(), 100);
    EXPECT_EQ(bar->value(), 0);
    EXPECT_TRUE(window().control<wd::forms::StatusBar>(QStringLiteral("StatusBar1"))->panelText(2).isEmpty());

    // "&Cancelar" outside a transfer asks nothing (an unexpected prompt fails).
    QTest::mouseClick(window().control<QPushButton>(QStringLiteral("cmdCancelar")), Qt::LeftButton);

    // A second call on the loaded window keeps the flags: only the closing steps run.
    EXPECT_FALSE(download(QStringLiteral("entrada"), QStringLiteral("*")));
    EXPECT_TRUE(window().blnCancelado());
    EXPECT_EQ(commandCount(QStringLiteral("RETR")), 1);
}

// The title bar's close during a transfer asks as "&Cancelar" does: No
// changes nothing, Yes cancels and the window goes once the file has returned.
TEST_F(FtpWindowTest, TitleBarCloseDuringATransferAsksAndUnloadsOnceItReturns)
{
    for (const char *name : {"a.bin", "b.bin"})
        writeFile(root() + QStringLiteral("/entrada/") + QLatin1String(name), bytesOf(600000, 'y'));
    startServer(200000);

    int closes = 0;
    QTimer watcher;
    watcher.setInterval(20);
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        // Asks isLoaded first, because window() would create a new form once the old one has been
        // unloaded.
        if (closes >= 2 || !wd::forms::isLoaded(QString::fromLatin1(frmFtpClientDirect::FormName)))
            return;
        frmFtpClientDirect &w = window();
        if (w.estadoLigacao() != wd::exchange::FtpClient::Transferring)
            return;
        // Counted before close(), which opens the question and lets the timer fire again while it
        // waits for the answer.
        ++closes;
        w.close();
        if (closes == 1) {
            EXPECT_TRUE(w.isVisible());
        }
    });
    watcher.start();
    // Answers are used in order: the first close meets No and the window stays, the second meets
    // Yes.
    prompts().expectMessage(QStringLiteral("Transferencia em curso!"), wd::forms::vbNo);
    prompts().expectMessage(QStringLiteral("Transferencia em curso!"), wd::forms::vbYes);

    EXPECT_FALSE(download(QStringLiteral("entrada"), QStringLiteral("*")));
    watcher.stop();
    EXPECT_EQ(closes, 2);
    // Unlike "&Cancelar", which leaves the form loaded, closing from the title bar also unloads
    // it.
    EXPECT_FALSE(wd::forms::isLoaded(QString::fromLatin1(frmFtpClientDirect::FormName)));
    EXPECT_EQ(commandCount(QStringLiteral("RETR")), 1);
    EXPECT_TRUE(namesIn(local()).isEmpty());
}

TEST_F(FtpWindowTest, CancelledUploadLeavesNoPartialFileOnTheServer)
{
    writeFile(local() + QStringLiteral("/grande.txt"), bytesOf(600000, 'u'));
    QDir().mkpath(root() + QStringLiteral("/saida"));
    startServer(200000);

    bool clicked = false;
    QTimer watcher;
    watcher.setInterval(20);
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        frmFtpClientDirect &w = window();
        // An upload goes to the server under a ".part" name and is renamed at the end. Waiting for
        // that name makes sure the cancel falls while there is a partial file to remove.
        if (clicked || w.estadoLigacao() != wd::exchange::FtpClient::Transferring ||
            !QFile::exists(root() + QStringLiteral("/saida/grande.txt.part")))
            return;
        clicked = true;
        QTest::mouseClick(w.control<QPushButton>(QStringLiteral("cmdCancelar")), Qt::LeftButton);
    });
    watcher.start();
    prompts().expectMessage(QStringLiteral("Transferencia em curso!"), wd::forms::vbYes);

    EXPECT_FALSE(upload(QStringLiteral("saida"), QStringLiteral("*.txt")));
    watcher.stop();
    EXPECT_TRUE(clicked);
    EXPECT_TRUE(namesIn(root() + QStringLiteral("/saida")).isEmpty())
        << m_server.commands().toStdString();
    // No rename was sent, so the unfinished file was not seen under its final name at any moment.
    EXPECT_EQ(commandCount(QStringLiteral("RNTO")), 0);
}

// `answer` is the button pressed when the refusal is reported; `otherFetched` tells whether the
// remaining file must then arrive.
struct RefusedRetrCase {
    int answer;
    bool otherFetched;
};

class RefusedRetrTest : public FtpWindowTest, public ::testing::WithParamInterface<RefusedRetrCase> {};

TEST_P(RefusedRetrTest, NoGoesOnYesCancelsAndTheRunIsNoSuccess)
{
    // The file exists and is listed, so the failure comes only when it is asked for by RETR.
    writeFile(root() + QStringLiteral("/entrada/recusado.bin"), "r");
    writeFile(root() + QStringLiteral("/entrada/bom.txt"), "b");
    startServer();
    prompts().expectMessage(QStringLiteral("Ocorreu um Erro durante a transferência!\rPretende cancelar?\r"),
                            GetParam().answer);

    // False for both answers: going on after an error brings the other file but does not turn the
    // run into a success.
    EXPECT_FALSE(download(QStringLiteral("entrada"), QStringLiteral("*")));
    EXPECT_FALSE(QFile::exists(local() + QStringLiteral("/recusado.bin")));
    const QString log = m_server.commands();
    // indexOf gives -1 for a file that was not asked for, which is below any position, so the
    // result is false. It is also false when bom.txt came first in the listing, so the Yes case
    // holds in either order.
    const bool fetchedAfter = log.indexOf(QStringLiteral("RETR bom.txt")) > log.indexOf(QStringLiteral("RETR recusado.bin"));
    if (GetParam().otherFetched) {
        EXPECT_TRUE(QFile::exists(local() + QStringLiteral("/bom.txt")));
    } else {
        EXPECT_FALSE(fetchedAfter) << log.toStdString();
        EXPECT_TRUE(window().blnCancelado());
    }
    // The window itself is among the records too, so only the messages are collected. There must
    // be exactly one, and the ASSERT protects the access to asked[0].
    QStringList asked;
    for (const auto &record : prompts().records())
        if (record.kind == wd::forms::Prompt::Kind::Message)
            asked.append(record.text);
    ASSERT_EQ(asked.size(), 1) << asked.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(asked[0].endsWith(QStringLiteral(" - Ficheiro inexistente no servidor."))) << asked[0].toStdString();
}

INSTANTIATE_TEST_SUITE_P(Answers, RefusedRetrTest,
                         ::testing::Values(RefusedRetrCase{wd::forms::vbNo, true},
                                           RefusedRetrCase{wd::forms::vbYes, false}));

TEST_F(FtpWindowTest, UploadMatchesThePatternsWithoutRegardToCase)
{
    writeFile(local() + QStringLiteral("/a.TXT"), bytesOf(3000, 'a'));
    writeFile(local() + QStringLiteral("/b.xml"), "<b/>");
    writeFile(local() + QStringLiteral("/c.doc"), "c");
    QDir().mkpath(root() + QStringLiteral("/saida"));
    startServer();

    // "*.txt" takes a.TXT and "*.XML" takes b.xml, while c.doc matches neither. The files keep
    // their own letter case on the server.
    EXPECT_TRUE(upload(QStringLiteral("saida"), QStringLiteral("*.txt;*.XML")));
    EXPECT_EQ(namesIn(root() + QStringLiteral("/saida")), (QStringList{QStringLiteral("a.TXT"), QStringLiteral("b.xml")}));
    EXPECT_EQ(readFile(root() + QStringLiteral("/saida/a.TXT")), bytesOf(3000, 'a'));
    // One rename for each uploaded file, so both reached their final names by way of the partial
    // one.
    EXPECT_EQ(commandCount(QStringLiteral("RNTO")), 2);
}

TEST_F(FtpWindowTest, RefusedStorLeavesNoPartialFileAndFails)
{
    writeFile(local() + QStringLiteral("/a.txt"), "a");
    QDir().mkpath(root() + QStringLiteral("/protegida"));
    startServer();
    // No means go on, but this was the only file, and the error already counted makes the result
    // false.
    prompts().expectMessage(QStringLiteral("Sem permissão para gravar no servidor."), wd::forms::vbNo);

    EXPECT_FALSE(upload(QStringLiteral("protegida"), QStringLiteral("*.txt")));
    EXPECT_TRUE(namesIn(root() + QStringLiteral("/protegida")).isEmpty());
}

TEST_F(FtpWindowTest, DroppedConnectionFailsTheRun)
{
    writeFile(root() + QStringLiteral("/entrada/corta.bin"), "c");
    startServer();
    prompts().expectMessage(QStringLiteral("Ligação perdida com o servidor."), wd::forms::vbNo);

    EXPECT_FALSE(download(QStringLiteral("entrada"), QStringLiteral("*")));
    // The lost connection shows in the state as well as in the message, and the answer No does not
    // make the run succeed.
    EXPECT_EQ(window().estadoLigacao(), wd::exchange::FtpClient::NotConnected);
    EXPECT_TRUE(namesIn(local()).isEmpty());
}

TEST_F(FtpWindowTest, CraftedNamesAreRefusedAndNothingIsWrittenOutsideTheLocalFolder)
{
    writeFile(root() + QStringLiteral("/ardil/ok.txt"), "ok");
    // A backslash is an ordinary character in a file name on the server's system but separates
    // folders on others, so the name is refused although the file is real.
    writeFile(root() + QStringLiteral("/ardil/a\\b"), "ab");
    startServer();
    const QString outside = QDir(local()).absoluteFilePath(QStringLiteral("../fora.txt"));

    // Refused names are skipped and noted in the status box. They are not errors: no question is
    // asked and the run still returns true.
    EXPECT_TRUE(download(QStringLiteral("ardil"), QStringLiteral("*")));
    EXPECT_EQ(namesIn(local()), QStringList{QStringLiteral("ok.txt")});
    EXPECT_FALSE(QFile::exists(outside));
    const QString status = statusText();
    for (const char *name : {"../fora.txt", "/tmp/fora.txt", "a\\b"})
        EXPECT_TRUE(status.contains(QStringLiteral("Nome de ficheiro recusado: ") + QLatin1String(name)))
            << name << "\n" << status.toStdString();
}

// The program's client (TLS required) against the fake.
TEST_F(FtpWindowTest, TheLoginCrossesOnlyUnderTls)
{
    startServer();
    // Registering again replaces the client from SetUp; without arguments TLS is required.
    wd::exchange::registerFtpClient();
    std::unique_ptr<wd::exchange::FtpClient> plain = wd::exchange::criaFtpClient();
    plain->setHost(m_server.host());
    plain->setUser(QString::fromLatin1(FakeFtpServer::kLogin));
    plain->setPassword(QString::fromLatin1(FakeFtpServer::kPassword));
    // connect returns 0 on success. This server offers no TLS, so the client has to give up before
    // USER, and neither the login nor the password is sent.
    EXPECT_NE(plain->connect(), 0);
    EXPECT_EQ(commandCount(QStringLiteral("USER")), 0) << m_server.commands().toStdString();
    EXPECT_EQ(commandCount(QStringLiteral("PASS")), 0);
    m_server.stop();

    FakeFtpServer secure;
    // A second server with its own work folder, so nothing the first one left there can interfere.
    ASSERT_TRUE(secure.start(root(), work() + QStringLiteral("2"), FakeFtpServer::Tls::Offered))
        << secure.why().toStdString();
    // The client is given the server's own authority file, so it can verify the certificate with
    // checking left on.
    wd::exchange::registerFtpClient({secure.caFile(), true});
    std::unique_ptr<wd::exchange::FtpClient> client = wd::exchange::criaFtpClient();
    client->setHost(secure.host());
    client->setUser(QString::fromLatin1(FakeFtpServer::kLogin));
    client->setPassword(QString::fromLatin1(FakeFtpServer::kPassword));
    EXPECT_EQ(client->connect(), 0);
    const QString log = secure.commands();
    // AUTH must be the very first command: the connection turns to TLS before the login is sent.
    EXPECT_TRUE(log.startsWith(QStringLiteral("AUTH"))) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("PASS ")));
    client->finalClose();
}

TEST(FtpClientFactory, NoClientRegisteredRaisesError429)
{
    // The registry is shared by the whole process. The window tests register a client in SetUp, so
    // they do not depend on running before this one.
    wd::components::ComponentRegistry::instance().remove(QString::fromLatin1(wd::exchange::FtpClientProgId));
    try {
        wd::exchange::criaFtpClient();
        // Reached only if no error was raised; without it the test would pass in that case.
        ADD_FAILURE() << "no error";
    } catch (const wd::RtError &e) {
        EXPECT_EQ(e.number(), 429);
    }
}

TEST(SeparaTextoBln, SplitsTrimsAndKeepsEmptyPieces)
{
    // The number of pieces is the number of separators plus one: "a;;b;" has three and gives four,
    // two of them empty. An empty text therefore gives one empty piece and not an empty list.
    struct Case {
        const char *text;
        QStringList parts;
    } cases[] = {
        {"  um.txt ", {QStringLiteral("um.txt")}},
        {"a; b ;c", {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}},
        {"a;;b;", {QStringLiteral("a"), QString(), QStringLiteral("b"), QString()}},
        {"", {QString()}},
    };
    for (const Case &c : cases) {
        // A new list for each case, so that pieces from the one before cannot mix in.
        QStringList parts;
        EXPECT_TRUE(wd::exchange::SeparaTexto_bln(QString::fromUtf8(c.text), QStringLiteral(";"), parts));
        EXPECT_EQ(parts, c.parts) << c.text;
    }
}

} // namespace
