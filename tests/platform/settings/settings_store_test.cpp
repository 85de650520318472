#include "platform/settings/ini_file.h"
#include "platform/settings/settings_store.h"

#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <gtest/gtest.h>

namespace wd::test {
namespace {

using settings::deleteSetting;
using settings::getAllSettings;
using settings::getSetting;
using settings::IniFile;
using settings::saveSetting;
using settings::settingsFilePath;

class SettingsStoreTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        for (const char *app : {"WPravenor", "WDomvarTeste", "Outra"})
            QFile::remove(settingsFilePath(QString::fromLatin1(app)));
    }
};

TEST_F(SettingsStoreTest, RoundTripWithDefaults)
{
    const QString app = QStringLiteral("WDomvarTeste");
    EXPECT_EQ(getSetting(app, QStringLiteral("Config"), QStringLiteral("Ordem"), QStringLiteral("1")),
              QStringLiteral("1"));
    EXPECT_TRUE(saveSetting(app, QStringLiteral("Config"), QStringLiteral("Ordem"), QStringLiteral("3")));
    EXPECT_TRUE(saveSetting(app, QStringLiteral("frmLogin"), QStringLiteral("NomeUtilizador"), QStringLiteral("AB")));
    EXPECT_EQ(getSetting(app, QStringLiteral("Config"), QStringLiteral("Ordem"), QStringLiteral("1")),
              QStringLiteral("3"));
    EXPECT_EQ(getSetting(app, QStringLiteral("frmLogin"), QStringLiteral("NomeUtilizador")), QStringLiteral("AB"));
    EXPECT_EQ(getSetting(QStringLiteral("Outra"), QStringLiteral("Config"), QStringLiteral("Ordem")), QString())
        << "each application has its own file";

    const QString path = settingsFilePath(app);
    EXPECT_EQ(QFileInfo(path).absolutePath(),
              QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation));
    EXPECT_TRUE(path.endsWith(QLatin1String("WDomvarTeste.ini")));
}

TEST_F(SettingsStoreTest, FilesAreTheirOwnersOnlyAndAnOpenFileIsClosedToOthersAtTheNextWrite)
{
    // The server list keeps enciphered passwords here: no other user may read them.
    constexpr QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup
                                                | QFileDevice::ReadOther | QFileDevice::WriteOther
                                                | QFileDevice::ExeGroup | QFileDevice::ExeOther;
    const QString app = QStringLiteral("WPravenor");
    const QString path = settingsFilePath(app);
    ASSERT_TRUE(saveSetting(app, QStringLiteral("Autenticação"), QStringLiteral("1Password"), QStringLiteral("x")));
    EXPECT_EQ(QFileInfo(path).permissions() & others, QFileDevice::Permissions());

    QFile::setPermissions(path, QFileInfo(path).permissions() | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    ASSERT_TRUE(saveSetting(app, QStringLiteral("Autenticação"), QStringLiteral("2Password"), QStringLiteral("y")));
    EXPECT_EQ(QFileInfo(path).permissions() & others, QFileDevice::Permissions());
    ASSERT_TRUE(deleteSetting(app, QStringLiteral("Autenticação"), QStringLiteral("2Password")));
    EXPECT_EQ(QFileInfo(path).permissions() & others, QFileDevice::Permissions());
    EXPECT_EQ(getSetting(app, QStringLiteral("Autenticação"), QStringLiteral("1Password")), QStringLiteral("x"));
}

TEST_F(SettingsStoreTest, NamesMatchWithoutRegardToCaseAndKeepTheirFirstSpelling)
{
    const QString app = QStringLiteral("WPravenor");
    saveSetting(app, QStringLiteral("Autenticação"), QStringLiteral("1Servidor"), QStringLiteral("srv1"));
    saveSetting(app, QStringLiteral("Autenticação"), QStringLiteral("1TipoAutenticacao"), QStringLiteral("0"));
    struct {
        const char *app;
        const char *section;
        const char *key;
    } spellings[] = {{"WPravenor", "Autenticação", "1servidor"},
                     {"wpravenor", "AUTENTICAÇÃO", "1SERVIDOR"},
                     {"WPRAVENOR", "autenticação", "1Servidor"}};
    for (const auto &s : spellings)
        EXPECT_EQ(getSetting(QString::fromUtf8(s.app), QString::fromUtf8(s.section), QString::fromUtf8(s.key)),
                  QStringLiteral("srv1"))
            << s.app << " " << s.section << " " << s.key;

    saveSetting(QStringLiteral("wpravenor"), QStringLiteral("AUTENTICAÇÃO"), QStringLiteral("1SERVIDOR"),
                QStringLiteral("srv2"));
    QFile file(settingsFilePath(app));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(file.readAll()),
              QStringLiteral("[Autenticação]\n1Servidor=srv2\n1TipoAutenticacao=0\n"));
}

