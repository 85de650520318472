#include "core/ciphers/blowfish_engine.h"

#include "core/ciphers/blowfish_tables.h"

#include <QRandomGenerator>

#include <cmath>

namespace wd::blowfish {

namespace blowfish_engine {
namespace {

quint32 readBigEndian(const QByteArray &data, qsizetype at)
{
    const auto *p = reinterpret_cast<const uchar *>(data.constData()) + at;
    return (quint32(p[0]) << 24) | (quint32(p[1]) << 16) | (quint32(p[2]) << 8) | quint32(p[3]);
}

void writeBigEndian(QByteArray &data, qsizetype at, quint32 value)
{
    auto *p = reinterpret_cast<uchar *>(data.data()) + at;
    p[0] = uchar(value >> 24);
    p[1] = uchar(value >> 16);
    p[2] = uchar(value >> 8);
    p[3] = uchar(value);
}

quint32 readLittleEndian(const QByteArray &data, qsizetype at)
{
    const auto *p = reinterpret_cast<const uchar *>(data.constData()) + at;
    return quint32(p[0]) | (quint32(p[1]) << 8) | (quint32(p[2]) << 16) | (quint32(p[3]) << 24);
}

void writeLittleEndian(QByteArray &data, qsizetype at, quint32 value)
{
    auto *p = reinterpret_cast<uchar *>(data.data()) + at;
    p[0] = uchar(value);
    p[1] = uchar(value >> 8);
    p[2] = uchar(value >> 16);
    p[3] = uchar(value >> 24);
}

// Raises the percentage at most once per percent while a block loop runs,
// with the thresholds the suite's programs use.
class ProgressTracker {
public:
    ProgressTracker(const Engine::Progress &report, qsizetype total) : m_report(report), m_total(total) {}

    void at(qsizetype offset)
    {
        if (!m_report || offset < m_threshold)
            return;
        const int percent = int(std::floor(double(offset) / double(m_total) * 100.0));
        // Halves to even, as the run time rounds to a whole number.
        m_threshold = qsizetype(std::nearbyint(double(percent + 1) / 100.0 * double(m_total) + 1.0));
        raise(percent);
    }

    void finish()
    {
        if (m_report && m_last != 100)
            raise(100);
    }

private:
    void raise(int percent)
    {
        m_last = percent;
        m_report(percent);
    }

