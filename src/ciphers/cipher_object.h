#pragma once

#include "ciphers/cipher_frame.h"
#include "ciphers/progress_test.h"

#include <QByteArray>
#include <QObject>
#include <QString>

namespace wd::ciphers {

// What the cipher classes share: the key text in force and its cache, texts
// through the ANSI code page one byte per character (hexadecimal on request),
// the file rules and the Progress event. Each class gives its key set-up and
// its byte operations.
class CipherObject : public QObject {
    Q_OBJECT

public:
    // A non-empty Key is set first; an empty one keeps the key in force (the
    // all-zero key material of a new object).
    void EncryptByte(QByteArray &byteArray, const QString &Key = {});
    // Silent whatever happens: a wrong key or a damaged array leaves what was
    // deciphered. The result says whether the plain bytes were found.
    bool DecryptByte(QByteArray &byteArray, const QString &Key = {});
    QString EncryptString(const QString &Text, const QString &Key = {}, bool OutputInHex = false);
    // Text is the caller's and stays as it is, in either form.
    QString DecryptString(const QString &Text, const QString &Key = {}, bool IsTextInHex = false);

    // False when InFile is missing or empty, when OutFile exists and
    // Overwrite is false, when deciphering does not find the plain bytes (in
    // the classes that do not write what came out instead), or on any
    // failure; nothing is written then and the old OutFile stays.
    bool EncryptFile(const QString &InFile, const QString &OutFile, bool Overwrite, const QString &Key = {});
    bool DecryptFile(const QString &InFile, const QString &OutFile, bool Overwrite, const QString &Key = {});

    // The write-only key property: a text equal to the one in force (exactly,
    // letter case included) changes nothing, in the classes that keep a key
    // cache.
    void setKey(const QString &New_Value);

    // How many key set-ups this object has run.
    int keySchedules() const { return m_keySchedules; }
    // The size check's own text after a DecryptByte that did not find the
    // plain bytes; empty otherwise. It goes no further: nothing is raised.
    const QString &lastError() const { return m_lastError; }

Q_SIGNALS:
    void Progress(int Percent);

protected:
    struct Rules {
        // Key set to "" while another key is in force is ignored (true), or
        // sets the key of no bytes (false).
        bool emptyKeyIgnored = true;
        // DecryptString of "" gives "" at once: no key set, no event.
        bool emptyTextAtOnce = false;
        // A key text equal to the one in force is not set up again.
        bool keyCached = true;
        // DecryptFile writes what came out even when the plain bytes were not
        // found (a wrong key), and answers true.
        bool fileWrittenWhenNotFound = false;
        // "Incorrect size descriptor in ... decryption".
        QString sizeCheckError;
    };

    CipherObject(Rules rules, QObject *parent);

    // Before every operation: a cipher whose library part is missing raises
    // RtError here, at its first use rather than when the object is made.
    virtual void prepare() {}
    virtual void scheduleKey(const QByteArray &key) = 0;
    virtual void encipher(QByteArray &bytes, const ProgressReport &progress) = 0;
    virtual Unframed decipher(QByteArray &bytes, const ProgressReport &progress) = 0;

private:
    ProgressReport reporter();
    void takeKey(const QString &key);

    Rules m_rules;
    QString m_key;
    int m_keySchedules = 0;
    QString m_lastError;
};

// The classes of 8- or 16-byte blocks in the shared framing and chaining.
class FramedBlockCipher : public CipherObject {
protected:
    using CipherObject::CipherObject;

    virtual BlockChain &chain() = 0;

    void encipher(QByteArray &bytes, const ProgressReport &progress) override { encryptFramed(chain(), bytes, progress); }
    Unframed decipher(QByteArray &bytes, const ProgressReport &progress) override
    {
        return decryptFramed(chain(), bytes, progress);
    }
};

} // namespace wd::ciphers
