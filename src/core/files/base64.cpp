#include "core/files/base64.h"

namespace wd::files {

namespace base64_cpp {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr int kLineLength = 76;

int sextetOf(char c)
{
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    if (c == '+')
        return 62;
    if (c == '/')
        return 63;
    return -1;
}

} // namespace base64_cpp

QByteArray base64Encode(const QByteArray &bytes)
{
    using namespace base64_cpp;
    const qsizetype n = bytes.size();
    const qsizetype coded = (n + 2) / 3 * 4;
    QByteArray out;
    out.reserve(coded + (coded / kLineLength + 1) * 2);
    int column = 0;
    auto put = [&](char c) {
        out += c;
        if (++column == kLineLength) {
            out += "\r\n";
            column = 0;
        }
    };
    const auto *data = reinterpret_cast<const unsigned char *>(bytes.constData());
    for (qsizetype i = 0; i < n; i += 3) {
        const qsizetype left = n - i;
        const unsigned v = (unsigned(data[i]) << 16) | (left > 1 ? unsigned(data[i + 1]) << 8 : 0u)
            | (left > 2 ? unsigned(data[i + 2]) : 0u);
        put(kAlphabet[(v >> 18) & 63]);
        put(kAlphabet[(v >> 12) & 63]);
        put(left > 1 ? kAlphabet[(v >> 6) & 63] : '=');
        put(left > 2 ? kAlphabet[v & 63] : '=');
    }
    if (column != 0)
        out += "\r\n";
    return out;
}

QByteArray base64Decode(const QByteArray &text)
{
    using namespace base64_cpp;
    QByteArray out;
    out.reserve(text.size() / 4 * 3 + 3);
    unsigned buffer = 0;
    int bits = 0;
    for (const char c : text) {
        if (c == '=')
            break;
        const int sextet = sextetOf(c);
        if (sextet < 0)
            continue;
        buffer = (buffer << 6) | unsigned(sextet);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out += char((buffer >> bits) & 0xFF);
        }
    }
    return out;
}

} // namespace wd::files
