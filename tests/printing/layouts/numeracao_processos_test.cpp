// Two processes raising one layout's counter at once: the second waits on the
// layout's row while the first holds it between its read and its write, and
// takes the next number.

#include "layout_fixture.h"

#include "platform/db/ado/engines.h"
#include "printing/layouts/numeracao_impressao.h"
#include "support/test_child.h"

#include <cstdio>
#include <iostream>
#include <string>

using namespace wd;
using namespace wd::test;

namespace {

constexpr const char *FolderVariable = "WD_TEST_LAYOUT_FOLDER";

// Another workstation: raises the counter of layout FA, saying "lido" once it
// has read and waiting for a line before it writes.
WD_TEST_CHILD(RaisesTheLayoutCounter)
{
    auto engine = std::make_shared<db::EmbeddedEngine>(
        QHash<QString, QString>{{QStringLiteral("WDTESTE"), qEnvironmentVariable(FolderVariable)}});
    ado::Engines::registerEngine(QStringLiteral("WDTESTE"), engine);
    try {
        ado::Connection conn;
        conn.Open(QStringLiteral("Provider=SQLOLEDB;Data Source=WDTESTE;Initial Catalog=Pravenor0001;User "
                                 "ID=sa;Password=teste"));
        printing::layouts::definePausaNumeracao([] {
            std::printf("lido\n");
            std::fflush(stdout);
            std::string linha;
            std::getline(std::cin, linha);
        });
        const QString numero = printing::layouts::aumentaContadorLayout(conn, QStringLiteral("FA"), {});
        std::printf("numero %s\n", qPrintable(numero));
        std::fflush(stdout);
        return 0;
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 2;
    }
}

class NumeracaoProcessosTest : public LayoutTest {};

TEST_F(NumeracaoProcessosTest, TwoProcessesRaisingOneCounterGet42And43)
{
    layoutFactura();
    exec(QStringLiteral("update PDocumentos set ActivaContador=1, Contador='00000041' where Codigo='FA'"));
    gConnEmpresa().Close();
    const QHash<QString, QString> ambiente{{QLatin1String(FolderVariable), tempPath()}};
    TestChild primeiro(QStringLiteral("RaisesTheLayoutCounter"), ambiente);
    ASSERT_TRUE(primeiro.waitForStarted());
    ASSERT_TRUE(primeiro.waitFor("lido", 30000)) << primeiro.output().toStdString();
    TestChild segundo(QStringLiteral("RaisesTheLayoutCounter"), ambiente);
    ASSERT_TRUE(segundo.waitForStarted());
    // The second waits on the row the first holds.
    EXPECT_FALSE(segundo.waitFor("lido", 1000)) << segundo.output().toStdString();
    primeiro.send("segue");
    ASSERT_TRUE(primeiro.waitFor("numero 00000042", 30000)) << primeiro.output().toStdString();
    ASSERT_TRUE(segundo.waitFor("lido", 30000)) << segundo.output().toStdString();
    segundo.send("segue");
    ASSERT_TRUE(segundo.waitFor("numero 00000043", 30000)) << segundo.output().toStdString();
    ASSERT_TRUE(primeiro.waitForFinished(30000));
    ASSERT_TRUE(segundo.waitForFinished(30000));
    EXPECT_EQ(primeiro.exitCode(), 0);
    EXPECT_EQ(segundo.exitCode(), 0);
    gConnEmpresa().Open(connectionText());
    EXPECT_EQ(valor(QStringLiteral("select Contador from PDocumentos where Codigo='FA'")), QStringLiteral("00000043"));
}

} // namespace
