#include "printing/mail/pdf_mail.h"

#include "core/ediv/ediv.h"
#include "core/lookup/field_lookup.h"
#include "core/session/session_state.h"
#include "platform/components/component_registry.h"
#include "platform/db/ado/recordset.h"
#include "platform/forms/constants.h"
#include "platform/forms/form_registry.h"
#include "platform/forms/prompt_service.h"
#include "platform/print/pdf_converter.h"
#include "platform/print/preview_control.h"
#include "platform/settings/settings_store.h"
#include "printing/device/c_printer.h"
#include "printing/device/pdf_delivery.h"
#include "printing/device/private_temp.h"
#include "printing/outside/pdf_sign.h"
#include "printing/outside/printer2xls.h"
#include "printing/windows/frm_send_mail.h"
#include "printing/windows/w_browse_for_outlook_contacts.h"
#include "rules/ravo/ravo.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <optional>

namespace wd::printing {

namespace pdf_mail_cpp {

// What ParamGeral asks of a PDF sent by mail: the signature and the mail options.
struct CompanyMail {
    bool sign = false;
    QString certificateName;
    QByteArray certificate;
    QString certificatePassword;
    QString reason;
    QString location;
    bool receipt = false;
    QString receiptAddress;
    QString subject;
    QString body;
};

QString text(ado::Recordset &rs, const char *column)
{
    return rs(QString::fromLatin1(column)).Value().toStringOrEmpty();
}

bool isOne(ado::Recordset &rs, const char *column)
{
    const Variant v = rs(QString::fromLatin1(column)).Value();
    return v.isNumeric() && v.toDouble() == 1.0;
}

// The one row of ParamGeral, read at each sending (the certificate too: no
// copy of it is kept anywhere). Nothing when there is no row.
std::optional<CompanyMail> readCompanyMail()
{
    CompanyMail m;
    try {
        ado::Recordset rs;
        rs.Open(QStringLiteral("Select * from ParamGeral With (NoLock) "), gConnEmpresa(), ado::adOpenForwardOnly,
                ado::adLockReadOnly);
        if (rs.Eof())
            return std::nullopt;
        m.sign = isOne(rs, "EMail_CertificaPDF");
        m.certificateName = text(rs, "EMail_FicheiroCertificadoNome");
        const Variant bytes = rs(QStringLiteral("EMail_FicheiroCertificado")).Value();
        if (!bytes.isNull() && !bytes.isEmpty())
            m.certificate = bytes.toBytes();
        m.certificatePassword = gEDiv().Decrypt(text(rs, "EMail_CertificadoPassword"));
        m.reason = text(rs, "EMail_CertificadoRazao");
        m.location = text(rs, "EMail_CertificadoLocalidade");
        m.receipt = isOne(rs, "EMail_RecebeRecibo");
        m.receiptAddress = text(rs, "EMail_Recibo");
        m.subject = text(rs, "EMail_Assunto");
        m.body = text(rs, "EMail_CorpoMensagem");
        rs.Close();
    } catch (const std::exception &) {
        // What could be read stands; a failed read gives empty values.
    }
    return m;
}

// Signs the PDF in place when the company asks for it; a failure leaves it unsigned.
void signWhenAsked(const CompanyMail &m, const QString &pdfPath)
{
    if (!m.sign || m.certificateName.trimmed().isEmpty())
        return;
    try {
        std::unique_ptr<CPDFSign> signer = components::createObject<CPDFSign>(kPdfSignProgId);
        signer->SignPDF(pdfPath, m.certificate, m.certificatePassword, m.location, m.reason);
    } catch (const std::exception &) {
    }
}

// A folder of its own for one PDF, inside the private temporary folder, gone
// (with the PDF) when the sending ends however it ends.
class MailFolder {
public:
    MailFolder() : m_dir(privateTempFolder() + QStringLiteral("/correio-XXXXXX")) {}
    bool isValid() const { return m_dir.isValid(); }
    QString path() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
};

struct Sending {
    QString recipients;
    QString pdfName;
    bool fromDialog = false;
};

bool send(const print::PreviewDocument &document, const Sending &s)
{
    MailFolder folder;
    if (!folder.isValid())
        return false;
    const QString pdfPath = QDir(folder.path()).filePath(s.pdfName);
    print::PdfConverter().convert(document, pdfPath);

    const MailSettings settings = readMailSettings();
    if (!settings.complete()) {
        forms::msgBox(s.fromDialog ? kMailSettingsMissing + QStringLiteral("\r\n[From] / [Server]")
                                   : kMailSettingsMissing,
                      forms::vbCritical);
        return false;
    }
    const std::optional<CompanyMail> company = readCompanyMail();
    CompanyMail m = company.value_or(CompanyMail{});
    signWhenAsked(m, pdfPath);
    // The print device asks for a receipt only with an address to send it to.
    if (!s.fromDialog && m.receiptAddress.trimmed().isEmpty())
        m.receipt = false;

    bool sent = false;
    try {
        sent = forms::global<frmSendMail>().SendMail(settings.server, s.recipients, settings.sender, m.subject, m.body,
                                                     QString(), folder.path(), s.pdfName, settings.login,
                                                     settings.password, m.receipt, m.receiptAddress);
    } catch (const std::exception &) {
        sent = false;
    }
    if (forms::Form *window = forms::FormRegistry::instance().find(QString::fromLatin1(frmSendMail::FormName)))
        window->unload();
    return sent;
}

QString pickAddresses(bool fromCustomersAndSuppliers)
{
    auto &picker = forms::global<WBrowseForOutLookContacts>();
    const QString chosen = picker.ShowForm(fromCustomersAndSuppliers);
    if (forms::Form *loaded =
            forms::FormRegistry::instance().find(QString::fromLatin1(WBrowseForOutLookContacts::FormName)))
        loaded->unload();
    return chosen;
}

} // namespace pdf_mail_cpp

MailSettings readMailSettings()
{
    const auto column = [](const char *name) {
        try {
            return LeCampoTabela(QStringLiteral("ParamGeral"), QString::fromLatin1(name), {}, {}, {}, gConnEmpresa());
        } catch (const std::exception &) {
            return QString();
        }
    };
    MailSettings s{column("EMail_SMTPServer"), column("EMail_SMTPLogin"),
                   gEDiv().Decrypt(column("EMail_SMTPPassword")), column("EMail_SMTPFrom")};
    // The sibling program keeps its four settings itself (its password in
    // the clear, only read here); all four or none of them count.
    const auto stored = [](const char *key) {
        return settings::getSetting(QStringLiteral("WBelmoro"), QStringLiteral("Config"), QString::fromLatin1(key));
    };
    const MailSettings sibling{stored("SMTPServer"), stored("SMTPLogin"), stored("SMTPPassword"), stored("SMTPFrom")};
    if (!sibling.server.trimmed().isEmpty() && !sibling.login.trimmed().isEmpty()
        && !sibling.password.trimmed().isEmpty() && !sibling.sender.trimmed().isEmpty())
        s = sibling;
    return s;
}

bool enviaPdfDoDispositivo(cPrinter &device, QString &recipients, QString &documentName)
{
    Ravo::TiraAcentos(documentName, false);
    print::PreviewControl *control = device.VSPrinter();
    if (!control)
        return false;
    return pdf_mail_cpp::send(control->document(),
                              {recipients, gEDiv().CheckFileName(documentName) + QStringLiteral(".pdf"), false});
}

bool enviaPdfDoDialogo(const print::PreviewDocument &document, const QString &documentName, const QString &recipients)
{
    QString plain = documentName;
    Ravo::TiraAcentos(plain, false);
    return pdf_mail_cpp::send(document, {recipients, plain + QStringLiteral(".pdf"), true});
}

void instalaCorreio()
{
    ensurePrintingComponents();
    setPdfMailSender([](cPrinter &device, QString &recipients, QString &documentName) {
        enviaPdfDoDispositivo(device, recipients, documentName);
    });
    setPreviewMailSender(&enviaPdfDoDialogo);
    gEDiv().setAddressPicker(&pdf_mail_cpp::pickAddresses);
}

} // namespace wd::printing
