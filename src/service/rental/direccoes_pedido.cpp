/*
 * Builds the request address and performs one blocking GET with libcurl. enderecoDireccoes checks
 * the configured base and appends the encoded query; its result goes to pedeDireccoes, which
 * collects the answer through the recebe callback. Failures come back as Portuguese texts rather
 * than exceptions, and a failed exchange leaves the body empty.
 */
#include "service/rental/direccoes_pedido.h"

#include "fiscal/webservice/cifras_at.h"

#include <QUrl>

#include <curl/curl.h>

#include <memory>

namespace wd::service::Aluguer {

namespace direccoes_pedido {
namespace {

struct LibertaCurl {
    void operator()(CURL *c) const { curl_easy_cleanup(c); }
};

// The static's initialiser runs once per process, even with several threads calling, so
// curl_global_init is not repeated for each request.
void iniciaCurl()
{
    static const bool iniciado = [] { return curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK; }();
    Q_UNUSED(iniciado)
}

// What recebe needs during a transfer. excedida records that the size limit ended it, which
// libcurl's own code would show only as a write error.
struct Recepcao {
    QByteArray *corpo = nullptr;
    qint64 maximo = 0;
    bool excedida = false;
};

size_t recebe(char *dados, size_t tamanho, size_t n, void *destino)
{
    auto *r = static_cast<Recepcao *>(destino);
    const size_t bytes = tamanho * n;
    // A block that would pass the limit is refused whole: with 1048000 bytes held and a limit of
    // 1048576, a block of 1000 ends the transfer. libcurl takes a returned count other than the
    // one offered as a failure.
    if (r->corpo->size() + static_cast<qint64>(bytes) > r->maximo) {
        r->excedida = true;
        return 0; // ends the transfer
    }
    r->corpo->append(dados, static_cast<qsizetype>(bytes));
    return bytes;
}

QString textoFalha(CURLcode codigo)
{
    switch (codigo) {
    case CURLE_COULDNT_CONNECT:
        return QString::fromUtf8("Ligação recusada pelo serviço de direcções.");
    case CURLE_OPERATION_TIMEDOUT:
        return QString::fromUtf8("Tempo de espera esgotado no serviço de direcções.");
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
        return QString::fromUtf8("Endereço do serviço de direcções desconhecido.");
    case CURLE_URL_MALFORMAT:
    case CURLE_UNSUPPORTED_PROTOCOL:
        return QString::fromUtf8("Endereço do serviço de direcções inválido.");
    case CURLE_PEER_FAILED_VERIFICATION:
        return QString::fromUtf8("O certificado do serviço de direcções não foi reconhecido.");
    case CURLE_SSL_CACERT_BADFILE:
        return QString::fromUtf8("Os certificados das autoridades de certificação não podem ser lidos.");
    case CURLE_SSL_CONNECT_ERROR:
        return QString::fromUtf8("Falha na ligação segura ao serviço de direcções.");
    case CURLE_FILESIZE_EXCEEDED:
        return QString::fromUtf8("A resposta do serviço de direcções é demasiado grande.");
    case CURLE_GOT_NOTHING:
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_PARTIAL_FILE:
        return QString::fromUtf8("Ligação interrompida pelo serviço de direcções.");
    default:
        // Codes without a text of their own show their number: CURLE_FAILED_INIT, used when no
        // handle can be made, gives "código 2".
        return QString::fromUtf8("Falha na comunicação com o serviço de direcções (código %1).").arg(int(codigo));
    }
}

// Separators inside a value are encoded too: "Rua A&B" becomes "Rua%20A%26B", so the "&" cannot
// begin another parameter.
QByteArray codifica(const QString &valor) { return QUrl::toPercentEncoding(valor); }

} // namespace
} // namespace direccoes_pedido

QByteArray enderecoDireccoes(const DefinicoesDireccoes &d, const QString &origem, const QString &destino,
                             QString &falha)
{
    using direccoes_pedido::codifica;
    falha.clear();
    QString base = d.endereco.trimmed();
    while (base.endsWith(u'/'))
        base.chop(1);
    if (base.isEmpty()) {
        falha = QString::fromUtf8("O serviço de direcções não está configurado (secção [%1], valor Endereco, "
                                  "do ficheiro de configuração).")
                    .arg(QLatin1String(SeccaoDireccoes));
        return {};
    }
    // Only an https address with a host, without a query, fragment or user of its own.
    const QUrl url(base, QUrl::StrictMode);
    // A query or fragment in the base would swallow the path appended below, and a plain http
    // address would carry the key unencrypted.
    if (!url.isValid() || url.scheme().compare(u"https", Qt::CaseInsensitive) != 0 || url.host().isEmpty()
        || url.hasQuery() || url.hasFragment() || !url.userInfo().isEmpty()) {
        falha = QString::fromUtf8("O endereço do serviço de direcções tem de ser um endereço https.");
        return {};
    }
    QByteArray endereco = url.toEncoded() + "/maps/api/directions/xml?origin=" + codifica(origem)
        + "&destination=" + codifica(destino) + "&sensor=false";
    if (!d.chave.isEmpty())
        endereco += "&key=" + codifica(d.chave);
    return endereco;
}

// The address is taken by value so that the caller can move it in; it goes to apagaSegredo both
// when no handle can be made and after the transfer.
RespostaDireccoes pedeDireccoes(const DefinicoesDireccoes &d, QByteArray endereco)
{
    using namespace direccoes_pedido;
    RespostaDireccoes resposta;
    iniciaCurl();
    std::unique_ptr<CURL, LibertaCurl> curl(curl_easy_init());
    if (!curl) {
        fiscal::apagaSegredo(endereco);
        resposta.falha = textoFalha(CURLE_FAILED_INIT);
        return resposta;
    }
    CURL *c = curl.get();
    const QByteArray ca = d.certificadosCA.toLocal8Bit();
    // Holds a pointer to resposta.corpo and is itself handed to libcurl, so both must outlive
    // curl_easy_perform.
    Recepcao recepcao{&resposta.corpo, d.tamanhoMaximo, false};
    curl_easy_setopt(c, CURLOPT_URL, endereco.constData());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "https");
    // A redirect is not followed, so the address with its key is not sent on to another place; the
    // 3xx status is then refused below.
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L);
    // Keeps libcurl from using signals for its time-outs, which would disturb a program with
    // several threads.
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    // The value 2 asks that the certificate's name match the host; VERIFYPEER alone checks only
    // the chain of issuers.
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!ca.isEmpty())
        curl_easy_setopt(c, CURLOPT_CAINFO, ca.constData());
    // Connecting never gets longer than the whole exchange: 5000 and 3000 give 3000. The minimum
    // of 1 matters because libcurl reads 0 as its default connect time, and as no limit for the
    // total below.
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, long(qMax(1, qMin(d.tempoLigacaoMs, d.tempoLimiteMs))));
    curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, long(qMax(1, d.tempoLimiteMs)));
    // Refuses an answer whose announced length is over the limit; recebe enforces the same limit
    // when no length is announced.
    curl_easy_setopt(c, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(d.tamanhoMaximo));
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &recebe);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &recepcao);

    const CURLcode codigo = curl_easy_perform(c);
    fiscal::apagaSegredo(endereco);
    if (codigo != CURLE_OK) {
        resposta.corpo.clear();
        // When recebe ended the transfer, codigo is a general write error, so the flag chooses the
        // text about size.
        resposta.falha = textoFalha(recepcao.excedida ? CURLE_FILESIZE_EXCEEDED : codigo);
        return resposta;
    }
    long estado = 0;
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &estado);
    // An HTTP error such as 404 is still CURLE_OK for libcurl, so the status is tested apart.
    if (estado < 200 || estado > 299) {
        resposta.corpo.clear();
        resposta.falha = QString::fromUtf8("O serviço de direcções respondeu com o erro HTTP %1.").arg(estado);
        return resposta;
    }
    resposta.recebida = true;
    return resposta;
}

} // namespace wd::service::Aluguer
