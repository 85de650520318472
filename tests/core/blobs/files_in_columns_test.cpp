/*
 * Tests files, pictures and whole tables on their way into a database and back.
 * cImportExportFilesDB zips a file, codes it as base64 and keeps it in a text column; ExportFile
 * undoes this into a folder. The gEDiv functions copy raw bytes between a file and a column and
 * show stored pictures in a label. XML_Exportar_Tabelas_bln writes a table as XML, which is read
 * back and compared with the rows in the database. Failures are covered too: missing files, rows
 * and folders, and stored names that point outside the target folder.
 */
#include "core/blobs/import_export_files_db.h"
#include "core/blobs/table_export_query.h"
#include "core/ediv/ediv.h"
#include "core/files/base64.h"
#include "core/files/zip_archive.h"
#include "support/company_session.h"
#include "platform/db/ado/recordset.h"
#include "platform/forms/constants.h"
#include "platform/runtime/random.h"
#include "platform/runtime/rt_error.h"
#include "platform/xml/ado_xml_reader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>

#include <gtest/gtest.h>

namespace files_in_columns_test {

using namespace wd;

// Gives each test a table with one row, and helpers for folders, file contents and values stored
// directly.
class FilesInColumns : public test::CompanySessionTest {
protected:
    void SetUp() override
    {
        CompanySessionTest::SetUp();
        // The identity column numbers the rows from 1, so the row 'um' is NumRegisto 1, on which
        // the conditions in the tests rely. Doc takes text, Dados raw bytes.
        exec(QStringLiteral("create table Ficheiros (NumRegisto numeric(18,0) identity(1,1) not null primary key, "
                            "Nome varchar(50) null, Doc text null, Dados image null)"));
        exec(QStringLiteral("insert into Ficheiros (Nome) values ('um')"));
    }

    // An existing folder is no error for mkpath, so the same name can be asked for again.
    QString folder(const QString &name)
    {
        QDir(tempPath()).mkpath(name);
        return tempFile(name);
    }

