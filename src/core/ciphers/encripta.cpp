#include "core/ciphers/encripta.h"

#include "core/ciphers/crypt_blowfish.h"
#include "core/text/vb_text.h"
#include "platform/runtime/rt_error.h"

namespace wd {

namespace encripta {
namespace {

constexpr int Blowfish = 0;
constexpr int LastType = 8;

bool outOfRange(int tipo) { return tipo < 0 || tipo > LastType; }

} // namespace
} // namespace encripta

clsEncripta::clsEncripta() : m_blowfish(std::make_unique<clsCrypBlowfish>()) {}

clsEncripta::~clsEncripta() = default;

clsCrypBlowfish &clsEncripta::cipherOf(int tipo, const QString &password)
{
    if (tipo != encripta::Blowfish) {
        throw RtError(rterr::InvalidProcedureCall,
                      QStringLiteral("A cifra do tipo %1 não está disponível neste programa; "
                                     "os valores cifrados usam o tipo 0 (Blowfish).")
                          .arg(tipo),
                      QStringLiteral("clsEncripta"));
    }
    if (password.isEmpty()) {
        throw RtError(rterr::InvalidProcedureCall,
                      QStringLiteral("Não foi indicada a chave de cifra."), QStringLiteral("clsEncripta"));
    }
    return *m_blowfish;
}

QString clsEncripta::Encripta(int Tipo, QString Password, QString Buffer)
{
    if (text::isBlank(Buffer) || encripta::outOfRange(Tipo))
        return {};
    return cipherOf(Tipo, Password).EncryptString(Buffer, Password, true);
}

QString clsEncripta::Desencripta(int Tipo, QString Password, QString Buffer)
{
    if (text::isBlank(Buffer) || encripta::outOfRange(Tipo))
        return {};
    return cipherOf(Tipo, Password).DecryptString(Buffer, Password, true);
}

} // namespace wd
