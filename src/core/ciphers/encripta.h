#pragma once

#include <QString>

#include <memory>

namespace wd {

class clsCrypBlowfish;

// The cipher front: enciphers and deciphers short texts as hexadecimal text
// under a key given by the caller. Type 0 is Blowfish, the only one the
// program's values are kept in; types 1 to 8 belong to the block and stream
// ciphers and are refused with RtError until those are part of the program;
// any other type gives the empty text.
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
    clsCrypBlowfish &cipherOf(int tipo, const QString &password);

    std::unique_ptr<clsCrypBlowfish> m_blowfish;
};

} // namespace wd