    // A file that cannot be opened reads as empty, just like a file of no bytes; tests that must
    // tell the two apart also count the files.
    static QByteArray readAll(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // Puts a stored value straight into the column, as another program would.
    void storeText(const QString &text)
    {
        // This goes round ImportFile, so Doc can hold values that ImportFile itself would not
        // write.
        ado::Recordset rs;
        rs.Open(QStringLiteral("select Doc, NumRegisto from Ficheiros where NumRegisto = 1"), gConnEmpresa(), ado::adOpenDynamic,
                ado::adLockOptimistic);
        rs(0).setValue(Variant(text));
        rs.Update();
        rs.Close();
    }
};

TEST_F(FilesInColumns, ZippedFileReadBackByteForByte)
{
    // Random bytes hardly shrink in a zip, so the stored text grows with the size. Each round
    // replaces the value in the same row.
    for (const int size : {0, 1, 2999, 70000}) {
        const QByteArray content = rt::randomBytes(size);
        const QString source = writeTempFile(QStringLiteral("Relatório %1.pdf").arg(size), content);
        cImportExportFilesDB files;
        ASSERT_TRUE(files.ImportFile(gConnEmpresa(), QStringLiteral("Ficheiros"), QStringLiteral("Doc"),
                                     QStringLiteral(" NumRegisto=1"), source));
        // A folder for each size, so the count below sees one file. With size 0 that count is what
        // proves a file was written.
        const QString out = folder(QStringLiteral("saida%1").arg(size));
        ASSERT_TRUE(files.ExportFile(gConnEmpresa(), QStringLiteral("Ficheiros"), QStringLiteral("Doc"),
                                     QStringLiteral(" NumRegisto=1"), out));
        const QString extracted = QDir(out).filePath(QFileInfo(source).fileName());
        EXPECT_EQ(readAll(extracted), content) << size;
        EXPECT_EQ(QDir(out).entryList(QDir::Files).size(), 1);
    }
}

TEST_F(FilesInColumns, ImportWithNoMatchingRowAddsOne)
{
    const QString source = writeTempFile(QStringLiteral("a.txt"), "texto");
    cImportExportFilesDB files;
    // No row has the number 99, so the import adds a row instead of failing. The database gives it
    // the next number, 2, and the condition's 99 is not used.
    ASSERT_TRUE(files.ImportFile(gConnEmpresa(), QStringLiteral("Ficheiros"), QStringLiteral("Doc"),
                                 QStringLiteral(" NumRegisto=99"), source));
    EXPECT_EQ(rows(QStringLiteral("select count(*) from Ficheiros"))[0][0], QStringLiteral("2"));
    // Nome was not filled in; its null compares equal to an empty string here.
    EXPECT_EQ(rows(QStringLiteral("select Nome from Ficheiros where NumRegisto = 2"))[0][0], QString());
}

TEST_F(FilesInColumns, MissingFileAndFolderSayWhyAndTouchNothing)
{
    cImportExportFilesDB files;
    // The expected message has to be announced before the call that shows it.
    prompts().expectMessage(QStringLiteral("Ficheiro Inválido ou Não Encontrado!"), forms::vbOK);
    EXPECT_FALSE(files.ImportFile(gConnEmpresa(), QStringLiteral("Ficheiros"), QStringLiteral("Doc"),
                                  QStringLiteral(" NumRegisto=1"), tempFile(QStringLiteral("nada.txt"))));
    prompts().expectMessage(QStringLiteral("Directório Não Encontrado!"), forms::vbOK);
    EXPECT_FALSE(files.ExportFile(gConnEmpresa(), QStringLiteral("Ficheiros"), QStringLiteral("Doc"),
                                  QStringLiteral(" NumRegisto=1"), tempFile(QStringLiteral("nao-existe"))));
    EXPECT_EQ(rows(QStringLiteral("select count(*) from Ficheiros where Doc is not null"))[0][0], QStringLiteral("0"));
}

TEST_F(FilesInColumns, StoredNameThatWouldLeaveTheFolderIsRefused)
{
    // Two relative names that climb out of the folder, one of them by way of a subfolder, an
    // absolute path and a drive letter, which has to be refused on other systems as well.
    for (const char *name : {"../fora.txt", "sub/../../fora.txt", "/etc/fora.txt", "C:\\fora.txt"}) {
        // Builds the stored value with the same zip and base64 steps as an import, but with a name
        // chosen here.
        storeText(QString::fromLatin1(files::base64Encode(files::zipOneFile(QString::fromLatin1(name), "mal", 5))));
        const QString out = folder(QStringLiteral("dentro"));
        cImportExportFilesDB files;
        try {
            // The refusal is an exception and not a false result, so arriving at the line after
            // this call is a failure.
            files.ExportFile(gConnEmpresa(), QStringLiteral("Ficheiros"), QStringLiteral("Doc"),
                             QStringLiteral(" NumRegisto=1"), out);
            ADD_FAILURE() << "accepted " << name;
        } catch (const RtError &e) {
            EXPECT_EQ(e.number(), 75) << name;
        }
        // From temp/dentro, "../fora.txt" would land in the temp folder itself, so that is where
        // it is looked for; the next check shows that nothing was written inside either.
        EXPECT_FALSE(QFileInfo::exists(tempFile(QStringLiteral("fora.txt")))) << name;
        EXPECT_TRUE(QDir(out).entryList(QDir::Files).isEmpty()) << name;
    }
}

TEST_F(FilesInColumns, StoredTextWithQuotesAndLineBreaksReadsBack)
{
    // The name in the archive has a folder part. The file is expected directly in the target
    // folder, so just "nota.txt" is kept.
    const QByteArray coded = files::base64Encode(files::zipOneFile(QStringLiteral("pasta/nota.txt"), "olá", 5));
    storeText(QLatin1Char('"') + QString::fromLatin1(coded) + QStringLiteral("\"\r\n"));
    const QString out = folder(QStringLiteral("saida"));
    cImportExportFilesDB files;
    ASSERT_TRUE(files.ExportFile(gConnEmpresa(), QStringLiteral("Ficheiros"), QStringLiteral("Doc"),
                                 QStringLiteral(" NumRegisto=1"), out));
    EXPECT_EQ(readAll(QDir(out).filePath(QStringLiteral("nota.txt"))), QByteArray("olá"));
}

TEST_F(FilesInColumns, NoStoredFileGivesFalse)
{
    cImportExportFilesDB files;
    // First a row whose Doc is null, then a row that does not exist. Both are a plain false, with
    // no message announced.
    EXPECT_FALSE(files.ExportFile(gConnEmpresa(), QStringLiteral("Ficheiros"), QStringLiteral("Doc"),
                                  QStringLiteral(" NumRegisto=1"), folder(QStringLiteral("vazia"))));
    EXPECT_FALSE(files.ExportFile(gConnEmpresa(), QStringLiteral("Ficheiros"), QStringLiteral("Doc"),
                                  QStringLiteral(" NumRegisto=42"), folder(QStringLiteral("vazia"))));
}

TEST_F(FilesInColumns, BlobsCopiedExactlyInBothDirections)
{
    struct Case { const char *column; QByteArray content; qint32 threshold; };
    // Both columns get content below and above the threshold, and Dados also gets no bytes at all.
    // The byte E1 is not valid UTF-8 by itself, so a conversion on the way through the text column
    // would show up.
    const Case cases[] = {
        {"Dados", QByteArray(), 1048576},
        {"Dados", rt::randomBytes(32768), 1048576},
        {"Dados", rt::randomBytes(40000), 1000},
        {"Dados", rt::randomBytes(100), 1048576},
        {"Doc", QByteArray("Ol\xe1"), 1048576},
        {"Doc", QByteArray(20000, 'x'), 1000},
    };
    for (const Case &c : cases) {
        const QString in = writeTempFile(QStringLiteral("in.bin"), c.content);
        ado::Recordset rs;
        // The recordset to be updated also selects the row's number; the read-only one further
        // down does without it.
        rs.Open(QStringLiteral("select %1, NumRegisto from Ficheiros where NumRegisto = 1").arg(QString::fromLatin1(c.column)),
                gConnEmpresa(), ado::adOpenDynamic, ado::adLockOptimistic);
        ado::Field field = rs(0);
        // Fills the field alone; Update() then sends it to the database.
        gEDiv().FileToBlob(in, field, c.threshold);
        rs.Update();
        rs.Close();

        // The target already exists, with longer content than some cases, so leftovers of it would
        // make the comparison fail. It is also read-only, which must not stop the export.
        const QString out = writeTempFile(QStringLiteral("out.bin"), "old content that must go");
        QFile::setPermissions(out, QFileDevice::ReadOwner);
        rs.Open(QStringLiteral("select %1 from Ficheiros where NumRegisto = 1").arg(QString::fromLatin1(c.column)),
                gConnEmpresa(), ado::adOpenForwardOnly, ado::adLockReadOnly);
        // The earlier field belongs to the recordset as it was before Close(), so it is fetched
        // again after reopening.
        field = rs(0);
        gEDiv().BlobToFile(field, out, -1, c.threshold);
        rs.Close();
        EXPECT_EQ(readAll(out), c.content) << c.column << " " << c.content.size();
        // Makes the file writable again, since the next case writes to the same path.
        QFile::setPermissions(out, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
}

TEST_F(FilesInColumns, PictureStoredAndShownAgain)
{
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(Qt::red);
    const QString path = tempFile(QStringLiteral("foto.png"));
    ASSERT_TRUE(image.save(path));
    QLabel label;
    ASSERT_TRUE(gEDiv().AddImagemToTable(path, label, gConnEmpresa(), QStringLiteral("Ficheiros"),
                                         QStringLiteral("Dados"), QStringLiteral(" NumRegisto=1")));
    // The column holds as many bytes as the file, so the picture is stored as it stands and not
    // encoded anew.
    EXPECT_EQ(rows(QStringLiteral("select datalength(Dados) from Ficheiros where NumRegisto = 1"))[0][0],
              QString::number(QFileInfo(path).size()));

    // A fresh label, so its picture can have come from nowhere but the table.
    QLabel shown;
    gEDiv().GetImagemFromTable(shown, gConnEmpresa(), QStringLiteral("Ficheiros"), QStringLiteral("Dados"),
                               QStringLiteral(" NumRegisto=1"));
    ASSERT_FALSE(shown.pixmap().isNull());
    EXPECT_EQ(shown.pixmap().size(), QSize(40, 30));

    // No file: the two zero bytes of a row without a picture; the label keeps its picture.
    exec(QStringLiteral("insert into Ficheiros (Nome) values ('dois')"));
    // An empty path counts as success and marks the row as having no picture; a path to a missing
    // file is the failure tested last.
    ASSERT_TRUE(gEDiv().AddImagemToTable(QString(), label, gConnEmpresa(), QStringLiteral("Ficheiros"),
                                         QStringLiteral("Dados"), QStringLiteral(" NumRegisto=2")));
    EXPECT_EQ(rows(QStringLiteral("select datalength(Dados) from Ficheiros where NumRegisto = 2"))[0][0],
              QStringLiteral("2"));
    gEDiv().GetImagemFromTable(shown, gConnEmpresa(), QStringLiteral("Ficheiros"), QStringLiteral("Dados"),
                               QStringLiteral(" NumRegisto=2"));
    EXPECT_EQ(shown.pixmap().size(), QSize(40, 30));

    // A missing file says so and writes nothing.
    prompts().expectMessage(QStringLiteral("nada.png"), forms::vbOK);
    EXPECT_FALSE(gEDiv().AddImagemToTable(tempFile(QStringLiteral("nada.png")), label, gConnEmpresa(),
                                          QStringLiteral("Ficheiros"), QStringLiteral("Dados"),
                                          QStringLiteral(" NumRegisto=2")));
}

TEST(CheckFileName, EachReservedCharacterBecomesABlank)
{
    // The text keeps its length: the colon becomes a blank beside the one already there, hence
    // two. Accented letters stay.
    EXPECT_EQ(gEDiv().CheckFileName(QStringLiteral("Fact: 1/2?")), QStringLiteral("Fact  1 2 "));
    EXPECT_EQ(gEDiv().CheckFileName(QStringLiteral("a\\b*c\"d<e>f|g")), QStringLiteral("a b c d e f g"));
    EXPECT_EQ(gEDiv().CheckFileName(QStringLiteral("Número Ç.pdf")), QStringLiteral("Número Ç.pdf"));
}

// Has no set-up of its own; it keeps the export tests in a suite apart, without the Ficheiros
// table.
class TableExport : public test::CompanySessionTest {};

TEST_F(TableExport, ExportedRowsReadBackWithTheirTypes)
{
    exec(QStringLiteral("create table Exportar (NumRegisto numeric(18,0) identity(1,1) not null, "
                        "Codigo varchar(10) null, Valor money null, Quant int null, Data datetime null, Nota text null)"));
    // The quote tests the SQL side, and the characters < & > must be escaped in the XML to come
    // back.
    exec(QStringLiteral("insert into Exportar (Codigo, Valor, Quant, Data, Nota) values "
                        "('A''1', 12.5, 3, '2024-03-05T10:20:30', 'olá <&>')"));
    // Leaves four columns null, to show that a null stays null and does not turn into 0 or empty
    // text.
    exec(QStringLiteral("insert into Exportar (Codigo) values ('B2')"));
    const QString out = tempFile(QStringLiteral("export"));
    QDir().mkpath(out);
    ASSERT_TRUE(XML_Exportar_Tabelas_bln(QStringLiteral("Exportar"), out));

    const xmlpersist::Table read = xmlpersist::loadAdoXml(out + QStringLiteral("/Exportar.xml"));
    // The same table read straight from the database, as the measure for names, types and values.
    const xmlpersist::Table source = readTableForExport(gConnEmpresa(), QStringLiteral("Exportar"));
    // Stops the test here if columns are missing, as the loop below indexes six of them.
    ASSERT_EQ(read.columns.size(), 6);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(read.columns[i].name, source.columns[i].name);
        EXPECT_EQ(read.columns[i].type, source.columns[i].type) << source.columns[i].name.toStdString();
    }
    EXPECT_TRUE(read.columns[0].identity);
    ASSERT_EQ(read.rows.size(), 2);
    EXPECT_EQ(read.rows, source.rows);
    EXPECT_EQ(read.rows[0][1].toString(), QStringLiteral("A'1"));
    // Currency counts ten-thousandths, so 12.5 is 125000.
    EXPECT_EQ(read.rows[0][2].toCurrency(), Currency::fromScaled(125000));
    EXPECT_TRUE(read.rows[1][2].isNull());
}

TEST_F(TableExport, EmptyOrUnknownTableGivesFalseAndKeepsNoFile)
{
    exec(QStringLiteral("create table Vazia (NumRegisto numeric(18,0) identity(1,1) not null, Codigo varchar(10) null)"));
    exec(QStringLiteral("create table SemNumero (Codigo varchar(10) null)"));
    // SemNumero gets a row, so it cannot fail for being empty; what it lacks is the NumRegisto
    // column.
    exec(QStringLiteral("insert into SemNumero (Codigo) values ('x')"));
    const QString out = tempFile(QStringLiteral("export"));
    QDir().mkpath(out);
    // A file from an earlier export must go when the table is empty, or it would pass for the
    // current content.
    writeTempFile(QStringLiteral("export/Vazia.xml"), "old");
    EXPECT_FALSE(XML_Exportar_Tabelas_bln(QStringLiteral("Vazia"), out));
    EXPECT_FALSE(QFileInfo::exists(out + QStringLiteral("/Vazia.xml")));
    EXPECT_FALSE(XML_Exportar_Tabelas_bln(QStringLiteral("SemNumero"), out));
    EXPECT_FALSE(XML_Exportar_Tabelas_bln(QStringLiteral("NaoExiste"), out));
    // The table name becomes the file name, so a name that climbs out of the folder is turned
    // down.
    EXPECT_FALSE(XML_Exportar_Tabelas_bln(QStringLiteral("../Exportar"), out));
}

} // namespace files_in_columns_test
