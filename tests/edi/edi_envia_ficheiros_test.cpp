// The sender on the test's folders: what it hands over, what it logs and
// what it leaves pending, with the clock and the waits the fixture sets.

#include "edi_fixture.h"

#include "platform/db/sql_quote.h"
#include "platform/forms/constants.h"
#include "platform/runtime/files.h"

#include <QTimer>

#include <gtest/gtest.h>

namespace wd::test {
namespace {

// The fixture's clock, 7 March 2024 at 14:05:09, as the sender writes it into file names. It has
// to agree with that clock and with the date in enviado().
const QString carimbo = QStringLiteral("2024_03_07_14_05_09");

// One pending row with the defaults of a flat-text invoice, so a test names only what differs.
// Designated initialisers must follow the order of declaration, so moving a field can break the
// calls. The two dates are Variants because they can be Null as well as the empty text they
// default to.
struct Documento {
    QString movimento = QStringLiteral("FC");
    QString tipoFicheiro = QStringLiteral("TXT");
    QString tipo = QStringLiteral("FAC");
    QString numero = QStringLiteral("00000001");
    QString ano = QStringLiteral("2024");
    QString numEnc = {};
    QString ficheiro = {};
    QByteArray xml = {};
    Variant dataEnvio = QString();
    Variant dataRecepcao = QString();
};

// Each test fills EDI_HistoricoDocumentos with pending rows, runs EDI_Envia_Ficheiros and then
// compares three things: the files in the folders, the state of the rows and the lines of the log.
// Flat texts and XML documents have separate send folders, each with a QUELT_EDI work folder and a
// SEG folder below it. SetUp writes no EDI_Config row, so a test has to call configura() unless
// the missing row is its subject.
class EnviaFicheiros : public EdiTest {
protected:
    void SetUp() override
    {
        EdiTest::SetUp();
        m_txt = pastas({QStringLiteral("txt"), QStringLiteral("txt/QUELT_EDI/SEG")});
        m_xml = pastas({QStringLiteral("xml"), QStringLiteral("xml/QUELT_EDI/SEG")});
    }

    void configura(const QString &txt, const QString &xml)
    {
        exec(QStringLiteral("insert into EDI_Config (PastaEnvio, PastaEnvioXML) values (%1, %2)")
                 .arg(db::sqlQuote(txt), db::sqlQuote(xml)));
    }
    void configura() { configura(m_txt, m_xml); }

    // Opens the table with a condition that is never true, just to get its columns, and adds the
    // row through the recordset. Null dates and arbitrary XML bytes can then be stored as values,
    // without being spelled out in SQL text.
    static void pendente(const Documento &d)
    {
        ado::Recordset rs;
        rs.Open(QStringLiteral("select * from EDI_HistoricoDocumentos where 1=0"), gConnEmpresa(), ado::adOpenDynamic,
                ado::adLockOptimistic);
        rs.AddNew();
        const std::pair<const char *, Variant> valores[] = {
            {"Movimento", d.movimento}, {"TipoFicheiroExportar", d.tipoFicheiro}, {"Tipo", d.tipo},
            {"Numero", d.numero},       {"Ano", d.ano},                           {"NumEnc", d.numEnc},
            {"Ficheiro", d.ficheiro},   {"FicheiroXML", d.xml},                   {"Situacao", QString()},
            {"DataEnvio", d.dataEnvio}, {"DataRecepcao", d.dataRecepcao}};
        for (const auto &[campo, valor] : valores)
            rs(QLatin1String(campo)).setValue(valor);
        rs.Update();
        rs.Close();
    }

    static QList<QStringList> estados()
    {
        return rows(QStringLiteral("select Numero, Situacao, DataEnvio, DataRecepcao from EDI_HistoricoDocumentos "
                                   "order by NumRegisto"));
    }
    // Lists files only, so the QUELT_EDI folder inside a send folder does not show up. A folder
    // that does not exist gives an empty list too.
    static QStringList ficheiros(const QString &pasta)
    {
        return QDir(pasta).entryList(QDir::Files, QDir::Name);
    }

