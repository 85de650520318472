/*
 * Prints documents through the job fixture and examines the requests that reach a recording layout
 * printer instead of paper. A test seeds a document type and its layouts, calls imprime, then
 * compares m_printed: the SQL condition, the main table, the file name and the order of chained
 * layouts. Receipts add two concerns, the control of which layouts may print them and a lock that
 * keeps two receipts from filling the recibos table at once. The lock tests hold it from a second
 * connection, and from a second server, to see when a job waits and when it goes ahead.
 */
#include "print_job_fixture.h"
#include "platform/db/ado/command.h"
#include "platform/db/ado/engines.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QScopeGuard>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>


using namespace wd;
using namespace wd::test;

namespace {

// Shown when a receipt is printed with layout R0, which is not marked as a receipt layout, and the
// attached layouts are not followed.
const QString kNaoRecibo = QStringLiteral(
    "O Documento de impressão [R0] não está definido como Recibo.\r\nContacte o responsável pelo sistema ou o "
    "fornecedor do programa.");

TEST_F(PrintJobTest, TransportGuideGetsItsConditionAndNoPdf)
{
    tipo(QStringLiteral("GT"), QStringLiteral("CL"), 0);
    layout(QStringLiteral("01"), QStringLiteral("MovCliente"));
    // imprime returns the name of the PDF file, which is empty because none was asked for.
    EXPECT_EQ(imprime(QStringLiteral("01"), QStringLiteral("GT")), QString());
    ASSERT_EQ(m_printed.size(), 1);
    const printing::PedidoPrintDoc &p = m_printed.first();
    // The condition is made of type, number and year, each qualified with the layout's main table.
    // The layout has no order of its own, so NumRegisto is used.
    EXPECT_EQ(p.sWhere, QStringLiteral("MovCliente.tipo='GT' and MovCliente.numero='00000015' and MovCliente.ano='2024' "
                                       "order by MovCliente.NumRegisto"));
    EXPECT_EQ(p.strMainTable, QStringLiteral("MovCliente"));
    EXPECT_EQ(p.strPDataDoc, QStringLiteral("2024-03-05"));
    EXPECT_EQ(p.strCodigoEntidade, QStringLiteral("C001"));
    EXPECT_EQ(p.Cambio, QStringLiteral("EUR"));
    EXPECT_TRUE(p.blnEcran);
    EXPECT_TRUE(p.strNomeFicheiroGerar.isEmpty());
    EXPECT_TRUE(p.strTipoTransac.isEmpty());
    // no printer control: the default stays
    EXPECT_TRUE(m_spooler.spooler().m_defaults.isEmpty());
}

TEST_F(PrintJobTest, PdfNameAndLayoutOrder)
{
    tipo(QStringLiteral("GT"), QStringLiteral("CL"), 0);
    // The last argument is the layout's own order, which takes the place of the default by
    // NumRegisto.
    layout(QStringLiteral("GT01"), QStringLiteral("MovCliente"), {}, 0, QStringLiteral(" order by MovCliente.Data"));
    const QString nome = imprime(QStringLiteral("GT01"), QStringLiteral("GT"), true, true);
    // The name joins type, number and year, then the layout: GT, 00000015 and 2024 give
    // GT000000152024, followed by _GT01.
    EXPECT_TRUE(nome.endsWith(QStringLiteral("/GT000000152024_GT01.pdf"))) << nome.toStdString();
    EXPECT_FALSE(nome.contains(QStringLiteral("//")));
    ASSERT_EQ(m_printed.size(), 1);
    EXPECT_EQ(m_printed.first().strNomeFicheiroGerar, nome);
    EXPECT_TRUE(m_printed.first().sWhere.endsWith(QStringLiteral("'2024' order by MovCliente.Data")));
}

TEST_F(PrintJobTest, BlankOrderGetsTheDefaultOne)
{
    tipo(QStringLiteral("GT"), QStringLiteral("CL"), 0);
    // An order made only of spaces counts as none. Appended as it stands, it would leave the
    // condition without any order.
    layout(QStringLiteral("01"), QStringLiteral("MovCliente"), {}, 0, QStringLiteral("   "));
    imprime(QStringLiteral("01"), QStringLiteral("GT"));
    ASSERT_EQ(m_printed.size(), 1);
    EXPECT_TRUE(m_printed.first().sWhere.endsWith(QStringLiteral(" order by MovCliente.NumRegisto")));
}

TEST_F(PrintJobTest, ChainPrintsEachLayoutOnItsPrinterAndLeavesTheFirst)
{
    tipo(QStringLiteral("GT"), QStringLiteral("CL"), 0);
    // The third argument is the attached layout, printed after this one: A leads to B, and B ends
    // the chain.
    layout(QStringLiteral("A"), QStringLiteral("MovCliente"), QStringLiteral("B"));
    layout(QStringLiteral("B"), QStringLiteral("MovCliente"));
    impressoraDoLayout(QStringLiteral("A"), QStringLiteral("P"));
    impressoraDoLayout(QStringLiteral("B"), QStringLiteral("Q"));
    imprime(QStringLiteral("A"), QStringLiteral("GT"));
    EXPECT_EQ(layoutsImpressos(), (QStringList{QStringLiteral("A"), QStringLiteral("B")}));
    EXPECT_EQ(RecordingPrintDoc::m_printers, (QStringList{QStringLiteral("P"), QStringLiteral("Q")}));
    // B was printed on Q, but the default printer left at the end is P, that of the first layout
    // in the chain.
    EXPECT_EQ(m_spooler.spooler().defaultQueue(), QStringLiteral("P"));
}

TEST_F(PrintJobTest, AttachedLayoutsNotFollowedOrComingBackStop)
{
    tipo(QStringLiteral("GT"), QStringLiteral("CL"), 0);
    // A and B point at each other and C points at itself. The job stops at a layout it has already
    // printed, so A gives A, B and C gives just C.
    layout(QStringLiteral("A"), QStringLiteral("MovCliente"), QStringLiteral("B"));
    layout(QStringLiteral("B"), QStringLiteral("MovCliente"), QStringLiteral("A"));
    layout(QStringLiteral("C"), QStringLiteral("MovCliente"), QStringLiteral("C"));
    imprime(QStringLiteral("A"), QStringLiteral("GT"));
    EXPECT_EQ(layoutsImpressos(), (QStringList{QStringLiteral("A"), QStringLiteral("B")}));
    // The recorded requests add up from one job to the next, so they are emptied before each new
    // count.
    m_printed.clear();
    imprime(QStringLiteral("C"), QStringLiteral("GT"));
    EXPECT_EQ(layoutsImpressos(), QStringList{QStringLiteral("C")});
    m_printed.clear();
    // With false the attached layouts are not followed, and B is left out.
    imprime(QStringLiteral("A"), QStringLiteral("GT"), false);
    EXPECT_EQ(layoutsImpressos(), QStringList{QStringLiteral("A")});
}

TEST_F(PrintJobTest, ReceiptControl)
{
    tipo(QStringLiteral("RC"), QStringLiteral("CL"), 1);
    // R0 is an ordinary layout with a receipt layout attached. R1 and R2 are marked as receipt
    // layouts, but only R1 holds one of the fields the control looks for.
    layout(QStringLiteral("R0"), QStringLiteral("MovCliente"), QStringLiteral("R1"));
    layout(QStringLiteral("R1"), QStringLiteral("RECIBOS"), {}, 1);
    layout(QStringLiteral("R2"), QStringLiteral("RECIBOS"), {}, 1);
    campo(QStringLiteral("R1"), QStringLiteral("Recibos.TotalGeralPrint"));
    campo(QStringLiteral("R2"), QStringLiteral("Recibos.Outro"));

    // a layout that is not a receipt layout passes to its attached receipt layout
    imprime(QStringLiteral("R0"), QStringLiteral("RC"));
    EXPECT_EQ(layoutsImpressos(), QStringList{QStringLiteral("R1")});

    // not following attached layouts: refused, nothing printed
    m_printed.clear();
    prompts().expectMessage(kNaoRecibo, forms::vbOK);
    imprime(QStringLiteral("R0"), QStringLiteral("RC"), false);
    EXPECT_TRUE(m_printed.isEmpty());

    // a receipt layout without any of the four fields
    prompts().expectMessage(QStringLiteral("O Documento de impressão [R2] não está com a definição "
                                           "DataPrint/TotalDocPrint."),
                            forms::vbOK);
    // R2 is a receipt layout, so it passes the first check, but its only field is Recibos.Outro
    // and the second check refuses it.
    imprime(QStringLiteral("R2"), QStringLiteral("RC"));
    EXPECT_TRUE(m_printed.isEmpty());
    EXPECT_EQ(prompts().records().last().title, QStringLiteral("CONTROLO DE IMPRESSÃO DE RECIBOS"));
}

TEST_F(PrintJobTest, SupplierReceiptSkipsTheControlButFillsTheTables)
{
    tipo(QStringLiteral("PG"), QStringLiteral("FO"), 1);
    layout(QStringLiteral("F0"), QStringLiteral("MovFornece"));
    // A row left by an earlier receipt. The job must remove it before writing its own, or the
    // layout would print both.
    exec(QStringLiteral("insert into recibos (numero) values ('velho')"));
    // F0 is not a receipt layout and has none attached. For a customer's type that is refused, as
    // with R0, but the supplier type PG prints.
    imprime(QStringLiteral("F0"), QStringLiteral("PG"));
    EXPECT_EQ(layoutsImpressos(), QStringList{QStringLiteral("F0")});
    EXPECT_EQ(rows(QStringLiteral("select clifor, tipo, numero, ano from recibos")),
              (QList<QStringList>{{QStringLiteral("F"), QStringLiteral("PG"), QStringLiteral("00000015"),
                                   QStringLiteral("2024")}}));
}

TEST_F(PrintJobTest, AnApostropheInTheTypeChangesNothingElse)
{
    tipo(QStringLiteral("GT"), QStringLiteral("CL"), 0);
    layout(QStringLiteral("01"), QStringLiteral("MovCliente"));
    // The type reaches the SQL text as a quoted value, so its apostrophe has to be doubled: G'T
    // becomes 'G''T'. The first 40 characters take in the whole value and the start of the next
    // column.
    imprime(QStringLiteral("01"), QStringLiteral("G'T"));
    ASSERT_EQ(m_printed.size(), 1);
    EXPECT_EQ(m_printed.first().sWhere.left(40), QStringLiteral("MovCliente.tipo='G''T' and MovCliente.nu"));
    EXPECT_EQ(rows(QStringLiteral("select count(*) from TabTipoMov")), QList<QStringList>{{QStringLiteral("1")}});
}

TEST_F(PrintJobTest, WithoutALayoutPrinterTheJobRaises429)
{
    tipo(QStringLiteral("GT"), QStringLiteral("CL"), 0);
    layout(QStringLiteral("01"), QStringLiteral("MovCliente"));
    // An empty factory leaves the job unable to create the layout printer, which it meets only
    // once it is ready to print.
    printing::setPrintDoc2004Factory({});
    try {
        imprime(QStringLiteral("01"), QStringLiteral("GT"));
        FAIL() << "no error";
    } catch (const RtError &e) {
        EXPECT_EQ(e.number(), 429);
    }
}

} // namespace

