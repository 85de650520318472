/*
 * Checks where the two cipher keys are looked up and what happens when one is missing or its file
 * is too open. The fixture clears both environment variables and the configuration file, then each
 * test sets up what it needs through qputenv or writeConfig(). Later tests go on to EDiv, which
 * takes the general key from the same lookup to encipher and decipher hexadecimal text.
 */
#include "core/ciphers/cipher_keys.h"
#include "core/ediv/ediv.h"

#include "platform/runtime/rt_error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

namespace keys = wd::cipherkeys;

// Each test starts with no key in the environment and no configuration file.
class CipherKeys : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Index 0 holds the connection key and 1 the general key; TearDown relies on the same
        // order. The values must be read before the variables are unset.
        m_saved[0] = qgetenv(keys::ConnectionKeyVariable);
        m_saved[1] = qgetenv(keys::GeneralKeyVariable);
        qunsetenv(keys::ConnectionKeyVariable);
        qunsetenv(keys::GeneralKeyVariable);
        QFile::remove(keys::configFilePath());
    }
    void TearDown() override
    {
        QFile::remove(keys::configFilePath());
        restore(keys::ConnectionKeyVariable, m_saved[0]);
        restore(keys::GeneralKeyVariable, m_saved[1]);
    }
    static void restore(const char *name, const QByteArray &value)
    {
        // qgetenv returns an empty array for an unset variable, so an empty saved value is put
        // back by unsetting it.
        if (value.isEmpty())
            qunsetenv(name);
        else
            qputenv(name, value);
    }
    static void writeConfig(const QByteArray &text, QFile::Permissions permissions)
    {
        const QString path = keys::configFilePath();
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
        file.close();
        // Set after writing, because a newly created file gets its permissions from the process
        // defaults. A failed ASSERT leaves this helper only; the calling test goes on.
        ASSERT_TRUE(file.setPermissions(permissions));
    }

    QByteArray m_saved[2];
};

constexpr auto kOwnerOnly = QFile::ReadOwner | QFile::WriteOwner;

TEST_F(CipherKeys, TheFileLivesInTheProgramsConfigurationFolder)
{
    EXPECT_TRUE(keys::configFilePath().endsWith(QStringLiteral("/WDomvar/wdomvar.conf")));
}

TEST_F(CipherKeys, NoKeyIsAClearErrorThatNamesTheFile)
{
    for (auto read : {&keys::connectionKey, &keys::generalKey}) {
        try {
            read();
            ADD_FAILURE() << "no error";
        } catch (const wd::RtError &e) {
            EXPECT_TRUE(e.description().contains(QStringLiteral("não está definida")));
            EXPECT_TRUE(e.description().contains(keys::configFilePath()));
        }
    }
}

TEST_F(CipherKeys, TheEnvironmentComesBeforeTheFile)
{
    writeConfig("[Cifras]\nChaveLigacao=DoFicheiro\nChaveGeral=geral,com,virgulas\n", kOwnerOnly);
    EXPECT_EQ(keys::connectionKey(), QStringLiteral("DoFicheiro"));
    // Commas belong to the key and must come back whole, not be split into a list.
    EXPECT_EQ(keys::generalKey(), QStringLiteral("geral,com,virgulas"));
    // Set after the file has already been read once: the next call must look again, so a
    // remembered key would fail here.
    qputenv(keys::ConnectionKeyVariable, "DoAmbiente");
    EXPECT_EQ(keys::connectionKey(), QStringLiteral("DoAmbiente"));
}

TEST_F(CipherKeys, AFileOthersCanReadIsRefused)
{
    writeConfig("[Cifras]\nChaveLigacao=Secreta\n", kOwnerOnly | QFile::ReadGroup | QFile::ReadOther);
    try {
        keys::connectionKey();
        ADD_FAILURE() << "no error";
    } catch (const wd::RtError &e) {
        EXPECT_TRUE(e.description().contains(QStringLiteral("chmod 600")));
        // The refusal must not carry the key itself into a message that may be shown or logged.
        EXPECT_FALSE(e.description().contains(QStringLiteral("Secreta")));
    }
}

TEST_F(CipherKeys, GeneralKeyRoundTripsThroughTheUtilityObject)
{
    qputenv(keys::GeneralKeyVariable, "abcdefghijk123456");
    wd::EDiv ediv;
    const QString hex = ediv.Encrypt_Novo(QStringLiteral("Valor de controlo"));
    // 17 characters + 12 bytes of framing = 29, rounded up to 32 bytes, or 64 digits. The empty
    // text still takes 16 bytes, hence 32 digits below.
    EXPECT_EQ(hex.size(), 64);
    EXPECT_EQ(ediv.Decrypt_Novo(hex), QStringLiteral("Valor de controlo"));
    EXPECT_EQ(ediv.Encrypt_Novo(QString()).size(), 32);
    EXPECT_EQ(ediv.Decrypt_Novo(ediv.Encrypt_Novo(QString())), QString());
    EXPECT_EQ(ediv.Decrypt_Novo(QString()), QString());
    // The same EDiv object has to pick up the changed key. The wrong key shows as different text,
    // not as an error.
    qputenv(keys::GeneralKeyVariable, "outra-chave-geral");
    EXPECT_NO_THROW(ediv.Decrypt_Novo(hex));
    EXPECT_NE(ediv.Decrypt_Novo(hex), QStringLiteral("Valor de controlo"));
}

TEST_F(CipherKeys, WithoutTheGeneralKeyNothingIsEnciphered)
{
    wd::EDiv ediv;
    EXPECT_THROW(ediv.Encrypt_Novo(QStringLiteral("abc")), wd::RtError);
    EXPECT_THROW(ediv.Decrypt_Novo(QStringLiteral("00")), wd::RtError);
}

} // namespace
