#pragma once

#include <QString>

namespace wd {

// Rijndael with 256-bit blocks and key (cipher type 4), not AES: texts and key
// as their UTF-16 code units, low byte first (so the key is its first 16
// characters), in the class's length framing, block by block (ECB). No key
// is kept between calls, there are no byte operations and no events.
class clsCrypRijndael {
public:
    // The cipher bytes as characters of the ANSI page, or in hexadecimal.
    QString EncryptString(const QString &Text, const QString &Key = {}, bool OutputInHex = false);
    // Reads hexadecimal strictly (a text not in hexadecimal is put in it
    // first): an odd count of digits or a pair that is not hexadecimal raises
    // RtError. A length that is not whole blocks, or a length field that does
    // not fit (a wrong key), gives "". The caller's Text stays as it is.
    QString DecryptString(const QString &Text, const QString &Key = {}, bool IsTextInHex = false);

    // The file as a text of one character per byte; an empty file enciphers
    // to one block. DecryptFile with a wrong key writes what came out (an
    // empty file or a wrong one) and answers true. Otherwise the file rules of
    // the other classes: false for a missing InFile or an existing OutFile
    // without Overwrite; the old OutFile stays until the new one is whole.
    bool EncryptFile(const QString &InFile, const QString &OutFile, bool Overwrite, const QString &Key = {});
    bool DecryptFile(const QString &InFile, const QString &OutFile, bool Overwrite, const QString &Key = {});
};

} // namespace wd
