/*
 * Implements the transfer client on libcurl, with one easy handle whose connection is reused from
 * request to request. The setters just store values; each request goes through prepare, which
 * resets the handle and applies them again, and then runs blocking through perform or transfer.
 * libcurl's static callbacks get the client back from their user pointer and turn replies, listing
 * entries and byte counts into events. A failure goes through raiseError, which also decides
 * whether the connection counts as lost; after that, calls that need one return early until
 * connect succeeds again.
 */
#include "exchange/ftp/ftp_client_curl.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <curl/curl.h>

namespace wd::exchange {

namespace ftp_client_curl_cpp {

// Cleaning up the handle also closes the connection it keeps open.
struct CurlDeleter {
    void operator()(CURL *c) const { curl_easy_cleanup(c); }
};
// Frees the whole command list; libcurl does not copy it, so the owner has to outlive the request
// that uses it.
struct SlistDeleter {
    void operator()(curl_slist *l) const { curl_slist_free_all(l); }
};
using CurlHandle = std::unique_ptr<CURL, CurlDeleter>;
using Slist = std::unique_ptr<curl_slist, SlistDeleter>;

// Progress events (and so the window's repaint) at most ten times a second.
constexpr qint64 kProgressIntervalMs = 100;

// Codes after which the connection is given up: raiseError then sets NotConnected, and the
// remaining files of a batch fail without being tried.
bool lostConnection(CURLcode code)
{
    switch (code) {
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
    case CURLE_GOT_NOTHING:
    case CURLE_PARTIAL_FILE:
    case CURLE_FTP_WEIRD_SERVER_REPLY:
    case CURLE_FTP_WEIRD_PASV_REPLY:
    case CURLE_FTP_WEIRD_227_FORMAT:
    case CURLE_FTP_CANT_GET_HOST:
        return true;
    default:
        return false;
    }
}

// Codes with a text of their own come first; the others fall to the default, where
// CURLE_PARTIAL_FILE, for example, gets the text for a lost connection.
QString description(CURLcode code)
{
    switch (code) {
    case CURLE_COULDNT_CONNECT:
    case CURLE_COULDNT_RESOLVE_HOST:
        return QStringLiteral("Ligação recusada pelo servidor FTP.");
    case CURLE_LOGIN_DENIED:
        return QStringLiteral("Utilizador ou palavra-passe recusados.");
    case CURLE_REMOTE_FILE_NOT_FOUND:
    case CURLE_FTP_COULDNT_RETR_FILE:
        return QStringLiteral("Ficheiro inexistente no servidor.");
    case CURLE_UPLOAD_FAILED:
    case CURLE_REMOTE_ACCESS_DENIED:
        return QStringLiteral("Sem permissão para gravar no servidor.");
    case CURLE_OPERATION_TIMEDOUT:
        return QStringLiteral("Tempo de espera esgotado.");
    case CURLE_ABORTED_BY_CALLBACK:
        return QStringLiteral("Transferência cancelada.");
    case CURLE_USE_SSL_FAILED:
        return QStringLiteral("O servidor FTP não aceita ligações seguras (TLS): a palavra-passe não foi enviada.");
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CACERT_BADFILE:
        return QStringLiteral("Ligação segura recusada: o certificado do servidor não é válido.");
    case CURLE_WRITE_ERROR:
        return QStringLiteral("Não foi possível gravar o ficheiro local.");
    case CURLE_READ_ERROR:
        return QStringLiteral("Não foi possível ler o ficheiro local.");
    default:
        if (lostConnection(code))
            return QStringLiteral("Ligação perdida com o servidor.");
        return QStringLiteral("Erro na ligação FTP.");
    }
}

QByteArray escaped(CURL *c, const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    // libcurl allocates the result, so it is copied and then released with curl_free. On failure
    // it is null, which yields an empty array.
    char *out = curl_easy_escape(c, utf8.constData(), static_cast<int>(utf8.size()));
    const QByteArray result(out);
    curl_free(out);
    return result;
}

// A remote path as the URL's path: each folder percent-encoded, a leading
// "/" kept as an absolute path.
QByteArray urlPath(CURL *c, const QString &path)
{
    // "/pub/a b/x.txt" becomes "%2Fpub/a%20b/x.txt". A plain leading slash would only separate
    // host and path, and the folder would be taken relative to the login folder. Doubled slashes
    // collapse, as empty parts are skipped.
    QByteArray url = path.startsWith(QLatin1Char('/')) ? QByteArray("%2F") : QByteArray();
    const QStringList parts = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (qsizetype i = 0; i < parts.size(); ++i) {
        if (i > 0)
            url += '/';
        url += escaped(c, parts[i]);
    }
    return url;
}

// Names also go into raw FTP commands, where a line break would end the command and begin another.
bool holdsLineBreak(const QString &name)
{
    return name.contains(QLatin1Char('\r')) || name.contains(QLatin1Char('\n'));
}

class CurlFtpClient : public FtpClient {
public:
    explicit CurlFtpClient(const FtpClientOptions &options) : m_caFile(options.caFile), m_requireTls(options.requireTls) {}
    // Closes the connection and blanks the password even when the owner has not called finalClose.
    ~CurlFtpClient() override { finalClose(); }

