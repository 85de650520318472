/*
 * Reads the directions service's settings anew from the configuration file at each call, checking
 * the file's permissions before any value is taken.
 */
#include "service/rental/direccoes_definicoes.h"

#include "core/ciphers/cipher_keys.h"
#include "platform/settings/config_file.h"

namespace wd::service::Aluguer {

namespace direccoes_definicoes {
namespace {

QString valor(const QString &ficheiro, const char *chave)
{
    return settings::configValue(ficheiro, QLatin1String(SeccaoDireccoes), QLatin1String(chave)).value_or(QString());
}

int milissegundos(const QString &ficheiro, const char *chave, int padrao)
{
    bool ok = false;
    const int lido = valor(ficheiro, chave).toInt(&ok);
    // Text that is no integer, an integer too large for int, zero and negatives all give the
    // default: "3000" gives 3000, "0" or "5s" gives padrao.
    return ok && lido > 0 ? lido : padrao;
}

} // namespace
} // namespace direccoes_definicoes

DefinicoesDireccoes lerDefinicoesDireccoes()
{
    using namespace direccoes_definicoes;
    const QString f = cipherkeys::configFilePath();
    settings::requireOwnerOnly(f, QString::fromUtf8("para usar o serviço de direcções"));
    DefinicoesDireccoes d;
    d.endereco = valor(f, "Endereco").trimmed();
    d.chave = valor(f, "Chave");
    d.certificadosCA = valor(f, "CertificadosCA");
    // The member's own initial value is passed as the default, so the defaults stand only in the
    // struct.
    d.tempoLigacaoMs = milissegundos(f, "TempoLigacaoMs", d.tempoLigacaoMs);
    d.tempoLimiteMs = milissegundos(f, "TempoLimiteMs", d.tempoLimiteMs);
    return d;
}

} // namespace wd::service::Aluguer
