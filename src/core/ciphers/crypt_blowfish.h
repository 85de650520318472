#pragma once

#include "core/ciphers/blowfish_engine.h"

#include <QObject>
#include <QString>

namespace wd {

// Blowfish with the stored format's tables and framing, over texts in the
// ANSI code page, byte arrays and files; hexadecimal text on request.
// An object keeps its last key, so a repeated key skips the key schedule.
class clsCrypBlowfish : public QObject {
    Q_OBJECT

public:
    explicit clsCrypBlowfish(QObject *parent = nullptr);
    // The textbook table layout, for checks against other implementations only.
    clsCrypBlowfish(blowfish::Arrangement arrangement, QObject *parent);

    // An empty Key keeps the current key.
    void EncryptByte(QByteArray &byteArray, const QString &Key = {});
    // Silent whatever happens; the result says whether the framing was found.
    bool DecryptByte(QByteArray &byteArray, const QString &Key = {});
    QString EncryptString(const QString &Text, const QString &Key = {}, bool OutputInHex = false);
    QString DecryptString(const QString &Text, const QString &Key = {}, bool IsTextInHex = false);

    // The write-only key property: the schedule runs only for a new text.
    void setKey(const QString &New_Value);

    // False when InFile is missing, when OutFile exists and Overwrite is false,
    // when deciphering does not find the framing (a wrong key or not an
    // enciphered file), or on any failure; nothing is written then. OutFile is
    // replaced only once the new one is whole.
    bool EncryptFile(const QString &InFile, const QString &OutFile, bool Overwrite, const QString &Key = {});
    bool DecryptFile(const QString &InFile, const QString &OutFile, bool Overwrite, const QString &Key = {});

    // How many key schedules this object has run (a repeated key runs none).
    int keySchedules() const { return m_keySchedules; }

Q_SIGNALS:
    void Progress(int Percent);

private:
    bool transformFile(const QString &inFile, const QString &outFile, bool overwrite, const QString &key,
                       bool encrypt);

    blowfish::Engine m_engine;
    QString m_key;
    int m_keySchedules = 0;
};

} // namespace wd
