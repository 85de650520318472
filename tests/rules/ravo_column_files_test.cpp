/*
 * Checks the path of files between disk and database columns: storing and fetching them, opening a
 * stored file as a temporary copy, and holding one on disk just while it is needed. The fixture
 * points TEMP at a folder of its own, so the tests can see whether a copy was left behind. Copies
 * opened for the user stay until removeOpenedCopyFolders is called, while PrivateColumnFile
 * removes its file when it is destroyed.
 */
#include "rules/ravo/ravo.h"
#include "rules/ravo/column_file_folders.h"

#include "core/blobs/import_export_files_db.h"
#include "core/files/base64.h"
#include "core/files/zip_archive.h"
#include "desktop_recorder.h"
#include "platform/runtime/rt_error.h"
#include "support/company_session.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

QString fc(const char *t) { return QString::fromUtf8(t); }

class RavoColumnFiles : public wd::test::CompanySessionTest {
protected:
    void SetUp() override
    {
        CompanySessionTest::SetUp();
        // The old value is kept for TearDown, and the new folder is created before TEMP points to
        // it.
        m_temp = qgetenv("TEMP");
        QDir(tempPath()).mkpath(fc("temp"));
        qputenv("TEMP", tempFile(fc("temp")).toLocal8Bit());
        // Doc and Dados cover a text and a binary column. The identity numbers the two rows
        // inserted below 1 and 2, and the tests address them by those numbers.
        exec(fc("create table Ficheiros (NumRegisto numeric(18,0) identity(1,1) not null primary key, "
                "Nome varchar(50) null, Doc text null, Dados image null)"));
        exec(fc("insert into Ficheiros (Nome) values ('um'),('dois')"));
    }
    void TearDown() override
    {
        // The copies are removed while TEMP still names the test's folder; the variable is
        // restored afterwards.
        wd::rules::removeOpenedCopyFolders();
        qputenv("TEMP", m_temp);
        CompanySessionTest::TearDown();
    }
    // The file is closed when f goes out of scope, so the bytes are on disk by the time the caller
    // uses the returned path.
    QString write(const char *name, const QByteArray &bytes)
    {
        QFile f(tempFile(fc(name)));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return f.fileName();
    }
    // A file that cannot be opened reads as empty, so tests that care about absence check
    // existence separately.
    static QByteArray readAll(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // A stored archive holding one file under the name given.
    void storeArchive(const char *name, const QByteArray &bytes, int row = 2)
    {
        wd::ado::Recordset rs;
        rs.Open(fc("select Doc,NumRegisto from Ficheiros where NumRegisto=%1").arg(row), wd::gConnEmpresa(), wd::ado::adOpenDynamic,
                wd::ado::adLockOptimistic);
        // The column holds text, so the zip archive goes in as base64. The name inside the archive
        // is the caller's and may differ from the one later asked for.
        rs(0).setValue(wd::Variant(QString::fromLatin1(
            wd::files::base64Encode(wd::files::zipOneFile(fc(name), bytes, 5)))));
        rs.Update();
        rs.Close();
    }
    QStringList tempEntries() const
    {
        return QDir(QString::fromLocal8Bit(qgetenv("TEMP"))).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    }
    QByteArray m_temp;
};

TEST_F(RavoColumnFiles, BinaryAndTextFilesRoundTripOwnerOnly)
{
    QByteArray bytes;
    // 70000 bytes running through all 256 values include zeros and sequences that are not valid
    // text, which a text conversion on the way would damage.
    for (int i = 0; i < 70000; ++i)
        bytes.append(char(i % 256));
    auto &r = wd::gRavo();
    ASSERT_TRUE(r.FicheiroDiskToSql({}, write("cert.p12", bytes), fc("Ficheiros"), fc("Dados"), 2));
    const QString out = tempFile(fc("copia.p12"));
    ASSERT_TRUE(r.FicheiroSqlToDisk({}, out, fc("Ficheiros"), fc("Dados"), 2));
    EXPECT_EQ(readAll(out), bytes);
    // The file written out may be a certificate, so no permission may be left to group or others,
    // while the owner can still write to it.
    const auto others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
                        | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    EXPECT_EQ(QFileInfo(out).permissions() & others, 0);
    EXPECT_TRUE(QFileInfo(out).permissions() & QFileDevice::WriteOwner);
    // Text, into the first row with record 0.
    const QByteArray texto("linha 1\r\nlinha 2 \xE9\r\n");
    ASSERT_TRUE(r.FicheiroDiskToSql({}, write("nota.txt", texto), fc("Ficheiros"), fc("Doc"), 0));
    EXPECT_EQ(rows(fc("select count(*) from Ficheiros where Doc is not null and NumRegisto=1"))[0][0], fc("1"));
    ASSERT_TRUE(r.FicheiroSqlToDisk({}, out, fc("Ficheiros"), fc("Doc"), 1));
    EXPECT_EQ(readAll(out), texto);
    // No row: False unless a file was there already.
    EXPECT_FALSE(r.FicheiroSqlToDisk({}, tempFile(fc("nada")), fc("Ficheiros"), fc("Doc"), 99));
    EXPECT_FALSE(r.FicheiroDiskToSql({}, write("x", "x"), fc("Ficheiros"), fc("Doc"), 99));
}

TEST_F(RavoColumnFiles, ALinkAtTheDestinationIsReplacedNotFollowed)
{
    const QString alvo = write("alvo.txt", "original");
    const QString link = tempFile(fc("link.txt"));
    // Writing through the link would overwrite alvo.txt. The link itself has to become a regular
    // file with the new content, and its target keeps the old one.
    ASSERT_TRUE(QFile::link(alvo, link));
    exec(fc("update Ficheiros set Doc='novo' where NumRegisto=1"));
    ASSERT_TRUE(wd::gRavo().FicheiroSqlToDisk({}, link, fc("Ficheiros"), fc("Doc"), 1));
    EXPECT_FALSE(QFileInfo(link).isSymLink());
    EXPECT_EQ(readAll(link), QByteArray("novo"));
    EXPECT_EQ(readAll(alvo), QByteArray("original"));
}

TEST_F(RavoColumnFiles, ABlankPathIsRefusedWithoutTheDatabase)
{
    // With the connection closed, a plain False for the blank path shows that it is refused before
    // the database is needed. A path with text gets past that check and throws.
    wd::gConnEmpresa().Close();
    EXPECT_FALSE(wd::gRavo().FicheiroDiskToSql({}, fc("  "), fc("Ficheiros"), fc("Doc"), 1));
    EXPECT_THROW(wd::gRavo().FicheiroDiskToSql({}, fc("/x"), fc("Ficheiros"), fc("Doc"), 1), std::exception);
}

TEST_F(RavoColumnFiles, AStoredFileOpensAsAReadOnlyCopyInItsOwnFolder)
{
    // The recorder collects the paths given to the desktop, so the test can inspect what would
    // have been opened.
    wd::test::DesktopRecorder desktop;
    storeArchive("nota.txt", "conteúdo");
    bool daBase = false;
    wd::gRavo().AbrirFicheiro(nullptr, daBase, fc("nota.txt"), {}, fc("Ficheiros"), fc("Doc"), 2);
    // The flag tells the caller that the file came from the database. It is set back to False
    // below when a file on disk is opened directly.
    EXPECT_TRUE(daBase);
    ASSERT_EQ(desktop.opened.size(), 1);
    const QFileInfo copia(desktop.opened[0]);
    EXPECT_EQ(copia.fileName(), fc("nota.txt"));
    EXPECT_EQ(readAll(copia.filePath()), QByteArray("conteúdo"));
    // Changes made to the copy would not reach the database, and the copy is not writable. Its
    // folder is also closed to group and others.
    EXPECT_FALSE(copia.permissions() & QFileDevice::WriteOwner);
    EXPECT_EQ(copia.dir().dirName() != QString::fromLocal8Bit(qgetenv("TEMP")), true);
    EXPECT_EQ(QFileInfo(copia.path()).permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup), 0);
    // A file on disk opens directly.
    const QString disco = write("disco.pdf", "%PDF");
    wd::gRavo().AbrirFicheiro(nullptr, daBase, {}, disco, fc("Ficheiros"), fc("Doc"), 0);
    EXPECT_FALSE(daBase);
    ASSERT_EQ(desktop.opened.size(), 2);
    EXPECT_EQ(desktop.opened[1], QFileInfo(disco).absoluteFilePath());
    // The copies' folders go when the program ends.
    wd::rules::removeOpenedCopyFolders();
    EXPECT_FALSE(QFileInfo::exists(copia.path()));
    EXPECT_TRUE(tempEntries().isEmpty()) << tempEntries().join(u',').toStdString();
}

