/*
 * Prepares the machine for sending documents to the tax authority by installing the certificates
 * its stores lack. It runs only when a sending mode in ParamGeral asks for it and a service in use
 * has an endpoint. The client object then receives its time-out, the certificates are checked one
 * by one, and a missing connection is reported last. An exception inside the try ends the sequence
 * and is shown with the certificate folder.
 */
#include "fiscal/communication/verifica_certificados_at.h"

#include "core/lookup/field_lookup.h"
#include "fiscal/webservice/cliente_web_service_at.h"
#include "fiscal/webservice/definicoes_at.h"
#include "platform/forms/constants.h"
#include "platform/forms/prompt_service.h"

#include <cmath>

namespace wd::fiscal {

namespace verifica_certificados_at {
namespace {

// A ParamGeral value as a number; empty or unreadable counts as 0.
double parametro(const char *coluna)
{
    ado::Connection conn;
    QString texto = LeCampoTabela(QStringLiteral("ParamGeral"), QLatin1String(coluna), {}, {}, {}, conn).trimmed();
    texto.replace(u',', u'.');
    bool ok = false;
    const double valor = texto.toDouble(&ok);
    return ok ? valor : 0;
}

// Folder and file name are simply joined later: "certs" becomes "certs/", while "certs/" stays as
// it is.
QString comBarra(QString pasta)
{
    if (!pasta.endsWith(u'/'))
        pasta += u'/';
    return pasta;
}

QString descricao(const std::exception &e)
{
    // An RtError carries its text as a QString; for other exceptions what() is decoded with the
    // local 8-bit encoding.
    if (const auto *rt = dynamic_cast<const RtError *>(&e))
        return rt->description();
    return QString::fromLocal8Bit(e.what());
}

} // namespace
} // namespace verifica_certificados_at

void VerificaCertificadosAT()
{
    using namespace verifica_certificados_at;
    // The value is rounded before the comparison, so "1,0" also counts as mode 1.
    const bool faturas = std::lround(parametro("ModoEnvioAT")) == 1;
    const bool transporte = std::lround(parametro("Transp_ModoReporte")) == 2;
    if (!faturas && !transporte)
        return;
    // Declared outside the try so that the handler can show it; it is still empty if reading the
    // settings fails.
    QString pasta;
    try {
        const DefinicoesAT d = lerDefinicoesAT();
        // No endpoint of the services in use is configured: there is nothing
        // to send with, and the sending itself says the service is not configured.
        if (!(faturas && !d.endpointFaturas().trimmed().isEmpty())
            && !(transporte && !d.endpointTransporte().trimmed().isEmpty()))
            return;
        // No system folders here: the configured folder, by default the program's.
        pasta = comBarra(d.pastaCertificados);
        const QString chavePublica = pasta + d.ficheiroChavePublica;
        const QString certificadoTestes = pasta + d.ficheiroCertificadoTestes;
        const QString certificadoCliente = pasta + d.ficheiroCertificadoCliente;

        const auto cliente = components::createObject<ClienteWebServiceAT>(QString::fromLatin1(ProgIdClienteWebServiceAT));
        // Time-out and restart are applied only with a connection, but the certificates below are
        // handled either way.
        if (cliente->ExisteLigacao()) {
            qint32 segundos = static_cast<qint32>(std::nearbyint(parametro("Saft_WebTimeOut")));
            cliente->DefineTimeOut(segundos);
            cliente->Reinicia();
        }
        const QString vazio;
        // Each certificate is looked up by its serial number first, so a repeated run does not
        // install it again.
        if (!cliente->CertificadoInstalado(d.serieChavePublica, ArmazemChavesPublicas))
            cliente->InstalaCertificado(chavePublica, vazio, false, ArmazemChavesPublicas, vazio, vazio, vazio);
        // Needed only in the test environment; the client certificate after it is checked in both
        // environments.
        if (d.ambienteTestes && !cliente->CertificadoInstalado(d.serieCertificadoTestes, ArmazemCertificadosPessoais))
            cliente->InstalaCertificado(certificadoTestes, d.passwordCertificadoTestes, false,
                                        ArmazemCertificadosPessoais, vazio, vazio, vazio);
        if (!cliente->CertificadoInstalado(d.serieCertificadoCliente, ArmazemCertificadosPessoais))
            cliente->InstalaCertificado(certificadoCliente, d.passwordCertificadoCliente, false,
                                        ArmazemCertificadosPessoais, vazio, vazio, vazio);
        // Asked again at the end: a missing connection only brings a warning and undoes no
        // installation.
        if (!cliente->ExisteLigacao())
            forms::msgBox(QStringLiteral("O envio dos documentos diretamente para o portal da AT só será possível "
                                         "quando existir uma ligação à internet activa!"),
                          forms::vbCritical + forms::vbOKOnly, QString::fromUtf8(TituloLigacaoInternet));
    } catch (const std::exception &e) {
        forms::msgBox(QStringLiteral("Foram detetados erros nos certificados:\r") + descricao(e)
                          + QStringLiteral("\rNão será possível o envio dos documentos diretamente à AT\r\n[") + pasta
                          + u']',
                      forms::vbCritical + forms::vbOKOnly, QString::fromUtf8(TituloErroCertificados));
    }
}

} // namespace wd::fiscal
