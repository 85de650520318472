/*
 * Posts one SOAP request over mutual TLS and returns the HTTP status and body, keeping a single
 * libcurl handle so that later sends can reuse its connection. Each send wipes the handle's
 * options and sets them afresh. The handle is created on the first send and dropped by fecha() or
 * by a failed transfer, after which the next send creates another. Transfer failures become an
 * RtError with a Portuguese text, while an HTTP error status is handed back as an ordinary reply.
 */
#include "fiscal/webservice/ligacao_https_at.h"

#include "fiscal/webservice/cifras_at.h"
#include "fiscal/webservice/cliente_web_service_at.h"
#include "platform/runtime/rt_error.h"

#include <curl/curl.h>

#include <algorithm>

namespace wd::fiscal {

namespace ligacao_https_at {
namespace {

struct LibertaLista {
    void operator()(curl_slist *l) const { curl_slist_free_all(l); }
};

// The initialiser of a local static runs once, even with several threads arriving together, so
// libcurl's global setup is not repeated for each connection.
void iniciaCurl()
{
    static const bool iniciado = [] { return curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK; }();
    Q_UNUSED(iniciado)
}

// libcurl calls this for each piece of the reply, so it must append. Returning any count other
// than the bytes offered would make libcurl abort the transfer with a write error.
size_t recebe(char *dados, size_t tamanho, size_t n, void *destino)
{
    static_cast<QByteArray *>(destino)->append(dados, static_cast<qsizetype>(tamanho * n));
    return tamanho * n;
}

} // namespace
} // namespace ligacao_https_at

// Related codes share a text, and one without its own keeps its number in the message: 27 gives
// "(código 27)".
QString textoFalhaTransferenciaAT(int codigo)
{
    switch (codigo) {
    case CURLE_COULDNT_CONNECT:
        return QStringLiteral("Ligação recusada pelo serviço da AT.");
    case CURLE_OPERATION_TIMEDOUT:
        return QStringLiteral("Tempo de espera esgotado no serviço da AT.");
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
        return QStringLiteral("Endereço do serviço da AT desconhecido.");
    case CURLE_URL_MALFORMAT:
    case CURLE_UNSUPPORTED_PROTOCOL:
        return QStringLiteral("Endereço do serviço da AT inválido.");
    case CURLE_PEER_FAILED_VERIFICATION:
        return QStringLiteral("O certificado do serviço da AT não foi reconhecido.");
    case CURLE_SSL_CERTPROBLEM:
        return QStringLiteral("O certificado da aplicação não pode ser usado.");
    case CURLE_SSL_CACERT_BADFILE:
        return QStringLiteral("Os certificados das autoridades de certificação não podem ser lidos.");
    case CURLE_SSL_CONNECT_ERROR:
        return QStringLiteral("Falha na ligação segura ao serviço da AT.");
    case CURLE_GOT_NOTHING:
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_PARTIAL_FILE:
        return QStringLiteral("Ligação interrompida pelo serviço da AT.");
    default:
        return QStringLiteral("Falha na comunicação com o serviço da AT (código %1).").arg(codigo);
    }
}

struct LigacaoHttpsAT::Pega {
    CURL *curl = nullptr;
    ~Pega()
    {
        if (curl)
            curl_easy_cleanup(curl);
    }
};

LigacaoHttpsAT::LigacaoHttpsAT() = default;
// Defined here, where Pega is complete, because unique_ptr needs the full type to delete it.
LigacaoHttpsAT::~LigacaoHttpsAT() = default;

void LigacaoHttpsAT::fecha() { m_pega.reset(); }

RespostaHttpsAT LigacaoHttpsAT::envia(const PedidoHttpsAT &p)
{
    using namespace ligacao_https_at;
    iniciaCurl();
    if (!m_pega) {
        m_pega = std::make_unique<Pega>();
        m_pega->curl = curl_easy_init();
        if (!m_pega->curl) {
            m_pega.reset();
            throw RtError(ErroBaseComunicacaoAT + CURLE_FAILED_INIT, textoFalhaTransferenciaAT(CURLE_FAILED_INIT));
        }
    }
    CURL *c = m_pega->curl;
    // Options of the previous send (its certificate password among them) go.
    curl_easy_reset(c);

    std::unique_ptr<curl_slist, LibertaLista> cabecalhos;
    auto junta = [&](const QByteArray &linha) {
        curl_slist *nova = curl_slist_append(cabecalhos.get(), linha.constData());
        // On failure curl_slist_append returns null and leaves the old list intact, so that list
        // stays owned. On success the old pointer is released first: appending to a non-empty list
        // returns the same head, and reset alone would free the list just extended.
        if (nova) {
            (void)cabecalhos.release();
            cabecalhos.reset(nova);
        }
    };
    junta("Content-Type: text/xml; charset=utf-8");
    junta(QByteArray("SOAPAction: \"") + p.soapAction + '"');
    // A header with no value tells libcurl to leave it out; otherwise it may announce a larger
    // body with Expect: 100-continue and wait for the server's go-ahead.
    junta("Expect:");

    const QByteArray url = p.url.toUtf8();
    const QByteArray ca = p.certificadosCA.toLocal8Bit();
    // A separate buffer, so that it can be wiped once the transfer is over.
    QByteArray password = p.passwordPkcs12.toUtf8();
    curl_blob certificado{const_cast<char *>(p.pkcs12.constData()), static_cast<size_t>(p.pkcs12.size()),
                          CURL_BLOB_COPY};
    // At least 1, since libcurl reads a timeout of 0 as no limit.
    const long segundos = std::max(1, p.segundos);
    RespostaHttpsAT resposta;

    curl_easy_setopt(c, CURLOPT_URL, url.constData());
    // Keeps libcurl from using signals for its timeouts, which would be process-wide in a threaded
    // program.
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_POST, 1L);
    // libcurl keeps only the pointer, so p.corpo must stay unchanged until the transfer ends. The
    // size is given explicitly, which spares a search for a terminating zero.
    curl_easy_setopt(c, CURLOPT_POSTFIELDS, p.corpo.constData());
    curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(p.corpo.size()));
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, cabecalhos.get());
    curl_easy_setopt(c, CURLOPT_SSLCERT_BLOB, &certificado);
    curl_easy_setopt(c, CURLOPT_SSLCERTTYPE, "P12");
    curl_easy_setopt(c, CURLOPT_KEYPASSWD, password.constData());
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!ca.isEmpty())
        curl_easy_setopt(c, CURLOPT_CAINFO, ca.constData());
    curl_easy_setopt(c, CURLOPT_TIMEOUT, segundos);
    // Connecting gets at most 10 seconds of the total: 30 allows 10, 5 allows 5.
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, std::min(10L, segundos));
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &recebe);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &resposta.corpo);

    const CURLcode codigo = curl_easy_perform(c);
    // libcurl holds its own copy of string options, so the handle, which outlives this call, must
    // drop the password as well as the local buffer.
    curl_easy_setopt(c, CURLOPT_KEYPASSWD, nullptr);
    apagaSegredo(password);
    if (codigo != CURLE_OK) {
        // The state of a connection after a failure is uncertain, so the next send starts with a
        // new handle.
        fecha();
        // A timeout, libcurl code 28, is raised as 30028.
        throw RtError(ErroBaseComunicacaoAT + codigo, textoFalhaTransferenciaAT(codigo));
    }
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &resposta.estadoHttp);
    return resposta;
}

} // namespace wd::fiscal
