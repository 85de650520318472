/*
 * Leads the text, file and byte operations to the same pair, EncryptByte and DecryptByte, which
 * prepare the cipher, set a non-empty key and call the derived class's virtual steps. The key text
 * and the set-up count change only in setKey.
 */
#include "ciphers/cipher_object.h"

#include "ciphers/cipher_files.h"
#include "ciphers/hex_text.h"
#include "platform/runtime/codepage.h"

namespace wd::ciphers {

CipherObject::CipherObject(Rules rules, QObject *parent) : QObject(parent), m_rules(std::move(rules)) {}

ProgressReport CipherObject::reporter()
{
    return [this](int percent) { Q_EMIT Progress(percent); };
}

void CipherObject::setKey(const QString &New_Value)
{
    prepare();
    // A new object's m_key is empty, so with the cache on, an empty key matches at once and runs
    // no set-up, whatever emptyKeyIgnored says.
    if ((m_rules.keyCached && New_Value == m_key) || (New_Value.isEmpty() && m_rules.emptyKeyIgnored))
        return;
    // Comes first, so that a set-up that throws leaves m_key and the count as they were.
    scheduleKey(ansi::fromUnicode(New_Value));
    m_key = New_Value;
    ++m_keySchedules;
}

void CipherObject::takeKey(const QString &key)
{
    prepare();
    if (!key.isEmpty())
        setKey(key);
}

void CipherObject::EncryptByte(QByteArray &byteArray, const QString &Key)
{
    takeKey(Key);
    encipher(byteArray, reporter());
}

bool CipherObject::DecryptByte(QByteArray &byteArray, const QString &Key)
{
    takeKey(Key);
    const Unframed result = decipher(byteArray, reporter());
    m_lastError = result == Unframed::SizeCheckFailed ? m_rules.sizeCheckError : QString();
    return result == Unframed::Found;
}

QString CipherObject::EncryptString(const QString &Text, const QString &Key, bool OutputInHex)
{
    QByteArray bytes = ansi::fromUnicode(Text);
    EncryptByte(bytes, Key);
    return OutputInHex ? toHex(bytes) : ansi::toUnicode(bytes);
}

QString CipherObject::DecryptString(const QString &Text, const QString &Key, bool IsTextInHex)
{
    if (Text.isEmpty() && m_rules.emptyTextAtOnce)
        return {};
    QByteArray bytes = IsTextInHex ? fromHex(Text) : ansi::fromUnicode(Text);
    // The result is dropped, so bytes that failed the size check still come back as text;
    // lastError then takes the text from the rules.
    DecryptByte(bytes, Key);
    return ansi::toUnicode(bytes);
}

bool CipherObject::EncryptFile(const QString &InFile, const QString &OutFile, bool Overwrite, const QString &Key)
{
    // Called outside transformFile, whose catch would turn a std::exception thrown here into a
    // plain false.
    prepare();
    return transformFile(InFile, OutFile, Overwrite, EmptyInput::Refused, [&](QByteArray &data) {
        EncryptByte(data, Key);
        return true;
    });
}

bool CipherObject::DecryptFile(const QString &InFile, const QString &OutFile, bool Overwrite, const QString &Key)
{
    prepare();
    return transformFile(InFile, OutFile, Overwrite, EmptyInput::Refused, [&](QByteArray &data) {
        return DecryptByte(data, Key) || m_rules.fileWrittenWhenNotFound;
    });
}

} // namespace wd::ciphers
