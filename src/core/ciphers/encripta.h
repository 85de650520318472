#pragma once

#include <QString>

#include <memory>

namespace wd {

class clsCrypBlowfish;
class clsCrypDES;
class clsCrypGost;
class clsCrypRC4;
class clsCrypRijndael;
class clsCrypSerpent;
class clsCrypSkipjack;
class clsCrypTEA;
class clsCrypTwofish;

// The cipher front: enciphers and deciphers short texts as hexadecimal text
// under a key given by the caller. Type 0 is Blowfish, the one the program's
// values are kept in; 1 DES, 2 GOST, 3 RC4, 4 Rijndael, 5 Serpent, 6
// Skipjack, 7 TEA and 8 Twofish are the suite's other ciphers; any other type
// gives the empty text. The cipher objects are made with the front and keep
// their last key for its later calls.
class clsEncripta {
public:
    clsEncripta();
    ~clsEncripta();
    clsEncripta(const clsEncripta &) = delete;
    clsEncripta &operator=(const clsEncripta &) = delete;

    // A blank Buffer gives the empty text. An empty Password is refused with
    // RtError: a value enciphered under no key would be as good as clear.
    QString Encripta(int Tipo, QString Password, QString Buffer);
    QString Desencripta(int Tipo, QString Password, QString Buffer);

private:
    QString run(int tipo, const QString &password, const QString &buffer, bool encrypt);

    std::unique_ptr<clsCrypBlowfish> m_blowfish;
    std::unique_ptr<clsCrypDES> m_des;
    std::unique_ptr<clsCrypGost> m_gost;
    std::unique_ptr<clsCrypRC4> m_rc4;
    std::unique_ptr<clsCrypRijndael> m_rijndael;
    std::unique_ptr<clsCrypSerpent> m_serpent;
    std::unique_ptr<clsCrypSkipjack> m_skipjack;
    std::unique_ptr<clsCrypTEA> m_tea;
    std::unique_ptr<clsCrypTwofish> m_twofish;
};

} // namespace wd
