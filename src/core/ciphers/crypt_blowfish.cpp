/*
 * Wraps the Blowfish engine for texts, byte arrays and files, converting between Unicode and the
 * ANSI code page and reporting progress as a signal. The text and file methods all end in
 * EncryptByte or DecryptByte, which apply the key and then work on the array in place. The current
 * key is shared state: a call without one uses whatever key an earlier call left behind.
 */
#include "core/ciphers/crypt_blowfish.h"

#include "ciphers/cipher_files.h"
#include "platform/runtime/codepage.h"

namespace wd {

clsCrypBlowfish::clsCrypBlowfish(QObject *parent) : clsCrypBlowfish(blowfish::Arrangement::Dealt, parent) {}

clsCrypBlowfish::clsCrypBlowfish(blowfish::Arrangement arrangement, QObject *parent)
    : QObject(parent), m_engine(arrangement)
{
}

void clsCrypBlowfish::setKey(const QString &New_Value)
{
    // The comparison is on the text, before conversion. m_key and the engine tables must change
    // together, or this shortcut would leave the engine on an old key.
    if (New_Value == m_key)
        return;
    m_key = New_Value;
    m_engine.setKey(ansi::fromUnicode(New_Value));
    ++m_keySchedules;
}

void clsCrypBlowfish::EncryptByte(QByteArray &byteArray, const QString &Key)
{
    if (!Key.isEmpty())
        setKey(Key);
    m_engine.encryptFramed(byteArray, [this](int percent) { Q_EMIT Progress(percent); });
}

bool clsCrypBlowfish::DecryptByte(QByteArray &byteArray, const QString &Key)
{
    if (!Key.isEmpty())
        setKey(Key);
    return m_engine.decryptFramed(byteArray, [this](int percent) { Q_EMIT Progress(percent); });
}

QString clsCrypBlowfish::EncryptString(const QString &Text, const QString &Key, bool OutputInHex)
{
    QByteArray bytes = ansi::fromUnicode(Text);
    EncryptByte(bytes, Key);
    // Hexadecimal output has to be read back with IsTextInHex set, and raw output without it; the
    // text itself carries no mark of its form.
    return OutputInHex ? blowfish::toHex(bytes) : ansi::toUnicode(bytes);
}

QString clsCrypBlowfish::DecryptString(const QString &Text, const QString &Key, bool IsTextInHex)
{
    QByteArray bytes = IsTextInHex ? blowfish::fromHex(Text) : ansi::fromUnicode(Text);
    // The result is not passed on, so a wrong key still returns whatever bytes were left. A caller
    // that needs to know whether the framing was found uses DecryptByte.
    DecryptByte(bytes, Key);
    return ansi::toUnicode(bytes);
}

bool clsCrypBlowfish::EncryptFile(const QString &InFile, const QString &OutFile, bool Overwrite,
                                  const QString &Key)
{
    // The last argument chooses the direction, true to encipher; DecryptFile passes false.
    return transformFile(InFile, OutFile, Overwrite, Key, true);
}

bool clsCrypBlowfish::DecryptFile(const QString &InFile, const QString &OutFile, bool Overwrite,
                                  const QString &Key)
{
    return transformFile(InFile, OutFile, Overwrite, Key, false);
}

bool clsCrypBlowfish::transformFile(const QString &inFile, const QString &outFile, bool overwrite,
                                    const QString &key, bool encrypt)
{
    // Unlike the other cipher classes, an empty file is enciphered like any other.
    return ciphers::transformFile(inFile, outFile, overwrite, ciphers::EmptyInput::Accepted, [&](QByteArray &data) {
        if (!encrypt)
            return DecryptByte(data, key); // false: what came out is not the file that was enciphered
        EncryptByte(data, key);
        return true;
    });
}

} // namespace wd
