/*
 * Checks the path a file takes into a text column and back. Going in, fileToColumnText zips the
 * file and codes it as base64, and columnPieces cuts the text for writing; coming out,
 * columnTextToFolder decodes the joined text, unzips it and writes into a folder under a bare
 * name. The tests cover each stage alone, then the whole path with names, links and damaged texts
 * that must be refused. Temporary names and the encoding of names inside the zip have their own
 * tests. The file tests point TEMP at a private folder, so that leftovers can be seen.
 */
#include "core/files/base64.h"
#include "core/files/column_file.h"
#include "core/files/oem_names.h"
#include "core/files/temp_names.h"
#include "core/files/zip_archive.h"
#include "platform/runtime/files.h"
#include "platform/runtime/random.h"
#include "platform/runtime/rt_error.h"

#include "support/temp_dir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>

#include <gtest/gtest.h>

namespace column_file_test {

using namespace wd;
using namespace wd::files;

// The argument is taken by value, so the caller's array keeps its line breaks.
QByteArray withoutLineBreaks(QByteArray text)
{
    return text.replace("\r\n", "");
}

TEST(Base64, KnownVectors)
{
    struct Case { const char *plain; const char *coded; };
    const Case cases[] = {
        {"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"},
    };
    for (const Case &c : cases) {
        const QByteArray coded = base64Encode(c.plain);
        // Any output ends with a line break, even a single short line, but empty input gives empty
        // output. Decoding is tried on the form without the break.
        EXPECT_EQ(coded, c.coded[0] ? QByteArray(c.coded) + "\r\n" : QByteArray()) << c.plain;
        EXPECT_EQ(base64Decode(c.coded), QByteArray(c.plain)) << c.coded;
    }
}

TEST(Base64, AgreesWithQtInLinesOf76)
{
    // The lengths sit around the line limit: 57 bytes make exactly 76 characters, 58 spill 4
    // characters onto a second line, and 114 fill two lines.
    for (int length : {1, 2, 3, 56, 57, 58, 100, 114, 1000, 100000}) {
        const QByteArray bytes = rt::randomBytes(length);
        const QByteArray coded = base64Encode(bytes);
        EXPECT_EQ(withoutLineBreaks(coded), bytes.toBase64()) << length;
        EXPECT_TRUE(coded.endsWith("\r\n"));
        // The final \r\n is cut first, otherwise the split would end with an empty line. The other
        // lines keep their \r.
        const QList<QByteArray> lines = coded.chopped(2).split('\n');
        for (qsizetype i = 0; i < lines.size(); ++i) {
            if (i + 1 < lines.size())
                EXPECT_EQ(lines[i], lines[i].left(76) + "\r") << "line " << i << " of " << length;
            else
                EXPECT_LE(lines[i].size(), 76);
        }
        EXPECT_EQ(base64Decode(coded), bytes);
    }
}

TEST(Base64, DecodingSkipsWhatIsOutsideTheAlphabet)
{
    const QByteArray bytes = rt::randomBytes(500);
    QByteArray coded = bytes.toBase64(QByteArray::Base64Encoding);
    // Breaks, blanks and a tab go inside the text and quotes around it; none of them may shift the
    // groups of four.
    coded.insert(10, "\r\n");
    coded.insert(50, " \t\n");
    coded = '"' + coded + "\"\r\n";
    EXPECT_EQ(base64Decode(coded), bytes);
}

TEST(ColumnPieces, LengthsAsTheColumnTakesThem)
{
    struct Case { qsizetype length; QList<qsizetype> pieces; };
    // Above 4000 characters the text is cut into 4000s and a rest: 9000 gives 4000, 4000, 1000. Up
    // to 4000 the piece is half the length, with a half rounded to the even number: 3 gives 1.5,
    // so 2 and 1; 5 gives 2.5, so 2, 2 and 1. A length of 1 would round to 0 and still has to give
    // one piece.
    const Case cases[] = {
        {9000, {4000, 4000, 1000}}, {3000, {1500, 1500}}, {4000, {2000, 2000}},
        {4001, {4000, 1}}, {3, {2, 1}}, {5, {2, 2, 1}}, {2, {1, 1}}, {1, {1}}, {0, {}},
    };
    for (const Case &c : cases) {
        const QStringList pieces = columnPieces(QString(c.length, QLatin1Char('A')));
        QList<qsizetype> lengths;
        for (const QString &p : pieces)
            lengths.append(p.size());
        EXPECT_EQ(lengths, c.pieces) << c.length;
    }
    // Whatever the cutting, joining the pieces in order must restore the text.
    const QString text = QStringLiteral("abcdefghij");
    EXPECT_EQ(columnPieces(text).join(QString()), text);
}

TEST(ColumnPieces, ReadsCoverTheWholeColumn)
{
    struct Case { qint64 bytes; int reads; };
    // One read covers 80000 bytes and a started block counts whole: 80001 needs 2 reads and 160002
    // needs 3.
    const Case cases[] = {{0, 0}, {1, 1}, {80000, 1}, {80001, 2}, {160000, 2}, {80000 * 2 + 2, 3}};
    for (const Case &c : cases)
        EXPECT_EQ(columnReadCount(c.bytes), c.reads) << c.bytes;
}

TEST(ExtractedName, BareNamesOnlyAndNothingThatLeavesTheFolder)
{
    struct Accepted { const char *stored; const char *bare; };
    // Folders are dropped with either slash. "..x.txt" passes because the dots are only the start
    // of a name, not a step to the parent.
    for (const Accepted &c : {Accepted{"Nota.txt", "Nota.txt"}, Accepted{"docs/a.pdf", "a.pdf"},
                              Accepted{"docs\\sub\\b.pdf", "b.pdf"}, Accepted{"./c.txt", "c.txt"},
                              Accepted{"..x.txt", "..x.txt"}}) {
        EXPECT_EQ(extractedName(QString::fromUtf8(c.stored)), QString::fromUtf8(c.bare));
    }
    // A parent step, a root or a drive refuses the whole name, even where the last part alone
    // would do. "docs/" is refused because no name is left.
    for (const char *stored : {"../evil.txt", "a/../../b.txt", "..\\evil.txt", "/etc/passwd", "\\x.txt",
                               "C:\\Windows\\x.dll", "c:x.txt", "..", ".", "", "docs/"}) {
        try {
            extractedName(QString::fromUtf8(stored));
            ADD_FAILURE() << "accepted " << stored;
        } catch (const RtError &e) {
            EXPECT_EQ(e.number(), rterr::PathFileAccessError);
            EXPECT_TRUE(e.description().contains(QStringLiteral("não é aceite"))) << stored;
        }
    }
}

class ColumnFileTest : public wd::test::TempDirTest {
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        QDir(tempPath()).mkdir(QStringLiteral("temp"));
        QDir(tempPath()).mkdir(QStringLiteral("out"));
        // The old value is saved before it is overwritten, so TearDown can put it back for the
        // tests that follow in the same process.
        m_oldTemp = qgetenv("TEMP");
        qputenv("TEMP", tempFile(QStringLiteral("temp")).toLocal8Bit());
    }
    void TearDown() override { qputenv("TEMP", m_oldTemp); }
    QString outFolder() const { return tempFile(QStringLiteral("out")); }
    QStringList namesIn(const QString &folder) const
    {
        // Hidden entries and folders are listed too, so a leftover of either kind shows up.
        return QDir(folder).entryList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
    }

private:
    QByteArray m_oldTemp;
};