TEST_F(RavoColumnFiles, NamesThatLeaveTheFolderAndRunnableFilesAreNeverOpened)
{
    wd::test::DesktopRecorder desktop;
    bool daBase = false;
    // One name climbs out of the copy's folder and the other is absolute; both must end in an
    // error that carries a description.
    for (const char *nome : {"../x.txt", "/tmp/x.txt"}) {
        storeArchive(nome, "mal");
        try {
            wd::gRavo().AbrirFicheiro(nullptr, daBase, fc(nome), {}, fc("Ficheiros"), fc("Doc"), 2);
            ADD_FAILURE() << "opened " << nome;
        } catch (const wd::RtError &e) {
            EXPECT_FALSE(e.description().isEmpty()) << nome;
        }
        EXPECT_FALSE(QFileInfo::exists(tempFile(fc("x.txt")))) << nome;
    }
    // The stored name is bad but the caller names a plain file: still refused, nothing written outside.
    storeArchive("../x.txt", "mal");
    EXPECT_THROW(wd::gRavo().AbrirFicheiro(nullptr, daBase, fc("x.txt"), {}, fc("Ficheiros"), fc("Doc"), 2),
                 wd::RtError);
    storeArchive("corre.sh", "#!/bin/sh\necho mal\n");
    // A script with an acceptable name raises no error; it is simply not handed to the desktop.
    // The check below also covers the refused names above.
    wd::gRavo().AbrirFicheiro(nullptr, daBase, fc("corre.sh"), {}, fc("Ficheiros"), fc("Doc"), 2);
    EXPECT_TRUE(desktop.opened.isEmpty()) << desktop.opened.join(u',').toStdString();
}

