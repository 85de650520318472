#pragma once

#include <QString>

#include <functional>

namespace wd::print {
class PreviewDocument;
}

namespace wd::printing {

class cPrinter;

// Sends a finished document by mail as a PDF (the mail delivery of Show):
// the recipients and the document name (which it may change, as the caller
// sees). Installed by the mail part of the print engine; without one the
// user is told that mail is not available.
using PdfMailSender = std::function<void(cPrinter &device, QString &recipients, QString &documentName)>;
void setPdfMailSender(PdfMailSender sender);
const PdfMailSender &pdfMailSender();

// Sends the document of a preview by mail as a PDF, from the PDF export
// dialog, under the document's name, to the recipients typed there; true
// when the message went. Installed by the mail part of the print engine;
// without one the user is told that mail is not available.
using PreviewMailSender = std::function<bool(const print::PreviewDocument &document, const QString &documentName,
                                             const QString &recipients)>;
void setPreviewMailSender(PreviewMailSender sender);
const PreviewMailSender &previewMailSender();
// Tells the user that mail is not available in this version.
void tellMailNotAvailable();

// Takes the temporary PDF of a document printed for the inter-company
// exchange (the exchange route of Show), before it is removed again. None
// is installed until the exchange takes documents this way: the route then
// makes no PDF and tells the user the document did not go.
using ExchangeHandOver = std::function<void(const cPrinter &device, const QString &pdfPath)>;
void setExchangeHandOver(ExchangeHandOver handOver);
const ExchangeHandOver &exchangeHandOver();
// Tells the user that the exchange does not take documents in this version.
void tellExchangeNotAvailable();

} // namespace wd::printing
