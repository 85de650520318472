/*
 * Draws random bytes from OpenSSL and shapes them into a fraction or into text. Both shapes go
 * through randomBytes, so a failing generator throws instead of yielding weak output.
 */
#include "platform/runtime/random.h"

#include "platform/runtime/rt_error.h"

#include <openssl/rand.h>

namespace wd::rt {

QByteArray randomBytes(int count)
{
    if (count <= 0)
        return QByteArray();
    QByteArray bytes(count, Qt::Uninitialized);
    if (RAND_bytes(reinterpret_cast<unsigned char *>(bytes.data()), count) != 1)
        throw RtError(rterr::InvalidProcedureCall,
                      QStringLiteral("O gerador de números aleatórios não está disponível"));
    return bytes;
}

double randomUnit()
{
    // The eight bytes fill v exactly; the largest result is (2^53 - 1) / 2^53, just below 1.
    const QByteArray b = randomBytes(8);
    quint64 v = 0;
    for (char c : b)
        v = (v << 8) | quint8(c);
    // 53 random bits: every double of the form k / 2^53.
    return double(v >> 11) / 9007199254740992.0;
}

QString randomText(QLatin1String alphabet, int length)
{
    const int size = int(alphabet.size());
    if (size <= 0 || size > 256)
        throw RtError(rterr::InvalidProcedureCall, QStringLiteral("Alfabeto inválido"));
    // With 62 characters the limit is 248: bytes 248 to 255 are skipped, and each character keeps
    // exactly four byte values.
    const int limit = 256 - 256 % size; // no bias towards the first characters
    QString out;
    while (out.size() < length) {
        for (char b : randomBytes(32)) {
            const int v = static_cast<unsigned char>(b);
            if (v < limit && out.size() < length)
                out += QLatin1Char(alphabet.at(v % size));
        }
    }
    return out;
}

} // namespace wd::rt