    QString m_txt;
    QString m_xml;
};

// What estados() shows for a row sent on the fixture's day: state E, the sending date filled in
// and the reception date still blank.
const QStringList enviado(const char *numero)
{
    return {QLatin1String(numero), QStringLiteral("E"), QStringLiteral("2024-03-07"), QString()};
}
const QStringList aEnviar(const char *numero) { return {QLatin1String(numero), QString(), QString(), QString()}; }

TEST_F(EnviaFicheiros, InvoicesReadAThenBAreHandedOverAsBThenAInWindows1252WithTheirStampedCopies)
{
    configura();
    pendente({.numero = QStringLiteral("00000001"), .ficheiro = QStringLiteral("FAC A Açúcar €")});
    pendente({.numero = QStringLiteral("00000002"), .ficheiro = QStringLiteral("FAC B Pão ¶")});
    pendente({.movimento = QStringLiteral("EF"), .numero = QStringLiteral("00000003"),
              .ficheiro = QStringLiteral("ENC")});

    edi().EDI_Envia_Ficheiros();

    // Computed apart: ("FAC B Pão ¶\r\n" + "FAC A Açúcar €\r\n").encode("cp1252").
    const QByteArray facturas = QByteArray::fromHex(
        "46414320422050e36f20b60d0a46414320412041e7fa63617220800d0a");
    EXPECT_EQ(conteudo(m_txt + QStringLiteral("/Factura.txt")), facturas);
    EXPECT_EQ(conteudo(m_txt + QStringLiteral("/Orders.txt")), QByteArray("ENC\r\n"));
    EXPECT_EQ(ficheiros(m_txt), (QStringList{QStringLiteral("Factura.txt"), QStringLiteral("Orders.txt")}));
    // One hand-over leaves three copies of each file: the plain name in the send folder, the
    // stamped name in SEG, and the stamped name with _OK in the work folder. The _OK marks a
    // finished hand-over; when the semaphore blocks it, the work copy is left without that ending.
    EXPECT_EQ(ficheiros(m_txt + QStringLiteral("/QUELT_EDI")),
              (QStringList{QStringLiteral("Factura_") + carimbo + QStringLiteral("_OK.txt"),
                           QStringLiteral("Orders_") + carimbo + QStringLiteral("_OK.txt")}));
    EXPECT_EQ(ficheiros(m_txt + QStringLiteral("/QUELT_EDI/SEG")),
              (QStringList{QStringLiteral("Factura_") + carimbo + QStringLiteral(".txt"),
                           QStringLiteral("Orders_") + carimbo + QStringLiteral(".txt")}));
    EXPECT_EQ(conteudo(m_txt + QStringLiteral("/QUELT_EDI/SEG/Factura_") + carimbo + QStringLiteral(".txt")),
              facturas);
    EXPECT_EQ(conteudo(m_txt + QStringLiteral("/QUELT_EDI/Factura_") + carimbo + QStringLiteral("_OK.txt")),
              facturas);
    EXPECT_EQ(estados(), (QList<QStringList>{enviado("00000001"), enviado("00000002"), enviado("00000003")}));
    EXPECT_EQ(relatorio(), QStringList());
    // The lock row was taken inside the run's transaction.
    EXPECT_EQ(rows(QStringLiteral("select tmp from Lock_EDI")), (QList<QStringList>{{QStringLiteral("1")}}));
}

TEST_F(EnviaFicheiros, NothingPendingWritesNoFileAndLeavesNoSemaphore)
{
    configura();
    edi().EDI_Envia_Ficheiros();
    EXPECT_EQ(ficheiros(m_txt), QStringList());
    EXPECT_EQ(ficheiros(m_txt + QStringLiteral("/QUELT_EDI")), QStringList());
    EXPECT_EQ(ficheiros(m_xml), QStringList());
    EXPECT_EQ(relatorio(), QStringList());
    EXPECT_EQ(m_pausas, 0);
}

TEST_F(EnviaFicheiros, AnInvoiceFileStillWaitingInAnyLetterCaseStopsTheRunWithOneLine)
{
    configura();
    pendente({.ficheiro = QStringLiteral("FAC A")});
    pendente({.movimento = QStringLiteral("FC"), .tipoFicheiro = QStringLiteral("XML"),
              .numero = QStringLiteral("00000002"), .xml = QByteArray("<x/>")});
    // The name differs from Factura.txt only in letter case, so a plain existence check would miss
    // it on a case-sensitive file system. The file found keeps its name and content, and the XML
    // row waits too, because the whole run stops.
    writeTempFile(QStringLiteral("txt/factura.TXT"), "anterior");

    edi().EDI_Envia_Ficheiros();

    EXPECT_EQ(relatorio(), QStringList{QStringLiteral("CONTROLO EDI (txt) - Já Existe um Ficheiro na Pasta para ser "
                                                      "enviado [")
                                       + m_txt + QStringLiteral("/Factura.txt]")});
    EXPECT_EQ(estados(), (QList<QStringList>{aEnviar("00000001"), aEnviar("00000002")}));
    EXPECT_EQ(ficheiros(m_txt), QStringList{QStringLiteral("factura.TXT")});
    EXPECT_EQ(conteudo(m_txt + QStringLiteral("/factura.TXT")), QByteArray("anterior"));
    EXPECT_EQ(ficheiros(m_xml), QStringList());
}

TEST_F(EnviaFicheiros, ASemaphoreSeenInTheFlatTextPhaseRollsTheRunBackWithTwoLines)
{
    configura();
    pendente({.ficheiro = QStringLiteral("FAC A")});
    // Present before the run starts, so it is seen before any stamped file is written and the work
    // folder stays empty. The second log line has nothing before the arrow, as the message itself
    // is already in the first.
    writeTempFile(QStringLiteral("txt/Semaforo.txt"), "do outro programa");

    edi().EDI_Envia_Ficheiros();

    EXPECT_EQ(relatorio(), (QStringList{QStringLiteral("Foi detectado o ficheiro Semaforo.txt"),
                                        QStringLiteral(" -> EDI Envia Ficheiros")}));
    EXPECT_EQ(estados(), QList<QStringList>{aEnviar("00000001")});
    EXPECT_EQ(ficheiros(m_txt), QStringList{QStringLiteral("Semaforo.txt")});
    EXPECT_EQ(ficheiros(m_txt + QStringLiteral("/QUELT_EDI")), QStringList());
}

TEST_F(EnviaFicheiros, ASemaphoreHeldThroughTheHandOverShowsTheBoxKeepsFlatTextsPendingAndSendsTheXml)
{
    configura();
    pendente({.ficheiro = QStringLiteral("FAC A")});
    pendente({.tipoFicheiro = QStringLiteral("XML"), .numero = QStringLiteral("00000002"),
              .xml = QByteArray("<factura/>")});
    // The other program takes the semaphore while the stamped files are written.
    QTimer::singleShot(0, [this] { writeTempFile(QStringLiteral("txt/Semaforo.txt"), "do outro programa"); });
    prompts().expectMessage(QStringLiteral("Não foi possível passar o Ficheiro Factura/Orders_") + carimbo
                                + QStringLiteral(".txt \r\npara a Pasta \"") + m_txt + u'"',
                            forms::vbOK);

    edi().EDI_Envia_Ficheiros();

    ASSERT_EQ(prompts().records().size(), 1);
    EXPECT_EQ(prompts().records().at(0).title, QStringLiteral("Conrolo de Envio de Ficheiros EDI"));
    EXPECT_EQ(prompts().records().at(0).style, forms::vbCritical + forms::vbOKOnly);
    EXPECT_EQ(m_pausas, 100); // 101 looks, a pause between two
    // Only the flat text goes back to pending. The XML document has its own folder and is sent
    // although the hand-over of the texts was given up.
    EXPECT_EQ(estados(), (QList<QStringList>{aEnviar("00000001"), enviado("00000002")}));
    EXPECT_EQ(ficheiros(m_txt), QStringList{QStringLiteral("Semaforo.txt")});
    EXPECT_EQ(ficheiros(m_txt + QStringLiteral("/QUELT_EDI")),
              QStringList{QStringLiteral("Factura_") + carimbo + QStringLiteral(".txt")});
    EXPECT_EQ(conteudo(m_xml + QStringLiteral("/Invoice_2024_FAC_00000002.xml")), QByteArray("<factura/>"));
    EXPECT_EQ(relatorio(), QStringList());
}

// Rows the sender could not hand over get back what they held, Null included.
TEST_F(EnviaFicheiros, FlatTextsThatCannotBeHandedOverGetBackTheirNullOrEarlierDates)
{
    configura();
    pendente({.ficheiro = QStringLiteral("FAC A"), .dataEnvio = Variant::null(), .dataRecepcao = Variant::null()});
    // The second row holds earlier dates, so blanking both rows or setting both to Null would fail
    // here: each row must get back its own values.
    pendente({.numero = QStringLiteral("00000002"), .ficheiro = QStringLiteral("FAC B"),
              .dataEnvio = QStringLiteral("2024-02-01"), .dataRecepcao = QStringLiteral("2024-02-02")});
    QTimer::singleShot(0, [this] { writeTempFile(QStringLiteral("txt/Semaforo.txt"), "do outro programa"); });
    prompts().expectMessage(QStringLiteral("Não foi possível passar o Ficheiro Factura/Orders_") + carimbo
                                + QStringLiteral(".txt \r\npara a Pasta \"") + m_txt + u'"',
                            forms::vbOK);

    edi().EDI_Envia_Ficheiros();

    ASSERT_EQ(prompts().records().size(), 1);
    // IsNull turns a Null date into a visible mark. Without it, a Null and an empty text could not
    // be told apart reliably in the compared strings.
    EXPECT_EQ(rows(QStringLiteral("select Numero, Situacao, IsNull(DataEnvio,'<null>'), IsNull(DataRecepcao,'<null>') "
                                  "from EDI_HistoricoDocumentos order by NumRegisto")),
              (QList<QStringList>{{QStringLiteral("00000001"), QString(), QStringLiteral("<null>"),
                                   QStringLiteral("<null>")},
                                  {QStringLiteral("00000002"), QString(), QStringLiteral("2024-02-01"),
                                   QStringLiteral("2024-02-02")}}));
}

TEST_F(EnviaFicheiros, XmlDocumentsGoByteForByteToTheWorkTheSafeAndTheSendFolders)
{
    configura();
    QByteArray todos;
    // Every byte value once, including zero, CR and LF, so any text conversion or line-end change
    // on the way would show.
    for (int i = 0; i < 256; ++i)
        todos.append(char(i));
    pendente({.tipoFicheiro = QStringLiteral("XML"), .xml = todos});
    pendente({.movimento = QStringLiteral("EF"), .tipoFicheiro = QStringLiteral("XM2"), .tipo = QStringLiteral("ENF"),
              .numero = QStringLiteral("00000002"), .xml = QByteArray("<encomenda/>")});
    // With a blank type the file name is built from NumEnc, giving Order_Supplier_E77. With type
    // ENF it is built from type and number, giving Order_Supplier_ENF_00000002. An invoice name
    // also carries the year.
    pendente({.movimento = QStringLiteral("EF"), .tipoFicheiro = QStringLiteral("XML"), .tipo = QStringLiteral("  "),
              .numero = QStringLiteral("00000003"), .numEnc = QStringLiteral("E77"), .xml = QByteArray("<e77/>")});

    edi().EDI_Envia_Ficheiros();

    const QString factura = QStringLiteral("Invoice_2024_FAC_00000001.xml");
    for (const QString &pasta : {m_xml, m_xml + QStringLiteral("/QUELT_EDI"), m_xml + QStringLiteral("/QUELT_EDI/SEG")})
        EXPECT_EQ(conteudo(pasta + u'/' + factura), todos) << pasta.toStdString();
    EXPECT_EQ(ficheiros(m_xml), (QStringList{factura, QStringLiteral("Order_Supplier_E77.xml"),
                                             QStringLiteral("Order_Supplier_ENF_00000002.xml")}));
    EXPECT_EQ(conteudo(m_xml + QStringLiteral("/Order_Supplier_E77.xml")), QByteArray("<e77/>"));
    EXPECT_EQ(estados(), (QList<QStringList>{enviado("00000001"), enviado("00000002"), enviado("00000003")}));
    EXPECT_EQ(m_esperas, 3); // one second per XML document
    EXPECT_EQ(relatorio(), QStringList());
}

TEST_F(EnviaFicheiros, AnXmlInvoiceAlreadyThereWaitsAndAnXmlOrderAlreadyThereIsReplaced)
{
    configura();
    pendente({.tipoFicheiro = QStringLiteral("XML"), .xml = QByteArray("<nova/>")});
    pendente({.movimento = QStringLiteral("EF"), .tipoFicheiro = QStringLiteral("XML"), .tipo = QStringLiteral("ENF"),
              .numero = QStringLiteral("00000002"), .xml = QByteArray("<nova/>")});
    // Both names are taken before the run and both are logged, but the outcome differs by
    // movement: the FC row stays pending and the old invoice is kept, while the EF row is sent and
    // its old file overwritten.
    writeTempFile(QStringLiteral("xml/Invoice_2024_FAC_00000001.xml"), "<antiga/>");
    writeTempFile(QStringLiteral("xml/Order_Supplier_ENF_00000002.xml"), "<antiga/>");

    edi().EDI_Envia_Ficheiros();

    const QString linha = QStringLiteral("CONTROLO EDI (xml) - Já Existe um Ficheiro na Pasta para ser enviado [");
    EXPECT_EQ(relatorio(), (QStringList{linha + m_xml + QStringLiteral("/Invoice_2024_FAC_00000001.xml]"),
                                        linha + m_xml + QStringLiteral("/Order_Supplier_ENF_00000002.xml]")}));
    EXPECT_EQ(conteudo(m_xml + QStringLiteral("/Invoice_2024_FAC_00000001.xml")), QByteArray("<antiga/>"));
    EXPECT_EQ(conteudo(m_xml + QStringLiteral("/Order_Supplier_ENF_00000002.xml")), QByteArray("<nova/>"));
    EXPECT_EQ(estados(), (QList<QStringList>{aEnviar("00000001"), enviado("00000002")}));
}

TEST_F(EnviaFicheiros, AnXmlNameThatWouldLeaveTheFolderKeepsItsRowPendingAndTheRunGoesOn)
{
    configura();
    // The number becomes part of the file name, so its slashes would turn the name into a path.
    // The row is refused by its name alone, and the valid row after it is still sent.
    pendente({.tipoFicheiro = QStringLiteral("XML"), .numero = QStringLiteral("../../x"), .xml = QByteArray("<a/>")});
    pendente({.tipoFicheiro = QStringLiteral("XML"), .numero = QStringLiteral("00000002"), .xml = QByteArray("<b/>")});

    edi().EDI_Envia_Ficheiros();

    EXPECT_EQ(relatorio(), QStringList{QStringLiteral("CONTROLO EDI (xml) - Nome de ficheiro inválido "
                                                      "[Invoice_2024_FAC_../../x]")});
    EXPECT_EQ(estados(), (QList<QStringList>{aEnviar("../../x"), enviado("00000002")}));
    EXPECT_EQ(ficheiros(m_xml), QStringList{QStringLiteral("Invoice_2024_FAC_00000002.xml")});
    EXPECT_FALSE(QFile::exists(tempFile(QStringLiteral("x.xml"))));
}

TEST_F(EnviaFicheiros, WithoutASendFolderTheRunIsRefusedBeforeAnyFileIsWritten)
{
    pendente({.ficheiro = QStringLiteral("FAC A")});
    pendente({.tipoFicheiro = QStringLiteral("XML"), .numero = QStringLiteral("00000002"), .xml = QByteArray("<b/>")});
    // The first pass has no EDI_Config row, the second has one whose text folder is just blanks;
    // both count as undefined. The log keeps the line of the first pass, so the second pass looks
    // at index 1.
    for (bool comLinha : {false, true}) {
        if (comLinha)
            configura(QStringLiteral("  "), m_xml);
        edi().EDI_Envia_Ficheiros();
        EXPECT_EQ(relatorio().value(comLinha ? 1 : 0),
                  QStringLiteral("CONTROLO EDI - Pasta de envio não definida em EDI_Config"));
        EXPECT_EQ(estados(), (QList<QStringList>{aEnviar("00000001"), aEnviar("00000002")}));
        EXPECT_EQ(ficheiros(m_xml), QStringList());
    }
    // A blank folder joined with /QUELT_EDI would point at the root of the file system, so this
    // makes sure that nothing was created there.
    EXPECT_EQ(QDir(QStringLiteral("/QUELT_EDI")).exists(), false);
}

TEST_F(EnviaFicheiros, ABlankXmlFolderLeavesTheXmlRowsPendingWhileTheFlatTextsGo)
{
    // Unlike a blank text folder, which refuses the whole run, a blank XML folder holds back just
    // the XML rows. The log line is the same in both cases.
    configura(m_txt, QString());
    pendente({.ficheiro = QStringLiteral("FAC A")});
    pendente({.tipoFicheiro = QStringLiteral("XM2"), .numero = QStringLiteral("00000002"), .xml = QByteArray("<b/>")});

    edi().EDI_Envia_Ficheiros();

    EXPECT_EQ(relatorio(), QStringList{QStringLiteral("CONTROLO EDI - Pasta de envio não definida em EDI_Config")});
    EXPECT_EQ(estados(), (QList<QStringList>{enviado("00000001"), aEnviar("00000002")}));
    EXPECT_EQ(conteudo(m_txt + QStringLiteral("/Factura.txt")), QByteArray("FAC A\r\n"));
}

TEST_F(EnviaFicheiros, AnXmlFileThatCannotBeWrittenKeepsItsRowPendingAndTheRestIsCommitted)
{
    configura();
    // The work folder of the XML folder is a file: nothing can be written below it.
    QDir(m_xml + QStringLiteral("/QUELT_EDI")).removeRecursively();
    // The folder had to be removed first, since a file cannot take the name of an existing folder.
    // It is now a file, so the listing of the XML folder at the end includes it.
    writeTempFile(QStringLiteral("xml/QUELT_EDI"), "não é uma pasta");
    pendente({.ficheiro = QStringLiteral("FAC A")});
    pendente({.tipoFicheiro = QStringLiteral("XML"), .numero = QStringLiteral("00000002"), .xml = QByteArray("<b/>")});

    edi().EDI_Envia_Ficheiros();

    const QStringList linhas = relatorio();
    ASSERT_EQ(linhas.size(), 1) << linhas.join(u'|').toStdString();
    // Only the ending and the file name are compared, so the wording of the error between them is
    // left open.
    EXPECT_TRUE(linhas.at(0).endsWith(QStringLiteral(" -> EDI Envia Ficheiros"))) << linhas.at(0).toStdString();
    EXPECT_TRUE(linhas.at(0).contains(QStringLiteral("Invoice_2024_FAC_00000002.xml"))) << linhas.at(0).toStdString();
    EXPECT_EQ(estados(), (QList<QStringList>{enviado("00000001"), aEnviar("00000002")}));
    EXPECT_EQ(ficheiros(m_xml), QStringList{QStringLiteral("QUELT_EDI")});
}

TEST_F(EnviaFicheiros, AMissingWorkFolderIsARunTimeErrorThatRollsEverythingBack)
{
    configura();
    // The same obstacle on the text side has a wider effect than on the XML side: the failed write
    // of the stamped file ends the run, the row stays pending and the send folder stays empty.
    QDir(m_txt + QStringLiteral("/QUELT_EDI")).removeRecursively();
    pendente({.ficheiro = QStringLiteral("FAC A")});

    edi().EDI_Envia_Ficheiros();

    const QStringList linhas = relatorio();
    ASSERT_EQ(linhas.size(), 1) << linhas.join(u'|').toStdString();
    EXPECT_EQ(linhas.at(0), QStringLiteral("Não foi possível gravar o ficheiro ") + m_txt + QStringLiteral("/QUELT_EDI/Factura_")
                                + carimbo + QStringLiteral(".txt. -> EDI Envia Ficheiros"));
    EXPECT_EQ(estados(), QList<QStringList>{aEnviar("00000001")});
    EXPECT_EQ(ficheiros(m_txt), QStringList());
}

} // namespace
} // namespace wd::test
