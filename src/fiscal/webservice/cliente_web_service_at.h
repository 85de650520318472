#pragma once

// The tax authority's web-service client: a component created by its ProgID
// (a new object for each run), with the members its callers use. A failed
// send raises RtError (no reply): 30000 + the transfer's code, 30900 for a
// reply that cannot be read, 30901 when the endpoint or a certificate is not
// configured; the text says the cause in Portuguese and never holds a secret.

#include "platform/components/component_registry.h"

#include <QString>

namespace wd::fiscal {

inline constexpr const char *ProgIdClienteWebServiceAT = "ClienteWebServiceAT.Cliente";
inline constexpr const char *ProgIdDocumentoTransporteAT = "ClienteWebServiceAT.DocumentoTransporte";

inline constexpr long ErroBaseComunicacaoAT = 30000;
inline constexpr long ErroRespostaIlegivelAT = 30900;
inline constexpr long ErroNaoConfiguradoAT = 30901;

struct RespostaFaturaAT {
    qint32 ReturnCode = 0;     // member 1
    QString ReturnMessage;     // member 2
};

struct RespostaTransporteAT {
    qint32 ReturnCode = 0;     // member 1
    QString ReturnMessage;     // member 2
    QString ATDocCodeID;       // member 4
};

// The 14 values of an invoice's send, in their order.
struct FaturaAT {
    bool testes = false;              // 1 (the environment is the setting's, not this)
    QString serieCertificado;         // 2 client certificate
    QString serieChavePublica;        // 3 the authority's public-key certificate
    QString subUtilizador;            // 4
    QString password;                 // 5 in the clear, wiped by the caller
    QString estado;                   // 6 "N"
    QString classe;                   // 7 FT, FR, FS, NC, ND
    QString tipo;                     // 8
    QString numero;                   // 9
    QString data;                     // 10 yyyy-mm-dd
    QString contribuinteEmpresa;      // 11
    QString contribuinteCliente;      // 12
    double totalDoc = 0;              // 13
    QString pais;                     // 14
};

// The 35 values of a transport document's send, in their order.
struct TransporteAT {
    bool testes = false;              // 1
    QString serieCertificado;         // 2
    QString serieChavePublica;        // 3
    QString subUtilizador;            // 4
    QString password;                 // 5
    QString contribuinteEmpresa;      // 6
    QString nomeEmpresa;              // 7
    QString moradaEmpresa;            // 8
    QString localidadeEmpresa;        // 9
    QString codPostalEmpresa;         // 10
    QString paisEmpresa;              // 11
    QString tipo;                     // 12
    QString numero;                   // 13
    QString data;                     // 14 yyyy-mm-dd
    QString atDocCodeID;              // 15
    QString estado;                   // 16 N, T, A
    QString classe;                   // 17
    QString lado;                     // 18 "C" customer, "F" supplier
    QString contribuinteEntidade;     // 19
    QString nomeEntidade;             // 20
    QString moradaEntidade;           // 21
    QString localidadeEntidade;       // 22
    QString codPostalEntidade;        // 23
    QString paisEntidade;             // 24
    QString moradaCarga;              // 25
    QString localidadeCarga;          // 26
    QString codPostalCarga;           // 27
    QString paisCarga;                // 28
    QString moradaDescarga;           // 29
    QString localidadeDescarga;       // 30
    QString codPostalDescarga;        // 31
    QString paisDescarga;             // 32
    QString inicio;                   // 33 yyyy-mm-ddTHH:mm:00
    QString fim;                      // 34 same form, or ""
    QString matricula;                // 35
};

// The client object.
class ClienteWebServiceAT : public components::Component {
public:
    virtual void IniciaFatura() = 0;                                           // 3
    virtual bool ExisteLigacao() = 0;                                          // 4
    virtual void AdicionaLinhaFatura(double base, double zero, double valorIva, const QString &tipoImposto,
                                     const QString &regiao, double taxa, const QString &motivoIsencao) = 0; // 5
    virtual RespostaFaturaAT EnviaFatura(const FaturaAT &fatura) = 0;          // 6
    virtual void InstalaCertificado(const QString &ficheiro, const QString &password, bool marca, qint32 tipoArmazem,
                                    const QString &extra1, const QString &extra2, const QString &extra3) = 0; // 7
    virtual bool CertificadoInstalado(const QString &serie, qint32 tipoArmazem) = 0; // 8
    virtual void Reinicia() = 0;                                               // 10
    virtual void DefineTimeOut(qint32 &segundos) = 0;                          // 11
};

// The transport-document object.
class DocumentoTransporteAT : public components::Component {
public:
    virtual void DefineTimeOut(qint32 segundos) = 0;                           // 5
    virtual void AdicionaLinha(const QString &descricao, double quantidade, const QString &unidade,
                               double precoUnitario, const QString &referencia) = 0; // 6
    virtual RespostaTransporteAT Envia(const TransporteAT &documento) = 0;     // 7
    virtual bool ValidaTexto(QString &texto, const QString &padrao, bool marca) = 0; // 8
    virtual QString RespostaCompleta() const = 0;                              // 9
};

// Registers the real client under both ProgIDs (once; tests replace them).
void registaClienteWebServiceAT();
void garanteClienteWebServiceAT();

} // namespace wd::fiscal
