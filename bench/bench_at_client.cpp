// 50 sends of a 200-line transport document to the local fake service by
// the client, against 50 plain libcurl POSTs of the same prepared envelope
// over one kept-alive connection.

#include "bench_util.h"

#include "fiscal/webservice/armazem_certificados_at.h"
#include "fiscal/webservice/cliente_web_service_curl.h"
#include "fiscal/webservice/pedido_at.h"
#include "support/fake_at_server.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <curl/curl.h>

using namespace wd;

namespace {

constexpr int Envios = 50;
constexpr int Linhas = 200;

size_t descarta(char *, size_t tamanho, size_t n, void *) { return tamanho * n; }

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir pasta;
    const test::MaterialTlsAT &m = test::materialTlsAT();
    test::FakeServidorAT::Opcoes o;
    o.certServidor = m.servidorCert;
    o.chaveServidor = m.servidorChave;
    o.utilizador = QStringLiteral("500000000/3");
    o.password = QStringLiteral("Senha&Portal1");
    test::FakeServidorAT fake(o);

    fiscal::DefinicoesAT d;
    d.transporteProducao = fake.url(test::CaminhoTransporteFake);
    d.certificadosCA = m.ca;
    d.serieCertificadoCliente = m.serieCliente;
    d.passwordCertificadoCliente = m.passwordCliente;
    d.serieChavePublica = m.serieAutoridade;
    d.pastaArmazens = pasta.path();
    fiscal::instalaCertificadoAT(d, m.clientePfx, m.passwordCliente, fiscal::ArmazemCertificadosPessoais);
    fiscal::instalaCertificadoAT(d, m.autoridadeCer, {}, fiscal::ArmazemChavesPublicas);

    fiscal::TransporteAT g;
    g.serieCertificado = m.serieCliente;
    g.serieChavePublica = m.serieAutoridade;
    g.subUtilizador = QStringLiteral("3");
    g.password = o.password;
    g.contribuinteEmpresa = QStringLiteral("500000000");
    g.nomeEmpresa = QStringLiteral("Empresa de Demonstração, Lda");
    g.tipo = g.classe = QStringLiteral("GT");
    g.numero = QStringLiteral("45");
    g.data = QStringLiteral("2026-12-17");
    g.estado = QStringLiteral("N");
    g.lado = QStringLiteral("C");
    g.inicio = QStringLiteral("2026-12-17T10:15:00");
    QList<fiscal::LinhaTransporteAT> linhas;
    for (int i = 0; i < Linhas; ++i)
        linhas.append({QStringLiteral("Produto %1").arg(i), 1.5 + i, QStringLiteral("UN"), 9.99, QStringLiteral("EC 2026/%1").arg(i)});

    fiscal::AmbienteClienteAT a;
    a.definicoes = [&d] { return d; };
    fiscal::DocumentoTransporteCurlAT doc(a);
    doc.DefineTimeOut(30);
    for (const fiscal::LinhaTransporteAT &l : linhas)
        doc.AdicionaLinha(l.descricao, l.quantidade, l.unidade, l.precoUnitario, l.referencia);
    int aceites = 0;
    auto ours = [&] {
        for (int i = 0; i < Envios; ++i)
            aceites += doc.Envia(g).ReturnCode == 0;
    };

    // The reference: the same envelope, prepared once, posted as it stands.
    QFile publica(m.autoridadeCer);
    publica.open(QIODevice::ReadOnly);
    const fiscal::CertificadoX509 at = fiscal::lerCertificado(publica.readAll());
    fiscal::CredencialAT c{g.contribuinteEmpresa, g.subUtilizador, g.password, QByteArray(16, '\x01'),
                           QDateTime::currentDateTimeUtc(), at.get()};
    const QByteArray envelope = fiscal::pedidoTransporteAT(g, linhas, c);
    QFile pfx(m.clientePfx);
    pfx.open(QIODevice::ReadOnly);
    const QByteArray p12 = pfx.readAll();
    const QByteArray url = d.transporteProducao.toUtf8();
    const QByteArray ca = m.ca.toLocal8Bit();
    const QByteArray password = m.passwordCliente.toUtf8();
    CURL *curl = curl_easy_init();
    curl_slist *cabecalhos = curl_slist_append(nullptr, "Content-Type: text/xml; charset=utf-8");
    cabecalhos = curl_slist_append(cabecalhos, "SOAPAction: \"https://servicos.portaldasfinancas.gov.pt/sgdtws/documentosTransporte/\"");
    cabecalhos = curl_slist_append(cabecalhos, "Expect:");
    curl_blob blob{const_cast<char *>(p12.constData()), static_cast<size_t>(p12.size()), CURL_BLOB_COPY};
    curl_easy_setopt(curl, CURLOPT_URL, url.constData());
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, envelope.constData());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(envelope.size()));
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, cabecalhos);
    curl_easy_setopt(curl, CURLOPT_SSLCERT_BLOB, &blob);
    curl_easy_setopt(curl, CURLOPT_SSLCERTTYPE, "P12");
    curl_easy_setopt(curl, CURLOPT_KEYPASSWD, password.constData());
    curl_easy_setopt(curl, CURLOPT_CAINFO, ca.constData());
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &descarta);
    int enviados = 0;
    auto reference = [&] {
        for (int i = 0; i < Envios; ++i)
            enviados += curl_easy_perform(curl) == CURLE_OK;
    };

    bench::compare("at.client_send", 5, ours, reference,
                   "sends=" + std::to_string(Envios) + " lines=" + std::to_string(Linhas));
    curl_slist_free_all(cabecalhos);
    curl_easy_cleanup(curl);
    return aceites > 0 && enviados > 0 ? 0 : 1;
}