    void setEvents(FtpClientEvents *events) override { m_events = events; }
    void setHost(const QString &host) override { m_host = host; }
    void setUser(const QString &user) override { m_user = user; }
    void setPassword(const QString &password) override { m_password = password; }
    void setRemotePath(const QString &path) override { m_remotePath = path; }
    void setListingOption(bool on) override { m_listing = on; }
    qint64 bytesTransferred() const override { return m_bytes; }
    int state() const override { return m_state; }
    // Only sets a flag; the transfer stops when the progress callback next looks at it. The call
    // comes from an event handler on the same thread, so a plain bool is enough.
    void cancel() override { m_cancel = true; }

    int connect() override
    {
        CURL *c = prepare(QByteArray());
        // Without a body the request just connects and logs in. The state changes only on success,
        // so a failed login raises erro but no fechaLigacao.
        curl_easy_setopt(c, CURLOPT_NOBODY, 1L);
        const CURLcode code = perform();
        if (code != CURLE_OK)
            return static_cast<int>(code);
        m_state = Connected;
        return 0;
    }

    void changeFolder(const QString &path) override
    {
        if (!connected())
            return;
        // Later requests carry their full path themselves, so this mainly shows early whether the
        // folder can be entered; a failure reaches the owner as an error event.
        CURL *c = prepare(folderUrl(path));
        curl_easy_setopt(c, CURLOPT_NOBODY, 1L);
        perform();
    }

    void listFolder(const QString &path, bool /*details*/) override
    {
        if (!connected())
            return;
        // The "*" switches libcurl to matching against the parsed folder listing. Each entry then
        // reaches listedEntry, which reports it and skips the download.
        CURL *c = prepare(folderUrl(path) + '*');
        curl_easy_setopt(c, CURLOPT_WILDCARDMATCH, 1L);
        curl_easy_setopt(c, CURLOPT_FNMATCH_FUNCTION, &matchEverything);
        curl_easy_setopt(c, CURLOPT_CHUNK_BGN_FUNCTION, &listedEntry);
        curl_easy_setopt(c, CURLOPT_CHUNK_END_FUNCTION, &entryDone);
        curl_easy_setopt(c, CURLOPT_CHUNK_DATA, this);
        // Without a write function libcurl would send received data to standard output.
        curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &discard);
        m_listed = 0;
        // An empty folder: curl says nothing matched.
        perform(m_listed == 0 ? CURLE_REMOTE_FILE_NOT_FOUND : CURLE_OK);
    }

    bool getFile(const QString &localFile, const QString &remoteFile) override
    {
        // Cleared before any early return, since the window adds bytesTransferred() to its sum
        // even for a file that failed.
        m_bytes = 0;
        if (!connected())
            return false;
        // QSaveFile writes to a temporary file and replaces the target on commit, so a broken
        // download leaves an existing local file as it was.
        QSaveFile target(localFile);
        if (!target.open(QIODevice::WriteOnly)) {
            raiseError(CURLE_WRITE_ERROR);
            return false;
        }
        // The path is built before prepare runs and needs the live handle for escaping, which
        // connected() has just ensured.
        CURL *c = prepare(urlPath(m_curl.get(), remoteFile));
        curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &writeToFile);
        curl_easy_setopt(c, CURLOPT_WRITEDATA, &target);
        const CURLcode code = transfer(CURLINFO_SIZE_DOWNLOAD_T);
        if (code != CURLE_OK)
            return false; // the temporary file goes with `target`
        // Writing can still fail here, after the transfer itself went well; the file then counts
        // as failed.
        if (!target.commit()) {
            raiseError(CURLE_WRITE_ERROR);
            return false;
        }
        return true;
    }

