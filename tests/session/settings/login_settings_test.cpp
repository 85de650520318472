#include "session/settings/login_settings.h"

#include "core/ciphers/cipher_keys.h"
#include "platform/runtime/rt_error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

// Writes the program's configuration file (owner-only unless told) and
// removes it at the end.
class LoginSettings : public ::testing::Test {
protected:
    void TearDown() override { QFile::remove(wd::cipherkeys::configFilePath()); }

    static void configura(const QByteArray &texto,
                          QFileDevice::Permissions modo = QFileDevice::ReadOwner | QFileDevice::WriteOwner)
    {
        const QString caminho = wd::cipherkeys::configFilePath();
        QDir().mkpath(QFileInfo(caminho).path());
        QFile f(caminho);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(texto);
        f.close();
        f.setPermissions(modo);
    }
};

TEST_F(LoginSettings, EachSettingIsReadFromItsKeyAndIsEmptyWhenNotConfigured)
{
    using Leitor = QString (*)();
    const struct {
        const char *nome;
        Leitor ler;
        QString escrito;
        QString lido;
    } casos[] = {
        {"PasswordSuporte", wd::session::PasswordSuporte, QStringLiteral("seg;redo"), QStringLiteral("SEG;REDO")},
        {"PasswordInicialAdministrador", wd::session::PasswordInicialAdministrador, QStringLiteral("Ini,1"),
         QStringLiteral("Ini,1")},
        {"PasswordAdministrador", wd::session::PasswordAdministrador, QStringLiteral("Adm=2"), QStringLiteral("Adm=2")},
        {"BaseDadosTestes", wd::session::BaseDadosTestes, QStringLiteral("/dados/testes/Produtos.mdb"),
         QStringLiteral("/dados/testes/Produtos.mdb")},
    };
    for (const auto &caso : casos) {
        EXPECT_EQ(caso.ler(), QString()) << caso.nome << " without a file";
        configura("[Cifras]\nChaveLigacao=x\n[Login]\n");
        EXPECT_EQ(caso.ler(), QString()) << caso.nome << " without its key";
        configura(QByteArray("[Login]\n") + caso.nome + '=' + caso.escrito.toUtf8() + '\n');
        EXPECT_EQ(caso.ler(), caso.lido) << caso.nome;
        QFile::remove(wd::cipherkeys::configFilePath());
    }
}

TEST_F(LoginSettings, DeveloperLoginsAreFoundWithoutRegardToCase)
{
    configura("[Login]\nLoginsProgramador= ana:0A1B2C ; Rui:FFEE;;semcifra;:orfao\n");
    const QList<wd::session::LoginProgramador> logins = wd::session::LoginsProgramador();
    ASSERT_EQ(logins.size(), 3);
    EXPECT_EQ(logins[0].login, QStringLiteral("ana"));
    EXPECT_EQ(logins[0].passwordCifrada, QStringLiteral("0A1B2C"));
    EXPECT_EQ(logins[2].login, QStringLiteral("semcifra"));
    const struct {
        const char *login;
        const char *cifra;
    } casos[] = {{"ANA", "0A1B2C"}, {" rui ", "FFEE"}, {"semcifra", ""}, {"outro", ""}, {"", ""}};
    for (const auto &caso : casos)
        EXPECT_EQ(wd::session::passwordProgramador(QString::fromLatin1(caso.login)), QString::fromLatin1(caso.cifra))
            << caso.login;
}

TEST_F(LoginSettings, AFileOthersCanReadIsRefusedWithoutShowingItsValues)
{
    configura("[Login]\nPasswordSuporte=nao-mostrar\n",
              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther);
    try {
        wd::session::PasswordSuporte();
        ADD_FAILURE() << "a file others can read was used";
    } catch (const wd::RtError &e) {
        EXPECT_TRUE(e.description().contains(QStringLiteral("chmod 600")));
        EXPECT_FALSE(e.description().contains(QStringLiteral("nao-mostrar"), Qt::CaseInsensitive));
    }
}

} // namespace
