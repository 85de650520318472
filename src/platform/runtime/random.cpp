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
    const QByteArray b = randomBytes(8);
    quint64 v = 0;
    for (char c : b)
        v = (v << 8) | quint8(c);
    // 53 random bits: every double of the form k / 2^53.
    return double(v >> 11) / 9007199254740992.0;
}

} // namespace wd::rt
