#pragma once

// The installation's settings of the tax authority's web services, section
// [AT] of the program's configuration file (readable by its owner only):
//
//     [AT]
//     FaturasProducao=https://...      invoice service, production
//     FaturasTestes=https://...        invoice service, test environment
//     TransporteProducao=https://...   transport-document service, production
//     TransporteTestes=https://...     transport-document service, test
//     AmbienteTestes=0                 1: test endpoints and test certificate
//     PastaCertificados=...            folder of the delivered certificate files
//     FicheiroChavePublica=ChaveCifraPublicaAT2020.cer
//     FicheiroCertificadoCliente=QueltWS_AT_2017.pfx
//     FicheiroCertificadoTestes=TestesWebServices.pfx
//     SerieChavePublica=...            38 hexadecimal digits each
//     SerieCertificadoCliente=...
//     SerieCertificadoTestes=...
//     PasswordCertificadoCliente=...   passwords of the two PKCS#12 files
//     PasswordCertificadoTestes=...
//     CertificadosCA=...               CA bundle of the servers (system's when empty)
//     ServidorTempo=ntp02.oal.ul.pt    time server named in two reply texts
//
// No endpoint, serial or password is built in: an empty one is "not
// configured". Values are never logged or shown.

#include <QString>

namespace wd::fiscal {

inline constexpr const char *SeccaoAT = "AT";
inline constexpr const char *FicheiroChavePublicaPadrao = "ChaveCifraPublicaAT2020.cer";
inline constexpr const char *FicheiroCertificadoClientePadrao = "QueltWS_AT_2017.pfx";
inline constexpr const char *FicheiroCertificadoTestesPadrao = "TestesWebServices.pfx";
inline constexpr const char *ServidorTempoPadrao = "ntp02.oal.ul.pt";

// The certificate stores of the client (its store kinds).
inline constexpr int ArmazemCertificadosPessoais = 1; // client certificates with their keys
inline constexpr int ArmazemChavesPublicas = 4;       // the authority's public-key certificate

struct DefinicoesAT {
    QString faturasProducao;
    QString faturasTestes;
    QString transporteProducao;
    QString transporteTestes;
    bool ambienteTestes = false;
    QString pastaCertificados;
    QString ficheiroChavePublica = QString::fromLatin1(FicheiroChavePublicaPadrao);
    QString ficheiroCertificadoCliente = QString::fromLatin1(FicheiroCertificadoClientePadrao);
    QString ficheiroCertificadoTestes = QString::fromLatin1(FicheiroCertificadoTestesPadrao);
    QString serieChavePublica;
    QString serieCertificadoCliente;
    QString serieCertificadoTestes;
    QString passwordCertificadoCliente;
    QString passwordCertificadoTestes;
    QString certificadosCA;
    QString servidorTempo = QString::fromLatin1(ServidorTempoPadrao);
    // Where the stores live: the configuration folder unless a test says otherwise.
    QString pastaArmazens;

    QString endpointFaturas() const { return ambienteTestes ? faturasTestes : faturasProducao; }
    QString endpointTransporte() const { return ambienteTestes ? transporteTestes : transporteProducao; }
    // The client certificate the environment sends with, and its serial.
    QString serieCertificadoAmbiente() const { return ambienteTestes ? serieCertificadoTestes : serieCertificadoCliente; }
    // The password of the PKCS#12 file stored under a serial: the one of the
    // configured certificate with that serial, empty for any other.
    QString passwordDaSerie(const QString &serie) const;
};

// The settings as the configuration file gives them now (defaults where a
// value is missing); a file that others may read raises RtError.
DefinicoesAT lerDefinicoesAT();

// The folder of the store of one kind (created owner-only when missing).
QString pastaArmazem(const DefinicoesAT &definicoes, int tipoArmazem);

} // namespace wd::fiscal
