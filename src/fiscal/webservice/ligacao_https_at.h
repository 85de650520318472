#pragma once

// One HTTPS connection to a service of the authority, through libcurl's easy
// interface (blocking): mutual TLS with the client's PKCS#12, opened in
// memory; the server's certificate and host are always verified. Kept open
// between sends until fecha().

#include <QByteArray>
#include <QString>

#include <memory>

namespace wd::fiscal {

struct PedidoHttpsAT {
    QString url;
    const char *soapAction = nullptr;
    QByteArray corpo;
    QByteArray pkcs12;       // the client certificate with its key
    QString passwordPkcs12;
    QString certificadosCA;  // empty: the system's
    int segundos = 30;       // the whole exchange
};

struct RespostaHttpsAT {
    long estadoHttp = 0;
    QByteArray corpo;
};

// The Portuguese text of a transfer failure (libcurl's code).
QString textoFalhaTransferenciaAT(int codigoCurl);

class LigacaoHttpsAT {
public:
    LigacaoHttpsAT();
    ~LigacaoHttpsAT();
    LigacaoHttpsAT(const LigacaoHttpsAT &) = delete;
    LigacaoHttpsAT &operator=(const LigacaoHttpsAT &) = delete;

    // RtError 30000 + libcurl's code when no reply came.
    RespostaHttpsAT envia(const PedidoHttpsAT &pedido);
    void fecha();

private:
    struct Pega;
    std::unique_ptr<Pega> m_pega;
};

} // namespace wd::fiscal