TEST_F(ColumnFileTest, AFileKeptInTheColumnReadsBackByteForByte)
{
    // Random bytes hardly compress: 70000 of them alone take over 93000 base64 characters, enough
    // for many pieces. The run of x adds a part that does compress.
    const QByteArray content = rt::randomBytes(70000) + QByteArray(30000, 'x');
    const QString source = writeTempFile(QStringLiteral("Relatório de serviço.pdf"), content);
    const QStringList pieces = columnPieces(fileToColumnText(source));
    ASSERT_GT(pieces.size(), 1);
    for (const QString &piece : pieces)
        EXPECT_LE(piece.size(), kColumnWritePiece);

    const QStringList written = columnTextToFolder(pieces.join(QString()), outFolder());
    ASSERT_EQ(written.size(), 1);
    EXPECT_EQ(written[0], QDir(outFolder()).filePath(QStringLiteral("Relatório de serviço.pdf")));
    QFile back(written[0]);
    ASSERT_TRUE(back.open(QIODevice::ReadOnly));
    EXPECT_EQ(back.readAll(), content);
    EXPECT_FALSE(QFileInfo(written[0]).isExecutable());
    EXPECT_EQ(namesIn(outFolder()), QStringList{QStringLiteral("Relatório de serviço.pdf")});
    EXPECT_TRUE(namesIn(tempFile(QStringLiteral("temp"))).isEmpty()) << "temporary files left behind";
}

