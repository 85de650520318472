// ExportDataBin: the dump files it writes, the tables it leaves out, its
// progress events, its archive as an independent reader sees it, and what
// it refuses.

#include "backup/transfer/import_export_xml.h"

#include "../backup_fixture.h"
#include "platform/db/sql_quote.h"
#include "support/test_child.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <iostream>

namespace export_data_bin_test {
namespace {

using wd::Variant;
using wd::backup::CImportExportXML;
using wd::backup::ResultadoTransferencia;
using wd::test::BackupServerTest;

// The spaces only group the bytes for the reader and are taken out before decoding.
QByteArray hex(const char *text) { return QByteArray::fromHex(QByteArray(text).replace(' ', "")); }

// What a program the suite does not make says of an archive.
QString run(const QString &program, const QStringList &arguments)
{
    QProcess p;
    p.start(program, arguments);
    // Also false when the program cannot be started, so a missing tool gives this text too and
    // fails the checks that look for its output.
    if (!p.waitForFinished(30000))
        return QStringLiteral("(did not end)");
    return QString::fromLocal8Bit(p.readAllStandardOutput() + p.readAllStandardError());
}

// Each test makes its own database with criaBase and exports it to the folder given by trabalho,
// where the dumps and the archive are then read back.
class ExportDataBin : public BackupServerTest {
protected:
    // ExportDataBinCompany turns this on again for the one test that exports Pravenor0001.
    bool comEmpresa() const override { return false; }
    // One AccaoActual signal. The table is empty for the steps that concern the whole run.
    struct Evento {
        QString msg, tabela;
    };
    // Runs the export of a database into the test's work folder, keeping its events.
    ResultadoTransferencia exporta(CImportExportXML &x, const QString &database, std::vector<Evento> *eventos = nullptr)
    {
        // Goes first, as it also sets the compression level: a value chosen by a test before
        // exporta would be lost.
        configura(x, database);
        QDir().mkpath(trabalho());
        x.setPastaTemporaria(trabalho());
        x.setZipFileName(QDir(trabalho()).filePath(QStringLiteral("ExportVEVODED0001.zip")));
        // The connection lasts as long as the exporter, so the vector must still exist at every
        // later run of the same object.
        if (eventos)
            QObject::connect(&x, &CImportExportXML::AccaoActual, [eventos](const QString &m, const QString &t) {
                eventos->push_back({m, t});
            });
        // With false a failure comes back only in the result. The tests of failing connections
        // pass true and expect a message as well.
        return x.ExportDataBin(false);
    }
    QString trabalho() const { return tempFile(QStringLiteral("trabalho")); }
    // The table name keeps the case it has in the database, as in Pravenoralfa.dat.
    QString dump(const QString &tabela) const { return QDir(trabalho()).filePath(QStringLiteral("Pravenor") + tabela + QStringLiteral(".dat")); }
    QByteArray bytes(const QString &path) const
    {
        // A file that cannot be opened reads as empty, so a missing dump fails the comparison
        // instead of stopping the test.
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

TEST(CImportExportXMLProperties, DefaultsAndBounds)
{
    CImportExportXML x;
    EXPECT_EQ(x.EventRespondOcur(), 1);
    EXPECT_EQ(x.ZipCompressionFactor(), 0);
    EXPECT_TRUE(x.XMLPrefixFileName().isEmpty());
    EXPECT_EQ(x.SQLConnectionTimeout(), 0);
    EXPECT_EQ(x.SQLCommandTimeout(), 0);
    EXPECT_TRUE(x.StripExcludeTables().isEmpty());
    EXPECT_TRUE(wd::backup::AcessoPrivadoCImportExportXML::SQLPassword(x).isEmpty());
    EXPECT_TRUE(x.AddFiles().isEmpty());
    // Levels are brought into 0 to 9: 12 becomes 9 and -3 becomes 0, while 7 stays.
    const struct {
        qint16 set, read;
    } levels[] = {{12, 9}, {-3, 0}, {0, 0}, {7, 7}, {9, 9}};
    for (const auto &l : levels) {
        x.setZipCompressionFactor(l.set);
        EXPECT_EQ(x.ZipCompressionFactor(), l.read) << l.set;
    }
    // A count below one would end the run at its first row.
    for (const auto &[set, read] : {std::pair{0, 1}, {-5, 1}, {10, 10}}) {
        x.setEventRespondOcur(set);
        EXPECT_EQ(x.EventRespondOcur(), read) << set;
    }
}

TEST(CImportExportXMLProperties, DivideLista)
{
    using wd::backup::AcessoPrivadoCImportExportXML;
    // Items are trimmed and keep their case, and empty ones are kept: a trailing comma gives a
    // last empty item, and an empty text gives a list of one empty item, not an empty list. Code
    // that uses the list must therefore cope with an empty name, which the test of the tables left
    // out does with "Lock,dtproperties,".
    const struct {
        const char *text;
        QStringList items;
    } cases[] = {
        {"lock,dtproperties", {"lock", "dtproperties"}},
        {"Lock,dtproperties,", {"Lock", "dtproperties", ""}},
        {"  uma  ", {"uma"}},
        {" a , b ,, c", {"a", "b", "", "c"}},
        {"", {""}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(AcessoPrivadoCImportExportXML::DivideLista(QString::fromUtf8(c.text), QStringLiteral(",")), c.items)
            << c.text;
}

// The suite's layout byte for byte, written here by hand: a table with its
// identity, a varchar(10) and a money, and the row ('A', 1.5).
TEST_F(ExportDataBin, TheDumpFileIsTheSuitesByteForByte)
{
    criaBase(QStringLiteral("PravenorOuro"),
             {QStringLiteral("create table Ouro (NumRegisto numeric(18,0) identity(1,1) not null, Codigo varchar(10) "
                             "null, Valor money null)"),
              QStringLiteral("insert into Ouro (Codigo, Valor) values ('A', 1.5)")});
    CImportExportXML x;
    ASSERT_TRUE(exporta(x, QStringLiteral("PravenorOuro")));
    // NumRegisto appears neither in the layout nor in the row: the identity column is left out of
    // the dump. The layout of both columns comes first, then the row, which names each column
    // again before its value.
    const QByteArray golden = hex("02 00") + hex("06 00") + "Codigo" + hex("07 00") + "varchar" + hex("0a 00 00 00")
                              + hex("00 00 00 00") + hex("05 00") + "Valor" + hex("05 00") + "money"
                              + hex("13 00 00 00 04 00 00 00") + hex("06 00") + "Codigo" + hex("08 00 01 00") + "A"
                              + hex("c8 00") + hex("05 00") + "Valor" + hex("06 00 98 3a 00 00 00 00 00 00 06 00");
    // Compared as spaced hex so that a failure shows which byte differs.
    EXPECT_EQ(bytes(dump(QStringLiteral("Ouro"))).toHex(' '), golden.toHex(' '));
}

// The list's names whole and without regard to case, the LOCK and TRANSA
// prefixes; a table without identity is copied with all its columns; an
// empty one gives its layout alone.
TEST_F(ExportDataBin, TablesLeftOutAndTheEventsOfEachTable)
{
    QStringList ddl;
    // The first two names are on the list, LOCKS and Lock_Utilizador fall to the LOCK prefix, and
    // TRANSACCOES to TRANSA. Transportes shares only "Trans" with that prefix, so it must stay, as
    // must Clientes.
    for (const char *t : {"lock", "dtproperties", "LOCKS", "Lock_Utilizador", "TRANSACCOES", "Transportes", "Clientes"})
        ddl << QStringLiteral("create table %1 (NumRegisto numeric(18,0) identity(1,1) not null, Nome varchar(20) null)")
                   .arg(QLatin1String(t));
    ddl << QStringLiteral("create table SemIdentidade (Codigo varchar(5) null, Valor int null)");
    ddl << QStringLiteral("insert into SemIdentidade (Codigo, Valor) values ('x', 1)");
    // 25 is not a multiple of ten, so the last event of the table has to come from its end and not
    // from the regular step.
    for (int i = 1; i <= 25; ++i)
        ddl << QStringLiteral("insert into Transportes (Nome) values ('T%1')").arg(i);
    criaBase(QStringLiteral("PravenorExcl"), ddl);
    // The second list differs in case and ends in a comma, and must leave out the same tables: its
    // empty item matches nothing.
    for (const char *lista : {"lock,dtproperties", "Lock,dtproperties,"}) {
        SCOPED_TRACE(lista);
        CImportExportXML x;
        std::vector<Evento> eventos;
        x.setStripExcludeTables(QString::fromLatin1(lista));
        const ResultadoTransferencia r = exporta(x, QStringLiteral("PravenorExcl"), &eventos);
        ASSERT_TRUE(r) << r.descricao.toStdString();
        // Bare file names in alphabetical order, not in the order the tables were created.
        EXPECT_EQ(r.ficheiros, (QStringList{QStringLiteral("PravenorClientes.dat"), QStringLiteral("PravenorSemIdentidade.dat"),
                                            QStringLiteral("PravenorTransportes.dat")}));
        QStringList transportes, gerais;
        // Events of the other tables are passed over here, since only Transportes has enough rows
        // to show the step.
        for (const Evento &e : eventos) {
            if (e.tabela == QLatin1String("Transportes"))
                transportes << e.msg;
            if (e.tabela.isEmpty())
                gerais << e.msg;
        }
        // One event when the table starts, one at every tenth row and one with the final count, so
        // 25 rows give 10, 20 and 25.
        EXPECT_EQ(transportes, (QStringList{QStringLiteral("Copiando Tabela (Transportes)"),
                                            QStringLiteral("Copiando Tabela (Transportes) registo 10"),
                                            QStringLiteral("Copiando Tabela (Transportes) registo 20"),
                                            QStringLiteral("Copiando Tabela (Transportes) registo 25")}));
        EXPECT_EQ(gerais, (QStringList{QStringLiteral("Abrindo Conecção com o Servidor!"),
                                       QStringLiteral("Abrindo as Tabelas Existentes!"),
                                       QStringLiteral("Compactando Dados !"), QStringLiteral("Exportação Terminada !")}));
        // Even without rows the dump names its column, so an empty table can be told from one that
        // was not copied.
        const auto vazia = wd::test::leDump(dump(QStringLiteral("Clientes")));
        EXPECT_EQ(vazia.colunas, QStringList{QStringLiteral("Nome")});
        EXPECT_TRUE(vazia.linhas.isEmpty());
        const auto sem = wd::test::leDump(dump(QStringLiteral("SemIdentidade")));
        EXPECT_EQ(sem.colunas, (QStringList{QStringLiteral("Codigo"), QStringLiteral("Valor")}));
        ASSERT_EQ(sem.linhas.size(), 1);
        // The number comes back as a number and not as text.
        EXPECT_EQ(sem.linhas.front(), (QList<Variant>{Variant(QStringLiteral("x")), Variant(1)}));
        const auto t = wd::test::leDump(dump(QStringLiteral("Transportes")));
        ASSERT_EQ(t.linhas.size(), 25);
        // The last row inserted is also the last in the dump, and its first value is Nome, because
        // the identity before it is not copied.
        EXPECT_EQ(t.linhas.last().front(), Variant(QStringLiteral("T25")));
    }
}

// Read by zip's own tools: every entry sound, bare names in table order and
// the further file last, deflated at the level asked, no Zip64 and no data
// descriptors.
TEST_F(ExportDataBin, TheArchiveAsAnIndependentReaderSeesIt)
{
    // The names differ in the case of their first letter on purpose: in a plain byte order Beta
    // would come before alfa, while the archive must hold alfa first.
    criaBase(QStringLiteral("PravenorZip"),
             {QStringLiteral("create table Beta (NumRegisto numeric(18,0) identity(1,1) not null, Nome varchar(20) null)"),
              QStringLiteral("create table alfa (NumRegisto numeric(18,0) identity(1,1) not null, Nome varchar(20) null)"),
              QStringLiteral("insert into Beta (Nome) values ('um'), ('dois')")});
    // Handed over with its full path, but it must appear in the archive by its bare name.
    const QString extra = writeTempFile(QStringLiteral("VEVODEDInfo.xml"), QByteArray("<xml/>"));
    CImportExportXML x;
    x.setAddFiles({extra});
    ASSERT_TRUE(exporta(x, QStringLiteral("PravenorZip")));
    const QString zip = x.ZipFileName();
    EXPECT_TRUE(run(QStringLiteral("unzip"), {QStringLiteral("-t"), zip}).contains(QStringLiteral("No errors detected")));
    // zipinfo -1 prints one name per line, and the empty part after the last line break is
    // dropped.
    EXPECT_EQ(run(QStringLiteral("zipinfo"), {QStringLiteral("-1"), zip}).split(u'\n', Qt::SkipEmptyParts),
              (QStringList{QStringLiteral("Pravenoralfa.dat"), QStringLiteral("PravenorBeta.dat"),
                           QStringLiteral("VEVODEDInfo.xml")}));
    const QString verbose = run(QStringLiteral("zipinfo"), {QStringLiteral("-v"), zip});
    // The three entries are the two dumps and the added file. The spaces inside these texts are
    // those of zipinfo's own output and must match exactly.
    EXPECT_EQ(verbose.count(QStringLiteral("compression method:                             deflated")), 3) << verbose.toStdString();
    EXPECT_EQ(verbose.count(QStringLiteral("compression sub-type (deflation):               normal")), 3);
    EXPECT_EQ(verbose.count(QStringLiteral("extended local header:                          no")), 3);
    EXPECT_FALSE(verbose.contains(QStringLiteral("Zip64"), Qt::CaseInsensitive));
    EXPECT_FALSE(verbose.contains(QStringLiteral("0x0001")));

    // Level 0 stores.
    CImportExportXML guardado;
    // This first run only sets the object up through exporta. The level is changed afterwards and
    // the export run again, since exporta would set the level of configura over it.
    ASSERT_TRUE(exporta(guardado, QStringLiteral("PravenorZip")));
    guardado.setZipCompressionFactor(0);
    ASSERT_TRUE(guardado.ExportDataBin(false));
    // Two entries and not three, because this exporter was given no further file.
    EXPECT_EQ(run(QStringLiteral("zipinfo"), {QStringLiteral("-v"), guardado.ZipFileName()})
                  .count(QStringLiteral("compression method:                             none (stored)")),
              2);
}

TEST_F(ExportDataBin, FailingConnectionsEndTheRunAndTouchNoArchive)
{
    // Stands at the very path the runs would write to, with known content, so that any attempt to
    // replace it shows.
    const QString velho = writeTempFile(QStringLiteral("trabalho/ExportVEVODED0001.zip"), QByteArray("velho"));
    {
        CImportExportXML x;
        configura(x);
        // After configura, which fills in the connection data. This is why the test does not go
        // through exporta.
        wd::backup::AcessoPrivadoCImportExportXML::setSQLPassword(x, QStringLiteral("errada"));
        x.setPastaTemporaria(trabalho());
        x.setZipFileName(velho);
        prompts().expectMessage(QStringLiteral("Erro ao tentar Conectar com o Servidor"), wd::forms::vbOK);
        const ResultadoTransferencia r = x.ExportDataBin(true);
        EXPECT_FALSE(r);
        EXPECT_NE(r.numero, 0);
        // The description can end up on screen or in a log, so it must not carry the password.
        EXPECT_FALSE(r.descricao.contains(QStringLiteral("errada")));
    }
    {
        CImportExportXML x;
        // Here the server accepts the login and only the database does not exist, so the run fails
        // one step later and with another message.
        configura(x, QStringLiteral("PravenorNada"));
        x.setPastaTemporaria(trabalho());
        x.setZipFileName(velho);
        prompts().expectMessage(QStringLiteral("Erro ao tentar Abrir a B.Dados Origem PravenorNada"), wd::forms::vbOK);
        EXPECT_FALSE(x.ExportDataBin(true));
    }
    EXPECT_EQ(bytes(velho), QByteArray("velho"));
    // Nothing beyond the two expected messages was shown.
    EXPECT_TRUE(prompts().failures().isEmpty());
}

// A text the format cannot carry stops the backup with the table, the
// column and the row's place; no archive is made.
TEST_F(ExportDataBin, TextsTheFormatCannotCarryRefuseTheBackup)
{
    // One byte more than the 65,535 that an unsigned 16-bit length can hold.
    const QString longo(65536, QLatin1Char('y'));
    const struct {
        const char *what;
        QString valor;
        const char *why;
    } cases[] = {
        {"65,536 bytes", longo, "tem mais de 65.535 caracteres"},
        {"outside Windows-1252", QStringLiteral("Łódź"), "Windows-1252"},
    };
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // A database of its own for each case: PravenorTexto1, then PravenorTexto2.
        const QString base = QStringLiteral("PravenorTexto%1").arg(++n);
        criaBase(base, {QStringLiteral("create table Notas (NumRegisto numeric(18,0) identity(1,1) not null, Texto "
                                       "nvarchar(max) null)"),
                        QStringLiteral("insert into Notas (Texto) values ('bom')"),
                        QStringLiteral("insert into Notas (Texto) values (N") + wd::db::sqlQuote(c.valor) + u')'});
        // The N prefix in the insert above keeps the text as Unicode. Without it the server would
        // convert the characters to its own code page, and the exporter might never see the ones
        // it must refuse.
        CImportExportXML x;
        const ResultadoTransferencia r = exporta(x, base);
        EXPECT_FALSE(r);
        // Rows are counted from one: 'bom' is the first and passes, and the refused text is the
        // second.
        EXPECT_TRUE(r.descricao.contains(QStringLiteral("coluna Texto da tabela Notas, no registo 2")))
            << r.descricao.toStdString();
        EXPECT_TRUE(r.descricao.contains(QString::fromUtf8(c.why))) << r.descricao.toStdString();
        EXPECT_FALSE(QFileInfo::exists(x.ZipFileName()));
    }
    // 65,535 bytes go.
    criaBase(QStringLiteral("PravenorTexto9"),
             {QStringLiteral("create table Notas (NumRegisto numeric(18,0) identity(1,1) not null, Texto varchar(max) null)"),
              QStringLiteral("insert into Notas (Texto) values (") + wd::db::sqlQuote(longo.left(65535)) + u')'});
    CImportExportXML x;
    ASSERT_TRUE(exporta(x, QStringLiteral("PravenorTexto9")));
    // The longest text allowed, read back whole: the limit itself is included.
    EXPECT_EQ(wd::test::leDump(dump(QStringLiteral("Notas"))).linhas.front().front().toString().size(), 65535);
}

// Another workstation posts a document (header and line) while the backup is
// between the two tables: the archive holds both or neither, and the writer
// never waits for the backup.
WD_TEST_CHILD(PostaDocumento)
{
    // Runs in a process of its own, so it needs its own session, opened with the server and
    // password the parent hands over in the environment. Each way of failing has its own exit
    // code.
    if (!wd::test::openBackupServerSession(qEnvironmentVariable(wd::test::kBackupServerVariable),
                                           qEnvironmentVariable(wd::test::kBackupPasswordVariable)))
        return 2;
    // The line break in front puts the word on a line of its own, and endl flushes it, as the
    // parent is waiting to read it.
    std::cout << "\npronto" << std::endl;
    std::string line;
    // Blocks until the parent, in the middle of its backup, gives the word.
    if (!std::getline(std::cin, line) || line != "vai")
        return 3;
    // Started only after the word has come, so the time measured is that of the writing and not of
    // the wait for the backup to get there.
    QElapsedTimer clock;
    clock.start();
    try {
        wd::ado::Connection &conn = wd::gConnEmpresa();
        // Header and line are committed together, so no reader of one moment may see one without
        // the other.
        conn.BeginTrans();
        conn.Execute(QStringLiteral("insert into MovCliente (Tipo, Numero, Ano) values ('FAC', '00000099', '2024')"));
        conn.Execute(QStringLiteral("insert into MovProduto (Tipo, Numero, Ano, Codigo) values ('FAC', '00000099', "
                                    "'2024', 'P1')"));
        conn.CommitTrans();
    } catch (const std::exception &e) {
        std::cerr << e.what() << std::endl;
        return 4;
    }
    // The time is written before "fim", so it is already in the output when the parent sees that
    // word.
    std::cout << "\nms=" << clock.elapsed() << "\nfim" << std::endl;
    wd::test::closeBackupServerSession();
    return 0;
}

class ExportDataBinCompany : public ExportDataBin {
protected:
    bool comEmpresa() const override { return true; }
};

TEST_F(ExportDataBinCompany, ABackupReadsEveryTableAtOneMoment)
{
    // Started and connected before the export begins, so that its login does not count as part of
    // the writing.
    wd::test::TestChild posto(QStringLiteral("PostaDocumento"), childEnvironment());
    ASSERT_TRUE(posto.waitFor("pronto", 30000)) << posto.output().toStdString();
    CImportExportXML x;
    x.setStripExcludeTables(QStringLiteral("lock,dtproperties"));
    bool postado = false;
    // The handler runs inside the export, which stands still between the two tables until it
    // returns. That makes the moment of the posting certain instead of a matter of timing.
    QObject::connect(&x, &CImportExportXML::AccaoActual, [&](const QString &msg, const QString &tabela) {
        // MovCliente read, MovProduto not yet.
        if (postado || tabela != QLatin1String("MovCliente") || !msg.contains(QStringLiteral("registo")))
            return;
        // Set before the wait, so later events of the same table do not send the word again.
        postado = true;
        posto.send("vai");
        // If the backup held locks the writer needs, neither side could go on: the export waits
        // here and the child waits for the export. The limit turns that into a failure.
        EXPECT_TRUE(posto.waitFor("fim", 20000)) << posto.output().toStdString();
    });
    const ResultadoTransferencia r = exporta(x, QStringLiteral("Pravenor0001"));
    ASSERT_TRUE(r) << r.descricao.toStdString();
    // Without the posting the empty tables below would prove nothing.
    ASSERT_TRUE(postado);
    EXPECT_TRUE(wd::test::leDump(dump(QStringLiteral("MovCliente"))).linhas.isEmpty());
    // This is the table that matters: it is read after the commit, so it stays empty only if the
    // export sees the data as it was at its start. A row here would be a line without its header.
    EXPECT_TRUE(wd::test::leDump(dump(QStringLiteral("MovProduto"))).linhas.isEmpty());
    ASSERT_TRUE(posto.waitForFinished(10000));
    const QByteArray out = posto.output();
    const qsizetype at = out.indexOf("ms=");
    ASSERT_GE(at, 0);
    // Skips the three characters of "ms=" and takes the number up to the end of its line.
    EXPECT_LT(out.mid(at + 3).split('\n').front().toInt(), 3000) << "the writer waited";
    // Written all the same.
    EXPECT_EQ(rows(QStringLiteral("select count(*) from MovProduto where Numero = '00000099'")),
              QList<QStringList>{{QStringLiteral("1")}});
}

} // namespace
} // namespace export_data_bin_test
