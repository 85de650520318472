#include "fake_at_server.h"

#include "support/local_tls_server.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimeZone>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <deque>
#include <memory>
#include <mutex>
#include <set>
#include <vector>

namespace wd::test {

QByteArray corre_openssl(const QStringList &argumentos, const QByteArray &entrada)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral("openssl"), argumentos);
    p.waitForStarted();
    if (!entrada.isEmpty())
        p.write(entrada);
    p.closeWriteChannel();
    p.waitForFinished(60000);
    const QByteArray saida = p.readAll();
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        ADD_FAILURE() << "openssl " << argumentos.join(u' ').toStdString() << ": " << saida.toStdString();
    return saida;
}

namespace fake_at_server {
namespace {

QString serie38(const char *prefixo)
{
    // 19 bytes, the first one non-zero: 38 hexadecimal digits.
    return QString::fromLatin1(prefixo) + QStringLiteral("0123456789ABCDEF0123456789ABCDEF0123").left(38 - 2);
}

// The fixed 2048-bit RSA key of that name (support/tls_keys, made once by
// openssl genpkey): making seven keys took seconds in every test program
// that uses the material. The certificates are still made each time.
void chave(const QString &ficheiro)
{
    const QString fixa = QStringLiteral(WD_TEST_TLS_KEYS_DIR "/") + QFileInfo(ficheiro).fileName();
    if (!QFile::copy(fixa, ficheiro)
        || !QFile::setPermissions(ficheiro, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        ADD_FAILURE() << "cannot copy " << fixa.toStdString() << " to " << ficheiro.toStdString();
}

void ca(const QString &p, const QString &nome, const QString &cn)
{
    chave(p + nome + QStringLiteral(".key"));
    corre_openssl({QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-new"), QStringLiteral("-key"),
                   p + nome + QStringLiteral(".key"), QStringLiteral("-out"), p + nome + QStringLiteral(".pem"),
                   QStringLiteral("-subj"), QStringLiteral("/CN=") + cn, QStringLiteral("-days"), QStringLiteral("3")});
}

// A certificate of a CA for a new key, with the extensions given.
void emite(const QString &p, const QString &caNome, const QString &nome, const QString &cn, const QString &serie,
           const QByteArray &extensoes)
{
    chave(p + nome + QStringLiteral(".key"));
    corre_openssl({QStringLiteral("req"), QStringLiteral("-new"), QStringLiteral("-key"), p + nome + QStringLiteral(".key"),
                   QStringLiteral("-out"), p + nome + QStringLiteral(".csr"), QStringLiteral("-subj"),
                   QStringLiteral("/CN=") + cn});
    QFile ext(p + nome + QStringLiteral(".ext"));
    ext.open(QIODevice::WriteOnly);
    ext.write(extensoes);
    ext.close();
    corre_openssl({QStringLiteral("x509"), QStringLiteral("-req"), QStringLiteral("-in"), p + nome + QStringLiteral(".csr"),
                   QStringLiteral("-CA"), p + caNome + QStringLiteral(".pem"), QStringLiteral("-CAkey"),
                   p + caNome + QStringLiteral(".key"), QStringLiteral("-set_serial"), QStringLiteral("0x") + serie,
                   QStringLiteral("-days"), QStringLiteral("3"), QStringLiteral("-extfile"), ext.fileName(),
                   QStringLiteral("-out"), p + nome + QStringLiteral(".pem")});
}

void pfx(const QString &p, const QString &nome, const QString &password)
{
    corre_openssl({QStringLiteral("pkcs12"), QStringLiteral("-export"), QStringLiteral("-inkey"),
                   p + nome + QStringLiteral(".key"), QStringLiteral("-in"), p + nome + QStringLiteral(".pem"),
                   QStringLiteral("-out"), p + nome + QStringLiteral(".pfx"), QStringLiteral("-passout"),
                   QStringLiteral("pass:") + password});
}

MaterialTlsAT gera(const QString &pasta)
{
    const QString p = pasta + u'/';
    MaterialTlsAT m;
    m.pasta = pasta;
    ca(p, QStringLiteral("ca"), QStringLiteral("CA de Testes"));
    ca(p, QStringLiteral("outra_ca"), QStringLiteral("Outra CA"));
    const QByteArray servidor = "basicConstraints=CA:FALSE\nsubjectAltName=IP:127.0.0.1\nextendedKeyUsage=serverAuth\n";
    const QByteArray cliente = "basicConstraints=CA:FALSE\nextendedKeyUsage=clientAuth\n";
    emite(p, QStringLiteral("ca"), QStringLiteral("servidor"), QStringLiteral("127.0.0.1"), QStringLiteral("1001"), servidor);
    emite(p, QStringLiteral("outra_ca"), QStringLiteral("outro_servidor"), QStringLiteral("127.0.0.1"),
          QStringLiteral("1002"), servidor);
    m.serieCliente = serie38("1A");
    m.serieClienteEstranho = serie38("2B");
    m.serieAutoridade = serie38("3C");
    m.passwordCliente = QStringLiteral("Pfx#Cliente-2026!");
    emite(p, QStringLiteral("ca"), QStringLiteral("cliente"), QStringLiteral("Cliente de Testes"), m.serieCliente, cliente);
    emite(p, QStringLiteral("outra_ca"), QStringLiteral("estranho"), QStringLiteral("Cliente Estranho"),
          m.serieClienteEstranho, cliente);
    pfx(p, QStringLiteral("cliente"), m.passwordCliente);
    pfx(p, QStringLiteral("estranho"), m.passwordCliente);
    emite(p, QStringLiteral("ca"), QStringLiteral("autoridade"), QStringLiteral("Chave Publica de Testes"),
          m.serieAutoridade, "basicConstraints=CA:FALSE\nkeyUsage=keyEncipherment\n");
    corre_openssl({QStringLiteral("x509"), QStringLiteral("-in"), p + QStringLiteral("autoridade.pem"),
                   QStringLiteral("-outform"), QStringLiteral("DER"), QStringLiteral("-out"),
                   p + QStringLiteral("autoridade.cer")});
    m.ca = p + QStringLiteral("ca.pem");
    m.servidorCert = p + QStringLiteral("servidor.pem");
    m.servidorChave = p + QStringLiteral("servidor.key");
    m.outroServidorCert = p + QStringLiteral("outro_servidor.pem");
    m.outroServidorChave = p + QStringLiteral("outro_servidor.key");
    m.clientePfx = p + QStringLiteral("cliente.pfx");
    m.clienteEstranhoPfx = p + QStringLiteral("estranho.pfx");
    m.autoridadeChave = p + QStringLiteral("autoridade.key");
    m.autoridadeCer = p + QStringLiteral("autoridade.cer");
    return m;
}

} // namespace
} // namespace fake_at_server

const MaterialTlsAT &materialTlsAT()
{
    static QTemporaryDir pasta;
    static const MaterialTlsAT material = fake_at_server::gera(pasta.path());
    return material;
}

// The socket stays bound, never listening, till the test program ends: a
// connection there is refused, and the port is given to no other server or
// connection meanwhile, of this program or of a test running beside it (a port
// let go at once could be a neighbour's fake server by the time it is called).
quint16 portaFechada()
{
    struct Reservadas {
        std::mutex m;
        std::vector<int> sockets;
        ~Reservadas()
        {
            for (const int s : sockets)
                ::close(s);
        }
    };
    static Reservadas reservadas;
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t n = sizeof a;
    if (s < 0 || ::bind(s, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0
        || ::getsockname(s, reinterpret_cast<sockaddr *>(&a), &n) != 0) {
        ADD_FAILURE() << "no port to keep closed";
        if (s >= 0)
            ::close(s);
        return 0;
    }
    const std::lock_guard lock(reservadas.m);
    reservadas.sockets.push_back(s);
    return ntohs(a.sin_port);
}

struct FakeServidorAT::Estado {
    Opcoes opcoes;
    EVP_PKEY *chaveAutoridade = nullptr;
    std::mutex mutex;
    std::deque<Resposta> fila;
    QList<Pedido> pedidos;
    std::set<QByteArray> chavesVistas;
    int handshakesFalhados = 0;
    int handshakes = 0;
    std::unique_ptr<LocalTlsServer> servidor; // last: stopped before the rest goes

    ~Estado()
    {
        servidor.reset();
        if (chaveAutoridade)
            EVP_PKEY_free(chaveAutoridade);
    }

    bool esperaLeitura(int fd) const { return servidor->waitReadable(fd); }

    Resposta proxima()
    {
        std::lock_guard<std::mutex> g(mutex);
        if (fila.empty())
            return {Tipo::Codigo, 0, QStringLiteral("Documento registado com sucesso."), QStringLiteral("ATCUD0001")};
        Resposta r = fila.front();
        fila.pop_front();
        return r;
    }

    static QByteArray decifraAes(const QByteArray &chave, const QByteArray &cifrado)
    {
        EVP_CIPHER_CTX *c = EVP_CIPHER_CTX_new();
        QByteArray claro(cifrado.size() + 16, '\0');
        int n = 0, fim = 0;
        bool ok = EVP_DecryptInit_ex(c, EVP_aes_128_ecb(), nullptr,
                                     reinterpret_cast<const unsigned char *>(chave.constData()), nullptr) == 1
            && EVP_DecryptUpdate(c, reinterpret_cast<unsigned char *>(claro.data()), &n,
                                 reinterpret_cast<const unsigned char *>(cifrado.constData()),
                                 static_cast<int>(cifrado.size())) == 1
            && EVP_DecryptFinal_ex(c, reinterpret_cast<unsigned char *>(claro.data()) + n, &fim) == 1;
        EVP_CIPHER_CTX_free(c);
        if (!ok)
            return {};
        claro.resize(n + fim);
        return claro;
    }

    QByteArray decifraRsa(const QByteArray &cifrado)
    {
        EVP_PKEY_CTX *c = EVP_PKEY_CTX_new(chaveAutoridade, nullptr);
        size_t n = 0;
        QByteArray claro;
        const auto *e = reinterpret_cast<const unsigned char *>(cifrado.constData());
        if (EVP_PKEY_decrypt_init(c) == 1 && EVP_PKEY_CTX_set_rsa_padding(c, RSA_PKCS1_PADDING) == 1
            && EVP_PKEY_decrypt(c, nullptr, &n, e, static_cast<size_t>(cifrado.size())) == 1) {
            claro.resize(static_cast<qsizetype>(n));
            if (EVP_PKEY_decrypt(c, reinterpret_cast<unsigned char *>(claro.data()), &n, e,
                                 static_cast<size_t>(cifrado.size())) == 1)
                claro.resize(static_cast<qsizetype>(n));
            else
                claro.clear();
        }
        EVP_PKEY_CTX_free(c);
        return claro;
    }

    // Checks the request as the service would; the refusal's fault text, or empty.
    QString verifica(Pedido &p, const char *caminhoEsperado, const char *acaoEsperada)
    {
        if (p.metodo != u"POST")
            return QStringLiteral("33 - Método inválido");
        if (p.caminho != QLatin1String(caminhoEsperado))
            return QStringLiteral("33 - Caminho inválido");
        QString acao = p.soapAction;
        if (acao.startsWith(u'"') && acao.endsWith(u'"') && acao.size() >= 2)
            acao = acao.mid(1, acao.size() - 2);
        if (acao != QLatin1String(acaoEsperada))
            return QStringLiteral("33 - SOAPAction inválida");
        if (p.contentType.compare(u"text/xml; charset=utf-8", Qt::CaseInsensitive) != 0)
            return QStringLiteral("33 - Content-Type inválido");
        QXmlStreamReader xml(p.corpo);
        QString nonce, password, criado;
        bool envelope = false;
        while (!xml.atEnd()) {
            if (xml.readNext() != QXmlStreamReader::StartElement)
                continue;
            if (xml.name() == u"Envelope" && xml.namespaceUri() == u"http://schemas.xmlsoap.org/soap/envelope/")
                envelope = true;
            const bool seg = xml.namespaceUri() == u"http://schemas.xmlsoap.org/ws/2002/12/secext";
            if (seg && xml.name() == u"Username")
                p.username = xml.readElementText();
            else if (seg && xml.name() == u"Password")
                password = xml.readElementText();
            else if (seg && xml.name() == u"Nonce")
                nonce = xml.readElementText();
            else if (seg && xml.name() == u"Created")
                criado = xml.readElementText();
        }
        if (xml.hasError() || !envelope)
            return QStringLiteral("33 - Pedido SOAP inválido");
        p.ks = decifraRsa(QByteArray::fromBase64(nonce.toLatin1()));
        if (p.ks.size() != 16)
            return QStringLiteral("8 - Cifra da chave inválida");
        p.password = QString::fromUtf8(decifraAes(p.ks, QByteArray::fromBase64(password.toLatin1())));
        p.criado = QString::fromLatin1(decifraAes(p.ks, QByteArray::fromBase64(criado.toLatin1())));
        if (p.username != opcoes.utilizador)
            return QStringLiteral("4 - Utilizador com formato inválido");
        if (p.password != opcoes.password)
            return QStringLiteral("99 - Erro na validação da senha");
        QDateTime quando = QDateTime::fromString(p.criado, QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz'Z'"));
        const QDateTime agora = opcoes.relogio ? opcoes.relogio() : QDateTime::currentDateTimeUtc();
        if (!quando.isValid() || !p.criado.endsWith(u'Z'))
            return QStringLiteral("9 - Formato do timestamp inválido");
        quando.setTimeZone(QTimeZone::utc());
        if (std::abs(quando.secsTo(agora)) > 300)
            return QStringLiteral("9 - Credencial expirada");
        std::lock_guard<std::mutex> g(mutex);
        if (!chavesVistas.insert(p.ks).second)
            return QStringLiteral("12 - Chave simétrica repetida");
        return {};
    }

    static QByteArray envelopa(const QString &corpo)
    {
        return (QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><S:Envelope "
                               "xmlns:S=\"http://schemas.xmlsoap.org/soap/envelope/\"><S:Body>")
                + corpo + QStringLiteral("</S:Body></S:Envelope>"))
            .toUtf8();
    }

    static QString escapa(const QString &t) { return t.toHtmlEscaped(); }

    static QByteArray falha(const QString &texto)
    {
        return envelopa(QStringLiteral("<S:Fault><faultcode>S:Server</faultcode><faultstring>") + escapa(texto)
                        + QStringLiteral("</faultstring></S:Fault>"));
    }

    static QByteArray http(int estado, const char *razao, const QByteArray &corpo, const char *tipo = "text/xml; charset=utf-8")
    {
        return QByteArray("HTTP/1.1 ") + QByteArray::number(estado) + ' ' + razao + "\r\nContent-Type: " + tipo
            + "\r\nContent-Length: " + QByteArray::number(corpo.size()) + "\r\n\r\n" + corpo;
    }

    QByteArray resposta(const Resposta &r, bool transporte)
    {
        switch (r.tipo) {
        case Tipo::Falha:
            return http(200, "OK", falha(r.mensagem));
        case Tipo::Http500Falha:
            return http(500, "Internal Server Error", falha(r.mensagem));
        case Tipo::HttpErro:
            return http(503, "Service Unavailable", "Servico indisponivel", "text/plain");
        case Tipo::NaoXml:
            return http(200, "OK", "<html><body>Manutencao", "text/html");
        default:
            break;
        }
        if (transporte)
            return http(200, "OK",
                        envelopa(QStringLiteral("<ns2:envioDocumentoTransporteResponseElem xmlns:ns2=\"https://servicos."
                                                "portaldasfinancas.gov.pt/sgdtws/documentosTransporte/\"><ResponseStatus>"
                                                "<ReturnCode>%1</ReturnCode><ReturnMessage>%2</ReturnMessage>"
                                                "</ResponseStatus><ATDocCodeID>%3</ATDocCodeID>"
                                                "</ns2:envioDocumentoTransporteResponseElem>")
                                     .arg(r.codigo)
                                     .arg(escapa(r.mensagem), escapa(r.atDocCodeID))));
        return http(200, "OK",
                    envelopa(QStringLiteral("<ns2:RegisterInvoiceResponseElem xmlns:ns2=\"http://servicos."
                                            "portaldasfinancas.gov.pt/faturas/\"><ReturnCode>%1</ReturnCode>"
                                            "<ReturnMessage>%2</ReturnMessage></ns2:RegisterInvoiceResponseElem>")
                                 .arg(r.codigo)
                                 .arg(escapa(r.mensagem))));
    }

    // One request from the connection; false when it ended.
    bool lePedido(SSL *ssl, int fd, Pedido &p)
    {
        QByteArray dados;
        qsizetype fimCabecalho = -1;
        qsizetype tamanho = -1;
        char buf[16384];
        while (true) {
            if (fimCabecalho >= 0 && dados.size() >= fimCabecalho + 4 + tamanho)
                break;
            if (SSL_pending(ssl) == 0 && !esperaLeitura(fd))
                return false;
            const int n = SSL_read(ssl, buf, sizeof buf);
            if (n <= 0)
                return false;
            dados.append(buf, n);
            if (fimCabecalho < 0 && (fimCabecalho = dados.indexOf("\r\n\r\n")) >= 0) {
                const QList<QByteArray> linhas = dados.left(fimCabecalho).split('\n');
                const QList<QByteArray> primeira = linhas.value(0).trimmed().split(' ');
                p.metodo = QString::fromLatin1(primeira.value(0));
                p.caminho = QString::fromLatin1(primeira.value(1));
                tamanho = 0;
                for (const QByteArray &l : linhas.mid(1)) {
                    const qsizetype dp = l.indexOf(':');
                    const QByteArray nome = l.left(dp).trimmed().toLower();
                    const QString valor = QString::fromLatin1(l.mid(dp + 1).trimmed());
                    if (nome == "content-length")
                        tamanho = valor.toLongLong();
                    else if (nome == "soapaction")
                        p.soapAction = valor;
                    else if (nome == "content-type")
                        p.contentType = valor;
                }
            }
        }
        p.corpo = dados.mid(fimCabecalho + 4, tamanho);
        return true;
    }

    void atende(SSL *ssl, int fd)
    {
        if (SSL_accept(ssl) != 1) {
            std::lock_guard<std::mutex> g(mutex);
            ++handshakesFalhados;
            return;
        }
        {
            std::lock_guard<std::mutex> g(mutex);
            ++handshakes;
        }
        bool aberta = true;
        while (aberta && !servidor->stopping()) {
            Pedido p;
            if (!lePedido(ssl, fd, p))
                break;
            const bool transporte = p.caminho == QLatin1String(CaminhoTransporteFake);
            p.recusa = verifica(p, transporte ? CaminhoTransporteFake : CaminhoFaturasFake,
                                transporte ? "https://servicos.portaldasfinancas.gov.pt/sgdtws/documentosTransporte/"
                                           : "http://servicos.portaldasfinancas.gov.pt/faturas/RegisterInvoice");
            {
                std::lock_guard<std::mutex> g(mutex);
                pedidos.append(p);
            }
            QByteArray saida;
            if (!p.recusa.isEmpty()) {
                saida = http(500, "Internal Server Error", falha(p.recusa));
            } else {
                const Resposta r = proxima();
                if (r.tipo == Tipo::Fecha)
                    break;
                if (r.tipo == Tipo::Silencio) {
                    servidor->pause(std::chrono::seconds(r.segundos));
                    break;
                }
                saida = resposta(r, transporte);
            }
            aberta = SSL_write(ssl, saida.constData(), static_cast<int>(saida.size())) > 0;
        }
    }
};

FakeServidorAT::FakeServidorAT(Opcoes opcoes) : m_estado(std::make_shared<Estado>())
{
    Estado &e = *m_estado;
    e.opcoes = std::move(opcoes);
    const MaterialTlsAT &m = materialTlsAT();
    SSL_CTX *ctx = SSL_CTX_new(TLS_server_method());
    SSL_CTX_use_certificate_chain_file(ctx, QFile::encodeName(e.opcoes.certServidor).constData());
    SSL_CTX_use_PrivateKey_file(ctx, QFile::encodeName(e.opcoes.chaveServidor).constData(), SSL_FILETYPE_PEM);
    SSL_CTX_load_verify_locations(ctx, QFile::encodeName(m.ca).constData(), nullptr);
    SSL_CTX_set_verify(ctx, e.opcoes.exigeCliente ? SSL_VERIFY_PEER | SSL_VERIFY_FAIL_IF_NO_PEER_CERT : SSL_VERIFY_NONE,
                       nullptr);
    // Handshake failures of the client side are seen at once, not after the first read.
    SSL_CTX_set_max_proto_version(ctx, TLS1_2_VERSION);
    FILE *f = std::fopen(QFile::encodeName(m.autoridadeChave).constData(), "r");
    if (f) {
        e.chaveAutoridade = PEM_read_PrivateKey(f, nullptr, nullptr, nullptr);
        std::fclose(f);
    }
    EXPECT_NE(e.chaveAutoridade, nullptr);
    e.servidor = std::make_unique<LocalTlsServer>(ctx, [&e](const LocalTlsServer &, SSL *ssl, int fd) { e.atende(ssl, fd); });
}

FakeServidorAT::~FakeServidorAT() { m_estado->servidor->stop(); }

quint16 FakeServidorAT::porta() const { return m_estado->servidor->port(); }

QString FakeServidorAT::url(const char *caminho) const
{
    return QStringLiteral("https://127.0.0.1:%1%2").arg(porta()).arg(QLatin1String(caminho));
}

void FakeServidorAT::enfileira(Resposta resposta)
{
    std::lock_guard<std::mutex> g(m_estado->mutex);
    m_estado->fila.push_back(std::move(resposta));
}

QList<FakeServidorAT::Pedido> FakeServidorAT::pedidos() const
{
    std::lock_guard<std::mutex> g(m_estado->mutex);
    return m_estado->pedidos;
}

int FakeServidorAT::handshakes() const
{
    std::lock_guard<std::mutex> g(m_estado->mutex);
    return m_estado->handshakes;
}

int FakeServidorAT::handshakesFalhados() const
{
    std::lock_guard<std::mutex> g(m_estado->mutex);
    return m_estado->handshakesFalhados;
}

} // namespace wd::test