TEST_F(ColumnFileTest, TheStoredTextIsAZipOfTheFileUnderItsBareName)
{
    const QString source = writeTempFile(QStringLiteral("nota.txt"), "conteúdo");
    // Undoes the stages by hand: text to bytes, base64 to zip, zip to entries. The entry must not
    // carry the path of the source folder.
    const QList<ZipEntry> entries = unzipAll(base64Decode(fileToColumnText(source).toLatin1()));
    ASSERT_EQ(entries.size(), 1);
    EXPECT_EQ(entries[0].name, QStringLiteral("nota.txt"));
    EXPECT_EQ(entries[0].content, QByteArray("conteúdo"));
}

// An archive made by another zip program, coded in lines with the quotes the
// reader wrote around it, and a folder stored with the name.
TEST_F(ColumnFileTest, ReadsAStoredValueMadeElsewhere)
{
    const QString stored = QStringLiteral(
        "\"UEsDBBQAAAAIAOBIZVgZzY1TKAAAAG8AAAAOAAAAUGFzdGEvTm90YS50eHTzz0nUUcgtzUvJV+Tl\r\n"
        "Ck5NB7ISFXIy8zISFYCMvPySRD1eLn+qKQIAUEsBAhQDFAAAAAgA4EhlWBnNjVMoAAAAbwAAAA4A\r\n"
        "AAAAAAAAAAAAAIABAAAAAFBhc3RhL05vdGEudHh0UEsFBgAAAAABAAEAPAAAAFQAAAAAAA==\r\n\"\r\n");
    const QStringList written = columnTextToFolder(stored, outFolder());
    ASSERT_EQ(written.size(), 1);
    // The quotes and line breaks had to fall away in decoding, and the folder stored before the
    // name was dropped.
    EXPECT_EQ(QFileInfo(written[0]).fileName(), QStringLiteral("Nota.txt"));
    QFile back(written[0]);
    ASSERT_TRUE(back.open(QIODevice::ReadOnly));
    EXPECT_EQ(back.readAll(), QByteArray("Ola, mundo!\r\nSegunda linha da nota.\r\n").repeated(3));
}

TEST_F(ColumnFileTest, AStoredNameWithDotDotIsRefusedAndNothingIsWritten)
{
    for (const char *name : {"../fora.txt", "/tmp/fora.txt", "sub/../../fora.txt"}) {
        const QString stored = QString::fromLatin1(base64Encode(zipOneFile(QString::fromLatin1(name), "mau", 5)));
        EXPECT_THROW(columnTextToFolder(stored, outFolder()), RtError) << name;
        EXPECT_TRUE(namesIn(outFolder()).isEmpty()) << name;
        // This is where "../fora.txt" would land when resolved from the out folder, one level up.
        EXPECT_FALSE(QFile::exists(tempFile(QStringLiteral("fora.txt")))) << name;
    }
}

