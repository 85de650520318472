#include "printing/outside/send_mail.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QUuid>

#include <curl/curl.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <utility>

namespace wd::printing {

namespace send_mail_cpp {

struct CurlDeleter {
    void operator()(CURL *c) const { curl_easy_cleanup(c); }
};
struct MimeDeleter {
    void operator()(curl_mime *m) const { curl_mime_free(m); }
};
struct ListDeleter {
    void operator()(curl_slist *l) const { curl_slist_free_all(l); }
};
using CurlPtr = std::unique_ptr<CURL, CurlDeleter>;
using MimePtr = std::unique_ptr<curl_mime, MimeDeleter>;
using ListPtr = std::unique_ptr<curl_slist, ListDeleter>;

void append(ListPtr &list, const QByteArray &item)
{
    curl_slist *grown = curl_slist_append(list.get(), item.constData());
    if (grown) {
        (void)list.release();
        list.reset(grown);
    }
}

bool hasLineBreak(const QString &text) { return text.contains(u'\r') || text.contains(u'\n'); }

// A header text in RFC 2047 form when it is not plain ASCII: encoded words
// of at most 45 bytes of UTF-8 each (75 characters), never splitting a
// character, separated by folding white space.
QByteArray encodedWord(const QString &text)
{
    bool ascii = true;
    for (QChar c : text)
        ascii = ascii && c.unicode() < 128;
    if (ascii)
        return text.toLatin1();
    const QByteArray utf8 = text.toUtf8();
    QByteArray out;
    qsizetype start = 0;
    while (start < utf8.size()) {
        qsizetype end = std::min(start + 45, utf8.size());
        // Back to the first byte of a character.
        while (end < utf8.size() && end > start + 1 && (static_cast<unsigned char>(utf8[end]) & 0xC0) == 0x80)
            --end;
        if (!out.isEmpty())
            out += "\r\n ";
        out += "=?UTF-8?B?" + utf8.mid(start, end - start).toBase64() + "?=";
        start = end;
    }
    return out;
}

// "Tue, 05 Mar 2024 14:07:09 +0000": English names and the numeric offset.
QByteArray rfc2822Date()
{
    const QDateTime now = QDateTime::currentDateTime();
    const int offset = now.offsetFromUtc() / 60;
    const QString zone = QStringLiteral("%1%2%3")
                             .arg(QChar(offset < 0 ? u'-' : u'+'))
                             .arg(std::abs(offset) / 60, 2, 10, QLatin1Char('0'))
                             .arg(std::abs(offset) % 60, 2, 10, QLatin1Char('0'));
    return (QLocale::c().toString(now, QStringLiteral("ddd, dd MMM yyyy HH:mm:ss ")) + zone).toLatin1();
}

qint32 portFor(qint32 port, bool useSsl)
{
    if (port >= 1 && port <= 65535)
        return port;
    return useSsl ? 465 : 25;
}

} // namespace send_mail_cpp

QStringList mailAddresses(const QString &list)
{
    QString joined = list;
    joined.replace(u';', u',');
    QStringList out;
    for (const QString &a : joined.split(u',')) {
        if (!a.trimmed().isEmpty())
            out.append(a.trimmed());
    }
    return out;
}

CSendMail::CSendMail() { curl_global_init(CURL_GLOBAL_DEFAULT); }

CSendMail::~CSendMail() = default;

void CSendMail::AddMessage(const QString &to, const QString &cc, const QString &bcc, const QString &subject,
                           const QString &body)
{
    m_queue.append({to, cc, bcc, subject, body});
}

int CSendMail::progressThunk(void *self, qint64, qint64, qint64 ultotal, qint64 ulnow)
{
    return static_cast<CSendMail *>(self)->progress(ultotal, ulnow);
}

int CSendMail::progress(qint64 total, qint64 now)
{
    if (onMailSend)
        onMailSend(QStringLiteral("A enviar a mensagem..."), static_cast<qint32>(total), static_cast<qint32>(now));
    return m_cancelled ? 1 : 0;
}

bool CSendMail::Send(bool useSsl, const QString &attachments)
{
    m_lastError.clear();
    m_cancelled = false;
    QStringList files;
    for (const QString &line : attachments.split(QStringLiteral("\r\n"))) {
        if (!line.trimmed().isEmpty())
            files.append(line);
    }
    const QList<Message> queue = std::exchange(m_queue, {});
    bool all = !queue.isEmpty();
    for (const Message &m : queue)
        all = sendOne(m, useSsl, files) && all;
    if (queue.isEmpty())
        m_lastError = QStringLiteral("Não há mensagens para enviar.");
    return all;
}

bool CSendMail::sendOne(const Message &m, bool useSsl, const QStringList &files)
{
    using namespace send_mail_cpp;
    // A line break would let a value add headers or commands of its own.
    const QList<QPair<QString, QString>> fields = {{QStringLiteral("Para"), m.to},
                                                   {QStringLiteral("Cc"), m.cc},
                                                   {QStringLiteral("Bcc"), m.bcc},
                                                   {QStringLiteral("Assunto"), m.subject},
                                                   {QStringLiteral("Remetente"), m_sender},
                                                   {QStringLiteral("Endereço de recibo"), m_receipt}};
    for (const auto &[name, value] : fields) {
        if (hasLineBreak(value)) {
            m_lastError = QStringLiteral("O campo \"") + name + QStringLiteral("\" tem uma quebra de linha.");
            return false;
        }
    }
    const QStringList recipients = mailAddresses(m.to) + mailAddresses(m.cc) + mailAddresses(m.bcc);
    if (recipients.isEmpty()) {
        m_lastError = QStringLiteral("Não indicou nenhum destinatário.");
        return false;
    }

    CurlPtr curl(curl_easy_init());
    if (!curl) {
        m_lastError = QStringLiteral("Não foi possível iniciar o envio.");
        return false;
    }
    CURL *c = curl.get();
    const QByteArray url = (useSsl ? QByteArrayLiteral("smtps://") : QByteArrayLiteral("smtp://"))
                           + m_server.trimmed().toUtf8() + ':' + QByteArray::number(portFor(m_port, useSsl));
    curl_easy_setopt(c, CURLOPT_URL, url.constData());
    // A login crosses the network only over TLS: with one, STARTTLS is
    // required, and a server that does not offer it (or whose offer was
    // stripped on the way) gets nothing. Without one, TLS when offered.
    const bool comLogin = !m_login.isEmpty() || !m_password.isEmpty();
    if (!useSsl)
        curl_easy_setopt(c, CURLOPT_USE_SSL, static_cast<long>(comLogin ? CURLUSESSL_ALL : CURLUSESSL_TRY));
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    const QByteArray caFile = m_caFile.toLocal8Bit();
    if (!m_caFile.isEmpty())
        curl_easy_setopt(c, CURLOPT_CAINFO, caFile.constData());
    const QByteArray login = m_login.toUtf8();
    const QByteArray password = m_password.toUtf8();
    if (!m_login.isEmpty()) {
        curl_easy_setopt(c, CURLOPT_USERNAME, login.constData());
        curl_easy_setopt(c, CURLOPT_PASSWORD, password.constData());
    }
    const QByteArray from = '<' + m_sender.trimmed().toUtf8() + '>';
    curl_easy_setopt(c, CURLOPT_MAIL_FROM, from.constData());
    ListPtr rcpt;
    for (const QString &r : recipients)
        append(rcpt, '<' + r.toUtf8() + '>');
    curl_easy_setopt(c, CURLOPT_MAIL_RCPT, rcpt.get());

    ListPtr headers;
    append(headers, "Date: " + rfc2822Date());
    append(headers, "From: " + m_sender.trimmed().toUtf8());
    append(headers, "To: " + mailAddresses(m.to).join(QStringLiteral(", ")).toUtf8());
    if (!mailAddresses(m.cc).isEmpty())
        append(headers, "Cc: " + mailAddresses(m.cc).join(QStringLiteral(", ")).toUtf8());
    append(headers, "Subject: " + encodedWord(m.subject));
    append(headers, "Message-ID: <" + QUuid::createUuid().toString(QUuid::WithoutBraces).toLatin1() + "@wdomvar>");
    if (!m_receipt.trimmed().isEmpty())
        append(headers, "Disposition-Notification-To: " + m_receipt.trimmed().toUtf8());
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers.get());

