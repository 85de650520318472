#include "ciphers/crypt_des.h"

namespace wd {

namespace crypt_des {
namespace {

constexpr qsizetype KeySize = 8;

} // namespace
} // namespace crypt_des

clsCrypDES::clsCrypDES(QObject *parent)
    : FramedBlockCipher({.emptyKeyIgnored = false,
                         .emptyTextAtOnce = false,
                         .sizeCheckError = QStringLiteral("Incorrect size descriptor in DES decryption")},
                        parent),
      m_keyBytes(crypt_des::KeySize, '\0')
{
}

clsCrypDES::~clsCrypDES() = default;

void clsCrypDES::prepare()
{
    // The legacy provider is looked for at the first use, never when the
    // object is made: the cipher front makes one for every type.
    if (m_chain)
        return;
    auto chain = std::make_unique<ciphers::openssl::EvpCbc>("DES-CBC", QStringLiteral("DES"));
    chain->setKey(m_keyBytes);
    m_chain = std::move(chain);
}

void clsCrypDES::scheduleKey(const QByteArray &key)
{
    QByteArray bytes = key.left(crypt_des::KeySize);
    bytes.append(crypt_des::KeySize - bytes.size(), '\0');
    m_chain->setKey(bytes);
    m_keyBytes = bytes;
}

} // namespace wd
