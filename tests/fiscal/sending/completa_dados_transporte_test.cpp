// The transport data a guide gets when it reaches the sending without them:
// the sides by the direction of the goods, the start from the header's
// recording time, a warehouse or postal code that is not there, a side that
// is not "C" or "F", the control value of the header and its copy, and the
// row another workstation writes while this one is on its way to write it.

#include "envio_fixture.h"

#include "support/test_child.h"

#include "platform/db/ado/engines.h"
#include "platform/db/embedded/embedded_engine.h"

#include <QDateTime>
#include <QThread>

#include <cstdio>

namespace {

using namespace wd::test;

// Names of the environment variables through which the test hands the child process its data
// folder and its connection text.
constexpr const char *PastaVariavel = "WD_COMPLETA_PASTA";
constexpr const char *LigacaoVariavel = "WD_COMPLETA_LIGACAO";
// How long, in milliseconds, the child keeps its transaction open after announcing the row. It has
// to be long enough for the other process to reach its own insert.
constexpr int kSegurasMs = 2000;

// The other workstation: writes guide GT 00000001/2026's row in a
// transaction, says so, holds it a while, commits and says when.
int escreveDadosTransporte()
{
    const QString servidor = u("WDTESTE");
    // The child is a separate process and shares no engine with the test, so it registers its own
    // over the same folder, before opening the connection.
    auto engine = std::make_shared<wd::db::EmbeddedEngine>(
        QHash<QString, QString>{{servidor, qEnvironmentVariable(PastaVariavel)}});
    wd::ado::Engines::registerEngine(servidor, engine);
    wd::ado::Connection conn;
    conn.Open(qEnvironmentVariable(LigacaoVariavel));
    conn.BeginTrans();
    // OUTRO as the party marks the row as the child's, so the test can tell afterwards whose row
    // was kept.
    conn.Execute(u("insert into DadosTransporte (Tipo,Numero,Ano,Terceiro,CliFor) values "
                   "('GT','00000001','2026','OUTRO','C')"),
                 nullptr, wd::ado::adExecuteNoRecords);
    std::printf("escrito\n");
    // Output to a pipe is held in a buffer. Without the flush the test would not see the word
    // until much later, when the transaction it wants to meet is over.
    std::fflush(stdout);
    QThread::msleep(kSegurasMs);
    conn.CommitTrans();
    // The time is taken after the commit returns. Both processes read the same machine's clock, so
    // the test can compare it with its own readings.
    std::printf("confirmado %lld\n", QDateTime::currentMSecsSinceEpoch());
    std::fflush(stdout);
    conn.Close();
    wd::ado::Engines::unregisterEngine(servidor);
    return 0;
}

// Registration runs while the program's static objects are initialised, before any test, so the
// child process finds the function by its name.
const bool registado = registerChild("envio.escreve_dados_transporte", escreveDadosTransporte);

// Adds to the base fixture a supplier and the document types for both directions of goods, and
// gives short ways to insert a header, run the completion and read the resulting row.
class CompletaDadosTransporte : public EnvioATTest {
protected:
    void SetUp() override
    {
        EnvioATTest::SetUp();
        exec(u("insert into Fornece (Codigo,Descricao) values ('F01','Fornecedor')"));
        // Customer types that are communicated and are not self-billed. The %1 is replaced at each
        // place, so code and classification are equal.
        for (const char *tipo : {"GR", "GD", "GA"})
            exec(u("insert into TabTipoMov (Codigo,Descricao,Modulo,TipoMovClassifica,DocTranspEnviaAT,AutoFacturacao) "
                   "values ('%1','Guia %1','FC','%1',1,0)")
                     .arg(u(tipo)));
        // For supplier types the code and the classification differ: GT gives code FGT with
        // classification GT, so a test shows which of the two is used.
        for (const char *tipo : {"GT", "GD"})
            exec(u("insert into TabTipoMov (Codigo,Descricao,Modulo,TipoMovClassifica,DocTranspEnviaAT,AutoFacturacao) "
                   "values ('F%1','Guia do fornecedor %1','FF','%1',1,1)")
                     .arg(u(tipo)));
    }
    // The header's Local is deliberately not the town of its postal code, so a row with Porto
    // shows that the locality came from the postal code table. The recording time 09:05:30 gives
    // the start hour 09:05.
    void documento(const QString &tabela, const QString &tipo, const QString &codigo)
    {
        exec(u("insert into ") + tabela
             + u(" (Tipo,Numero,Ano,Codigo,Morada,Local,CodPostal,Pais,Data,DataSys,Armazem) values ('") + tipo
             + u("','00000001','2026','") + codigo
             + u("','Rua do Outro 2','Outro Local','4100-001','PT','2026-12-17','2026-12-17 09:05:30','001')"));
    }
    // An empty Variant means that an error was reported, which is different from true. Tests that
    // matter on this check isEmpty as well.
    wd::Variant completa(const QString &cliFor, const QString &tipo, bool poeData = true, bool assina = true)
    {
        return Janela::CompletaDadosTransporte(wd::gConnEmpresa(), cliFor, tipo, u("00000001"), u("2026"), poeData, assina);
    }
    // Filters by type alone, so a test may have just one document of each type. The column order
    // is what the expected lists below rely on.
    QList<QStringList> linha(const QString &tipo)
    {
        return rows(u("select Terceiro,CliFor,Hora_Inicio,Data_Inicio,Carga_Morada,Carga_Localidade,Carga_CodPostal,"
                      "Carga_Pais,Descarga_Morada,Descarga_Localidade,Descarga_CodPostal,Descarga_Pais,Saft_Afecta,"
                      "Data_Fim,Carga_Rua from DadosTransporte where Tipo='")
                    + tipo + u("'"));
    }
};

// Address, locality, postal code and country, in the order in which linha selects them for either
// side.
const QStringList kArmazem{u("Armazém Central"), u("Maia"), u("4470-001"), u("PT")};
const QStringList kDocumento{u("Rua do Outro 2"), u("Porto"), u("4100-001"), u("PT")};

TEST_F(CompletaDadosTransporte, TheSidesFollowTheDirectionOfTheGoods)
{
    // Self-billing turns GA into goods coming in; with the value 0 from SetUp this case would not
    // show that rule.
    exec(u("update TabTipoMov set AutoFacturacao=1 where Codigo='GA'"));
    const struct {
        const char *tabela, *tipo, *cliFor, *codigo;
        bool entra;
    } casos[] = {
        {"MovCliente", "GR", "C", "0000000002", false}, {"MovCliente", "GD", "C", "0000000002", true},
        {"MovCliente", "GA", "C", "0000000002", true},  {"MovFornece", "FGT", "F", "F01", true},
        {"MovFornece", "FGD", "F", "F01", false},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.tipo);
        documento(u(c.tabela), u(c.tipo), u(c.codigo));
        controlos.clear();
        const wd::Variant r = completa(u(c.cliFor), u(c.tipo));
        EXPECT_TRUE(!r.isEmpty() && r.toBool());
        // Goods coming in are loaded at the other party and unloaded at the warehouse; goods going
        // out are the reverse. For a customer GD comes in, for a supplier it goes out.
        const QStringList carga = c.entra ? kDocumento : kArmazem;
        const QStringList descarga = c.entra ? kArmazem : kDocumento;
        EXPECT_EQ(linha(u(c.tipo)), (QList<QStringList>{QStringList{u(c.codigo), u(c.cliFor), u("09:05"), u("2026-12-17")}
                                                           + carga + descarga
                                                           + QStringList{c.entra ? u("D") : u("C"), u(""), u("")}}));
        // The order matters: the header's control value is made first and that of its LOG copy
        // second.
        EXPECT_EQ(controlos, (QStringList{QStringLiteral("%1 00000001 2026 grava").arg(u(c.tipo)),
                                          QStringLiteral("%1 00000001 2026 grava LOG").arg(u(c.tipo))}));
    }
}

