#include "printing/outside/pdf_sign.h"

#include "printing/outside/pdf_objects.h"

#include <QDateTime>
#include <QFile>
#include <QSaveFile>
#include <QTimeZone>

#include <openssl/bio.h>
#include <openssl/cms.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pkcs12.h>
#include <openssl/provider.h>
#include <openssl/x509.h>

#include <algorithm>
#include <map>
#include <memory>

namespace wd::printing {

namespace pdf_sign_cpp {

template <auto Free> struct Deleter {
    template <class T> void operator()(T *p) const { Free(p); }
};
using BioPtr = std::unique_ptr<BIO, Deleter<BIO_free_all>>;
using Pkcs12Ptr = std::unique_ptr<PKCS12, Deleter<PKCS12_free>>;
using KeyPtr = std::unique_ptr<EVP_PKEY, Deleter<EVP_PKEY_free>>;
using CertPtr = std::unique_ptr<X509, Deleter<X509_free>>;
using CmsPtr = std::unique_ptr<CMS_ContentInfo, Deleter<CMS_ContentInfo_free>>;
struct ChainDeleter {
    void operator()(STACK_OF(X509) *s) const { sk_X509_pop_free(s, X509_free); }
};
using ChainPtr = std::unique_ptr<STACK_OF(X509), ChainDeleter>;

constexpr int kByteRangeWidth = 40;

struct Signer {
    KeyPtr key;
    CertPtr cert;
    ChainPtr chain;
};

// Windows' certificate exports still cipher with algorithms that OpenSSL 3
// keeps in its legacy provider; it is loaded the first time one is met.
bool loadLegacyProvider()
{
    static const bool loaded = OSSL_PROVIDER_try_load(nullptr, "legacy", 1) != nullptr;
    return loaded;
}

bool readCertificate(const QByteArray &bytes, const QString &password, Signer &out, QString &why)
{
    BioPtr in(BIO_new_mem_buf(bytes.constData(), static_cast<int>(bytes.size())));
    Pkcs12Ptr p12(in ? d2i_PKCS12_bio(in.get(), nullptr) : nullptr);
    if (!p12) {
        why = QStringLiteral("O certificado não é um ficheiro PKCS#12 válido.");
        return false;
    }
    const QByteArray pass = password.toUtf8();
    if (PKCS12_mac_present(p12.get()) && !PKCS12_verify_mac(p12.get(), pass.constData(), static_cast<int>(pass.size()))
        && !(pass.isEmpty() && PKCS12_verify_mac(p12.get(), nullptr, 0))) {
        ERR_clear_error();
        why = QStringLiteral("A palavra-passe do certificado não está correcta.");
        return false;
    }
    for (int attempt = 0; attempt < 2; ++attempt) {
        EVP_PKEY *key = nullptr;
        X509 *cert = nullptr;
        STACK_OF(X509) *chain = nullptr;
        if (PKCS12_parse(p12.get(), pass.constData(), &key, &cert, &chain) == 1) {
            out.key.reset(key);
            out.cert.reset(cert);
            out.chain.reset(chain);
            if (out.key && out.cert)
                return true;
            break;
        }
        ERR_clear_error();
        if (attempt == 0 && !loadLegacyProvider())
            break;
    }
    why = QStringLiteral("Não foi possível ler a chave e o certificado do ficheiro PKCS#12.");
    return false;
}

// A detached CMS signature of `data` in DER.
QByteArray cmsSignature(const Signer &signer, const QByteArray &data, QString &why)
{
    BioPtr in(BIO_new_mem_buf(data.constData(), static_cast<int>(data.size())));
    CmsPtr cms(in ? CMS_sign(signer.cert.get(), signer.key.get(), signer.chain.get(), in.get(),
                             CMS_DETACHED | CMS_BINARY | CMS_NOSMIMECAP)
                  : nullptr);
    if (!cms) {
        ERR_clear_error();
        why = QStringLiteral("Não foi possível assinar com este certificado.");
        return {};
    }
    const int length = i2d_CMS_ContentInfo(cms.get(), nullptr);
    if (length <= 0) {
        why = QStringLiteral("Não foi possível assinar com este certificado.");
        return {};
    }
    QByteArray der(length, '\0');
    auto *p = reinterpret_cast<unsigned char *>(der.data());
    i2d_CMS_ContentInfo(cms.get(), &p);
    return der;
}

QByteArray pdfDate(const QDateTime &when)
{
    const int offset = when.offsetFromUtc() / 60;
    const QChar sign = offset < 0 ? u'-' : u'+';
    return (QStringLiteral("(D:") + when.toString(QStringLiteral("yyyyMMddHHmmss")) + sign
            + QStringLiteral("%1'%2')").arg(std::abs(offset) / 60, 2, 10, QLatin1Char('0')).arg(std::abs(offset) % 60, 2, 10, QLatin1Char('0')))
        .toLatin1();
}

// The first page of the page tree and its object number.
bool firstPage(const pdf::Revision &rev, const pdf::Value &catalog, int &pageNum, pdf::Value &page)
{
    const pdf::Value *pages = catalog.get("Pages");
    if (!pages || pages->kind != pdf::Value::Kind::Ref)
        return false;
    int num = pages->num;
    for (int depth = 0; depth < 32; ++depth) {
        std::optional<pdf::Value> node = rev.object(num);
        if (!node || node->kind != pdf::Value::Kind::Dict)
            return false;
        if (const pdf::Value *type = node->get("Type"); type && type->isName("Page")) {
            pageNum = num;
            page = std::move(*node);
            return true;
        }
        const pdf::Value *kids = node->get("Kids");
        if (!kids || kids->kind != pdf::Value::Kind::Array || kids->items.isEmpty()
            || kids->items.first().kind != pdf::Value::Kind::Ref)
            return false;
        num = kids->items.first().num;
    }
    return false;
}

struct Update {
    QByteArray out;
    std::map<int, QPair<qint64, int>> offsets; // number -> (offset, generation)
    void object(int num, int gen, const QByteArray &body)
    {
        offsets[num] = {out.size(), gen};
        out += QByteArray::number(num) + ' ' + QByteArray::number(gen) + " obj\n" + body + "\nendobj\n";
    }
};

// The last revision of the file to sign: its catalog and first page.
struct Target {
    pdf::Revision rev;
    int catalogNum = 0;
    pdf::Value catalog;
    int pageNum = 0;
    pdf::Value page;
};

// False with `why` when the file cannot be signed.
bool readTarget(const QByteArray &pdf, Target &t, QString &why)
{
    QByteArray structure;
    if (!t.rev.read(pdf, structure)) {
        why = QStringLiteral("O ficheiro não é um PDF que se possa assinar (") + QString::fromLatin1(structure)
            + QStringLiteral(").");
        return false;
    }
    if (t.rev.trailer().get("Encrypt")) {
        why = QStringLiteral("Um PDF cifrado não pode ser assinado.");
        return false;
    }
    t.catalogNum = t.rev.trailer().get("Root")->num;
    std::optional<pdf::Value> catalog = t.rev.object(t.catalogNum);
    if (!catalog || catalog->kind != pdf::Value::Kind::Dict || !firstPage(t.rev, *catalog, t.pageNum, t.page)) {
        why = QStringLiteral("O PDF não tem páginas que se possam ler.");
        return false;
    }
    t.catalog = std::move(*catalog);
    return true;
}

// Where the signature dictionary's byte range and contents lie in the update.
struct SignatureSlot {
    qint64 rangeAt = 0;
    qint64 contentsAt = 0;
    qsizetype hexLength = 0;
};

// The signature dictionary, its byte range and contents filled in once the file is whole.
SignatureSlot appendSignature(Update &u, int sigNum, qsizetype hexLength, const QString &location,
                              const QString &reason)
{
    const qint64 sigStart = u.out.size();
    QByteArray sig = "<< /Type /Sig /Filter /Adobe.PPKLite /SubFilter /adbe.pkcs7.detached /ByteRange ";
    const qsizetype rangeInSig = sig.size();
    sig += QByteArray("[0 0 0 0]").leftJustified(kByteRangeWidth, ' ');
    sig += " /Contents ";
    const qsizetype contentsInSig = sig.size();
    sig += '<' + QByteArray(hexLength, '0') + '>';
    sig += " /M " + pdfDate(QDateTime::currentDateTime());
    if (!reason.isEmpty())
        sig += " /Reason " + pdf::textString(reason);
    if (!location.isEmpty())
        sig += " /Location " + pdf::textString(location);
    sig += " >>";
    u.object(sigNum, 0, sig);
    const qint64 headerLength = QByteArray::number(sigNum).size() + 7; // "n 0 obj\n"
    return {sigStart + headerLength + rangeInSig, sigStart + headerLength + contentsInSig, hexLength};
}

// An entry of a dictionary that may be an object of its own: that object's
// number (0 when the entry is written inline) and its value, or the default
// given when the entry is missing or not of the default's kind.
struct Entry {
    int num = 0;
    pdf::Value value;
};

Entry entryOf(const pdf::Revision &rev, const pdf::Value &dict, const QByteArray &key, pdf::Value byDefault)
{
    Entry entry{0, std::move(byDefault)};
    if (const pdf::Value *existing = dict.get(key)) {
        if (existing->kind == pdf::Value::Kind::Ref)
            entry.num = existing->num;
        if (std::optional<pdf::Value> resolved = rev.resolve(*existing); resolved && resolved->kind == entry.value.kind)
            entry.value = std::move(*resolved);
    }
    return entry;
}

// A changed entry written back: as its own object when it is one, else inside
// its holder, which is written again.
void writeEntry(Update &u, const pdf::Revision &rev, const Entry &entry, const QByteArray &key, pdf::Value &holder,
                int holderNum)
{
    if (entry.num > 0) {
        u.object(entry.num, rev.generation(entry.num), entry.value.serialize());
        return;
    }
    holder.set(key, entry.value);
    u.object(holderNum, rev.generation(holderNum), holder.serialize());
}

// The widget of an invisible signature field.
pdf::Value signatureWidget(const QString &fieldName, int sigNum, int pageNum, int pageGeneration)
{
    using pdf::Value;
    Value widget = Value::dict();
    widget.set("Type", Value::name("Annot"));
    widget.set("Subtype", Value::name("Widget"));
    widget.set("FT", Value::name("Sig"));
    widget.set("F", Value::number(132));
    widget.set("Rect", Value::array({Value::number(0), Value::number(0), Value::number(0), Value::number(0)}));
    widget.set("T", Value::rawToken(Value::Kind::String, pdf::textString(fieldName)));
    widget.set("V", Value::ref(sigNum, 0));
    widget.set("P", Value::ref(pageNum, pageGeneration));
    return widget;
}

// The new signature field among the form's fields, its widget on the first page.
void appendSignatureField(Update &u, Target &t, int sigNum, int widgetNum)
{
    using pdf::Value;
    Entry acroForm = entryOf(t.rev, t.catalog, "AcroForm", Value::dict());
    Value fields = entryOf(t.rev, acroForm.value, "Fields", Value::array({})).value;
    const QString fieldName = QStringLiteral("Assinatura%1").arg(fields.items.size() + 1);
    fields.items.append(Value::ref(widgetNum, 0));
    acroForm.value.set("Fields", fields);
    acroForm.value.set("SigFlags", Value::number(3));

    u.object(widgetNum, 0, signatureWidget(fieldName, sigNum, t.pageNum, t.rev.generation(t.pageNum)).serialize());

    Entry annots = entryOf(t.rev, t.page, "Annots", Value::array({}));
    annots.value.items.append(Value::ref(widgetNum, 0));
    writeEntry(u, t.rev, annots, "Annots", t.page, t.pageNum);
    writeEntry(u, t.rev, acroForm, "AcroForm", t.catalog, t.catalogNum);
}

// The cross-reference section of the update, in runs of consecutive numbers,
// and its trailer.
void appendXrefAndTrailer(Update &u, const pdf::Revision &rev, int widgetNum)
{
    using pdf::Value;
    const qint64 xrefAt = u.out.size();
    u.out += "xref\n";
    for (auto it = u.offsets.begin(); it != u.offsets.end();) {
        auto end = it;
        int next = it->first;
        while (end != u.offsets.end() && end->first == next) {
            ++end;
            ++next;
        }
        u.out += QByteArray::number(it->first) + ' ' + QByteArray::number(next - it->first) + '\n';
        for (; it != end; ++it)
            u.out += QByteArray::number(it->second.first).rightJustified(10, '0') + ' '
                + QByteArray::number(it->second.second).rightJustified(5, '0') + " n\r\n";
    }
    Value trailer = rev.trailer();
    trailer.entries.removeIf([](const auto &e) { return e.first == "XRefStm"; });
    trailer.set("Size", Value::number(std::max(rev.size(), widgetNum + 1)));
    trailer.set("Prev", Value::number(rev.lastXref()));
    u.out += "trailer\n" + trailer.serialize() + "\nstartxref\n" + QByteArray::number(xrefAt) + "\n%%EOF\n";
}

// What is signed: the whole file but the signature's hexadecimal contents.
// The byte range and then the signature go into the room kept for them.
bool fillSignature(Update &u, const SignatureSlot &slot, const Signer &signer, QString &why)
{
    const qint64 afterContents = slot.contentsAt + slot.hexLength + 2;
    const QByteArray range = ("[0 " + QByteArray::number(slot.contentsAt) + ' ' + QByteArray::number(afterContents)
                              + ' ' + QByteArray::number(u.out.size() - afterContents) + ']')
                                 .leftJustified(kByteRangeWidth, ' ');
    u.out.replace(slot.rangeAt, kByteRangeWidth, range);
    const QByteArray signedBytes = u.out.left(slot.contentsAt) + u.out.mid(afterContents);
    const QByteArray der = cmsSignature(signer, signedBytes, why);
    if (der.isEmpty())
        return false;
    const QByteArray hex = der.toHex().toUpper();
    if (hex.size() > slot.hexLength) {
        why = QStringLiteral("A assinatura não cabe no espaço que lhe foi reservado.");
        return false;
    }
    u.out.replace(slot.contentsAt + 1, hex.size(), hex);
    return true;
}

} // namespace pdf_sign_cpp

QByteArray signPdfBytes(const QByteArray &pdf, const QByteArray &certificate, const QString &password,
                        const QString &location, const QString &reason, QString &why)
{
    using namespace pdf_sign_cpp;
    why.clear();
    Signer signer;
    if (!readCertificate(certificate, password, signer, why))
        return {};
    Target target;
    if (!readTarget(pdf, target, why))
        return {};

    // The size of the signature, measured on empty data, sets the room kept for it.
    const QByteArray probe = cmsSignature(signer, QByteArray(), why);
    if (probe.isEmpty())
        return {};
    const qsizetype hexLength = 2 * (probe.size() + 1024);

    const int sigNum = target.rev.size();
    const int widgetNum = sigNum + 1;
    Update u;
    u.out = pdf;
    if (!u.out.endsWith('\n') && !u.out.endsWith('\r'))
        u.out += '\n';
    const SignatureSlot slot = appendSignature(u, sigNum, hexLength, location, reason);
    appendSignatureField(u, target, sigNum, widgetNum);
    appendXrefAndTrailer(u, target.rev, widgetNum);
    if (!fillSignature(u, slot, signer, why))
        return {};
    return u.out;
}

namespace pdf_sign_cpp {

class PdfSign : public CPDFSign {
public:
    bool SignPDF(const QString &pdfPath, const QByteArray &certificate, const QString &password,
                 const QString &location, const QString &reason) override
    {
        m_error.clear();
        QFile in(pdfPath);
        if (!in.open(QIODevice::ReadOnly)) {
            m_error = QStringLiteral("Não foi possível ler o ficheiro ") + pdfPath;
            return false;
        }
        const QByteArray signedPdf = signPdfBytes(in.readAll(), certificate, password, location, reason, m_error);
        in.close();
        if (signedPdf.isEmpty())
            return false;
        // A new file, put in the old one's place only once it is whole.
        QSaveFile out(pdfPath);
        if (!out.open(QIODevice::WriteOnly) || out.write(signedPdf) != signedPdf.size() || !out.commit()) {
            m_error = QStringLiteral("Não foi possível gravar o ficheiro assinado ") + pdfPath;
            return false;
        }
        return true;
    }
    QString LastError() const override { return m_error; }

private:
    QString m_error;
};

} // namespace pdf_sign_cpp

std::unique_ptr<components::Component> makePdfSign() { return std::make_unique<pdf_sign_cpp::PdfSign>(); }

} // namespace wd::printing
