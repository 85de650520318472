#pragma once

// The SOAP requests of the two services, byte for byte: one line of XML
// declaration, then the envelope without white space between elements.

#include "fiscal/webservice/cifras_at.h"
#include "fiscal/webservice/cliente_web_service_at.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

namespace wd::fiscal {

inline constexpr const char *SoapActionFaturas = "http://servicos.portaldasfinancas.gov.pt/faturas/RegisterInvoice";
inline constexpr const char *SoapActionTransporte = "https://servicos.portaldasfinancas.gov.pt/sgdtws/documentosTransporte/";

struct LinhaFaturaAT {
    double base = 0;
    double valorIva = 0;
    QString tipoImposto;
    QString regiao;
    double taxa = 0;
    QString motivoIsencao;
};

struct LinhaTransporteAT {
    QString descricao;
    double quantidade = 0;
    QString unidade;
    double precoUnitario = 0;
    QString referencia;
};

// What the security header is made of for one send.
struct CredencialAT {
    QString contribuinte;      // the company's tax number
    QString subUtilizador;
    QString password;          // in the clear
    QByteArray chaveSessao;    // Ks, 16 bytes
    QDateTime criado;          // the workstation's clock
    X509 *chavePublica = nullptr; // the authority's certificate
};

// "NIF/n"; a sub-user that holds a "/" already is used as it is.
QString utilizadorAT(const QString &contribuinte, const QString &subUtilizador);
// UTC "yyyy-mm-ddTHH:mm:ss.sssZ".
QString momentoAT(const QDateTime &momento);
// Two decimals, halves away from zero, "." and no grouping.
QString montanteAT(double valor);
// Texts are XML-escaped and nothing else.
QString textoXmlAT(const QString &texto);
// "FT 2026/12": type, the date's year, number.
QString numeroDocumentoAT(const QString &tipo, const QString &data, const QString &numero);

QByteArray pedidoFaturaAT(const FaturaAT &fatura, const QList<LinhaFaturaAT> &linhas, const CredencialAT &credencial);
// The same requests written into a buffer the caller keeps between sends.
void escrevePedidoFaturaAT(QByteArray &destino, const FaturaAT &fatura, const QList<LinhaFaturaAT> &linhas,
                           const CredencialAT &credencial);
void escrevePedidoTransporteAT(QByteArray &destino, const TransporteAT &documento,
                               const QList<LinhaTransporteAT> &linhas, const CredencialAT &credencial);
QByteArray pedidoTransporteAT(const TransporteAT &documento, const QList<LinhaTransporteAT> &linhas,
                              const CredencialAT &credencial);

} // namespace wd::fiscal
