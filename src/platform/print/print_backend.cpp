#include "platform/print/print_backend.h"

#include "platform/forms/constants.h"
#include "platform/forms/prompt_service.h"
#include "platform/print/page_renderer.h"
#include "platform/print/preview_document.h"
#include "platform/print/printer_catalogue.h"
#include "platform/print/twips.h"

#include <QPageLayout>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>

namespace wd::print {

namespace print_backend_cpp {

std::unique_ptr<PrintBackend> &installed()
{
    static std::unique_ptr<PrintBackend> backend;
    return backend;
}

// The pages a printer set up by the dialog asks for (all when no range).
std::pair<int, int> pageRange(const PreviewDocument &document, const QPrinter *printer)
{
    int first = 1;
    int last = document.pageCount();
    if (printer && printer->printRange() == QPrinter::PageRange && printer->fromPage() > 0) {
        first = std::max(first, printer->fromPage());
        last = std::min(last, printer->toPage() > 0 ? printer->toPage() : last);
    }
    return {first, last};
}

} // namespace print_backend_cpp

void QtPrintBackend::print(const PreviewDocument &document, const PrintJob &job)
{
    const auto [first, last] = print_backend_cpp::pageRange(document, job.printer);
    if (first > last)
        return;
    QPrinter own(QPrinter::HighResolution);
    QPrinter &printer = job.printer ? *job.printer : own;
    if (!job.printer && !job.printerName.isEmpty())
        printer.setPrinterName(job.printerName);
    printer.setDocName(document.docName());
    printer.setFullPage(document.physicalPage());
    if (m_configure)
        m_configure(printer);
    printer.setPageLayout(pageLayoutOf(document.page(first)));
    QPainter painter;
    if (!painter.begin(&printer)) {
        // Nothing went to the printer: say so rather than return as if printed.
        const QString name = job.printerName.isEmpty() ? printer.printerName() : job.printerName;
        forms::msgBox(name.isEmpty() ? QStringLiteral("Não foi possível imprimir: não há nenhuma impressora disponível.")
                                     : QStringLiteral("Não foi possível imprimir em \"%1\": a impressora não está disponível.")
                                           .arg(name),
                      forms::vbExclamation);
        return;
    }
    const double scale = double(printer.resolution()) / kTwipsPerInch;
    for (int p = first; p <= last; ++p) {
        if (p > first) {
            printer.setPageLayout(pageLayoutOf(document.page(p)));
            printer.newPage();
        }
        painter.save();
        painter.scale(scale, scale);
        renderPage(painter, document.page(p), kTwipsPerInch);
        painter.restore();
    }
    painter.end();
}

void RecordingPrintBackend::print(const PreviewDocument &document, const PrintJob &job)
{
    Job record;
    record.printer = job.printerName;
    record.docName = document.docName();
    record.dialogShown = job.dialogShown;
    record.copies = job.printer ? job.printer->copyCount() : 1;
    const auto [first, last] = print_backend_cpp::pageRange(document, job.printer);
    for (int p = first; p <= last; ++p)
        record.pages.push_back(document.page(p));
    m_jobs.append(std::move(record));
}

PrintBackend &printBackend()
{
    auto &backend = print_backend_cpp::installed();
    if (!backend)
        backend = std::make_unique<QtPrintBackend>();
    return *backend;
}

std::unique_ptr<PrintBackend> setPrintBackend(std::unique_ptr<PrintBackend> backend)
{
    auto &current = print_backend_cpp::installed();
    std::unique_ptr<PrintBackend> before = std::move(current);
    current = std::move(backend);
    return before;
}

bool printDocument(const PreviewDocument &document, bool withDialog, QWidget *parent)
{
    PrintJob job;
    job.printerName = document.deviceName().isEmpty() ? printerCatalogue().defaultPrinter() : document.deviceName();
    if (!withDialog) {
        printBackend().print(document, job);
        return true;
    }
    QPrinter printer(QPrinter::HighResolution);
    if (!job.printerName.isEmpty())
        printer.setPrinterName(job.printerName);
    printer.setDocName(document.docName());
    printer.setFromTo(1, std::max(1, document.pageCount()));
    QPrintDialog dialog(&printer, parent);
    dialog.setObjectName(QStringLiteral("dlgImpressao"));
    dialog.setMinMax(1, std::max(1, document.pageCount()));
    if (forms::PromptService::instance().execDialog(dialog, QStringLiteral("Imprimir")) != QDialog::Accepted)
        return false;
    job.dialogShown = true;
    job.printer = &printer;
    job.printerName = printer.printerName();
    printBackend().print(document, job);
    return true;
}

} // namespace wd::print
