/*
 * Picks one of nine cipher objects by a type number and runs a text through it, always in
 * hexadecimal form. Both public methods go to run, which checks the arguments before it chooses
 * the cipher. The objects live as long as the front and hold keys between calls, so one instance
 * should not serve two threads at once.
 */
#include "core/ciphers/encripta.h"

#include "ciphers/crypt_des.h"
#include "ciphers/crypt_gost.h"
#include "ciphers/crypt_rc4.h"
#include "ciphers/crypt_rijndael.h"
#include "ciphers/crypt_serpent.h"
#include "ciphers/crypt_skipjack.h"
#include "ciphers/crypt_tea.h"
#include "ciphers/crypt_twofish.h"
#include "core/ciphers/crypt_blowfish.h"
#include "core/text/vb_text.h"
#include "platform/runtime/rt_error.h"

namespace wd {

namespace encripta {
namespace {

// These numbers are what callers pass as Tipo, and a text can be read back only with the type that
// wrote it, so existing values must not be renumbered.
constexpr int Blowfish = 0;
constexpr int Des = 1;
constexpr int Gost = 2;
constexpr int Rc4 = 3;
constexpr int Rijndael = 4;
constexpr int Serpent = 5;
constexpr int Skipjack = 6;
constexpr int Tea = 7;
constexpr int Twofish = 8;
// A new cipher needs this limit raised along with a case in run; otherwise its number is taken as
// out of range and gives the empty text.
constexpr int LastType = 8;

bool outOfRange(int tipo) { return tipo < 0 || tipo > LastType; }

// The front always passes the hexadecimal form, and copies of its texts.
template <class Cipher>
QString through(Cipher &cipher, const QString &password, const QString &buffer, bool encrypt)
{
    // A template rather than a base class: a cipher only needs EncryptString and DecryptString
    // taking text, key and the hexadecimal flag.
    return encrypt ? cipher.EncryptString(buffer, password, true) : cipher.DecryptString(buffer, password, true);
}

} // namespace
} // namespace encripta

clsEncripta::clsEncripta()
    : m_blowfish(std::make_unique<clsCrypBlowfish>()), m_des(std::make_unique<clsCrypDES>()),
      m_gost(std::make_unique<clsCrypGost>()), m_rc4(std::make_unique<clsCrypRC4>()),
      m_rijndael(std::make_unique<clsCrypRijndael>()), m_serpent(std::make_unique<clsCrypSerpent>()),
      m_skipjack(std::make_unique<clsCrypSkipjack>()), m_tea(std::make_unique<clsCrypTEA>()),
      m_twofish(std::make_unique<clsCrypTwofish>())
{
}

// Defined here because the header only declares the cipher classes, and unique_ptr needs their
// complete types to destroy them.
clsEncripta::~clsEncripta() = default;

QString clsEncripta::run(int tipo, const QString &password, const QString &buffer, bool encrypt)
{
    // Comes before the password check, so a blank text or an unknown type such as -1 or 9 gives
    // the empty text even when no password was passed.
    if (text::isBlank(buffer) || encripta::outOfRange(tipo))
        return {};
    // The Blowfish class takes an empty key to mean "keep the current one". Without this check,
    // such a call would run under the password of an earlier call.
    if (password.isEmpty()) {
        throw RtError(rterr::InvalidProcedureCall,
                      QStringLiteral("Não foi indicada a chave de cifra."), QStringLiteral("clsEncripta"));
    }
    switch (tipo) {
    case encripta::Blowfish:
        return encripta::through(*m_blowfish, password, buffer, encrypt);
    case encripta::Des:
        return encripta::through(*m_des, password, buffer, encrypt);
    case encripta::Gost:
        return encripta::through(*m_gost, password, buffer, encrypt);
    case encripta::Rc4:
        return encripta::through(*m_rc4, password, buffer, encrypt);
    case encripta::Rijndael:
        return encripta::through(*m_rijndael, password, buffer, encrypt);
    case encripta::Serpent:
        return encripta::through(*m_serpent, password, buffer, encrypt);
    case encripta::Skipjack:
        return encripta::through(*m_skipjack, password, buffer, encrypt);
    case encripta::Tea:
        return encripta::through(*m_tea, password, buffer, encrypt);
    case encripta::Twofish:
        return encripta::through(*m_twofish, password, buffer, encrypt);
    }
    // No type that passed the range check gets here while the cases cover 0 to LastType.
    return {};
}

QString clsEncripta::Encripta(int Tipo, QString Password, QString Buffer)
{
    return run(Tipo, Password, Buffer, true);
}

QString clsEncripta::Desencripta(int Tipo, QString Password, QString Buffer)
{
    return run(Tipo, Password, Buffer, false);
}

} // namespace wd
