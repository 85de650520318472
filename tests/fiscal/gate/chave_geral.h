#pragma once

// The general cipher key of the layouts' stamps, set for one test and the
// one before it given back.

#include "core/ciphers/cipher_keys.h"

#include <QByteArray>

namespace wd::test {

class ChaveGeralDeTeste {
public:
    ChaveGeralDeTeste() : m_antes(qgetenv(cipherkeys::GeneralKeyVariable))
    {
        qputenv(cipherkeys::GeneralKeyVariable, QByteArrayLiteral("ChaveGeralDosTestes"));
    }
    ~ChaveGeralDeTeste()
    {
        if (m_antes.isNull())
            qunsetenv(cipherkeys::GeneralKeyVariable);
        else
            qputenv(cipherkeys::GeneralKeyVariable, m_antes);
    }
    ChaveGeralDeTeste(const ChaveGeralDeTeste &) = delete;
    ChaveGeralDeTeste &operator=(const ChaveGeralDeTeste &) = delete;

private:
    QByteArray m_antes;
};

} // namespace wd::test