TEST_F(SettingsStoreTest, GetAllSettingsAndDeleteSetting)
{
    const QString app = QStringLiteral("WPravenor");
    const QString section = QStringLiteral("Autenticação");
    for (int n : {1, 2, 5})
        saveSetting(app, section, QString::number(n) + QStringLiteral("Servidor"), QStringLiteral("s%1").arg(n));
    saveSetting(app, QStringLiteral("Impressoras"), QStringLiteral("AlternativaPrint"), QStringLiteral("1"));

    using Entries = QList<QPair<QString, QString>>;
    EXPECT_EQ(getAllSettings(app, QStringLiteral("autenticação")),
              Entries({{"1Servidor", "s1"}, {"2Servidor", "s2"}, {"5Servidor", "s5"}}));

    EXPECT_TRUE(deleteSetting(app, section, QStringLiteral("5servidor")));
    EXPECT_TRUE(deleteSetting(app, section, QStringLiteral("9Servidor"))) << "a missing key is no error";
    EXPECT_TRUE(saveSetting(app, section, QStringLiteral("3Servidor"), QStringLiteral("s5")));
    EXPECT_EQ(getAllSettings(app, section), Entries({{"1Servidor", "s1"}, {"2Servidor", "s2"}, {"3Servidor", "s5"}}));

    EXPECT_TRUE(deleteSetting(app, section));
    EXPECT_TRUE(getAllSettings(app, section).isEmpty());
    EXPECT_EQ(getSetting(app, QStringLiteral("Impressoras"), QStringLiteral("AlternativaPrint")), QStringLiteral("1"));
    EXPECT_TRUE(deleteSetting(QStringLiteral("Outra"), section, QStringLiteral("x"))) << "nor is a missing file";
}

// A form saves its last choice at every saving: the same value again leaves
// the file as it is (nothing rewritten, nothing flushed), while another value,
// or a file open to others, is written afresh.
TEST_F(SettingsStoreTest, AValueSavedAgainAsItStandsLeavesTheFileAsItIs)
{
    const QString app = QStringLiteral("WDomvarTeste");
    const QString path = settingsFilePath(app);
    // Written by hand, in a form the store itself would not write.
    const QByteArray byHand = "; escrito à mão\r\n[frmPontos]\r\nTipoDesc=NCP\r\n\r\n[Outra]\r\nX=1\r\n";
    ASSERT_NE(IniFile::fromText(byHand).toText(), byHand) << "a rewrite must show in the bytes";
    const struct {
        const char *value;
        bool othersMayRead;
        bool rewritten;
    } cases[] = {
        {"NCP", false, false},
        {"NCX", false, true},
        {"NCP", true, true},
    };
    for (const auto &c : cases) {
        QFile::remove(path);
        ASSERT_TRUE(saveSetting(app, QStringLiteral("Outra"), QStringLiteral("X"), QStringLiteral("1")));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(byHand);
        file.close();
        QFileDevice::Permissions permissions = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
        if (c.othersMayRead)
            permissions |= QFileDevice::ReadGroup | QFileDevice::ReadOther;
        ASSERT_TRUE(QFile::setPermissions(path, permissions));

        EXPECT_TRUE(saveSetting(app, QStringLiteral("FRMPONTOS"), QStringLiteral("tipodesc"),
                                QString::fromLatin1(c.value)));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll() != byHand, c.rewritten) << c.value << " " << c.othersMayRead;
        file.close();
        EXPECT_EQ(getSetting(app, QStringLiteral("frmPontos"), QStringLiteral("TipoDesc")), QString::fromLatin1(c.value));
        EXPECT_EQ(getSetting(app, QStringLiteral("Outra"), QStringLiteral("X")), QStringLiteral("1"));
        EXPECT_EQ(QFileInfo(path).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther),
                  c.rewritten ? QFileDevice::Permissions() : permissions & (QFileDevice::ReadGroup | QFileDevice::ReadOther));
    }
}

TEST(IniFileTest, TextsThatLookLikeSyntaxSurviveTheRoundTrip)
{
    const struct {
        const char *section;
        const char *key;
        const char *value;
    } cases[] = {
        {"Papel_Impressora[A4]", "chave=com=iguais", "valor = com espaços "},
        {"Linhas", "Texto", "primeira\r\nsegunda\\terceira"},
        {"Vazio", "Nada", ""},
        {"Config", "; não é comentário", "[não é secção]"},
    };
    IniFile ini;
    for (const auto &c : cases)
        ini.setValue(QString::fromUtf8(c.section), QString::fromUtf8(c.key), QString::fromUtf8(c.value));
    const IniFile back = IniFile::fromText(ini.toText());
    for (const auto &c : cases) {
        const QString *value = back.value(QString::fromUtf8(c.section), QString::fromUtf8(c.key));
        ASSERT_TRUE(value) << c.section << " / " << c.key;
        EXPECT_EQ(*value, QString::fromUtf8(c.value));
    }
    EXPECT_EQ(back.sections().size(), 4);
}

} // namespace
} // namespace wd::test
