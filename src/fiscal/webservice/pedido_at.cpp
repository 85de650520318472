/*
 * Builds the SOAP envelopes for registering an invoice and for sending a transport document, as
 * UTF-8 bytes ready to post. Both writers follow one path: inicioEnvelope empties the caller's
 * buffer and writes the security header, the writer appends the body's elements in order, and
 * fimEnvelope closes the tags. Text values pass through elemento, which escapes them, while tag
 * names and namespaces are written as they are. The small formatters for user, time, amount and
 * document number fix how values appear in both requests.
 */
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

// Appends <nome>texto</nome>, the text escaped, in UTF-8 straight onto the
// request (a document's lines make thousands of elements).
void elemento(QByteArray &xml, QLatin1String nome, const QString &texto)
{
    xml.append('<').append(nome.data(), nome.size()).append('>');
    xml.append(textoXmlAT(texto).toUtf8());
    xml.append("</").append(nome.data(), nome.size()).append('>');
}

// Lets callers pass plain literals; a const char * picked at run time, such as the debit or credit
// tag, works too.
void elemento(QByteArray &xml, const char *nome, const QString &texto) { elemento(xml, QLatin1String(nome), texto); }

bool emBranco(const QString &texto) { return texto.trimmed().isEmpty(); }

QString base64(const QByteArray &bytes) { return QString::fromLatin1(bytes.toBase64()); }

// The session key enciphers the password and the creation time, and itself travels as the Nonce,
// enciphered with the public key of the certificate. Whoever holds the private key recovers it and
// can then read the other two, so all three must come from the same chaveSessao.
void cabecalho(QByteArray &xml, const CredencialAT &c)
{
    QByteArray password = c.password.toUtf8();
    const QString passwordCifrada = base64(cifraAes128Ecb(c.chaveSessao, password));
    // The plain copy is wiped as soon as the enciphered text exists.
    apagaSegredo(password);
    xml.append("<S:Header><wss:Security xmlns:wss=\"").append(NsSeguranca).append("\"><wss:UsernameToken>");
    elemento(xml, "wss:Username", utilizadorAT(c.contribuinte, c.subUtilizador));
    elemento(xml, "wss:Password", passwordCifrada);
    elemento(xml, "wss:Nonce", base64(cifraRsaComCertificado(c.chavePublica, c.chaveSessao)));
    elemento(xml, "wss:Created", base64(cifraAes128Ecb(c.chaveSessao, momentoAT(c.criado).toLatin1())));
    xml.append("</wss:UsernameToken></wss:Security></S:Header>");
}

// The envelope up to its body. The buffer is the caller's: a long-lived
// client writes every request into the same one, so a large document does not
// take fresh memory from the system (and page it in again) on every send.
void inicioEnvelope(QByteArray &xml, const CredencialAT &c, qsizetype tamanhoCorpo)
{
    xml.resize(0); // keeps the capacity
    // Only a capacity hint: a body larger than estimated still fits, at the price of a
    // reallocation.
    xml.reserve(2048 + tamanhoCorpo);
    xml.append("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<S:Envelope xmlns:S=\"").append(NsSoap).append("\">");
    cabecalho(xml, c);
    xml.append("<S:Body>");
}

void fimEnvelope(QByteArray &xml) { xml.append("</S:Body></S:Envelope>"); }

void morada(QByteArray &xml, const char *nome, const QString &detalhe, const QString &cidade, const QString &postal,
            const QString &pais)
{
    xml.append('<').append(nome).append('>');
    elemento(xml, "Addressdetail", detalhe);
    elemento(xml, "City", cidade);
    elemento(xml, "PostalCode", postal);
    elemento(xml, "Country", pais);
    xml.append("</").append(nome).append('>');
}

} // namespace
} // namespace pedido_at

// A sub-user that already contains a slash is taken as complete. Otherwise "123456789" and "1"
// give "123456789/1".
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

// Rounds to cents in integers, halves away from zero: 12.345 is 123450 ten-thousandths, plus 50
// and divided by 100 gives 1235, written "12.35". The decimal separator is a fixed point,
// independent of the locale.
QString montanteAT(double valor)
{
    const qint64 dezMilesimos = Currency::fromDouble(valor).scaled();
    const qint64 centimos = (std::llabs(dezMilesimos) + 50) / 100;
    // The cents are padded to two digits, so 5 cents read "0.05" and not "0.5".
    const QString texto = QStringLiteral("%1.%2").arg(centimos / 100).arg(centimos % 100, 2, 10, QLatin1Char('0'));
    // The sign is put back only when something is left after rounding: -0.004 gives "0.00", not
    // "-0.00".
    return dezMilesimos < 0 && centimos != 0 ? u'-' + texto : texto;
}

// Each source character is looked at once, so the ampersands of the entities are not escaped
// again. Quotes stay as they are, which suits element content but not attribute values.
QString textoXmlAT(const QString &texto)
{
    QString escapado;
    escapado.reserve(texto.size());
    for (const QChar c : texto) {
        if (c == u'&')
            escapado += QStringLiteral("&amp;");
        else if (c == u'<')
            escapado += QStringLiteral("&lt;");
        else if (c == u'>')
            escapado += QStringLiteral("&gt;");
        else
            escapado += c;
    }
    return escapado;
}

// Expects data to begin with the four-digit year: "FT", "2024-03-15" and "17" give "FT 2024/17".
QString numeroDocumentoAT(const QString &tipo, const QString &data, const QString &numero)
{
    return tipo + u' ' + data.left(4) + u'/' + numero;
}

