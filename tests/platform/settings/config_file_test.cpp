#include "platform/settings/config_file.h"

#include "platform/runtime/rt_error.h"

#include "support/temp_dir.h"

#include <QFile>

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
    EXPECT_EQ(wd::settings::configValue(tempFile(QStringLiteral("nao.conf")), QStringLiteral("Login"),
                                             QStringLiteral("Chave")),
              std::nullopt);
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

} // namespace
