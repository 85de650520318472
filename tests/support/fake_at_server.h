#pragma once

// A local stand-in for the tax authority's two web services: an HTTPS
// server on 127.0.0.1 (a free port) that requires a client certificate of
// its CA, checks each request as the service does (POST, path, SOAPAction,
// content type, envelope, the enciphered security header), records what it
// decoded and answers from a queue the test sets. Test certificates and keys
// are made with the openssl command.

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

#include <functional>
#include <memory>

namespace wd::test {

inline constexpr const char *CaminhoFaturasFake = "/fews/faturas";
inline constexpr const char *CaminhoTransporteFake = "/sgdtws/documentosTransporte";

// Files made once per test program in a temporary folder.
struct MaterialTlsAT {
    QString pasta;
    QString ca;                    // PEM, the servers' and clients' CA
    QString servidorCert, servidorChave;     // for 127.0.0.1, of that CA
    QString outroServidorCert, outroServidorChave; // for 127.0.0.1, of another CA
    QString clientePfx;            // PKCS#12 with its key
    QString passwordCliente;
    QString serieCliente;          // 38 hexadecimal digits
    QString clienteEstranhoPfx;    // of another CA, same password
    QString serieClienteEstranho;
    QString autoridadeChave;       // PEM private key standing for the authority's
    QString autoridadeCer;         // its certificate, DER
    QString serieAutoridade;
};
const MaterialTlsAT &materialTlsAT();

// Runs the openssl command; the test fails with its output when it fails.
QByteArray corre_openssl(const QStringList &argumentos, const QByteArray &entrada = {});

class FakeServidorAT {
public:
    enum class Tipo { Codigo, Falha, Http500Falha, HttpErro, NaoXml, Silencio, Fecha };
    struct Resposta {
        Tipo tipo = Tipo::Codigo;
        qint32 codigo = 0;
        QString mensagem;
        QString atDocCodeID;
        int segundos = 0;          // Silencio: how long nothing is answered
    };
    struct Opcoes {
        QString certServidor;
        QString chaveServidor;
        bool exigeCliente = true;
        QString utilizador;        // "NIF/n" expected
        QString password;          // the portal password expected
        std::function<QDateTime()> relogio; // default: now
    };
    // What one request carried, decoded.
    struct Pedido {
        QString metodo, caminho, soapAction, contentType;
        QByteArray corpo;
        QString username, password, criado;
        QByteArray ks;
        QString recusa;            // why the fake refused it, empty when accepted
    };

    explicit FakeServidorAT(Opcoes opcoes);
    ~FakeServidorAT();
    FakeServidorAT(const FakeServidorAT &) = delete;
    FakeServidorAT &operator=(const FakeServidorAT &) = delete;

    quint16 porta() const;
    QString url(const char *caminho) const;
    void enfileira(Resposta resposta);
    QList<Pedido> pedidos() const;
    // TLS handshakes that succeeded (one per connection the client opened).
    int handshakes() const;
    // TLS handshakes that failed (a client without an accepted certificate).
    int handshakesFalhados() const;

    struct Estado;

private:
    std::shared_ptr<Estado> m_estado;
};

// A port on 127.0.0.1 where nothing listens, kept so till the test program ends.
quint16 portaFechada();

} // namespace wd::test