void escrevePedidoFaturaAT(QByteArray &xml, const FaturaAT &f, const QList<LinhaFaturaAT> &linhas,
                           const CredencialAT &credencial)
{
    using namespace pedido_at;
    // For 100 lines this asks for 512 + 25600 bytes, on top of the header's allowance.
    inicioEnvelope(xml, credencial, 512 + 256 * linhas.size());
    xml.append("<ns2:RegisterInvoiceElem xmlns:ns2=\"").append(NsFaturas).append("\">");
    elemento(xml, "TaxRegistrationNumber", f.contribuinteEmpresa);
    elemento(xml, "ns2:InvoiceNo", numeroDocumentoAT(f.tipo, f.data, f.numero));
    elemento(xml, "ns2:InvoiceDate", f.data);
    elemento(xml, "ns2:InvoiceType", f.classe);
    elemento(xml, "ns2:InvoiceStatus", f.estado);
    elemento(xml, "CustomerTaxID", f.contribuinteCliente);
    // A credit note's bases are debits to the seller.
    const char *lado = f.classe == u"NC" ? "ns2:DebitAmount" : "ns2:CreditAmount";
    // Summed as Currency, in fixed decimal steps, so that many lines do not build up binary
    // rounding errors.
    Currency iva;
    Currency bases;
    for (const LinhaFaturaAT &l : linhas) {
        xml += "<Line>";
        elemento(xml, lado, montanteAT(l.base));
        xml += "<ns2:Tax>";
        elemento(xml, "ns2:TaxType", l.tipoImposto);
        elemento(xml, "ns2:TaxCountryRegion", l.regiao);
        elemento(xml, "ns2:TaxPercentage", montanteAT(l.taxa));
        xml += "</ns2:Tax>";
        // The exemption reason is written only when there is one; blanks alone count as none.
        if (!emBranco(l.motivoIsencao))
            elemento(xml, "ns2:TaxExemptionReason", l.motivoIsencao);
        xml += "</Line>";
        iva += Currency::fromDouble(l.valorIva);
        bases += Currency::fromDouble(l.base);
    }
    xml += "<DocumentTotals>";
    // Rounding to cents comes after the sum: three bases of 0.334 print as 0.33 each, yet add up
    // to 1.002 and a net total of 1.00.
    elemento(xml, "ns2:TaxPayable", montanteAT(iva.toDouble()));
    elemento(xml, "ns2:NetTotal", montanteAT(bases.toDouble()));
    // Taken from the document, not computed from the two sums above.
    elemento(xml, "ns2:GrossTotal", montanteAT(f.totalDoc));
    xml += "</DocumentTotals></ns2:RegisterInvoiceElem>";
    fimEnvelope(xml);
}

void escrevePedidoTransporteAT(QByteArray &xml, const TransporteAT &d, const QList<LinhaTransporteAT> &linhas,
                               const CredencialAT &credencial)
{
    using namespace pedido_at;
    // Only F, in either case and with blanks ignored, makes the other party a supplier; anything
    // else, empty included, means a customer. The choice sets the tag names of the tax number,
    // address and name below.
    const bool cliente = d.lado.trimmed().compare(u"F", Qt::CaseInsensitive) != 0;
    inicioEnvelope(xml, credencial, 1024 + 256 * linhas.size());
    xml.append("<ns2:envioDocumentoTransporteRequestElem xmlns:ns2=\"").append(NsTransporte).append("\">");
    elemento(xml, "TaxRegistrationNumber", d.contribuinteEmpresa);
    elemento(xml, "CompanyName", d.nomeEmpresa);
    morada(xml, "CompanyAddress", d.moradaEmpresa, d.localidadeEmpresa, d.codPostalEmpresa, d.paisEmpresa);
    elemento(xml, "DocumentNumber", numeroDocumentoAT(d.tipo, d.data, d.numero));
    // Left out entirely when blank, instead of being sent as an empty element.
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
    // Quantities and unit prices go through CurToSQL instead of montanteAT, so they do not get the
    // rounding to cents applied to invoice amounts.
    const EDiv &ediv = gEDiv();
    for (const LinhaTransporteAT &l : linhas) {
        xml += "<Line>";
        // The test covers the wrapper as well, so a line without a reference carries no empty
        // OrderReferences.
        if (!emBranco(l.referencia)) {
            xml += "<OrderReferences>";
            elemento(xml, "OriginatingON", l.referencia);
            xml += "</OrderReferences>";
        }
        elemento(xml, "ProductDescription", l.descricao);
        elemento(xml, "Quantity", ediv.CurToSQL(Currency::fromDouble(l.quantidade)));
        elemento(xml, "UnitOfMeasure", l.unidade);
        elemento(xml, "UnitPrice", ediv.CurToSQL(Currency::fromDouble(l.precoUnitario)));
        xml += "</Line>";
    }
    xml += "</ns2:envioDocumentoTransporteRequestElem>";
    fimEnvelope(xml);
}

} // namespace wd::fiscal

namespace wd::fiscal {

// Starts from a fresh buffer on each call; a caller that sends repeatedly can use
// escrevePedidoFaturaAT with its own buffer and keep the capacity.
QByteArray pedidoFaturaAT(const FaturaAT &fatura, const QList<LinhaFaturaAT> &linhas, const CredencialAT &credencial)
{
    QByteArray xml;
    escrevePedidoFaturaAT(xml, fatura, linhas, credencial);
    return xml;
}

QByteArray pedidoTransporteAT(const TransporteAT &documento, const QList<LinhaTransporteAT> &linhas,
                              const CredencialAT &credencial)
{
    QByteArray xml;
    escrevePedidoTransporteAT(xml, documento, linhas, credencial);
    return xml;
}

} // namespace wd::fiscal
