/*
 * Turns the configuration file's section into a DefinicoesAT and resolves two things from it: the
 * password that belongs to a certificate serial, and the folder of a certificate store.
 * lerDefinicoesAT checks the file's permissions first, then reads value by value, keeping a
 * default where the file gives nothing. Nothing is cached here, so each call sees the file as it
 * stands.
 */
#include "fiscal/webservice/definicoes_at.h"

#include "core/ciphers/cipher_keys.h"
#include "platform/runtime/rt_error.h"
#include "platform/settings/config_file.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace wd::fiscal {

namespace definicoes_at {
namespace {

// A key that is present but empty counts as missing: both end up as an empty string and give
// padrao.
QString valor(const QString &ficheiro, const char *chave, const QString &padrao = {})
{
    const QString lido = settings::configValue(ficheiro, QLatin1String(SeccaoAT), QLatin1String(chave)).value_or(QString());
    return lido.isEmpty() ? padrao : lido;
}

} // namespace
} // namespace definicoes_at

QString DefinicoesAT::passwordDaSerie(const QString &serie) const
{
    // Without this an empty serial would compare equal to a serial left unconfigured and return
    // that certificate's password.
    if (serie.isEmpty())
        return {};
    if (serie.compare(serieCertificadoCliente, Qt::CaseInsensitive) == 0)
        return passwordCertificadoCliente;
    if (serie.compare(serieCertificadoTestes, Qt::CaseInsensitive) == 0)
        return passwordCertificadoTestes;
    return {};
}

DefinicoesAT lerDefinicoesAT()
{
    using definicoes_at::valor;
    const QString f = cipherkeys::configFilePath();
    // Comes before the first value is read, so a refused file yields no settings at all.
    settings::requireOwnerOnly(f, QStringLiteral("para comunicar com a AT"));
    DefinicoesAT d;
    d.faturasProducao = valor(f, "FaturasProducao");
    d.faturasTestes = valor(f, "FaturasTestes");
    d.transporteProducao = valor(f, "TransporteProducao");
    d.transporteTestes = valor(f, "TransporteTestes");
    // Only 1, with or without blanks around it, selects the test environment; a missing value, 0
    // or "true" means production.
    d.ambienteTestes = valor(f, "AmbienteTestes").trimmed() == u"1";
    d.pastaCertificados = valor(f, "PastaCertificados", QCoreApplication::applicationDirPath());
    // The member's own initialiser serves as the default, so the standard name is stated once, in
    // the struct.
    d.ficheiroChavePublica = valor(f, "FicheiroChavePublica", d.ficheiroChavePublica);
    d.ficheiroCertificadoCliente = valor(f, "FicheiroCertificadoCliente", d.ficheiroCertificadoCliente);
    d.ficheiroCertificadoTestes = valor(f, "FicheiroCertificadoTestes", d.ficheiroCertificadoTestes);
    d.serieChavePublica = valor(f, "SerieChavePublica");
    d.serieCertificadoCliente = valor(f, "SerieCertificadoCliente");
    d.serieCertificadoTestes = valor(f, "SerieCertificadoTestes");
    d.passwordCertificadoCliente = valor(f, "PasswordCertificadoCliente");
    d.passwordCertificadoTestes = valor(f, "PasswordCertificadoTestes");
    d.certificadosCA = valor(f, "CertificadosCA");
    d.servidorTempo = valor(f, "ServidorTempo", d.servidorTempo);
    d.pastaArmazens = QFileInfo(f).absolutePath();
    return d;
}

QString pastaArmazem(const DefinicoesAT &definicoes, int tipoArmazem)
{
    const QString raiz = definicoes.pastaArmazens.isEmpty() ? QFileInfo(cipherkeys::configFilePath()).absolutePath()
                                                            : definicoes.pastaArmazens;
    const QString pasta = raiz + QStringLiteral("/CertificadosAT-%1").arg(tipoArmazem);
    if (!QDir().mkpath(pasta))
        throw RtError(rterr::PathFileAccessError,
                      QStringLiteral("Não foi possível criar a pasta dos certificados da AT (%1).").arg(pasta));
    // Applied on every call, so a folder that already existed with wider permissions is narrowed
    // too.
    QFile::setPermissions(pasta, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return pasta;
}

} // namespace wd::fiscal