namespace {

// Another workstation's receipt holds the lock on its own connection.
class OutroRecibo {
public:
    // The lock is requested as soon as the connection is open. The constructor does not fail when
    // it is refused, so a test must look at result before relying on it.
    explicit OutroRecibo(const QString &connectionText)
    {
        m_conn.Open(connectionText);
        call(QStringLiteral("sp_getapplock"));
    }
    // The body of the destructor runs before the members are destroyed, so m_conn is still open
    // for the release.
    ~OutroRecibo() { call(QStringLiteral("sp_releaseapplock")); }
    // Return value of the last procedure called. From sp_getapplock, 0 means that the lock was
    // granted at once, and a negative number that it was not.
    int result = 0;

private:
    void call(const QString &procedure)
    {
        ado::Command cmd;
        cmd.setActiveConnection(m_conn);
        cmd.setCommandText(procedure);
        cmd.setCommandType(ado::adCmdStoredProc);
        // ADO expects the return value as the first parameter, ahead of the named ones.
        cmd.Parameters().Append(
            cmd.CreateParameter(QStringLiteral("RETURN_VALUE"), ado::adInteger, ado::adParamReturnValue));
        cmd.Parameters().Append(cmd.CreateParameter(QStringLiteral("@Resource"), ado::adVarWChar, ado::adParamInput,
                                                    255, QStringLiteral("WDomvar_Recibos")));
        // A timeout of 0 makes the request answer immediately instead of waiting for a holder.
        cmd.Parameters().Append(
            cmd.CreateParameter(QStringLiteral("@LockTimeout"), ado::adInteger, ado::adParamInput, 0, Variant(0)));
        cmd.Execute(nullptr, ado::adExecuteNoRecords);
        // The return value is filled in by Execute, so it can be read only from here on.
        result = cmd.Parameters(QStringLiteral("RETURN_VALUE")).Value().toLong();
    }
    ado::Connection m_conn;
};

TEST_F(PrintJobTest, AReceiptWaitsForAnotherOneAndThenGivesUpDeletingNothing)
{
    tipo(QStringLiteral("PG"), QStringLiteral("FO"), 1);
    layout(QStringLiteral("F0"), QStringLiteral("MovFornece"));
    // Stands for the data of the receipt being printed elsewhere, which a job that does not get
    // the lock must leave alone.
    exec(QStringLiteral("insert into recibos (numero) values ('do outro')"));
    // The waiting time is shared by all jobs of the process, so it is saved here and put back at
    // the end.
    const int before = printing::BloqueioRecibos::esperaMs();
    printing::BloqueioRecibos::setEsperaMs(300);
    {
        // The inner block sets how long the lock is held: its closing brace destroys outro and
        // releases the lock, which lets the second job through.
        OutroRecibo outro(connectionText());
        ASSERT_EQ(outro.result, 0);
        prompts().expectMessage(QStringLiteral("Está a ser impresso outro recibo nesta empresa. Tente de novo."),
                                forms::vbOK);
        QElapsedTimer clock;
        clock.start();
        imprime(QStringLiteral("F0"), QStringLiteral("PG"));
        // The job has to use up its wait of 300 ms before it gives up. The bound is 250 to leave
        // room for the clock's precision.
        EXPECT_GE(clock.elapsed(), 250);
        EXPECT_TRUE(m_printed.isEmpty());
        EXPECT_EQ(rows(QStringLiteral("select numero from recibos")), QList<QStringList>{{QStringLiteral("do outro")}});
    }
    // once the other receipt has printed, this one goes
    imprime(QStringLiteral("F0"), QStringLiteral("PG"));
    printing::BloqueioRecibos::setEsperaMs(before);
    EXPECT_EQ(layoutsImpressos(), QStringList{QStringLiteral("F0")});
    // The second job holds the lock, so it clears the other receipt's row and leaves only its own.
    EXPECT_EQ(rows(QStringLiteral("select tipo from recibos")), QList<QStringList>{{QStringLiteral("PG")}});
}

// The receipts' lock is the server's own: a file another user of the machine
// holds in the shared temporary folder (where it once was, named by the
// database's name alone) stops nothing, nor does the lock of another
// server's database of the same name; it lives in the server's folder,
// which only its owner can reach.
TEST_F(PrintJobTest, TheReceiptLockIsTheServersOwnAndKeyedByTheDatabaseFile)
{
    tipo(QStringLiteral("PG"), QStringLiteral("FO"), 1);
    layout(QStringLiteral("F0"), QStringLiteral("MovFornece"));
    const int before = printing::BloqueioRecibos::esperaMs();
    // Short, so that a job wrongly blocked by one of the locks below gives up quickly instead of
    // holding up the run.
    printing::BloqueioRecibos::setEsperaMs(300);
    const QByteArray tmpBefore = qgetenv("TMPDIR");
    // A failed ASSERT leaves the test early, so the waiting time and TMPDIR are put back by a
    // guard.
    const auto restore = qScopeGuard([&] {
        printing::BloqueioRecibos::setEsperaMs(before);
        qputenv("TMPDIR", tmpBefore);
    });
    // A temporary folder of this test's own, so that no other run meets the planted file.
    const QString shared = tempFile(QStringLiteral("partilhada"));
    ASSERT_TRUE(QDir().mkpath(shared));
    // On Unix QDir::tempPath() reads TMPDIR, so from here on the shared temporary folder is this
    // test's own.
    qputenv("TMPDIR", QFile::encodeName(shared));
    // Builds the name such a file would have: the database and the lock's name in lower case,
    // joined by a line break and hashed, so that the planted file is the one a lock kept in this
    // folder would open.
    const QByteArray key = (companyDatabase().toLower() + QStringLiteral("\nwdomvar_recibos")).toUtf8();
    const QString planted = QDir(QDir::tempPath())
                                .filePath(QStringLiteral("wdomvar-applock-")
                                          + QString::fromLatin1(QCryptographicHash::hash(key, QCryptographicHash::Sha1).toHex()));
    const int fd = ::open(QFile::encodeName(planted).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0);
    const auto closeIt = qScopeGuard([fd] { ::close(fd); });
    // flock belongs to the open file, not to the process, so a second open of the same file would
    // be refused even within this test. Closing the descriptor ends the lock.
    ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);

