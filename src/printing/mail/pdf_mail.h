#pragma once

// Documents sent by mail as PDF files: the print device's mail delivery
// (Envia_PDF_Email) and the mail destination of the PDF export dialog. The
// PDF is written to a folder of its own inside the print engine's private
// temporary folder, signed when the company asks for it, attached, and
// deleted afterwards. The company's connection stays open throughout.

#include <QString>

namespace wd::print {
class PreviewDocument;
}

namespace wd::printing {

class cPrinter;

// The SMTP server, login, password and sender: those of ParamGeral (the
// password deciphered), or all four of the sibling program's settings
// ("WBelmoro", "Config") when every one of them is filled there.
struct MailSettings {
    QString server;
    QString login;
    QString password;
    QString sender;
    bool complete() const { return !server.trimmed().isEmpty() && !sender.trimmed().isEmpty(); }
};
MailSettings readMailSettings();

inline const QString kMailSettingsMissing =
    QStringLiteral("Deve configurar o Servidor e email de Origem do SMTP (WCorvani ou Parâmetros Gerais)");

// The print device's delivery by mail (its Envia_PDF_Email): the document
// name becomes its plain form (accents and punctuation gone), the PDF is
// attached under that name. True when the message went.
bool enviaPdfDoDispositivo(cPrinter &device, QString &recipients, QString &documentName);

// The export dialog's delivery by mail of the previewed document. True when
// the message went; every failure has been told to the user.
bool enviaPdfDoDialogo(const print::PreviewDocument &document, const QString &documentName,
                       const QString &recipients);

// Puts mail in place: the print device's and the export dialog's mail
// deliveries and the address picker of EDiv.BrowseForOutLookContacts.
void instalaCorreio();

} // namespace wd::printing
