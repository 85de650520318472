/*
 * Sends invoices and transport documents to the tax authority's service and turns each reply into
 * the caller's struct. Lines are gathered on the object first; a send then reads the settings, has
 * the body built under a session key and posts it with the client's certificate. Both objects
 * share one sending routine and differ in endpoint, SOAP action and the function that writes the
 * body. The connection, the time limit and the lines stay on the object between calls.
 */
#include "fiscal/webservice/cliente_web_service_curl.h"

#include "fiscal/webservice/armazem_certificados_at.h"
#include "fiscal/webservice/cifras_at.h"
#include "fiscal/webservice/resposta_at.h"
#include "platform/runtime/random.h"
#include "platform/runtime/rt_error.h"

#include <QRegularExpression>
#include <QTcpSocket>
#include <QUrl>

#include <curl/curl.h>

namespace wd::fiscal {

namespace cliente_web_service_curl {
namespace {

// The limit of the connection probe alone; DefineTimeOut does not change it.
constexpr int SegundosLigacaoInternet = 5;

// One send: the request built under a new session key, posted, its reply read.
using ConstroiPedido = std::function<QByteArray(const CredencialAT &)>;

// Both senders fill this by position, and most fields are texts, so two fields exchanged here
// would still compile and send the wrong values.
struct Envio {
    QString endpoint;
    const char *soapAction = nullptr;
    QString serieCertificado;
    QString serieChavePublica;
    QString contribuinte;
    QString subUtilizador;
    QString password;
};

// Settings and certificates that are missing raise ErroNaoConfiguradoAT before anything is posted.
// When corpoResposta is given it receives the raw reply before that is judged, so it is filled
// even if this function then throws over the content.
RespostaLidaAT envia(LigacaoHttpsAT &ligacao, const AmbienteClienteAT &ambiente, const DefinicoesAT &d,
                     const Envio &e, int segundos, const ConstroiPedido &constroi, QByteArray *corpoResposta)
{
    if (e.endpoint.trimmed().isEmpty())
        throw RtError(ErroNaoConfiguradoAT,
                      QStringLiteral("O endereço do serviço da AT não está configurado (definições [%1]).")
                          .arg(QLatin1String(SeccaoAT)));
    const QByteArray publica = certificadoGuardadoAT(d, e.serieChavePublica, ArmazemChavesPublicas);
    const CertificadoX509 chavePublica = lerCertificado(publica);
    if (!chavePublica)
        throw RtError(ErroNaoConfiguradoAT, QStringLiteral("A chave pública da AT instalada não pode ser lida."));

    CredencialAT credencial;
    credencial.contribuinte = e.contribuinte;
    credencial.subUtilizador = e.subUtilizador;
    credencial.password = e.password;
    credencial.chaveSessao = ambiente.chaveSessao();
    credencial.criado = ambiente.relogio();
    // A borrowed pointer: chavePublica must stay alive until the body is built.
    credencial.chavePublica = chavePublica.get();
    PedidoHttpsAT pedido;
    pedido.corpo = constroi(credencial);
    // From here on only the finished body is needed, so the session key and this copy of the
    // password go before the network wait.
    apagaSegredo(credencial.chaveSessao);
    apagaSegredo(credencial.password);

    pedido.url = e.endpoint.trimmed();
    pedido.soapAction = e.soapAction;
    pedido.pkcs12 = certificadoGuardadoAT(d, e.serieCertificado, ArmazemCertificadosPessoais);
    pedido.passwordPkcs12 = d.passwordDaSerie(e.serieCertificado);
    pedido.certificadosCA = d.certificadosCA;
    pedido.segundos = segundos;
    RespostaHttpsAT resposta;
    // The certificate's password is needed only during the transfer. The catch wipes it when the
    // transfer throws and passes the same error on.
    try {
        resposta = ligacao.envia(pedido);
    } catch (...) {
        apagaSegredo(pedido.passwordPkcs12);
        throw;
    }
    apagaSegredo(pedido.passwordPkcs12);
    if (corpoResposta)
        *corpoResposta = resposta.corpo;

    // The body is read before the status is judged, because SOAP faults usually arrive with HTTP
    // 500 and the cause inside. A 500 with a fault is returned as a reply; a 503 with some other
    // page raises 30022, which is 30000 plus curl's code 22. An unreadable body with status 200
    // raises 30900.
    const std::optional<RespostaLidaAT> lida = lerRespostaAT(resposta.corpo);
    if (resposta.estadoHttp >= 300 && !(lida && lida->falhaSoap)) {
        ligacao.fecha();
        throw RtError(ErroBaseComunicacaoAT + CURLE_HTTP_RETURNED_ERROR,
                      QStringLiteral("O serviço da AT respondeu com o erro HTTP %1.").arg(resposta.estadoHttp));
    }
    if (!lida)
        throw RtError(ErroRespostaIlegivelAT, QStringLiteral("A resposta do serviço da AT não pode ser lida."));
    return *lida;
}

} // namespace
} // namespace cliente_web_service_curl

// Fills only the functions left empty, so a test can replace the clock and keep the rest. The
// default clock gives UTC, and the 16 random bytes are the key length that cifraAes128Ecb demands.
AmbienteClienteAT ambientePadraoAT(AmbienteClienteAT a)
{
    if (!a.definicoes)
        a.definicoes = &lerDefinicoesAT;
    if (!a.relogio)
        a.relogio = [] { return QDateTime::currentDateTimeUtc(); };
    if (!a.chaveSessao)
        a.chaveSessao = [] { return rt::randomBytes(16); };
    return a;
}

// Zero and negative values mean 30 seconds; 45 stays 45.
int segundosEfectivosAT(qint32 segundos) { return segundos <= 0 ? 30 : segundos; }

// Proves only that a TCP connection opens: no TLS and no request follow. It blocks the calling
// thread for up to the given seconds, and an address without a host gives false at once.
bool ligacaoTcpPossivel(const QString &endpoint, int segundos)
{
    const QUrl url(endpoint.trimmed());
    if (!url.isValid() || url.host().isEmpty())
        return false;
    QTcpSocket socket;
    // A port written in the address wins; otherwise http means 80 and any other scheme 443.
    socket.connectToHost(url.host(), static_cast<quint16>(url.port(url.scheme() == u"http" ? 80 : 443)));
    const bool ligado = socket.waitForConnected(segundos * 1000);
    socket.abort();
    return ligado;
}

// --- the client object ---

ClienteWebServiceCurlAT::ClienteWebServiceCurlAT(AmbienteClienteAT ambiente)
    : m_ambiente(ambientePadraoAT(std::move(ambiente)))
{
}

// EnviaFatura leaves the lines in place, so without this call the next invoice would carry the
// previous one's lines as well.
void ClienteWebServiceCurlAT::IniciaFatura() { m_linhas.clear(); }

bool ClienteWebServiceCurlAT::ExisteLigacao()
{
    const DefinicoesAT d = m_ambiente.definicoes();
    // The transport endpoint stands in when the invoices' one is blank. With both blank the probe
    // finds no host and answers false.
    const QString endpoint = d.endpointFaturas().trimmed().isEmpty() ? d.endpointTransporte() : d.endpointFaturas();
    return ligacaoTcpPossivel(endpoint, cliente_web_service_curl::SegundosLigacaoInternet);
}

// The unnamed second amount is accepted for the interface's sake and dropped; it reaches neither
// the line nor the request.
void ClienteWebServiceCurlAT::AdicionaLinhaFatura(double base, double, double valorIva, const QString &tipoImposto,
                                                  const QString &regiao, double taxa, const QString &motivoIsencao)
{
    m_linhas.append({base, valorIva, tipoImposto, regiao, taxa, motivoIsencao});
}

RespostaFaturaAT ClienteWebServiceCurlAT::EnviaFatura(const FaturaAT &fatura)
{
    const DefinicoesAT d = m_ambiente.definicoes();
    cliente_web_service_curl::Envio e{d.endpointFaturas(), SoapActionFaturas, fatura.serieCertificado,
                                      fatura.serieChavePublica, fatura.contribuinteEmpresa, fatura.subUtilizador,
                                      fatura.password};
    const QList<LinhaFaturaAT> linhas = m_linhas;
    // The lambda runs inside the shared routine while the credential still holds its secrets, so
    // it must not keep the reference after it returns.
    const RespostaLidaAT r = cliente_web_service_curl::envia(
        m_ligacao, m_ambiente, d, e, m_segundos,
        [&](const CredencialAT &c) {
            escrevePedidoFaturaAT(m_pedido, fatura, linhas, c);
            return m_pedido;
        }, nullptr);
    apagaSegredo(e.password);
    return {r.codigo, r.mensagem};
}

// The mark and the three extra texts have no effect here; the settings and the store kind decide
// where the file goes.
void ClienteWebServiceCurlAT::InstalaCertificado(const QString &ficheiro, const QString &password, bool,
                                                 qint32 tipoArmazem, const QString &, const QString &, const QString &)
{
    instalaCertificadoAT(m_ambiente.definicoes(), ficheiro, password, tipoArmazem);
}

bool ClienteWebServiceCurlAT::CertificadoInstalado(const QString &serie, qint32 tipoArmazem)
{
    return certificadoInstaladoAT(m_ambiente.definicoes(), serie, tipoArmazem);
}

// Closes the connection only; the gathered lines and the time limit stay.
void ClienteWebServiceCurlAT::Reinicia() { m_ligacao.fecha(); }

// The caller's variable is only read: passing 0 sets 30 on the object and leaves the variable at
// 0.
void ClienteWebServiceCurlAT::DefineTimeOut(qint32 &segundos) { m_segundos = segundosEfectivosAT(segundos); }

// --- the transport-document object ---

DocumentoTransporteCurlAT::DocumentoTransporteCurlAT(AmbienteClienteAT ambiente)
    : m_ambiente(ambientePadraoAT(std::move(ambiente)))
{
}

void DocumentoTransporteCurlAT::DefineTimeOut(qint32 segundos) { m_segundos = segundosEfectivosAT(segundos); }

void DocumentoTransporteCurlAT::AdicionaLinha(const QString &descricao, double quantidade, const QString &unidade,
                                              double precoUnitario, const QString &referencia)
{
    m_linhas.append({descricao, quantidade, unidade, precoUnitario, referencia});
}

RespostaTransporteAT DocumentoTransporteCurlAT::Envia(const TransporteAT &documento)
{
    // Cleared first, so that after a send that throws RespostaCompleta cannot show the reply of an
    // earlier one.
    m_respostaCompleta.clear();
    const DefinicoesAT d = m_ambiente.definicoes();
    cliente_web_service_curl::Envio e{d.endpointTransporte(), SoapActionTransporte, documento.serieCertificado,
                                      documento.serieChavePublica, documento.contribuinteEmpresa,
                                      documento.subUtilizador, documento.password};
    QByteArray corpo;
    const RespostaLidaAT r = cliente_web_service_curl::envia(
        m_ligacao, m_ambiente, d, e, m_segundos,
        [&](const CredencialAT &c) {
            // The lines are not cleared after the send, so another document sent from the same
            // object would include them; each document needs its own object.
            escrevePedidoTransporteAT(m_pedido, documento, m_linhas, c);
            return m_pedido;
        }, &corpo);
    apagaSegredo(e.password);
    m_respostaCompleta = QString::fromUtf8(corpo);
    return {r.codigo, r.mensagem, r.atDocCodeID};
}

// The pattern may match anywhere in the text unless it is anchored: "[0-9]{4}" accepts "AB12345".
// The text is not changed, although it comes by reference, and a malformed pattern raises an error
// instead of counting as no match.
bool DocumentoTransporteCurlAT::ValidaTexto(QString &texto, const QString &padrao, bool)
{
    const QRegularExpression expressao(padrao);
    if (!expressao.isValid())
        throw RtError(rterr::InvalidProcedureCall,
                      QStringLiteral("Expressão regular inválida: %1").arg(expressao.errorString()));
    return expressao.match(texto).hasMatch();
}

// --- registration ---

void registaClienteWebServiceAT()
{
    auto &registo = components::ComponentRegistry::instance();
    // The factory makes a new object at each creation, so lines and connections are not shared
    // between callers.
    registo.add(QString::fromLatin1(ProgIdClienteWebServiceAT),
                [] { return std::make_unique<ClienteWebServiceCurlAT>(); });
    registo.add(QString::fromLatin1(ProgIdDocumentoTransporteAT),
                [] { return std::make_unique<DocumentoTransporteCurlAT>(); });
}

void garanteClienteWebServiceAT()
{
    // A local static is initialised once, even with several threads, so later calls do not
    // overwrite a replacement that a test registered after the first.
    static const bool registado = [] {
        registaClienteWebServiceAT();
        return true;
    }();
    Q_UNUSED(registado)
}

} // namespace wd::fiscal
