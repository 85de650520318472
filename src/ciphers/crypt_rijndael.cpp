/*
 * Turns texts and keys into UTF-16 bytes for the block functions and brings enciphered bytes back
 * as ANSI characters or hexadecimal. Decryption takes a single path: input not in hexadecimal is
 * first written as such, then parsed strictly. The file methods reuse the string methods inside
 * transformFile, treating the file's bytes as ANSI text.
 */
#include "ciphers/crypt_rijndael.h"

#include "ciphers/cipher_files.h"
#include "ciphers/hex_text.h"
#include "ciphers/rijndael_block.h"
#include "platform/runtime/codepage.h"
#include "platform/runtime/rt_error.h"

namespace wd {

namespace crypt_rijndael {
namespace {

// Low byte first whatever the machine's byte order: U+20AC becomes AC 20.
QByteArray utf16Bytes(const QString &text)
{
    QByteArray bytes;
    bytes.reserve(text.size() * 2);
    for (QChar c : text) {
        bytes.append(char(c.unicode() & 0xFF));
        bytes.append(char(c.unicode() >> 8));
    }
    return bytes;
}

// An odd last byte can only come from foreign or damaged input: it is dropped.
QString fromUtf16Bytes(const QByteArray &bytes)
{
    QString text;
    text.reserve(bytes.size() / 2);
    // Both bytes pass through uchar, since where char is signed a byte of 0x80 or more would
    // spread its sign into the high half: AC 20 gives 0x00AC | 0x2000 = 0x20AC.
    for (qsizetype i = 0; i + 1 < bytes.size(); i += 2)
        text.append(QChar(char16_t(uchar(bytes.at(i)) | (uchar(bytes.at(i + 1)) << 8))));
    return text;
}

// Compares code units, so digits of other scripts, which QChar::isDigit would accept, give -1 like
// any other character.
int strictDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    return -1;
}

[[noreturn]] void notHexadecimal()
{
    throw RtError(rterr::TypeMismatch,
                  QStringLiteral("O texto cifrado não é uma sequência de pares de dígitos hexadecimais."),
                  QStringLiteral("clsCrypRijndael"));
}

QByteArray strictFromHex(const QString &hex)
{
    if (hex.size() % 2 != 0)
        notHexadecimal();
    QByteArray bytes;
    bytes.reserve(hex.size() / 2);
    // The even size tested above keeps i + 1 in range.
    for (qsizetype i = 0; i < hex.size(); i += 2) {
        const int high = strictDigit(hex.at(i));
        const int low = strictDigit(hex.at(i + 1));
        if (high < 0 || low < 0)
            notHexadecimal();
        // The pair "4F" gives 4 * 16 + 15 = 79.
        bytes.append(char(high * 16 + low));
    }
    return bytes;
}

} // namespace
} // namespace crypt_rijndael

namespace cr = crypt_rijndael;

QString clsCrypRijndael::EncryptString(const QString &Text, const QString &Key, bool OutputInHex)
{
    const QByteArray sealed = ciphers::rijndael::encipherBytes(cr::utf16Bytes(Text), cr::utf16Bytes(Key));
    return OutputInHex ? ciphers::toHex(sealed) : ansi::toUnicode(sealed);
}

QString clsCrypRijndael::DecryptString(const QString &Text, const QString &Key, bool IsTextInHex)
{
    const QString hex = IsTextInHex ? Text : ciphers::toHex(ansi::fromUnicode(Text));
    // Returns before deciphering, so an empty file deciphers to an empty file.
    if (hex.isEmpty())
        return {};
    return cr::fromUtf16Bytes(ciphers::rijndael::decipherBytes(cr::strictFromHex(hex), cr::utf16Bytes(Key)));
}

bool clsCrypRijndael::EncryptFile(const QString &InFile, const QString &OutFile, bool Overwrite, const QString &Key)
{
    return ciphers::transformFile(InFile, OutFile, Overwrite, ciphers::EmptyInput::Accepted, [&](QByteArray &data) {
        // A file byte becomes one character and so two bytes to encipher: 10 file bytes give 20
        // before framing.
        data = ansi::fromUnicode(EncryptString(ansi::toUnicode(data), Key, false));
        return true;
    });
}

bool clsCrypRijndael::DecryptFile(const QString &InFile, const QString &OutFile, bool Overwrite, const QString &Key)
{
    return ciphers::transformFile(InFile, OutFile, Overwrite, ciphers::EmptyInput::Accepted, [&](QByteArray &data) {
        data = ansi::fromUnicode(DecryptString(ansi::toUnicode(data), Key, false));
        return true;
    });
}

} // namespace wd