    // Another server whose company database has the same name, its receipt lock held.
    const QString otherFolder = tempFile(QStringLiteral("outro_servidor"));
    ASSERT_TRUE(QDir().mkpath(otherFolder));
    // This engine keeps its data in another folder, but its database has the same name as the
    // company's. A lock keyed by the name alone would confuse the two.
    auto other = std::make_shared<db::EmbeddedEngine>(QHash<QString, QString>{{QStringLiteral("WDOUTRO"), otherFolder}});
    ASSERT_TRUE(other->createDatabase(QStringLiteral("WDOUTRO"), companyDatabase()));
    // Makes the lock procedures available on this engine, as OutroRecibo calls them there.
    printing::registerAppLock(*other);
    ado::Engines::registerEngine(QStringLiteral("WDOUTRO"), other);
    // Declared before outro, so it runs after it: the lock is released while the engine is still
    // registered.
    const auto unregister = qScopeGuard([] { ado::Engines::unregisterEngine(QStringLiteral("WDOUTRO")); });
    QString otherText = connectionText();
    // Only the server changes in the connection text; the database name stays the same.
    otherText.replace(serverName(), QStringLiteral("WDOUTRO"));
    OutroRecibo outro(otherText);
    ASSERT_EQ(outro.result, 0);

    // Both foreign locks are held at this point. If either counted, the job would give up after
    // 300 ms and print nothing.
    imprime(QStringLiteral("F0"), QStringLiteral("PG"));
    EXPECT_EQ(layoutsImpressos(), QStringList{QStringLiteral("F0")}) << "the receipt waited for a lock not its own";
    const QDir locks(QDir(tempPath()).filePath(QStringLiteral("applocks")));
    ASSERT_TRUE(locks.exists());
    // Keeps only the group's and the others' permission bits, none of which may be set on the
    // folder.
    EXPECT_EQ(QFileInfo(locks.path()).permissions() & (QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup
                                                       | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther),
              QFile::Permissions());
    // One file, for this server's receipt lock; the one held by outro is not kept here.
    EXPECT_EQ(locks.entryList(QDir::Files).size(), 1);
    EXPECT_EQ(QDir(shared).entryList(QDir::Files), QStringList{QFileInfo(planted).fileName()}) << "nothing else there";
}

} // namespace
