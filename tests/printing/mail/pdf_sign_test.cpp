// The PDF signing component, its signatures read back by poppler's pdfsig
// and the CMS checked again by the openssl tool over the signed byte range.

#include "mail_fixture.h"

#include "platform/components/component_registry.h"
#include "printing/device/c_printer.h"
#include "printing/outside/pdf_sign.h"
#include "support/pdf_tools.h"

#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace pdf_sign_test {

using namespace wd;
using printing::CPDFSign;

// Signs small PDFs made on the spot, with each signer created through its ProgID as a caller of
// the component would get it. Every test works on its own files in the fixture's temporary folder.
class PdfSignTest : public test::MailTest {
protected:
    // A two-page PDF of the print device.
    QString makePdf(const QString &name)
    {
        // Each page carries its own text, so a test can tell after signing that page two is still
        // there and readable. PNP moves on to the second page, and Show with a path writes the PDF
        // instead of showing it.
        printing::cPrinter p;
        QString screen = QStringLiteral("P");
        EXPECT_EQ(p.init(nullptr, QStringLiteral("Guia de Transporte"), 1, screen), 0);
        p.L(QStringLiteral("Primeira página da guia"), 30, 10);
        p.PNP();
        p.L(QStringLiteral("Segunda página da guia"), 30, 10);
        QString path = tempFile(name);
        p.Show(false, 0, true, path);
        EXPECT_TRUE(QFile::exists(path));
        return path;
    }
    static QByteArray bytesOf(const QString &path)
    {
        // A file that does not open comes back as an empty array, not as a failure of its own.
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    std::unique_ptr<CPDFSign> signer() { return components::createObject<CPDFSign>(printing::kPdfSignProgId); }
};

TEST_F(PdfSignTest, ASignatureThatPdfsigFindsValidInAnIncrementalUpdate)
{
    const QString path = makePdf(QStringLiteral("guia.pdf"));
    const QByteArray before = bytesOf(path);
    const QByteArray p12 = makePkcs12(QStringLiteral("chave-do-teste"));
    // After the password come the location and then the reason. "Évora" must turn up under
    // /Location and the sentence under /Reason.
    ASSERT_TRUE(signer()->SignPDF(path, p12, QStringLiteral("chave-do-teste"), QStringLiteral("Évora"),
                                  QStringLiteral("Documento emitido pela loja")));
    const QByteArray after = bytesOf(path);
    // The original bytes stay as they were, the update follows them.
    ASSERT_TRUE(after.startsWith(before));
    // Detached means the CMS holds no copy of the signed bytes, which is why openssl is handed
    // them separately below.
    EXPECT_TRUE(after.contains("/SubFilter /adbe.pkcs7.detached"));

    const QString report = pdfsig(path);
    EXPECT_TRUE(report.contains(QStringLiteral("Signature Validation: Signature is Valid."))) << report.toStdString();
    EXPECT_TRUE(report.contains(QStringLiteral("Signer Certificate Common Name: Empresa de Teste")))
        << report.toStdString();
    EXPECT_TRUE(report.contains(QStringLiteral("Signature Type: adbe.pkcs7.detached"))) << report.toStdString();
    // pdfsig says this when the signed range reaches from the start to the end of the file,
    // leaving out just the signature value itself.
    EXPECT_TRUE(report.contains(QStringLiteral("Total document signed"))) << report.toStdString();
    EXPECT_EQ(test::pdfPageCount(path), 2);
    EXPECT_TRUE(test::pdfText(path, 2, 2).contains(QStringLiteral("Segunda página da guia")));

    // The reason and the location, as text strings of the signature.
    const QRegularExpressionMatch reason =
        QRegularExpression(QStringLiteral("/Reason <([0-9A-F]+)>")).match(QString::fromLatin1(after));
    ASSERT_TRUE(reason.hasMatch());
    // The hex decodes to UTF-16 with a two-byte order mark in front. The 27 characters of the
    // reason therefore take 2 + 54 = 56 bytes.
    const QByteArray utf16 = QByteArray::fromHex(reason.captured(1).toLatin1());
    // Skips the mark and compares lengths, not characters: the bytes are big-endian, while
    // fromUtf16 without a mark reads them in the machine's own order.
    EXPECT_EQ(QString::fromUtf16(reinterpret_cast<const char16_t *>(utf16.constData() + 2), (utf16.size() - 2) / 2)
                  .size(),
              QStringLiteral("Documento emitido pela loja").size());
    EXPECT_TRUE(after.contains("/Location " + QByteArray("<FEFF00C9")));

    // The CMS verified by openssl over the byte range the dictionary names.
    const QRegularExpressionMatch range =
        QRegularExpression(QStringLiteral("/ByteRange \\[0 (\\d+) (\\d+) (\\d+)\\]")).match(QString::fromLatin1(after));
    ASSERT_TRUE(range.hasMatch());
    // The signed bytes are two spans: a bytes from offset 0, and c bytes from offset b. The gap
    // from a to b holds the signature value as a hex string in angle brackets.
    const qsizetype a = range.captured(1).toLongLong(), b = range.captured(2).toLongLong(),
                    c = range.captured(3).toLongLong();
    // The second span must end exactly at the end of the file, or trailing bytes would be outside
    // the signature.
    EXPECT_EQ(b + c, after.size());
    // Drops the two angle brackets. With a = 1000 and b = 1010 the gap is 10 bytes, and the 8 hex
    // digits start at 1001.
    const QByteArray hex = after.mid(a + 1, b - a - 2);
    QByteArray der = QByteArray::fromHex(hex);
    // The digest was taken over both spans joined without the gap, so openssl must get exactly
    // these bytes.
    const QString content = writeTempFile(QStringLiteral("signed.bin"), after.left(a) + after.mid(b, c));
    const QString cms = writeTempFile(QStringLiteral("sig.der"), der);
    QProcess openssl;
    // -binary keeps openssl from converting line endings, which would change the digest. -noverify
    // skips the check of the signer's certificate chain; the signature and the digest are still
    // checked.
    openssl.start(QStringLiteral("openssl"), {QStringLiteral("cms"), QStringLiteral("-verify"), QStringLiteral("-binary"),
                                              QStringLiteral("-inform"), QStringLiteral("DER"), QStringLiteral("-in"),
                                              cms, QStringLiteral("-content"), content, QStringLiteral("-noverify"),
                                              QStringLiteral("-out"), QStringLiteral("/dev/null")});
    // Also false when openssl cannot be started, so a machine without the tool fails here and not
    // on the exit code.
    ASSERT_TRUE(openssl.waitForFinished(60000));
    EXPECT_EQ(openssl.exitCode(), 0) << openssl.readAllStandardError().toStdString();
}

TEST_F(PdfSignTest, ASecondSignatureKeepsTheFirstValid)
{
    const QString path = makePdf(QStringLiteral("duas.pdf"));
    const QByteArray p12 = makePkcs12(QStringLiteral("x"));
    ASSERT_TRUE(signer()->SignPDF(path, p12, QStringLiteral("x"), QStringLiteral("Lisboa"), QStringLiteral("Primeira")));
    // The second call gets the file the first one signed. It has to append again, since changing a
    // byte inside the first signature's range would break it.
    ASSERT_TRUE(signer()->SignPDF(path, p12, QStringLiteral("x"), QStringLiteral("Porto"), QStringLiteral("Segunda")));
    const QString report = pdfsig(path);
    EXPECT_TRUE(report.contains(QStringLiteral("Signature #2"))) << report.toStdString();
    EXPECT_EQ(report.count(QStringLiteral("Signature is Valid.")), 2) << report.toStdString();
    // Field names carry a running number, so the second signature does not collide with the first.
    EXPECT_TRUE(report.contains(QStringLiteral("Signature Field Name: Assinatura2"))) << report.toStdString();
}

TEST_F(PdfSignTest, AnOldStylePkcs12FromWindowsSignsToo)
{
    // The second argument of makePkcs12 asks for the old-style container. Location and reason are
    // left empty, which must not stop the signing.
    const QString path = makePdf(QStringLiteral("antiga.pdf"));
    ASSERT_TRUE(signer()->SignPDF(path, makePkcs12(QStringLiteral("velha"), true), QStringLiteral("velha"), {}, {}))
        << signer()->LastError().toStdString();
    EXPECT_TRUE(pdfsig(path).contains(QStringLiteral("Signature is Valid.")));
}

TEST_F(PdfSignTest, WhatCannotBeSignedLeavesTheFileAsItWas)
{
    const QByteArray p12 = makePkcs12(QStringLiteral("certa"));
    struct Case {
        const char *what;
        QByteArray certificate;
        QString password;
        QByteArray file; // empty: a PDF of the device
        // A piece of text that LastError must hold, enough to tell the causes apart.
        const char *why;
    };
    // The last case is shaped like a PDF, but its startxref leads to offset 9, just after the
    // 9-byte header line, where an /XRef stream object stands instead of a plain table. The signer
    // must refuse it and not append to it.
    const QList<Case> cases = {
        {"a wrong password", p12, QStringLiteral("errada-999"), {}, "palavra-passe"},
        {"no certificate at all", QByteArray(), QStringLiteral("certa"), {}, "PKCS#12"},
        {"bytes that are no certificate", QByteArray("não sou um certificado"), QStringLiteral("certa"), {}, "PKCS#12"},
        {"a file that is no PDF", p12, QStringLiteral("certa"), QByteArray("texto simples\n"), "PDF"},
        {"a cross-reference stream", p12, QStringLiteral("certa"),
         QByteArray("%PDF-1.5\n1 0 obj\n<< /Type /XRef /Size 2 /Root 2 0 R >>\nstream\nendstream\nendobj\n"
                    "startxref\n9\n%%EOF\n"),
         "PDF"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // x.pdf is written anew in each round, so no case sees what an earlier one left.
        const QString path = c.file.isEmpty() ? makePdf(QStringLiteral("x.pdf"))
                                              : writeTempFile(QStringLiteral("x.pdf"), c.file);
        const QByteArray before = bytesOf(path);
        // One object is kept for the round, because LastError is read from the signer that
        // refused.
        std::unique_ptr<CPDFSign> s = signer();
        EXPECT_FALSE(s->SignPDF(path, c.certificate, c.password, QStringLiteral("Lisboa"), QStringLiteral("r")));
        EXPECT_EQ(bytesOf(path), before);
        EXPECT_TRUE(s->LastError().contains(QLatin1String(c.why))) << s->LastError().toStdString();
        // The message may end up on screen or in a log, so it must not repeat the password.
        EXPECT_FALSE(s->LastError().contains(c.password));
    }
}

// A file whose form and first page's annotations are objects of their own,
// the page under a second level of the page tree: those two objects are
// written again with the new field, the catalog and the page are not.
TEST_F(PdfSignTest, AFormAndAnnotationsOfTheirOwnGetTheFieldInTheirOwnObjects)
{
    // Object numbers are the list positions plus one: 1 is the catalog, 2 and 3 the page tree, 4
    // the page, 5 the form, 6 the annotations and 7 the form's field list.
    const QList<QByteArray> objects = {
        "<< /Type /Catalog /Pages 2 0 R /AcroForm 5 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Pages /Kids [4 0 R] /Count 1 /Parent 2 0 R >>",
        "<< /Type /Page /Parent 3 0 R /MediaBox [0 0 595 842] /Annots 6 0 R >>",
        "<< /Fields 7 0 R /DA (/Helv 0 Tf 0 g) >>",
        "[]",
        "[]",
    };
    QByteArray file = "%PDF-1.4\n";
    QList<qint64> offsets;
    for (qsizetype i = 0; i < objects.size(); ++i) {
        // The offset is taken before the object is appended, as the table must point at its first
        // byte. Object 1 lies at 9, after the header line.
        offsets << file.size();
        file += QByteArray::number(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const qint64 xref = file.size();
    file += "xref\n0 8\n0000000000 65535 f\r\n";
    // A table entry is exactly 20 bytes: 10 digits, a blank, 5 digits, a blank, the letter and CR
    // LF. Readers reach entries by multiplying, so another length would break the lookup.
    for (const qint64 offset : offsets)
        file += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n\r\n";
    // No line break follows %%EOF, so the signer has to add one before its update.
    file += "trailer\n<< /Size 8 /Root 1 0 R >>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF";
    const QString path = writeTempFile(QStringLiteral("propria.pdf"), file);

    const QByteArray p12 = makePkcs12(QStringLiteral("p"));
    ASSERT_TRUE(signer()->SignPDF(path, p12, QStringLiteral("p"), QStringLiteral("Faro"), {}));
    const QByteArray after = bytesOf(path);
    ASSERT_TRUE(after.startsWith(file + '\n'));
    // Begins with that added line break, so a search for "\n5 0 obj" matches even if the object
    // comes first in the update.
    const QByteArray update = after.mid(file.size());
    // The field list of object 7 is written inline with the new field 9, and the form's other
    // entries stay. The two bits of SigFlags say that signatures exist and that the file may only
    // be appended to.
    EXPECT_TRUE(update.contains("\n5 0 obj\n<< /Fields [9 0 R] /DA (/Helv 0 Tf 0 g) /SigFlags 3 >>\nendobj\n"));
    EXPECT_TRUE(update.contains("\n6 0 obj\n[9 0 R]\nendobj\n"));
    // The field names its page, found through 2, 3 and 4, though the page itself is not rewritten.
    EXPECT_TRUE(update.contains("/P 4 0 R"));
    EXPECT_FALSE(update.contains("\n1 0 obj"));
    EXPECT_FALSE(update.contains("\n4 0 obj"));
    // One table section per run of numbers: 5 and 6 rewritten, 8 and 9 new.
    EXPECT_TRUE(update.contains("\nxref\n5 2\n") && update.contains("\n8 2\n")) << update.toStdString();
    // Size is the highest object number plus one, 9 + 1. Prev leads back to the first table,
    // through which the untouched objects are still found.
    EXPECT_TRUE(update.contains("<< /Size 10 /Root 1 0 R /Prev " + QByteArray::number(xref) + " >>"));
    const QString report = pdfsig(path);
    EXPECT_TRUE(report.contains(QStringLiteral("Signature is Valid."))) << report.toStdString();
    EXPECT_TRUE(report.contains(QStringLiteral("Signature Field Name: Assinatura1"))) << report.toStdString();
}

TEST_F(PdfSignTest, WithoutTheComponentItCannotBeCreated)
{
    // Once the ProgID is gone from the registry, creation must raise an RtError and not hand back
    // a null pointer that fails later.
    components::ComponentRegistry::instance().remove(printing::kPdfSignProgId);
    try {
        signer();
        ADD_FAILURE() << "created";
    } catch (const RtError &e) {
        EXPECT_EQ(e.number(), 429);
    }
}

} // namespace pdf_sign_test