TEST_F(ColumnFileTest, ALinkInTheTargetFolderIsNotFollowed)
{
    const QString outside = writeTempFile(QStringLiteral("alvo.txt"), "original");
    // The link stands in the target folder under the very name about to be extracted; writing
    // through it would change alvo.txt outside.
    ASSERT_TRUE(QFile::link(outside, QDir(outFolder()).filePath(QStringLiteral("nota.txt"))));
    const QString stored = QString::fromLatin1(base64Encode(zipOneFile(QStringLiteral("nota.txt"), "novo", 5)));
    EXPECT_THROW(columnTextToFolder(stored, outFolder()), RtError);
    QFile target(outside);
    ASSERT_TRUE(target.open(QIODevice::ReadOnly));
    EXPECT_EQ(target.readAll(), QByteArray("original"));
}

TEST_F(ColumnFileTest, AnExistingReadOnlyFileIsReplaced)
{
    const QString existing = QDir(outFolder()).filePath(QStringLiteral("nota.txt"));
    {
        // The inner scope closes the file, so its content is on disk before the permissions change
        // and the name is replaced.
        QFile f(existing);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("velho");
    }
    QFile::setPermissions(existing, QFileDevice::ReadOwner);
    const QString stored = QString::fromLatin1(base64Encode(zipOneFile(QStringLiteral("nota.txt"), "novo", 5)));
    columnTextToFolder(stored, outFolder());
    QFile f(existing);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("novo"));
}

TEST_F(ColumnFileTest, MissingFileAndMissingFolderGiveTheirMessages)
{
    try {
        fileToColumnText(tempFile(QStringLiteral("nao_existe.pdf")));
        ADD_FAILURE() << "no error";
    } catch (const RtError &e) {
        EXPECT_EQ(e.description(), QStringLiteral("Ficheiro Inválido ou Não Encontrado!"));
    }
    // A file whose name starts with a dot is refused although it exists.
    EXPECT_THROW(fileToColumnText(writeTempFile(QStringLiteral(".escondido"), "x")), RtError);
    try {
        columnTextToFolder(QStringLiteral("UEsFBgAAAAAAAAAAAAAAAAAAAAAAAA=="), tempFile(QStringLiteral("nao_existe")));
        ADD_FAILURE() << "no error";
    } catch (const RtError &e) {
        EXPECT_EQ(e.description(), QStringLiteral("Directório Não Encontrado!"));
    }
}

TEST_F(ColumnFileTest, ADamagedTextIsRefusedClearly)
{
    // An empty text, one that is no archive, and the first 40 characters of the stored value used
    // above, cut off early.
    for (const char *text : {"", "bm90IGEgemlw", "UEsDBBQAAAAIAOBIZVgZzY1TKAAAAG8AAAAOAAAA"}) {
        try {
            columnTextToFolder(QString::fromLatin1(text), outFolder());
            ADD_FAILURE() << "accepted " << text;
        } catch (const RtError &e) {
            // The message has to speak of the zip, so an unrelated error does not pass for the
            // refusal.
            EXPECT_TRUE(e.description().contains(QStringLiteral("zip"))) << text;
        }
    }
}

TEST(TemporaryNames, BaseNameFromLoginAndTime)
{
    const QDateTime when(QDate(2026, 3, 5), QTime(9, 7, 30));
    // Login, day, month, hour and minute follow each other without leading zeros: 5 March,
    // 09:07:30 gives 5_3_9_7. Year and seconds are left out, so calls within one minute share a
    // base name.
    EXPECT_EQ(temporaryBaseName(QStringLiteral("vendas"), when), QStringLiteral("vendas_5_3_9_7"));
    EXPECT_EQ(temporaryBaseName(QString(), when), QStringLiteral("_5_3_9_7"));
    // Dots and slashes from the login are removed, because they would otherwise lead to another
    // folder; accented letters stay.
    EXPECT_EQ(temporaryBaseName(QStringLiteral("../x/y"), when), QStringLiteral("xy_5_3_9_7"));
    EXPECT_EQ(temporaryBaseName(QStringLiteral("joão"), when), QStringLiteral("joão_5_3_9_7"));
}