TEST_F(CompletaDadosTransporte, ADocumentWithItsRowOrWithoutItsPartyIsLeftAlone)
{
    guia();
    // The guide already has its row, so the answer is true and the count stays at one.
    EXPECT_TRUE(completa(u("C"), u("GT")).toBool());
    EXPECT_EQ(rows(u("select count(*) from DadosTransporte")), (QList<QStringList>{{u("1")}}));
    // Neither an unknown party nor a type without a document counts as an error: the answer is
    // true, but no row is written.
    documento(u("MovCliente"), u("GR"), u("NINGUEM"));
    EXPECT_TRUE(completa(u("C"), u("GR")).toBool());
    EXPECT_TRUE(completa(u("C"), u("ZZ")).toBool());
    EXPECT_EQ(rows(u("select count(*) from DadosTransporte")), (QList<QStringList>{{u("1")}}));
    EXPECT_TRUE(controlos.isEmpty());
}

TEST_F(CompletaDadosTransporte, WhatIsNotThereIsEmptyAndTheStartOnlyWhenAsked)
{
    documento(u("MovCliente"), u("GR"), u("0000000002"));
    exec(u("update MovCliente set Armazem='999',CodPostal='9999-999'"));
    EXPECT_TRUE(completa(u("C"), u("GR"), false, false).toBool());
    // The missing warehouse empties the whole loading side. The unknown postal code empties just
    // the locality, while the address, the code and the country still come from the header.
    EXPECT_EQ(linha(u("GR")),
              (QList<QStringList>{{u("0000000002"), u("C"), u(""), u(""), u(""), u(""), u(""), u(""),
                                   u("Rua do Outro 2"), u(""), u("9999-999"), u("PT"), u("C"), u(""), u("")}}));
    EXPECT_TRUE(controlos.isEmpty());
}

