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

} // namespace wd::rt