    MimePtr mime(curl_mime_init(c));
    curl_mimepart *text = curl_mime_addpart(mime.get());
    const QByteArray body = m.body.toUtf8();
    curl_mime_data(text, body.constData(), static_cast<size_t>(body.size()));
    curl_mime_type(text, "text/plain; charset=UTF-8");
    curl_mime_encoder(text, "quoted-printable");
    QList<QByteArray> keep;
    for (const QString &path : files) {
        curl_mimepart *part = curl_mime_addpart(mime.get());
        keep.append(QFile::encodeName(path));
        if (curl_mime_filedata(part, keep.last().constData()) != CURLE_OK) {
            m_lastError = QStringLiteral("Não foi possível ler o anexo ") + path;
            return false;
        }
        keep.append(QFileInfo(path).fileName().toUtf8());
        curl_mime_filename(part, keep.last().constData());
        curl_mime_type(part, "application/octet-stream");
        curl_mime_encoder(part, "base64");
    }
    curl_easy_setopt(c, CURLOPT_MIMEPOST, mime.get());

    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, &CSendMail::progressThunk);
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, this);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, 30L);
    char why[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, why);

    const CURLcode result = curl_easy_perform(c);
    if (result == CURLE_OK)
        return true;
    if (m_cancelled)
        m_lastError = QStringLiteral("Envio cancelado.");
    else if (result == CURLE_USE_SSL_FAILED)
        m_lastError = QStringLiteral("O servidor de correio não oferece uma ligação segura (TLS): a mensagem não foi "
                                     "enviada, para que o utilizador e a palavra-passe não passem sem cifra.");
    else
        m_lastError = QString::fromUtf8(why[0] ? why : curl_easy_strerror(result));
    // The component's text never carries the password.
    if (!m_password.isEmpty())
        m_lastError.replace(m_password, QStringLiteral("****"));
    return false;
}

} // namespace wd::printing
