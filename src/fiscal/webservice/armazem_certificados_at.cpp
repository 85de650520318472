/*
 * Keeps certificates as files named by their serial and finds them again by rebuilding the same
 * name. Installing proves that the source can be opened, takes the serial from its content rather
 * than from the caller, and only then writes. Looking up goes the other way, from serial and store
 * kind to a path. The store kind is checked before a path is built from it.
 */
#include "fiscal/webservice/armazem_certificados_at.h"

#include "fiscal/webservice/cifras_at.h"
#include "fiscal/webservice/cliente_web_service_at.h"
#include "platform/runtime/rt_error.h"

#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>

#include <openssl/crypto.h>

namespace wd::fiscal {

namespace armazem_certificados_at {
namespace {

void exigeTipo(int tipoArmazem)
{
    if (tipoArmazem != ArmazemCertificadosPessoais && tipoArmazem != ArmazemChavesPublicas)
        throw RtError(rterr::InvalidProcedureCall,
                      QStringLiteral("Tipo de armazém de certificados inválido (%1).").arg(tipoArmazem));
}

// A serial names a file only when it is plain hexadecimal.
bool serieValida(const QString &serie)
{
    // Hexadecimal digits leave no room for a separator or a dot, so a caller's serial cannot lead
    // out of the store's folder; an empty serial fails too.
    static const QRegularExpression hex(QStringLiteral("^[0-9A-Fa-f]{1,128}$"));
    return hex.match(serie).hasMatch();
}

// Upper case makes "0a1b" and "0A1B" name the same file, for example 0A1B.cer for the public keys
// and 0A1B.p12 for the personal store.
QString caminho(const DefinicoesAT &d, const QString &serie, int tipoArmazem)
{
    return pastaArmazem(d, tipoArmazem) + u'/' + serie.toUpper()
        + (tipoArmazem == ArmazemChavesPublicas ? QStringLiteral(".cer") : QStringLiteral(".p12"));
}

} // namespace
} // namespace armazem_certificados_at

void instalaCertificadoAT(const DefinicoesAT &definicoes, const QString &ficheiro, const QString &password,
                          int tipoArmazem)
{
    using namespace armazem_certificados_at;
    exigeTipo(tipoArmazem);
    QFile origem(ficheiro);
    if (!origem.open(QIODevice::ReadOnly))
        throw RtError(rterr::FileNotFound, QStringLiteral("O ficheiro do certificado não existe ou não pode ser lido: %1")
                                               .arg(ficheiro));
    const QByteArray bytes = origem.readAll();
    QString serie;
    QByteArray guardar;
    if (tipoArmazem == ArmazemCertificadosPessoais) {
        const std::optional<QString> lida = seriePkcs12(bytes, password);
        if (!lida)
            throw RtError(rterr::InvalidProcedureCall,
                          QStringLiteral("O certificado %1 não pode ser aberto (ficheiro ou password inválidos).")
                              .arg(ficheiro));
        serie = *lida;
        guardar = bytes;
    } else {
        const CertificadoX509 cert = lerCertificado(bytes);
        if (!cert)
            throw RtError(rterr::InvalidProcedureCall,
                          QStringLiteral("O ficheiro %1 não é um certificado válido.").arg(ficheiro));
        serie = serieCertificado(cert.get());
        // With a null pointer i2d_X509 allocates the buffer itself, hence the OPENSSL_free below.
        // Encoding again turns a PEM source into DER, so this store holds one form.
        unsigned char *der = nullptr;
        const int tamanho = i2d_X509(cert.get(), &der);
        if (tamanho > 0)
            guardar = QByteArray(reinterpret_cast<const char *>(der), tamanho);
        OPENSSL_free(der);
    }
    // QSaveFile writes beside the target and replaces it at commit, so a failure leaves an earlier
    // certificate as it was. The permissions are narrowed before the first byte is written.
    QSaveFile destino(caminho(definicoes, serie, tipoArmazem));
    if (!destino.open(QIODevice::WriteOnly)
        || !destino.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)
        || destino.write(guardar) != guardar.size() || !destino.commit())
        throw RtError(rterr::PathFileAccessError,
                      QStringLiteral("Não foi possível guardar o certificado %1.").arg(ficheiro));
}

bool certificadoInstaladoAT(const DefinicoesAT &definicoes, const QString &serie, int tipoArmazem)
{
    using namespace armazem_certificados_at;
    exigeTipo(tipoArmazem);
    return serieValida(serie) && QFile::exists(caminho(definicoes, serie, tipoArmazem));
}

QByteArray certificadoGuardadoAT(const DefinicoesAT &definicoes, const QString &serie, int tipoArmazem)
{
    using namespace armazem_certificados_at;
    // A file that exists but cannot be opened falls through to the same error as one that is not
    // installed.
    if (certificadoInstaladoAT(definicoes, serie, tipoArmazem)) {
        QFile f(caminho(definicoes, serie, tipoArmazem));
        if (f.open(QIODevice::ReadOnly))
            return f.readAll();
    }
    throw RtError(ErroNaoConfiguradoAT, tipoArmazem == ArmazemChavesPublicas
                                            ? QStringLiteral("A chave pública da AT não está instalada.")
                                            : QStringLiteral("O certificado da aplicação para a AT não está instalado."));
}

} // namespace wd::fiscal
