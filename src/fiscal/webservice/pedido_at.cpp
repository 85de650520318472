#include "fiscal/webservice/pedido_at.h"

#include "core/ediv/ediv.h"
#include "platform/runtime/currency.h"

#include <QTimeZone>

#include <cstdlib>

namespace wd::fiscal {

namespace pedido_at {
namespace {

constexpr const char *NsSoap = "http://schemas.xmlsoap.org/soap/envelope/";
constexpr const char *NsSeguranca = "http://schemas.xmlsoap.org/ws/2002/12/secext";
constexpr const char *NsFaturas = "http://servicos.portaldasfinancas.gov.pt/faturas/";
constexpr const char *NsTransporte = "https://servicos.portaldasfinancas.gov.pt/sgdtws/documentosTransporte/";

// Appends <nome>texto</nome>, the text escaped, straight onto the request
// (no temporaries: a document's lines make thousands of elements).
void elemento(QString &xml, QLatin1String nome, const QString &texto)
{
    xml.append(u'<').append(nome).append(u'>');
    acrescentaTextoXmlAT(xml, texto);
    xml.append(QLatin1String("</")).append(nome).append(u'>');
}

void elemento(QString &xml, const char *nome, const QString &texto) { elemento(xml, QLatin1String(nome), texto); }

bool emBranco(const QString &texto) { return texto.trimmed().isEmpty(); }

QString base64(const QByteArray &bytes) { return QString::fromLatin1(bytes.toBase64()); }

QString cabecalho(const CredencialAT &c)
{
    QByteArray password = c.password.toUtf8();
    const QString passwordCifrada = base64(cifraAes128Ecb(c.chaveSessao, password));
    apagaSegredo(password);
    QString xml = QStringLiteral("<S:Header><wss:Security xmlns:wss=\"%1\"><wss:UsernameToken>").arg(QLatin1String(NsSeguranca));
    elemento(xml, "wss:Username", utilizadorAT(c.contribuinte, c.subUtilizador));
    elemento(xml, "wss:Password", passwordCifrada);
    elemento(xml, "wss:Nonce", base64(cifraRsaComCertificado(c.chavePublica, c.chaveSessao)));
    elemento(xml, "wss:Created", base64(cifraAes128Ecb(c.chaveSessao, momentoAT(c.criado).toLatin1())));
    xml += QStringLiteral("</wss:UsernameToken></wss:Security></S:Header>");
    return xml;
}

// The envelope up to its body, in a buffer sized for the body to follow: the
// whole request is written once, never copied while it grows.
QString inicioEnvelope(const CredencialAT &c, qsizetype tamanhoCorpo)
{
    QString xml;
    xml.reserve(2048 + tamanhoCorpo);
    xml.append(QLatin1String("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<S:Envelope xmlns:S=\""))
        .append(QLatin1String(NsSoap))
        .append(QLatin1String("\">"));
    xml.append(cabecalho(c)).append(QLatin1String("<S:Body>"));
    return xml;
}

QByteArray fimEnvelope(QString &xml)
{
    xml.append(QLatin1String("</S:Body></S:Envelope>"));
    return xml.toUtf8();
}

void morada(QString &xml, const char *nome, const QString &detalhe, const QString &cidade, const QString &postal,
            const QString &pais)
{
    xml += u'<' + QLatin1String(nome) + u'>';
    elemento(xml, "Addressdetail", detalhe);
    elemento(xml, "City", cidade);
    elemento(xml, "PostalCode", postal);
    elemento(xml, "Country", pais);
    xml += QStringLiteral("</") + QLatin1String(nome) + u'>';
}

} // namespace
} // namespace pedido_at

QString utilizadorAT(const QString &contribuinte, const QString &subUtilizador)
{
    if (subUtilizador.contains(u'/'))
        return subUtilizador;
    return contribuinte + u'/' + subUtilizador;
}

QString momentoAT(const QDateTime &momento)
{
    return momento.toTimeZone(QTimeZone::utc()).toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")) + u'Z';
}

QString montanteAT(double valor)
{
    const qint64 dezMilesimos = Currency::fromDouble(valor).scaled();
    const qint64 centimos = (std::llabs(dezMilesimos) + 50) / 100;
    const QString texto = QStringLiteral("%1.%2").arg(centimos / 100).arg(centimos % 100, 2, 10, QLatin1Char('0'));
    return dezMilesimos < 0 && centimos != 0 ? u'-' + texto : texto;
}

void acrescentaTextoXmlAT(QString &xml, const QString &texto)
{
    qsizetype limpo = 0; // runs without a character to escape are appended whole
    for (qsizetype i = 0; i < texto.size(); ++i) {
        const QChar c = texto.at(i);
        const QLatin1String entidade = c == u'&' ? QLatin1String("&amp;")
            : c == u'<'                          ? QLatin1String("&lt;")
            : c == u'>'                          ? QLatin1String("&gt;")
                                                 : QLatin1String();
        if (entidade.isEmpty())
            continue;
        xml.append(QStringView(texto).sliced(limpo, i - limpo)).append(entidade);
        limpo = i + 1;
    }
    xml.append(QStringView(texto).sliced(limpo));
}

QString textoXmlAT(const QString &texto)
{
    QString escapado;
    escapado.reserve(texto.size());
    acrescentaTextoXmlAT(escapado, texto);
    return escapado;
}

QString numeroDocumentoAT(const QString &tipo, const QString &data, const QString &numero)
{
    return tipo + u' ' + data.left(4) + u'/' + numero;
}

QByteArray pedidoFaturaAT(const FaturaAT &f, const QList<LinhaFaturaAT> &linhas, const CredencialAT &credencial)
{
    using namespace pedido_at;
    QString xml = inicioEnvelope(credencial, 512 + 256 * linhas.size());
    xml.append(QLatin1String("<ns2:RegisterInvoiceElem xmlns:ns2=\"")).append(QLatin1String(NsFaturas)).append(QLatin1String("\">"));
    elemento(xml, "TaxRegistrationNumber", f.contribuinteEmpresa);
    elemento(xml, "ns2:InvoiceNo", numeroDocumentoAT(f.tipo, f.data, f.numero));
    elemento(xml, "ns2:InvoiceDate", f.data);
    elemento(xml, "ns2:InvoiceType", f.classe);
    elemento(xml, "ns2:InvoiceStatus", f.estado);
    elemento(xml, "CustomerTaxID", f.contribuinteCliente);
    // A credit note's bases are debits to the seller.
    const char *lado = f.classe == u"NC" ? "ns2:DebitAmount" : "ns2:CreditAmount";
    Currency iva;
    Currency bases;
    for (const LinhaFaturaAT &l : linhas) {
        xml += QStringLiteral("<Line>");
        elemento(xml, lado, montanteAT(l.base));
        xml += QStringLiteral("<ns2:Tax>");
        elemento(xml, "ns2:TaxType", l.tipoImposto);
        elemento(xml, "ns2:TaxCountryRegion", l.regiao);
        elemento(xml, "ns2:TaxPercentage", montanteAT(l.taxa));
        xml += QStringLiteral("</ns2:Tax>");
        if (!emBranco(l.motivoIsencao))
            elemento(xml, "ns2:TaxExemptionReason", l.motivoIsencao);
        xml += QStringLiteral("</Line>");
        iva += Currency::fromDouble(l.valorIva);
        bases += Currency::fromDouble(l.base);
    }
    xml += QStringLiteral("<DocumentTotals>");
    elemento(xml, "ns2:TaxPayable", montanteAT(iva.toDouble()));
    elemento(xml, "ns2:NetTotal", montanteAT(bases.toDouble()));
    elemento(xml, "ns2:GrossTotal", montanteAT(f.totalDoc));
    xml += QStringLiteral("</DocumentTotals></ns2:RegisterInvoiceElem>");
    return fimEnvelope(xml);
}

QByteArray pedidoTransporteAT(const TransporteAT &d, const QList<LinhaTransporteAT> &linhas,
                              const CredencialAT &credencial)
{
    using namespace pedido_at;
    const bool cliente = d.lado.trimmed().compare(u"F", Qt::CaseInsensitive) != 0;
    QString xml = inicioEnvelope(credencial, 1024 + 256 * linhas.size());
    xml.append(QLatin1String("<ns2:envioDocumentoTransporteRequestElem xmlns:ns2=\""))
        .append(QLatin1String(NsTransporte))
        .append(QLatin1String("\">"));
    elemento(xml, "TaxRegistrationNumber", d.contribuinteEmpresa);
    elemento(xml, "CompanyName", d.nomeEmpresa);
    morada(xml, "CompanyAddress", d.moradaEmpresa, d.localidadeEmpresa, d.codPostalEmpresa, d.paisEmpresa);
    elemento(xml, "DocumentNumber", numeroDocumentoAT(d.tipo, d.data, d.numero));
    if (!emBranco(d.atDocCodeID))
        elemento(xml, "ATDocCodeID", d.atDocCodeID);
    elemento(xml, "MovementStatus", d.estado);
    elemento(xml, "MovementDate", d.data);
    elemento(xml, "MovementType", d.classe);
    elemento(xml, cliente ? "CustomerTaxID" : "SupplierTaxID", d.contribuinteEntidade);
    morada(xml, cliente ? "CustomerAddress" : "SupplierAddress", d.moradaEntidade, d.localidadeEntidade,
           d.codPostalEntidade, d.paisEntidade);
    elemento(xml, cliente ? "CustomerName" : "SupplierName", d.nomeEntidade);
    morada(xml, "AddressTo", d.moradaDescarga, d.localidadeDescarga, d.codPostalDescarga, d.paisDescarga);
    morada(xml, "AddressFrom", d.moradaCarga, d.localidadeCarga, d.codPostalCarga, d.paisCarga);
    if (!d.fim.isEmpty())
        elemento(xml, "MovementEndTime", d.fim);
    elemento(xml, "MovementStartTime", d.inicio);
    if (!emBranco(d.matricula))
        elemento(xml, "VehicleID", d.matricula);
    const EDiv &ediv = gEDiv();
    for (const LinhaTransporteAT &l : linhas) {
        xml += QStringLiteral("<Line>");
        if (!emBranco(l.referencia)) {
            xml += QStringLiteral("<OrderReferences>");
            elemento(xml, "OriginatingON", l.referencia);
            xml += QStringLiteral("</OrderReferences>");
        }
        elemento(xml, "ProductDescription", l.descricao);
        elemento(xml, "Quantity", ediv.CurToSQL(Currency::fromDouble(l.quantidade)));
        elemento(xml, "UnitOfMeasure", l.unidade);
        elemento(xml, "UnitPrice", ediv.CurToSQL(Currency::fromDouble(l.precoUnitario)));
        xml += QStringLiteral("</Line>");
    }
    xml += QStringLiteral("</ns2:envioDocumentoTransporteRequestElem>");
    return fimEnvelope(xml);
}

} // namespace wd::fiscal