    const Engine::Progress &m_report;
    qsizetype m_total;
    qsizetype m_threshold = 0;
    int m_last = -1;
};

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
} // namespace blowfish_engine

namespace be = blowfish_engine;

Engine::Engine(Arrangement arrangement) : m_arrangement(arrangement)
{
    resetTables();
}

void Engine::resetTables()
{
    std::copy(std::begin(kPublishedP), std::end(kPublishedP), m_p.begin());
    for (int n = 0; n < 1024; ++n) {
        if (m_arrangement == Arrangement::Dealt)
            m_s[n % 4][n / 4] = kPublishedS[n];
        else
            m_s[n / 256][n % 256] = kPublishedS[n];
    }
}

void Engine::setKey(const QByteArray &key)
{
    resetTables();
    const qsizetype length = key.size();
    if (length > 0) {
        qsizetype k = 0;
        for (quint32 &word : m_p) {
            quint32 packed = 0;
            for (int i = 0; i < 4; ++i) {
                packed = (packed << 8) | uchar(key.at(k));
                k = (k + 1) % length;
            }
            word ^= packed;
        }
    }
    quint32 left = 0;
    quint32 right = 0;
    for (std::size_t i = 0; i < m_p.size(); i += 2) {
        encryptBlock(left, right);
        m_p[i] = left;
        m_p[i + 1] = right;
    }
    for (auto &box : m_s) {
        for (std::size_t i = 0; i < box.size(); i += 2) {
            encryptBlock(left, right);
            box[i] = left;
            box[i + 1] = right;
        }
    }
}

quint32 Engine::round(quint32 x) const
{
    return ((m_s[0][x >> 24] + m_s[1][(x >> 16) & 0xFF]) ^ m_s[2][(x >> 8) & 0xFF]) + m_s[3][x & 0xFF];
}

void Engine::encryptBlock(quint32 &left, quint32 &right) const
{
    quint32 l = left;
    quint32 r = right;
    for (int i = 0; i < 16; ++i) {
        l ^= m_p[i];
        r ^= round(l);
        std::swap(l, r);
    }
    std::swap(l, r);
    r ^= m_p[16];
    l ^= m_p[17];
    left = l;
    right = r;
}

void Engine::decryptBlock(quint32 &left, quint32 &right) const
{
    quint32 l = left;
    quint32 r = right;
    for (int i = 17; i > 1; --i) {
        l ^= m_p[i];
        r ^= round(l);
        std::swap(l, r);
    }
    std::swap(l, r);
    r ^= m_p[1];
    l ^= m_p[0];
    left = l;
    right = r;
}

qsizetype Engine::framedLength(qsizetype plainLength)
{
    return (plainLength + 12 + 7) / 8 * 8;
}

void Engine::encryptFramed(QByteArray &data, const Progress &progress) const
{
    const qsizetype plainLength = data.size();
    const qsizetype cipherLength = framedLength(plainLength);
    QByteArray framed(cipherLength, '\0');
    // The prefix is never read back: it only makes each result different.
    auto *random = QRandomGenerator::system();
    be::writeLittleEndian(framed, 0, random->bounded(0x80000000u));
    be::writeLittleEndian(framed, 4, random->bounded(0x80000000u));
    be::writeLittleEndian(framed, 8, quint32(plainLength));
    if (plainLength > 0)
        std::copy(data.cbegin(), data.cend(), framed.begin() + 12);

    be::ProgressTracker tracker(progress, cipherLength);
    quint32 chainLeft = 0;
    quint32 chainRight = 0;
    for (qsizetype offset = 0; offset < cipherLength; offset += 8) {
        tracker.at(offset);
        quint32 left = be::readBigEndian(framed, offset) ^ chainLeft;
        quint32 right = be::readBigEndian(framed, offset + 4) ^ chainRight;
        encryptBlock(left, right);
        be::writeBigEndian(framed, offset, left);
        be::writeBigEndian(framed, offset + 4, right);
        chainLeft = left;
        chainRight = right;
    }
    tracker.finish();
    data = std::move(framed);
}

bool Engine::decryptFramed(QByteArray &data, const Progress &progress) const
{
    const qsizetype cipherLength = data.size();
    be::ProgressTracker tracker(progress, cipherLength);
    quint32 chainLeft = 0;
    quint32 chainRight = 0;
    qsizetype offset = 0;
    for (; offset + 8 <= cipherLength; offset += 8) {
        tracker.at(offset);
        const quint32 cipherLeft = be::readBigEndian(data, offset);
        const quint32 cipherRight = be::readBigEndian(data, offset + 4);
        quint32 left = cipherLeft;
        quint32 right = cipherRight;
        decryptBlock(left, right);
        be::writeBigEndian(data, offset, left ^ chainLeft);
        be::writeBigEndian(data, offset + 4, right ^ chainRight);
        chainLeft = cipherLeft;
        chainRight = cipherRight;
    }
    // Not whole blocks, or too short for the framing: keep what was deciphered.
    if (offset != cipherLength || cipherLength < 12)
        return false;
    const qint64 plainLength = qint32(be::readLittleEndian(data, 8));
    const qint64 overhead = qint64(cipherLength) - plainLength;
    if (overhead < 12 || overhead > 19)
        return false; // a wrong key or a damaged text: the whole deciphered array stays
    data = data.mid(12, qsizetype(plainLength));
    tracker.finish();
    return true;
}

QString toHex(const QByteArray &bytes)
{
    return QString::fromLatin1(bytes.toHex().toUpper());
}

QByteArray fromHex(const QString &text)
{
    QByteArray bytes;
    bytes.reserve((text.size() + 1) / 2);
    for (qsizetype i = 0; i < text.size(); i += 2) {
        int value = 0;
        for (qsizetype j = i; j < qMin(i + 2, text.size()); ++j) {
            const int digit = be::hexDigit(text.at(j));
            if (digit < 0)
                break;
            value = value * 16 + digit;
        }
        bytes.append(char(value));
    }
    return bytes;
}

} // namespace wd::blowfish