    bool putFile(const QString &localFile, const QString &remoteFile) override
    {
        m_bytes = 0;
        if (!connected())
            return false;
        // The part after the last slash: "/in/a.txt" gives the name "a.txt" and, below, the folder
        // "/in/".
        const QString name = remoteFile.section(QLatin1Char('/'), -1);
        QFile source(localFile);
        if (name.isEmpty() || holdsLineBreak(name) || !source.open(QIODevice::ReadOnly)) {
            raiseError(CURLE_READ_ERROR);
            return false;
        }
        // The upload goes to "a.txt.part" and takes its real name only when complete, so a
        // half-sent file does not appear as "a.txt".
        const QString partial = name + QStringLiteral(".part");
        const QString folder = remoteFile.left(remoteFile.size() - name.size());
        CURL *c = prepare(urlPath(m_curl.get(), folder) + '/' + escaped(m_curl.get(), partial));
        // Unlike the URL, these commands take the names unescaped. They are relative, and run
        // after the upload, when its folder is the current one.
        Slist rename(curl_slist_append(nullptr, ("RNFR " + partial).toUtf8().constData()));
        curl_slist_append(rename.get(), ("RNTO " + name).toUtf8().constData());
        curl_easy_setopt(c, CURLOPT_UPLOAD, 1L);
        curl_easy_setopt(c, CURLOPT_READFUNCTION, &readFromFile);
        curl_easy_setopt(c, CURLOPT_READDATA, &source);
        // Tells libcurl the total in advance, which lets progressed recognise the end of the
        // upload.
        curl_easy_setopt(c, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(source.size()));
        curl_easy_setopt(c, CURLOPT_POSTQUOTE, rename.get());
        const CURLcode code = transfer(CURLINFO_SIZE_UPLOAD_T);
        if (code == CURLE_OK)
            return true;
        // A failed rename also ends up here. Without a connection the partial file cannot be
        // removed and stays on the server.
        if (connected())
            removeRemote(folder, partial);
        return false;
    }

    void disconnect() override
    {
        m_curl.reset(); // QUIT on the open connection
        m_state = NotConnected;
    }

    void finalClose() override
    {
        disconnect();
        // Overwrites both copies held here. A later connect would log in with the blanks, so
        // setPassword has to come first, as passoTransferencia does.
        m_password.fill(QLatin1Char(' '));
        m_password8.fill(' ');
    }

private:
    bool connected() const { return m_state != NotConnected && m_curl; }

    QByteArray folderUrl(const QString &path)
    {
        // The closing slash marks the last part as a folder to enter and not as a file to fetch.
        QByteArray url = urlPath(m_curl.get(), path);
        if (!url.isEmpty())
            url += '/';
        return url;
    }

