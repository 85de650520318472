#pragma once

#include "ciphers/progress_test.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <array>

namespace wd::blowfish {

// How the published S-box values are laid out before keying.
enum class Arrangement {
    // The stored format's own: value n goes to entry n / 4 of box n % 4. The
    // values already enciphered by the suite can be read only with this one.
    Dealt,
    // The textbook layout (value n at entry n % 256 of box n / 256), for
    // checking the block function against other implementations.
    Published
};

// Blowfish over a key of bytes, in the framing and chaining the block
// ciphers share (ciphers/cipher_frame.h): 8 random bytes, the plain length
// (32-bit little-endian), the plain bytes and a zero fill to a multiple of 8,
// chained block by block from a zero value. Block halves are big-endian.
class Engine {
public:
    using Progress = ciphers::ProgressReport;

    explicit Engine(Arrangement arrangement = Arrangement::Dealt);

    // Keys the tables, always from the initial ones, so the result never
    // depends on an earlier key. Bytes past the 72nd are not used.
    void setKey(const QByteArray &key);

    void encryptBlock(quint32 &left, quint32 &right) const;
    void decryptBlock(quint32 &left, quint32 &right) const;

    // The framed, chained form of the plain bytes, in place.
    void encryptFramed(QByteArray &data, const Progress &progress = {}) const;
    // The inverse, in place. It never throws: a wrong key, a damaged text or a
    // length that is not whole blocks leaves what was deciphered so far, and
    // the result is false (the framing was not found).
    bool decryptFramed(QByteArray &data, const Progress &progress = {}) const;

    // Size of the framed form of plainLength bytes.
    static qsizetype framedLength(qsizetype plainLength);

private:
    quint32 round(quint32 x) const;
    void resetTables();

    Arrangement m_arrangement;
    std::array<quint32, 18> m_p{};
    std::array<std::array<quint32, 256>, 4> m_s{};
};

// The shared hexadecimal form (ciphers/hex_text.h): two upper-case digits per
// byte; pairs read back from the start, an odd last digit alone.
QString toHex(const QByteArray &bytes);
QByteArray fromHex(const QString &text);

} // namespace wd::blowfish