TEST_F(RavoColumnFiles, TheCertificateHolderLeavesNoFile)
{
    exec(fc("update Ficheiros set Dados=0x3082 where NumRegisto=1"));
    QString caminho;
    {
        // The file exists for as long as this object does, so its path must not be used after the
        // block.
        wd::rules::PrivateColumnFile cert(fc("Ficheiros"), fc("Dados"), 1, fc("cert.p12"));
        caminho = cert.path();
        ASSERT_FALSE(caminho.isEmpty());
        EXPECT_EQ(readAll(caminho), QByteArray("\x30\x82"));
    }
    EXPECT_FALSE(QFileInfo::exists(caminho));
    // Also when the signing that used it fails.
    try {
        wd::rules::PrivateColumnFile cert(fc("Ficheiros"), fc("Dados"), 1, fc("cert.p12"));
        caminho = cert.path();
        // Unwinding destroys cert before the handler runs, so both the file and its folder are
        // gone by the checks that follow.
        throw std::runtime_error("a assinatura falhou");
    } catch (const std::runtime_error &) {
    }
    EXPECT_FALSE(QFileInfo::exists(caminho));
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(caminho).path()));
    // A failing read leaves nothing either.
    EXPECT_THROW(wd::rules::PrivateColumnFile(fc("NaoHa"), fc("Dados"), 1, fc("cert.p12")), std::exception);
    // When the constructor throws, no destructor runs for the object, so the constructor has to
    // leave TEMP empty by itself.
    EXPECT_TRUE(tempEntries().isEmpty()) << tempEntries().join(u',').toStdString();
}

} // namespace
