/*
 * Finishes a document and sends it one way: to the exchange, by mail, to a PDF file, to the
 * preview window or to the printer, in that order of preference. Show ends the document first,
 * then draws page counters over the finished pages, and only then delivers it. Mail and exchange
 * go through functions registered from outside and shared by all devices; when none is registered,
 * the user gets a message instead. The work is cut into runStep calls so that one failing step
 * does not keep the later ones from running.
 */
#include "printing/device/c_printer.h"

#include "core/ediv/ediv.h"
#include "platform/forms/constants.h"
#include "platform/forms/prompt_service.h"
#include "platform/print/pdf_converter.h"
#include "platform/print/preview_control.h"
#include "platform/print/preview_document.h"
#include "platform/runtime/format.h"
#include "printing/device/pdf_delivery.h"
#include "printing/device/private_temp.h"
#include "printing/device/side_file.h"
#include "printing/device/step_errors.h"
#include "printing/windows/wvs_print.h"

#include <QFile>
#include <QSignalBlocker>

namespace wd::printing {

namespace c_printer_show_cpp {

// Ends the overlay when the page's step ends, however it ends.
struct OverlayGuard {
    // The overlay is closed in the destructor, so an error while drawing a counter does not leave
    // the document drawing on an old page.
    explicit OverlayGuard(print::PreviewDocument &d, int page) : doc(d) { doc.startOverlay(page, true); }
    ~OverlayGuard() { doc.endOverlay(); }
    print::PreviewDocument &doc;
};

// Item j of a "<@>" list; RtError 9 past its end (the step is then passed over).
QString item(const QStringList &list, qsizetype j)
{
    if (j < 0 || j >= list.size())
        throw RtError(rterr::SubscriptOutOfRange, rterr::description(rterr::SubscriptOutOfRange));
    return list.at(j);
}

// "10<@>150" gives two items; an empty text gives one empty item, not an empty list.
QStringList split(const QString &list) { return list.split(QStringLiteral("<@>")); }

PdfMailSender &mailSender()
{
    // Created at first use, so a sender can be registered even while other static objects are
    // still being set up.
    static PdfMailSender sender;
    return sender;
}

PreviewMailSender &previewSender()
{
    static PreviewMailSender sender;
    return sender;
}

ExchangeHandOver &handOver()
{
    static ExchangeHandOver h;
    return h;
}

} // namespace c_printer_show_cpp

// The registration is shared by the whole program: a new sender replaces the last one.
void setPdfMailSender(PdfMailSender sender) { c_printer_show_cpp::mailSender() = std::move(sender); }
const PdfMailSender &pdfMailSender() { return c_printer_show_cpp::mailSender(); }
void setPreviewMailSender(PreviewMailSender sender) { c_printer_show_cpp::previewSender() = std::move(sender); }
const PreviewMailSender &previewMailSender() { return c_printer_show_cpp::previewSender(); }

void tellMailNotAvailable()
{
    forms::msgBox(QStringLiteral("O envio de documentos por correio electrónico ainda não está disponível nesta versão."),
                  forms::vbInformation, QStringLiteral("Atenção:"));
}

void tellExchangeNotAvailable()
{
    forms::msgBox(QStringLiteral("O envio de documentos para a troca de dados entre empresas ainda não está "
                                 "disponível nesta versão: o documento não foi enviado."),
                  forms::vbExclamation, QStringLiteral("Atenção:"));
}

void setExchangeHandOver(ExchangeHandOver handOver) { c_printer_show_cpp::handOver() = std::move(handOver); }
const ExchangeHandOver &exchangeHandOver() { return c_printer_show_cpp::handOver(); }

qint32 cPrinter::Show(bool Maximize, qint32 ZoomMode, bool EndDoc, const QString &strNomeFicheiro,
                      const QString &strEmailDestino, const QString &strAssunto, const QString &strCorpoMensagem,
                      bool SoEmail, bool ConfDoc_PrintPageCount)
{
    // The other overload takes the name by reference and may pass it on for changing. A copy
    // protects the caller's text, and being non-const it selects that overload.
    QString name = strNomeFicheiro;
    return Show(Maximize, ZoomMode, EndDoc, name, strEmailDestino, strAssunto, strCorpoMensagem, SoEmail,
                ConfDoc_PrintPageCount);
}

qint32 cPrinter::Show(bool Maximize, qint32 ZoomMode, bool EndDoc, QString &strNomeFicheiro,
                      const QString &strEmailDestino, const QString &strAssunto, const QString &strCorpoMensagem,
                      bool SoEmail, bool ConfDoc_PrintPageCount, const QString &ConfDoc_TotPag_X,
                      const QString &ConfDoc_TotPag_Y, const QString &ConfDoc_TotPag_Comp,
                      const QString &ConfDoc_TotPagAlign, const QString &ConfDoc_TotPagFontName,
                      const QString &ConfDoc_TotPagFontSize, const QString &ConfDoc_TotPag_Bold,
                      const QString &ConfDoc_TotPag_Italic, const QString &ConfDoc_TotPag_Underline,
                      const QString &ConfDoc_TotPag_Color)
{
    // The subject and body come from the company's settings at the mail step.
    Q_UNUSED(strAssunto)
    Q_UNUSED(strCorpoMensagem)
    if (EndDoc)
        runStep([this] { doc().endDoc(); });
    // Counters show the page total, which is final only once the document has ended. The device's
    // own page numbers go before those of the layout, so a page never gets both.
    if (mblnPrintPageNumbers)
        stampPageNumbers();
    else if (ConfDoc_PrintPageCount)
        stampLayoutCounters(ConfDoc_TotPag_X, ConfDoc_TotPag_Y, ConfDoc_TotPag_Comp, ConfDoc_TotPagAlign,
                            ConfDoc_TotPagFontName, ConfDoc_TotPagFontSize, ConfDoc_TotPag_Bold,
                            ConfDoc_TotPag_Italic, ConfDoc_TotPag_Underline, ConfDoc_TotPag_Color);

    // The exchange comes first: with its flag set, a mail address or file name given as well is
    // not used.
    if (mblnExportQEM) {
        runStep([this] { Gera_PDF_Temporario(doc().docName()); });
    } else if (!strEmailDestino.isEmpty()) {
        // The sender takes the recipients by reference, so it works on a copy. The file name is
        // passed as it is, and a blank one is replaced by the document's name.
        QString recipients = strEmailDestino;
        runStep([&] {
            if (!strNomeFicheiro.trimmed().isEmpty()) {
                Envia_PDF_Email(recipients, strNomeFicheiro);
            } else {
                QString documentName = doc().docName();
                Envia_PDF_Email(recipients, documentName);
            }
        });
        runStep([this] { unloadOwnPreview(); });
        return 0;
    } else if (!strNomeFicheiro.isEmpty()) {
        // The device's own PDF: WVSExportPDF is neither loaded nor unloaded,
        // so the user's last export folder stays as it was.
        runStep([&] { print::PdfConverter().convert(doc(), strNomeFicheiro); });
    } else if (mblnToScreen && mblnOwnPreview) {
        runStep([&] {
            WVSPrint &window = *mfrmPreview;
            if (Maximize) {
                window.setWindowState(window.windowState() | Qt::WindowMaximized);
                mvPrinter->setZoomMode(ZoomMode);
            }
            if (mintModal == 1) {
                // The side file is written once the first page is painted
                // (or before an export needs it), so the window opens at once.
                window.setSideFile(mstrFilenameExportExcel, [this] { return Grava_XML_Excel(); });
            } else {
                // A modeless showForm returns while the window is still open, and the record is
                // dropped at the end of Show, so the side file cannot wait for a later call.
                Grava_XML_Excel();
                window.FileNameExcel(mstrFilenameExportExcel);
            }
            if (!SoEmail)
                window.showForm(mintModal == 1 ? forms::ShowMode::Modal : forms::ShowMode::Modeless);
            // The callback uses this device and its record, so it is taken back once the modal
            // window has closed. The pointer is checked again because LimpaTudo may have run while
            // the window was open.
            if (mintModal == 1 && mfrmPreview)
                mfrmPreview->setSideFile(mstrFilenameExportExcel, {});
        });
    } else {
        // Also reached for a control handed in, even when the output was meant for the screen,
        // because only an own window is shown above.
        if (!SoEmail)
            runStep([this] { mvPrinter->printDocument(false); });
        runStep([this] { unloadOwnPreview(); });
    }

    // A modal window has been closed by now, so neither the file nor the record is needed for it
    // any more.
    runStep([this] {
        if (!mstrFilenameExportExcel.isEmpty() && QFile::exists(mstrFilenameExportExcel))
            QFile::remove(mstrFilenameExportExcel);
    });
    mXmlExport.reset();
    return 0;
}

void cPrinter::stampPageNumbers()
{
    qint32 count = 0;
    runStep([&] { count = doc().pageCount(); });
    // Both positions at 0 mean that none was chosen: the counter then goes near the foot with a
    // fixed caption, such as "Página: 2 / 7" on the second of seven pages.
    const bool atFoot = mPageNumbersPosX == 0 && mPageNumbersPosY == 0;
    const QString caption = atFoot ? QStringLiteral("Página: ") : mstrPageNumbersCaption;
    const QString total = QStringLiteral(" / ") + QString::number(count);
    {
        // The preview window follows the addressed page once, at the end.
        const QSignalBlocker quiet(mvPrinter.data());
        // From the last page back to page 1, as when each page was addressed in turn.
        runStep([&] { mvPrinter->setPreviewPage(count); });
        for (qint32 p = 1; p <= count; ++p) {
            runStep([&] {
                print::PreviewDocument &d = doc();
                const c_printer_show_cpp::OverlayGuard overlay(d, p);
                // Set before mY() is read, so the foot is measured to the paper's edge: 297 mm
                // paper with only a top margin of 7 gives 290, and the counter goes at 285. It
                // also keeps a counter that low inside the page.
                d.setMarginBottom(0);
                const QString counter = caption + QString::number(p) + total;
                if (atFoot)
                    r(counter, mY() - 5, mX(), {}, {}, false);
                else
                    r(counter, mPageNumbersPosY, mPageNumbersPosX, {}, {}, false);
            });
        }
    }
    runStep([this] {
        // The control's signals were held back while the pages were stamped, so the change is
        // announced by hand.
        mvPrinter->setPreviewPage(1);
        Q_EMIT mvPrinter->previewPageChanged();
    });
}

void cPrinter::stampLayoutCounters(const QString &xs, const QString &ys, const QString &widths,
                                   const QString &aligns, const QString &fontNames, const QString &fontSizes,
                                   const QString &bolds, const QString &italics, const QString &underlines,
                                   const QString &colors)
{
    using c_printer_show_cpp::item;
    using c_printer_show_cpp::split;
    // The lists run side by side: item j of each describes counter j, and the number of x
    // positions sets how many counters a page gets.
    const QStringList x = split(xs), y = split(ys), w = split(widths), align = split(aligns),
                      names = split(fontNames), sizes = split(fontSizes), bold = split(bolds),
                      italic = split(italics), underline = split(underlines), color = split(colors);
    qint32 count = 0;
    runStep([&] { count = doc().pageCount(); });
    for (qint32 p = 1; p <= count; ++p) {
        runStep([&] {
            print::PreviewDocument &d = doc();
            mvPrinter->setPreviewPage(p);
            const c_printer_show_cpp::OverlayGuard overlay(d, p);
            for (qsizetype j = 0; j < x.size(); ++j) {
                // Colour, font and text are separate steps, so a short list costs only its own
                // part: a missing colour leaves the colour as it was, while a missing y leaves
                // that counter out.
                runStep([&] { PColor(qint32(rt::roundHalfEven(rt::val(item(color, j))))); });
                runStep([&] {
                    PFont(item(names, j), rt::val(item(sizes, j)), Variant(item(bold, j)).toBool(),
                          Variant(item(italic, j)).toBool(), Variant(item(underline, j)).toBool());
                });
                runStep([&] {
                    const QString text = QString::number(p) + QStringLiteral(" / ") + QString::number(count);
                    const double px = rt::val(item(x, j));
                    const double py = rt::val(item(y, j));
                    const double pw = rt::val(item(w, j));
                    switch (Variant(item(align, j)).toLong()) {
                    case 0: L(text, py, px, pw, {}, false, true); break;
                    case 1: r(text, py, px, pw, {}, false); break;
                    // Here x is the end of the span, not its start: x 150 with width 30 passes 120
                    // and 150.
                    case 2: c(text, py, px - pw, px, {}, false); break;
                    default: break;
                    }
                });
            }
        });
    }
    // The loop left the preview on the last page, so it goes back to the first.
    runStep([this] { mvPrinter->setPreviewPage(1); });
}

void cPrinter::Gera_PDF_Temporario(const QString &documentName)
{
    // Nobody to take the document: a PDF made and deleted unseen would tell
    // the user it went to the exchange.
    if (!exchangeHandOver()) {
        tellExchangeNotAvailable();
        return;
    }
    const QString path = uniqueTempPath(gEDiv().CheckFileName(documentName), QStringLiteral(".pdf"));
    // Anything already at this path is removed, so the check after the conversion finds only a
    // file that the conversion wrote.
    QFile::remove(path);
    print::PdfConverter().convert(doc(), path);
    if (QFile::exists(path))
        exchangeHandOver()(*this, path);
    // The file is deleted as soon as the hand-over returns, so the receiver must have read or
    // copied it by then.
    QFile::remove(path);
}

void cPrinter::Envia_PDF_Email(QString &recipients, QString &documentName)
{
    // Without a sender the user only sees the message; Show still unloads the preview and returns
    // 0.
    if (const PdfMailSender &send = pdfMailSender()) {
        send(*this, recipients, documentName);
        return;
    }
    tellMailNotAvailable();
}

} // namespace wd::printing
