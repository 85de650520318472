#include "core/files/base64.h"

namespace wd::files {

namespace base64_cpp {

constexpr qsizetype kLineLength = 76;

bool inAlphabet(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
}

} // namespace base64_cpp

QByteArray base64Encode(const QByteArray &bytes)
{
    using base64_cpp::kLineLength;
    const QByteArray coded = bytes.toBase64();
    QByteArray out;
    out.reserve(coded.size() + (coded.size() / kLineLength + 1) * 2);
    for (qsizetype i = 0; i < coded.size(); i += kLineLength) {
        out += QByteArrayView(coded).sliced(i, qMin(kLineLength, coded.size() - i));
        out += "\r\n";
    }
    return out;
}

QByteArray base64Decode(const QByteArray &text)
{
    // Only the alphabet's characters before the first "=" count; Qt's decoder
    // then takes them as they come, whole bytes only.
    QByteArray sextets;
    sextets.reserve(text.size());
    for (const char c : text) {
        if (c == '=')
            break;
        if (base64_cpp::inAlphabet(c))
            sextets += c;
    }
    return QByteArray::fromBase64(sextets);
}

} // namespace wd::files