TEST_F(CompletaDadosTransporte, ASideInSmallLettersIsReportedAndWritesNothing)
{
    documento(u("MovCliente"), u("GR"), u("0000000002"));
    QString titulo;
    // The title is stored and checked after the call, which also shows that the handler ran: an
    // unset title would fail the comparison.
    prompts().expectMessage(u("Chamada de procedimento ou argumento inválido"), [&titulo](const wd::forms::Prompt &p) {
        titulo = p.title;
        return wd::forms::vbOK;
    });
    EXPECT_TRUE(completa(u("c"), u("GR")).isEmpty());
    EXPECT_TRUE(titulo.startsWith(u("Envio do Documento à AT (Webservice)"))) << titulo.toStdString();
    EXPECT_EQ(rows(u("select count(*) from DadosTransporte")), (QList<QStringList>{{u("0")}}));
    EXPECT_TRUE(prompts().unanswered().isEmpty());
}

// A control value that cannot be made, of the header or of its copy: the
// reason reported, an empty result, and neither the row nor a value kept.
TEST_F(CompletaDadosTransporte, AControlValueThatFailsIsReportedAndLeavesNoRow)
{
    // 1 makes the header's value fail and 2 that of its copy, when the first one has already been
    // made.
    for (const qsizetype chamada : {1, 2}) {
        SCOPED_TRACE(chamada);
        exec(u("delete from MovCliente"));
        guia(u("00000001"), false);
        controlos.clear();
        falhaControlo = u("Não foi possível gerar o valor de controlo do documento GT nº00000001 de 2026: sem chave");
        controloQueFalha = chamada;
        prompts().expectMessage(falhaControlo, wd::forms::vbOK);
        EXPECT_TRUE(completa(u("C"), u("GT")).isEmpty());
        // Work stops at the value that fails: one call in the first pass, two in the second.
        EXPECT_EQ(controlos.size(), chamada);
        EXPECT_EQ(rows(u("select count(*) from DadosTransporte")), (QList<QStringList>{{u("0")}}));
        // IsNull shows NULL as a visible mark, so an empty string left in the column would not
        // pass for an untouched one.
        EXPECT_EQ(rows(u("select IsNull(Hash_Quelt,'<nulo>') from MovCliente")), (QList<QStringList>{{u("<nulo>")}}));
        EXPECT_TRUE(prompts().unanswered().isEmpty());
    }
}

TEST_F(CompletaDadosTransporte, AGuideWithoutTransportDataGetsThemOnItsWayToTheService)
{
    guia(u("00000001"), false);
    EXPECT_EQ(manda().resultado, 1);
    const QStringList esperada =
        kArmazem + QStringList{u("Rua do Cliente 2"), u("Porto"), u("4100-001"), u("PT"), u("C")};
    // Skips party, side and start, then takes nine columns: four of loading, four of unloading and
    // Saft_Afecta.
    EXPECT_EQ(linha(u("GT")).value(0).mid(4, 9), esperada);
    // The stored hour has no seconds, so the request carries 00 in their place.
    EXPECT_TRUE(QString::fromUtf8(fake->pedidos().value(0).corpo).contains(u("2026-12-17T09:05:00")));
}

// The other workstation writes the row after this one found none: the insert
// waits for its commit, fails on the document's key, and the document has its
// row: true, nothing reported, the other's row kept, no control value made.
TEST_F(CompletaDadosTransporte, ARowWrittenMeanwhileByAnotherWorkstationCounts)
{
    ASSERT_TRUE(registado);
    guia(u("00000001"), false);
    TestChild outro(u("envio.escreve_dados_transporte"),
                    {{QLatin1String(PastaVariavel), tempPath()}, {QLatin1String(LigacaoVariavel), connectionText()}});
    ASSERT_TRUE(outro.waitForStarted());
    // Once this word arrives the row is inserted but not committed, which is the moment the call
    // below needs.
    ASSERT_TRUE(outro.waitFor("escrito", 30000)) << outro.output().toStdString();
    const qint64 inicio = QDateTime::currentMSecsSinceEpoch();
    const wd::Variant r = completa(u("C"), u("GT"));
    const qint64 fim = QDateTime::currentMSecsSinceEpoch();
    // Waits for the child to end before its output is read, so that the line with the commit time
    // is complete.
    ASSERT_TRUE(outro.waitForFinished(30000));
    EXPECT_EQ(outro.exitCode(), 0) << outro.output().toStdString();
    const QByteArray saida = outro.output();
    // The marker with its space is 11 characters long; what follows it is the time, with the line
    // end trimmed off.
    const qint64 confirmado = saida.mid(saida.indexOf("confirmado ") + 11).trimmed().toLongLong();
    // It started before the other's commit and ended after it: it met the row while being written.
    EXPECT_LT(inicio, confirmado);
    // A call that ended before the commit would not have waited for the other transaction, and the
    // test would prove nothing.
    EXPECT_GE(fim, confirmado);

    EXPECT_TRUE(!r.isEmpty() && r.toBool());
    EXPECT_EQ(rows(u("select Terceiro from DadosTransporte")), (QList<QStringList>{{u("OUTRO")}}));
    // The insert comes before the control values: had they been made first, the list would hold
    // them even though the insert failed.
    EXPECT_TRUE(controlos.isEmpty());
    EXPECT_TRUE(prompts().records().isEmpty());
}

} // namespace