class TemporaryFolderTest : public ColumnFileTest {};

TEST_F(TemporaryFolderTest, EachCallHasAFolderOfItsOwn)
{
    // Same login, and as a rule the same minute: the base name alone would collide, so something
    // more has to tell the two folders apart.
    const QString a = createUniqueTempFolder(QStringLiteral("vendas"));
    const QString b = createUniqueTempFolder(QStringLiteral("vendas"));
    EXPECT_NE(a, b);
    for (const QString &folder : {a, b}) {
        const QFileInfo info(folder);
        EXPECT_TRUE(info.isDir());
        EXPECT_EQ(info.absolutePath(), QFileInfo(tempFile(QStringLiteral("temp"))).absoluteFilePath());
        EXPECT_TRUE(info.fileName().startsWith(QStringLiteral("vendas_")));
        // Masks out the bits that would let others read or write, or the group read; all three
        // must be off.
        EXPECT_EQ(info.permissions() & (QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ReadGroup),
                  QFileDevice::Permissions());
    }
}

} // namespace column_file_test

namespace zip_names_test {

using namespace wd::files;

// The general-purpose flags and the name of the first local header.
struct LocalHeader { quint16 versionNeeded; quint16 flags; quint16 method; quint16 extraLength; QByteArray name; };
// Reads fixed positions of the zip local header, so the array must start with one and hold at
// least its 30 bytes. The name follows at 30, with its length at 26.
LocalHeader firstHeader(const QByteArray &zip)
{
    // Little-endian: low byte first. The cast to quint8 keeps bytes from 0x80 up from turning
    // negative before they are combined.
    const auto u16 = [&](int at) { return quint16(quint8(zip[at]) | (quint8(zip[at + 1]) << 8)); };
    return {u16(4), u16(6), u16(8), u16(28), zip.mid(30, u16(26))};
}

TEST(ZipNames, PortugueseNamesGoInTheOemCodePageWithoutTheUtf8Mark)
{
    const QString name = QStringLiteral("Manutenção Técnica Ó.pdf");
    const QByteArray zip = zipOneFile(name, "x", 5);
    const LocalHeader h = firstHeader(zip);
    // Bit 0x800 marks a name as UTF-8; it must be off when the name is in the OEM page.
    EXPECT_EQ(h.flags & 0x800, 0);
    EXPECT_LE(h.versionNeeded, 20); // plain deflate, no newer extensions
    EXPECT_EQ(h.method, 8);
    EXPECT_EQ(h.extraLength, 0);
    // The literal is split after \x82 because the c that follows is a hex digit and would be read
    // as part of the escape.
    EXPECT_EQ(h.name, QByteArray("Manuten\x87\xC6o T\x82""cnica \xE0.pdf"));
    ASSERT_EQ(unzipAll(zip).size(), 1);
    EXPECT_EQ(unzipAll(zip)[0].name, name);
}

TEST(ZipNames, NamesTheOemPageLacksGoInMarkedUtf8)
{
    const QString name = QStringLiteral("Preço 10 €.txt");
    const QByteArray zip = zipOneFile(name, "x", 5);
    const LocalHeader h = firstHeader(zip);
    // The euro sign is missing from the OEM page, so the whole name changes to UTF-8 and the mark
    // tells readers so.
    EXPECT_EQ(h.flags & 0x800, 0x800);
    EXPECT_EQ(h.name, name.toUtf8());
    EXPECT_EQ(unzipAll(zip)[0].name, name);
}

TEST(ZipNames, OemTableRoundTrips)
{
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all += char(b);
    // All 256 bytes coming back unchanged means that no two of them share a character. The result
    // is optional because a character outside the page has no byte.
    const auto back = unicodeToOem(oemToUnicode(all));
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(*back, all);
    EXPECT_EQ(oemToUnicode("\xC6\xE4\x80"), QStringLiteral("ãõÇ"));
}

} // namespace zip_names_test
