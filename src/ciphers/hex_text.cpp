#include "ciphers/hex_text.h"

namespace wd::ciphers {

namespace hex_text {
namespace {

int hexDigit(QChar c)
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

} // namespace
} // namespace hex_text

QString toHex(const QByteArray &bytes)
{
    // Written straight into the text: an enciphered control value runs to
    // thousands of bytes.
    static constexpr char16_t digitos[] = u"0123456789ABCDEF";
    if (bytes.isEmpty())
        return {};
    QString out(bytes.size() * 2, Qt::Uninitialized);
    char16_t *d = reinterpret_cast<char16_t *>(out.data());
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        *d++ = digitos[b >> 4];
        *d++ = digitos[b & 0x0F];
    }
    return out;
}

QByteArray fromHex(const QString &text)
{
    QByteArray bytes;
    bytes.reserve((text.size() + 1) / 2);
    for (qsizetype i = 0; i < text.size(); i += 2) {
        int value = 0;
        for (qsizetype j = i; j < qMin(i + 2, text.size()); ++j) {
            const int digit = hex_text::hexDigit(text.at(j));
            if (digit < 0)
                break;
            value = value * 16 + digit;
        }
        bytes.append(char(value));
    }
    return bytes;
}

} // namespace wd::ciphers
