#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

namespace wd {

// Serpent with a 256-bit key (cipher type 5): the standard cipher with the
// 4-byte groups of the key, of each input block and of each output block
// taken in reverse order. The key is the first 32 bytes of the key text in the
// ANSI page, zero-filled (never Serpent's own padding of short keys). Texts
// are zero-filled to whole 16-byte blocks, each block on its own (ECB); no
// length is kept, so deciphered texts keep that fill. Progress after every
// block; pending window events are let through every 50 ms or so. Failures
// inside are passed over: the caller always gets a text.
class clsCrypSerpent : public QObject {
    Q_OBJECT

public:
    explicit clsCrypSerpent(QObject *parent = nullptr);

    QString EncryptString(const QString &Text, const QString &Key = {}, bool OutputInHex = false);
    // The caller's Text stays as it is.
    QString DecryptString(const QString &Text, const QString &Key = {}, bool IsTextInHex = false);

    // Standard Serpent-256 with the class's group order around it, in place
    // over whole 16-byte blocks, without events; `key` as bytes, its first 32
    // zero-filled.
    static void encryptBlocks(QByteArray &bytes, const QByteArray &key);
    static void decryptBlocks(QByteArray &bytes, const QByteArray &key);

    // The block loop of the string operations, with its events: whole and
    // short blocks of `bytes` under the key text.
    QByteArray runBlocks(QByteArray bytes, const QString &key, bool encrypt);

Q_SIGNALS:
    void Progress(int Percent);

private:

    // A second operation while one runs (from a Progress handler or another
    // window event) is refused.
    bool m_busy = false;
};

} // namespace wd
