/*
 * Stands in for the web directions service with a local TLS server, and supplies the settings and
 * replies its tests need. A test writes the settings with the server's address and sets a reply;
 * the server then records each complete request and sends that reply. The recorded request lines
 * are later taken apart to check what was asked. Reply and requests are shared between the test
 * and the connection handler, so both are reached under one mutex.
 */
#include "direccoes_servidor_fake.h"

#include "core/ciphers/cipher_keys.h"
#include "support/fake_at_server.h"
#include "support/local_tls_server.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <gtest/gtest.h>

#include <openssl/ssl.h>

#include <chrono>
#include <memory>
#include <mutex>

namespace direccoes_test {

struct ServidorDireccoesFake::Estado {
    mutable std::mutex mutex;
    Resposta resposta;
    QStringList pedidos;
    std::unique_ptr<wd::test::LocalTlsServer> servidor; // last: stopped before the rest goes

    void atende(const wd::test::LocalTlsServer &s, SSL *ssl, int fd)
    {
        // A client that rejects the certificate ends here, so its attempt is not recorded as a
        // request.
        if (SSL_accept(ssl) != 1)
            return;
        QByteArray dados;
        char buf[8192];
        while (!dados.contains("\r\n\r\n")) {
            // Bytes OpenSSL has already decrypted no longer show on the socket, so waiting on fd
            // is right only when none are pending.
            if (SSL_pending(ssl) == 0 && !s.waitReadable(fd))
                break;
            const int n = SSL_read(ssl, buf, sizeof buf);
            if (n <= 0)
                break;
            dados.append(buf, n);
        }
        if (!dados.contains("\r\n\r\n"))
            return;
        // From "GET /a?b=c HTTP/1.1" the method and target are kept as "GET /a?b=c"; value() gives
        // an empty part if one is absent.
        const QList<QByteArray> primeira = dados.left(dados.indexOf("\r\n")).split(' ');
        Resposta r;
        {
            std::lock_guard<std::mutex> g(mutex);
            pedidos << QString::fromLatin1(primeira.value(0) + ' ' + primeira.value(1));
            // Copied under the lock so that the pause below does not hold up responde() or
            // pedidos().
            r = resposta;
        }
        s.pause(std::chrono::milliseconds(r.atrasoMs));
        const QByteArray saida = "HTTP/1.1 " + QByteArray::number(r.estado)
            + " Resposta\r\nContent-Type: text/xml; charset=UTF-8\r\nConnection: close\r\nContent-Length: "
            + QByteArray::number(r.corpo.size()) + "\r\n\r\n" + r.corpo;
        // The server may have been told to stop during the pause, and then no reply is written.
        if (!s.stopping())
            SSL_write(ssl, saida.constData(), static_cast<int>(saida.size()));
        SSL_shutdown(ssl);
    }
};

ServidorDireccoesFake::ServidorDireccoesFake()
    : ServidorDireccoesFake(wd::test::materialTlsAT().servidorCert, wd::test::materialTlsAT().servidorChave)
{
}

ServidorDireccoesFake::ServidorDireccoesFake(const QString &certificado, const QString &chave)
    : m_estado(std::make_shared<Estado>())
{
    SSL_CTX *ctx = SSL_CTX_new(TLS_server_method());
    EXPECT_EQ(SSL_CTX_use_certificate_chain_file(ctx, QFile::encodeName(certificado).constData()), 1);
    EXPECT_EQ(SSL_CTX_use_PrivateKey_file(ctx, QFile::encodeName(chave).constData(), SSL_FILETYPE_PEM), 1);
    Estado &e = *m_estado;
    // The handler holds a plain reference: a shared pointer would make the state own itself
    // through its server. This relies on the server stopping before the state goes.
    e.servidor = std::make_unique<wd::test::LocalTlsServer>(
        ctx, [&e](const wd::test::LocalTlsServer &s, SSL *ssl, int fd) { e.atende(s, ssl, fd); });
}

ServidorDireccoesFake::~ServidorDireccoesFake() { m_estado->servidor->stop(); }

quint16 ServidorDireccoesFake::porta() const { return m_estado->servidor->port(); }

QString ServidorDireccoesFake::endereco() const { return QStringLiteral("https://127.0.0.1:%1").arg(porta()); }

// The reply stays in force for later requests until another is set.
void ServidorDireccoesFake::responde(Resposta resposta)
{
    std::lock_guard<std::mutex> g(m_estado->mutex);
    m_estado->resposta = std::move(resposta);
}

QStringList ServidorDireccoesFake::pedidos() const
{
    std::lock_guard<std::mutex> g(m_estado->mutex);
    return m_estado->pedidos;
}

// Only the first leg's own distance carries metros. The step's 7 and the second leg's 999999 are
// decoys that expose a reader picking the wrong element.
QByteArray respostaComPerna(const QString &metros, const QString &latitude, const QString &longitude)
{
    return (QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<DirectionsResponse><status>OK</status><route>"
                           "<summary>A1</summary><leg><step><distance><value>7</value></distance></step>"
                           "<start_location><lat>%2</lat><lng>%3</lng></start_location>"
                           "<distance><value>%1</value><text>km</text></distance></leg>"
                           "<leg><distance><value>999999</value></distance></leg></route></DirectionsResponse>")
                .arg(metros, latitude, longitude))
        .toUtf8();
}

// A failed open ends only this function, not the calling test.
void escreveDefinicoesDireccoes(const QString &endereco, int tempoLimiteMs)
{
    const QString caminho = wd::cipherkeys::configFilePath();
    QDir().mkpath(QFileInfo(caminho).absolutePath());
    QFile f(caminho);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // arg() applies to the last literal alone, so a percent sign in the address or the certificate
    // path is left as it is.
    f.write((QStringLiteral("[Direccoes]\nEndereco=") + endereco + QStringLiteral("\nChave=") + QLatin1String(ChaveTeste)
             + QStringLiteral("\nCertificadosCA=") + wd::test::materialTlsAT().ca
             + QStringLiteral("\nTempoLigacaoMs=2000\nTempoLimiteMs=%1\n").arg(tempoLimiteMs))
                .toUtf8());
    f.close();
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
}

void apagaDefinicoesDireccoes() { QFile::remove(wd::cipherkeys::configFilePath()); }

namespace {
// Splits before decoding, so an encoded & or = inside a value does not break the pair. "GET
// /x?origin=Rua%20A&k=1" gives origin with "Rua A" and k with "1". A plus sign stays a plus, so
// spaces must arrive as %20.
QList<std::pair<QString, QString>> pares(const QString &pedido)
{
    QList<std::pair<QString, QString>> lista;
    const QString alvo = pedido.section(u' ', 1);
    const QString consulta = alvo.section(u'?', 1);
    for (const QString &par : consulta.split(u'&', Qt::SkipEmptyParts))
        lista.append({par.section(u'=', 0, 0),
                      QUrl::fromPercentEncoding(par.section(u'=', 1).toUtf8())});
    return lista;
}
} // namespace

// The first match wins; an absent key and an empty value compare equal, and chavesDoPedido tells
// them apart.
QString valorDoPedido(const QString &pedido, const QString &chave)
{
    for (const auto &[k, v] : pares(pedido))
        if (k == chave)
            return v;
    return {};
}

// Keeps request order and repeated keys, so a key sent twice shows up.
QStringList chavesDoPedido(const QString &pedido)
{
    QStringList chaves;
    for (const auto &par : pares(pedido))
        chaves << par.first;
    return chaves;
}

} // namespace direccoes_test