    // The one handle of the run with this request's options; the connection
    // that handle keeps open is reused.
    CURL *prepare(const QByteArray &path)
    {
        if (!m_curl)
            m_curl.reset(curl_easy_init());
        CURL *c = m_curl.get();
        // Clears the options of the previous request, such as upload mode or a command list
        // already freed, but keeps the open connection. Every option therefore has to be set again
        // below.
        curl_easy_reset(c);
        m_url = "ftp://" + m_host.toUtf8() + '/' + path;
        m_user8 = m_user.toUtf8();
        m_password8 = m_password.toUtf8();
        m_ca8 = m_caFile.toLocal8Bit();
        curl_easy_setopt(c, CURLOPT_URL, m_url.constData());
        // Passed apart from the URL, so a user name or password with "@" or ":" needs no escaping.
        curl_easy_setopt(c, CURLOPT_USERNAME, m_user8.constData());
        curl_easy_setopt(c, CURLOPT_PASSWORD, m_password8.constData());
        // The login and the files cross the network only under TLS.
        if (m_requireTls)
            curl_easy_setopt(c, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_ALL));
        if (!m_caFile.isEmpty())
            curl_easy_setopt(c, CURLOPT_CAINFO, m_ca8.constData());
        curl_easy_setopt(c, CURLOPT_FTP_USE_EPSV, 1L);
        // Binary mode, so bytes arrive unchanged and the counts agree with the file sizes.
        curl_easy_setopt(c, CURLOPT_TRANSFERTEXT, 0L);
        curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
        // Gives up after 30 seconds without a connection, or when less than 1 byte per second
        // moves for 60 seconds. No limit is set on the total time, so a large file may take as
        // long as it needs.
        curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, 30L);
        curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, 60L);
        // The debug function below is called only while verbose mode is on; without it mensagem
        // would get nothing.
        curl_easy_setopt(c, CURLOPT_VERBOSE, 1L);
        curl_easy_setopt(c, CURLOPT_DEBUGFUNCTION, &conversation);
        curl_easy_setopt(c, CURLOPT_DEBUGDATA, this);
        return c;
    }

    // Runs the prepared request; a failure (other than `tolerated`) raises
    // the error event, and a lost control connection the closing one.
    CURLcode perform(CURLcode tolerated = CURLE_OK)
    {
        // The state is not set to Transferring here, so the window offers no cancel during a login
        // or a listing.
        const CURLcode code = curl_easy_perform(m_curl.get());
        if (code == CURLE_OK || code == tolerated)
            return CURLE_OK;
        raiseError(code);
        return code;
    }

    CURLcode transfer(CURLINFO bytesInfo)
    {
        CURL *c = m_curl.get();
        // libcurl leaves progress reporting off by default, and the callback is where a cancel is
        // noticed.
        curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, &progressed);
        curl_easy_setopt(c, CURLOPT_XFERINFODATA, this);
        // A cancel belongs to one transfer; left set, it would abort the next file at its first
        // progress call.
        m_cancel = false;
        // An invalid timer makes the first progress call report at once.
        m_lastProgress.invalidate();
        m_state = Transferring;
        const CURLcode code = curl_easy_perform(c);
        curl_off_t moved = 0;
        curl_easy_getinfo(c, bytesInfo, &moved);
        // A failed transfer counts as 0 bytes, so a partly moved file does not enter the window's
        // sum.
        m_bytes = code == CURLE_OK ? static_cast<qint64>(moved) : 0;
        // Done before the events below, so that a click on the cancel button during them no longer
        // finds a running transfer.
        if (m_state == Transferring)
            m_state = Connected;
        // Reports the exact final count, which the interval between progress events may have held
        // back.
        if (code == CURLE_OK && m_events)
            m_events->progresso(m_bytes);
        if (code != CURLE_OK)
            raiseError(code);
        return code;
    }

    // Sent once the folder is the current one (the connection's folder is
    // whatever the last request left).
    void removeRemote(const QString &folder, const QString &name)
    {
        CURL *c = prepare(folderUrl(folder));
        Slist dele(curl_slist_append(nullptr, ("DELE " + name).toUtf8().constData()));
        curl_easy_setopt(c, CURLOPT_NOBODY, 1L);
        curl_easy_setopt(c, CURLOPT_POSTQUOTE, dele.get());
        // Run directly and not through perform, as transfer has already reported the failure and a
        // second error event would ask the user again.
        curl_easy_perform(c); // what is left behind, if anything, is a ".part"
    }

    void raiseError(CURLcode code)
    {
        const bool lost = lostConnection(code);
        // Raised before the state changes: the window ignores errors once it sees NotConnected,
        // and would not ask about a lost connection.
        if (m_events)
            m_events->erro(static_cast<int>(code), description(code));
        // The test limits the closing event to one for each lost connection. The window answers it
        // with disconnect, which destroys the handle; that is possible here because the request
        // has already returned.
        if (lost && m_state != NotConnected) {
            m_state = NotConnected;
            if (m_events)
                m_events->fechaLigacao();
        }
    }

    // Server replies and our commands, the password masked.
    static int conversation(CURL *, curl_infotype type, char *data, size_t size, void *self)
    {
        auto *client = static_cast<CurlFtpClient *>(self);
        // File contents and TLS data also pass through this callback and are dropped. The events
        // may be null once the window has detached itself.
        if ((type != CURLINFO_HEADER_IN && type != CURLINFO_HEADER_OUT) || !client->m_events)
            return 0;
        // The data has no terminating zero, so the size has to be given.
        const QString chunk = QString::fromUtf8(data, static_cast<qsizetype>(size));
        for (const QString &raw : chunk.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)) {
            const QString line = raw.trimmed();
            if (line.isEmpty())
                continue;
            if (type == CURLINFO_HEADER_OUT) {
                client->m_events->mensagem(0, line.startsWith(QLatin1String("PASS "), Qt::CaseInsensitive)
                                                  ? QStringLiteral("PASS ****")
                                                  : line);
                continue;
            }
            // "230 Login ok" becomes number 230 with the text "Login ok". A line without a leading
            // number is passed on whole with number 0, like our own commands.
            bool numeric = false;
            const int number = line.left(3).toInt(&numeric);
            client->m_events->mensagem(numeric ? number : 0, numeric ? line.mid(4) : line);
        }
        return 0;
    }

    static int progressed(void *self, curl_off_t dlTotal, curl_off_t dlNow, curl_off_t ulTotal, curl_off_t ulNow)
    {
        auto *client = static_cast<CurlFtpClient *>(self);
        // A non-zero result makes libcurl abort with CURLE_ABORTED_BY_CALLBACK.
        if (client->m_cancel)
            return 1;
        const qint64 now = static_cast<qint64>(dlNow > 0 ? dlNow : ulNow);
        // The last call of a file passes even within the interval. With calls at 0, 40 and 100 ms,
        // those at 0 and 100 are reported, and the one at 40 only if it completes the file.
        const bool done = (dlTotal > 0 && dlNow == dlTotal) || (ulTotal > 0 && ulNow == ulTotal);
        if (!client->m_lastProgress.isValid() || client->m_lastProgress.elapsed() >= kProgressIntervalMs || done) {
            client->m_lastProgress.start();
            if (client->m_events)
                client->m_events->progresso(now);
        }
        // Looked at again because progresso lets the window handle clicks, and the user may have
        // cancelled in the meantime.
        return client->m_cancel ? 1 : 0;
    }

    static size_t writeToFile(char *data, size_t size, size_t count, void *file)
    {
        const qint64 wanted = static_cast<qint64>(size * count);
        // Any result other than the offered count makes libcurl stop with a write error, so a
        // short write, on a full disk for example, ends the download.
        return static_cast<QSaveFile *>(file)->write(data, wanted) == wanted ? size * count : 0;
    }

    static size_t readFromFile(char *data, size_t size, size_t count, void *file)
    {
        const qint64 read = static_cast<QFile *>(file)->read(data, static_cast<qint64>(size * count));
        // 0 marks the end of the file. An error of -1 has to be translated, as the cast to size_t
        // would turn it into a huge count.
        return read < 0 ? CURL_READFUNC_ABORT : static_cast<size_t>(read);
    }

    // Claims to have taken everything, since a smaller count would end the request as a write
    // error.
    static size_t discard(char *, size_t size, size_t count, void *) { return size * count; }

    static int matchEverything(void *, const char *, const char *) { return CURL_FNMATCHFUNC_MATCH; }

    // Each entry of the listing, downloading nothing: what is not a regular
    // file (folders, links) carries the skip flag.
    static long listedEntry(const void *info, void *self, int)
    {
        const auto *entry = static_cast<const curl_fileinfo *>(info);
        auto *client = static_cast<CurlFtpClient *>(self);
        ++client->m_listed;
        if (client->m_events) {
            // The size is valid only when libcurl could read one from the listing line; otherwise
            // the entry is reported with 0.
            const qint64 size = (entry->flags & CURLFINFOFLAG_KNOWN_SIZE) ? static_cast<qint64>(entry->size) : 0;
            client->m_events->ficheiroListado(QString::fromUtf8(entry->filename), size,
                                              QString::fromUtf8(entry->strings.time ? entry->strings.time : ""),
                                              entry->filetype != CURLFILETYPE_FILE);
        }
        // Skipping keeps the wildcard request from downloading the entry.
        return CURL_CHUNK_BGN_FUNC_SKIP;
    }

    static long entryDone(void *) { return CURL_CHUNK_END_FUNC_OK; }

    CurlHandle m_curl;
    // Not owned; the window clears it before it goes.
    FtpClientEvents *m_events = nullptr;
    QString m_caFile, m_host, m_user, m_password, m_remotePath;
    QByteArray m_url, m_user8, m_password8, m_ca8;
    QElapsedTimer m_lastProgress;
    qint64 m_bytes = 0;
    int m_listed = 0;
    int m_state = NotConnected;
    bool m_requireTls = true;
    bool m_listing = false;
    bool m_cancel = false;
};

} // namespace ftp_client_curl_cpp

// Has to run before criaFtpClient is first called. The options are captured by value, so they
// outlive the caller's, and each client created later starts from the same settings.
void registerFtpClient(const FtpClientOptions &options)
{
    components::ComponentRegistry::instance().add(QString::fromLatin1(FtpClientProgId), [options] {
        return std::make_unique<ftp_client_curl_cpp::CurlFtpClient>(options);
    });
}

} // namespace wd::exchange
