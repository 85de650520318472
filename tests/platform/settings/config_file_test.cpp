#include "platform/settings/config_file.h"

#include "platform/runtime/rt_error.h"

#include "support/temp_dir.h"

#include <QFile>
#include <QFileInfo>

namespace {

class ConfigFile : public wd::test::TempDirTest {};

TEST_F(ConfigFile, ValuesAreReadAsWrittenWithTheirSemicolonsAndCommas)
{
    const QString f = writeTempFile(QStringLiteral("wdomvar.conf"),
                                    "; comentario\n[Cifras]\nChave=fora\n"
                                    "[ servidores ]\n# outro\nodbc = A;B,C \nAspas=\" com brancos \"\n"
                                    "Vazio=\nSemIgual\nRepetido=1\nRepetido=2\n[Login]\nChave=dentro\n");
    const struct {
        const char *seccao;
        const char *chave;
        std::optional<QString> valor;
    } casos[] = {
        {"Servidores", "ODBC", QStringLiteral("A;B,C")},
        {"SERVIDORES", "aspas", QStringLiteral(" com brancos ")},
        {"Servidores", "Vazio", QString()},
        {"Servidores", "SemIgual", std::nullopt},
        {"Servidores", "Repetido", QStringLiteral("2")},
        {"Servidores", "Chave", std::nullopt},
        {"Login", "Chave", QStringLiteral("dentro")},
        {"Nenhuma", "ODBC", std::nullopt},
    };
    for (const auto &caso : casos)
        EXPECT_EQ(wd::settings::configValue(f, QString::fromLatin1(caso.seccao), QString::fromLatin1(caso.chave)),
                  caso.valor)
            << caso.seccao << "/" << caso.chave;
    // Several keys of a section in one reading, each as read alone.
    const QStringList chaves{QStringLiteral("repetido"), QStringLiteral("ODBC"), QStringLiteral("SemIgual"),
                             QStringLiteral("Vazio")};
    const std::vector<std::optional<QString>> juntos =
        wd::settings::configValues(f, QStringLiteral("Servidores"), chaves);
    ASSERT_EQ(juntos.size(), size_t(chaves.size()));
    for (qsizetype k = 0; k < chaves.size(); ++k)
        EXPECT_EQ(juntos[size_t(k)], wd::settings::configValue(f, QStringLiteral("Servidores"), chaves.at(k)))
            << qPrintable(chaves.at(k));
    EXPECT_EQ(wd::settings::configValue(tempFile(QStringLiteral("nao.conf")), QStringLiteral("Login"),
                                             QStringLiteral("Chave")),
              std::nullopt);
    EXPECT_EQ(wd::settings::configValues(tempFile(QStringLiteral("nao.conf")), QStringLiteral("Login"), chaves),
              std::vector<std::optional<QString>>(size_t(chaves.size())));
}

TEST_F(ConfigFile, AFileOthersCanReadIsRefusedAndAPrivateOrMissingOneIsNot)
{
    const QString f = writeTempFile(QStringLiteral("wdomvar.conf"), "[Login]\nChave=segredo\n");
    QFile::setPermissions(f, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    EXPECT_NO_THROW(wd::settings::requireOwnerOnly(f, QStringLiteral("para o teste")));
    EXPECT_NO_THROW(wd::settings::requireOwnerOnly(tempFile(QStringLiteral("nao.conf")), QStringLiteral("para o teste")));
    QFile::setPermissions(f, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther);
    try {
        wd::settings::requireOwnerOnly(f, QStringLiteral("para o teste"));
        ADD_FAILURE() << "a file others can read was accepted";
    } catch (const wd::RtError &e) {
        EXPECT_TRUE(e.description().contains(QStringLiteral("chmod 600) para o teste.")));
        EXPECT_FALSE(e.description().contains(QStringLiteral("segredo")));
    }
}

// What is written reads back as itself whatever the file held already:
// repeated keys, headings written another way, quotes and blanks; every other
// line stays as it was.
TEST_F(ConfigFile, AValueWrittenIsTheValueReadAndEveryOtherLineStays)
{
    const QByteArray antes = "; c\n[ Cifras ]\nChave=velha\n[Login]\nChave=dentro\n[cifras]\n;Chave=x\nchave = mais velha\n";
    const struct {
        const char *seccao;
        const char *chave;
        QString valor;
        QByteArray depois;
    } casos[] = {
        // The line the reader takes: the last of the section's two headings.
        {"Cifras", "Chave", QStringLiteral("nova"),
         "; c\n[ Cifras ]\nChave=velha\n[Login]\nChave=dentro\n[cifras]\n;Chave=x\nChave=nova\n"},
        {"CIFRAS", "Nova", QStringLiteral("x=y;z"),
         "; c\n[ Cifras ]\nChave=velha\n[Login]\nChave=dentro\n[cifras]\nNova=x=y;z\n;Chave=x\nchave = mais velha\n"},
        {"Outra", "Chave", QStringLiteral("abc"),
         "; c\n[ Cifras ]\nChave=velha\n[Login]\nChave=dentro\n[cifras]\n;Chave=x\nchave = mais velha\n\n[Outra]\nChave=abc\n"},
        {"Login", "Chave", QStringLiteral(" com brancos "),
         "; c\n[ Cifras ]\nChave=velha\n[Login]\nChave=\" com brancos \"\n[cifras]\n;Chave=x\nchave = mais velha\n"},
        {"Login", "Chave", QStringLiteral("\"aspas\""),
         "; c\n[ Cifras ]\nChave=velha\n[Login]\nChave=\"\"aspas\"\"\n[cifras]\n;Chave=x\nchave = mais velha\n"},
        {"Login", "Chave", QString(),
         "; c\n[ Cifras ]\nChave=velha\n[Login]\nChave=\n[cifras]\n;Chave=x\nchave = mais velha\n"},
    };
    for (const auto &caso : casos) {
        const QString seccao = QString::fromLatin1(caso.seccao), chave = QString::fromLatin1(caso.chave);
        const QByteArray depois = wd::settings::configTextWithValue(antes, seccao, chave, caso.valor);
        EXPECT_EQ(depois, caso.depois) << caso.seccao << "/" << caso.chave;
        const QString f = writeTempFile(QStringLiteral("escrito.conf"), depois);
        EXPECT_EQ(wd::settings::configValue(f, seccao, chave), caso.valor) << caso.seccao << "/" << caso.chave;
    }
    // Two lines of one key: the reader takes the second, so that one changes.
    EXPECT_EQ(wd::settings::configTextWithValue("[Cifras]\nChave=a\nChave=b\n", QStringLiteral("Cifras"),
                                                QStringLiteral("Chave"), QStringLiteral("c")),
              QByteArray("[Cifras]\nChave=a\nChave=c\n"));
    EXPECT_EQ(wd::settings::configTextWithValue({}, QStringLiteral("Cifras"), QStringLiteral("Chave"), QStringLiteral("k")),
              QByteArray("[Cifras]\nChave=k\n"));
    EXPECT_THROW(wd::settings::configTextWithValue(antes, QStringLiteral("Cifras"), QStringLiteral("Chave"),
                                                   QStringLiteral("a\nb")),
                 wd::RtError);
}

// The file and the folders made for it are the owner's only, one others could
// read included; its other values stay.
TEST_F(ConfigFile, WritingAValueLeavesTheFileAndItsFolderTheOwnersOnly)
{
    const QString pasta = tempFile(QStringLiteral("nova/WDomvar"));
    const QString f = pasta + QStringLiteral("/wdomvar.conf");
    wd::settings::setConfigValue(f, QStringLiteral("Cifras"), QStringLiteral("Chave"), QStringLiteral("um"));
    constexpr QFileDevice::Permissions outros = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
                                                | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    EXPECT_FALSE(QFileInfo(pasta).permissions() & outros);
    EXPECT_FALSE(QFileInfo(f).permissions() & outros);
    QFile::setPermissions(f, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    wd::settings::setConfigValue(f, QStringLiteral("Login"), QStringLiteral("Chave"), QStringLiteral("dois"));
    EXPECT_FALSE(QFileInfo(f).permissions() & outros);
    EXPECT_EQ(wd::settings::configValue(f, QStringLiteral("Cifras"), QStringLiteral("Chave")), QStringLiteral("um"));
    EXPECT_EQ(wd::settings::configValue(f, QStringLiteral("Login"), QStringLiteral("Chave")), QStringLiteral("dois"));
    // A folder in the way stops the write with a message, nothing made.
    const QString bloqueado = writeTempFile(QStringLiteral("ficheiro"), "x");
    EXPECT_THROW(wd::settings::setConfigValue(bloqueado + QStringLiteral("/wdomvar.conf"), QStringLiteral("Cifras"),
                                              QStringLiteral("Chave"), QStringLiteral("k")),
                 wd::RtError);
}

} // namespace
