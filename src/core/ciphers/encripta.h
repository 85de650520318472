#pragma once

#include <QString>

#include <memory>

namespace wd {

class clsCrypBlowfish;
class clsCrypDES;
class clsCrypGost;
class clsCrypRC4;
class clsCrypSkipjack;

// The cipher front: enciphers and deciphers short texts as hexadecimal text
// under a key given by the caller. Type 0 is Blowfish, the one the program's
// values are kept in; 1 DES, 2 GOST, 3 RC4 and 6 Skipjack are the suite's
// other ciphers; 4, 5, 7 and 8 are refused with RtError until they are part
// of the program; any other type gives the empty text. The cipher objects are
// made with the front and keep their last key for its later calls.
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
    std::unique_ptr<clsCrypSkipjack> m_skipjack;
};

} // namespace wd
