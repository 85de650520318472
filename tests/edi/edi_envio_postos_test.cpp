// Two workstations sending at once: the second waits at the lock row until
// the first has committed, and then finds nothing left to send.

#include "edi_fixture.h"

#include "platform/db/ado/engines.h"
#include "platform/db/embedded/embedded_engine.h"
#include "platform/db/sql_quote.h"
#include "support/test_child.h"

#include <QScopeGuard>

#include <gtest/gtest.h>

#include <iostream>
#include <string>

// One workstation on the company folder WD_TEST_EDI_PASTA: sends once the
// test's line "vai" releases it. With WD_TEST_EDI_SEGURA it stops inside its
// transaction at the wait after the first XML file, says "a segurar" and
// goes on at the line "solta". Prints its report lines and then "fim".
WD_TEST_CHILD(PostoEdi)
{
    using namespace wd;
    // Both children get the same folder from the parent test, so the name WDTESTE leads each
    // process to the same database, lock row included. Without that the second would have nothing
    // to wait for.
    auto engine = std::make_shared<db::EmbeddedEngine>(
        QHash<QString, QString>{{QStringLiteral("WDTESTE"), qEnvironmentVariable("WD_TEST_EDI_PASTA")}});
    ado::Engines::registerEngine(QStringLiteral("WDTESTE"), engine);
    const bool segura = qEnvironmentVariableIsSet("WD_TEST_EDI_SEGURA");
    edi::AmbienteEnvio anterior = edi::defineAmbienteEnvio(
        {[] { return QDateTime(QDate(2024, 3, 7), QTime(14, 5, 9)); },
         [segura](int) {
             // The sender that does not hold returns at once, so its waits cost no time.
             if (!segura)
                 return;
             // The leading newline puts the mark on a line of its own whatever was printed before,
             // and std::endl flushes it, since the parent blocks until it reads it.
             std::cout << "\na segurar" << std::endl;
             std::string linha;
             // Blocking here, inside the sender's own call, is what keeps the transaction open.
             // Each call takes one line, and the parent sends a single "solta" after "vai", which
             // suffices as the test has one XML row.
             std::getline(std::cin, linha);
         },
         [] {}});
    // Declared after the objects it captures by reference, so it runs while they still exist, and
    // on the early return as well.
    const auto fecha = qScopeGuard([&] {
        edi::defineAmbienteEnvio(std::move(anterior));
        resetSessionState();
        ado::Engines::unregisterEngine(QStringLiteral("WDTESTE"));
    });
    resetSessionState();
    gServidor() = QStringLiteral("WDTESTE");
    gLoginSQL() = QStringLiteral("sa");
    gPasswordSQL() = QStringLiteral("teste");
    gTipoAutenticacao() = QStringLiteral("SQL");
    gCodigoEmpresa() = QStringLiteral("0001");
    gUtilizador() = QStringLiteral("01");
    std::cout << "\npronto" << std::endl;
    std::string line;
    // A wrong line or closed input ends with 3, which the parent tells from a good run by
    // expecting exit code 0.
    if (!std::getline(std::cin, line) || line != "vai")
        return 3;
    std::cout << "a enviar" << std::endl;
    edi::gEDI_FacturacaoElectronica().EDI_Envia_Ficheiros();
    if (forms::FormRegistry::instance().find(QStringLiteral("frmRelatorios")))
        std::cout << forms::global<startup::FrmRelatorios>().texto().toStdString() << std::endl;
    // Printed after the report, so a parent that sees "fim" already has the whole output.
    std::cout << "fim" << std::endl;
    return 0;
}

namespace wd::test {
namespace {

class PostosEdi : public EdiTest {
protected:
    // Returns once the child is about to send, not once it has reached the lock. The checks are
    // EXPECT because ASSERT cannot be used in a function that returns a value.
    std::unique_ptr<TestChild> posto(bool segura)
    {
        QHash<QString, QString> ambiente{{QStringLiteral("WD_TEST_EDI_PASTA"), tempPath()}};
        // The child tests only whether the variable is set, so a value of "0" would hold too; not
        // holding means leaving it out.
        if (segura)
            ambiente.insert(QStringLiteral("WD_TEST_EDI_SEGURA"), QStringLiteral("1"));
        auto p = std::make_unique<TestChild>(QStringLiteral("PostoEdi"), ambiente);
        EXPECT_TRUE(p->waitFor("pronto", 60000)) << p->output().toStdString();
        p->send("vai");
        EXPECT_TRUE(p->waitFor("a enviar", 30000)) << p->output().toStdString();
        return p;
    }
};

TEST_F(PostosEdi, TheSecondSenderWaitsAtTheLockAndSendsNothingTwice)
{
    const QString txt = pastas({QStringLiteral("txt"), QStringLiteral("txt/QUELT_EDI/SEG")});
    const QString xml = pastas({QStringLiteral("xml"), QStringLiteral("xml/QUELT_EDI/SEG")});
    exec(QStringLiteral("insert into EDI_Config (PastaEnvio, PastaEnvioXML) values (%1, %2)")
             .arg(db::sqlQuote(txt), db::sqlQuote(xml)));
    // Two text rows share one output file, and the XML row gives the first sender its wait. The
    // bytes 3C 61 2F 3E are "<a/>", compared with the written file at the end.
    exec(QStringLiteral("insert into EDI_HistoricoDocumentos (Movimento, TipoFicheiroExportar, Tipo, Numero, Ano, "
                        "Ficheiro, FicheiroXML, Situacao) values "
                        "('FC', 'TXT', 'FAC', '00000001', '2024', 'A', NULL, ''),"
                        "('FC', 'TXT', 'FAC', '00000002', '2024', 'B', NULL, ''),"
                        "('FC', 'XML', 'FAC', '00000003', '2024', '', 0x3C612F3E, '')"));

    // The second starts only after the first is known to be inside its transaction; started
    // together, either could take the lock first.
    auto primeiro = posto(true);
    ASSERT_TRUE(primeiro->waitFor("a segurar", 60000)) << primeiro->output().toStdString();
    auto segundo = posto(false);
    // Held at "update Lock_EDI" while the first one's transaction is open.
    EXPECT_FALSE(segundo->waitFor("fim", 1500)) << segundo->output().toStdString();

    primeiro->send("solta");
    ASSERT_TRUE(primeiro->waitForFinished(60000));
    ASSERT_TRUE(segundo->waitForFinished(60000));
    EXPECT_EQ(primeiro->exitCode(), 0) << primeiro->output().toStdString();
    EXPECT_EQ(segundo->exitCode(), 0) << segundo->output().toStdString();
    EXPECT_FALSE(segundo->output().contains("CONTROLO")) << segundo->output().toStdString();
    EXPECT_FALSE(segundo->output().contains("->")) << segundo->output().toStdString();

    EXPECT_EQ(rows(QStringLiteral("select Numero, Situacao from EDI_HistoricoDocumentos order by NumRegisto")),
              (QList<QStringList>{{"00000001", "E"}, {"00000002", "E"}, {"00000003", "E"}}));
    // B was inserted after A but stands above it. Each line appears once, so a repeated sending
    // would show here.
    EXPECT_EQ(conteudo(txt + QStringLiteral("/Factura.txt")), QByteArray("B\r\nA\r\n"));
    EXPECT_EQ(conteudo(xml + QStringLiteral("/Invoice_2024_FAC_00000003.xml")), QByteArray("<a/>"));
    EXPECT_EQ(QDir(txt).entryList(QDir::Files), QStringList{QStringLiteral("Factura.txt")});
}

} // namespace
} // namespace wd::test
