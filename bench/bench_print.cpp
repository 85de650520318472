// The print device on a long listing.
//
// print.pdf_1000: a 1,000-page listing composed through the print device
// (rows of texts and a rule, the progress Wait per row, the page foot and a
// new page at the jump line, page counters) and delivered to a PDF file,
// against a plain QPdfWriter at the same resolution drawing the same texts
// and lines at the same places and fonts (descriptions cut with the metrics'
// own elision, amounts and counters right-aligned by the painter).
//
// print.preview_open_1000: Show of a finished 1,000-page listing until its
// preview has painted page 1, against the same for a 1-page listing, both
// shown as the listings show theirs (maximised, actual size). Every page is
// composed before Show (the counters need the page count), so what is timed
// is Show's own steps and the first paint. The 1-page run keeps a composed
// 1,000-page listing alive beside it, so both run with the same memory in
// use: a first paint into fresh memory costs far more in a large process
// than in a small one, whatever Show does.

#include "bench_util.h"
#include "plain_listing.h"

// The listing the print device's tests compose, as the listings do.
#include "../tests/printing/listing_fixture.h"

#include "platform/forms/prompt_service.h"
#include "platform/print/preview_control.h"
#include "platform/print/preview_view.h"
#include "printing/device/c_printer.h"
#include "printing/jobs/impressoes.h"
#include "printing/windows/wvs_print.h"

#include <QApplication>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>

namespace {

using wd::printing::cPrinter;
using wd::test::ListingLayout;

constexpr int kPages = 1000;

// The listing as the program's listings compose it.
void composeListing(cPrinter &p, int pages)
{
    QString screen = QStringLiteral("S");
    p.init(nullptr, QStringLiteral("Listagem de Ocorrências"), 1, screen);
    wd::test::composeListing(p, pages * ListingLayout::kRowsPerPage);
}

void ours(const QString &path)
{
    cPrinter p;
    composeListing(p, kPages);
    QString file = path;
    p.Show(false, 0, true, file, {}, {}, {}, false, false);
}

void reference(const QString &path) { wd::bench::writePlainListingPdf(path, kPages); }

// Closes the preview once page 1 is on screen (painted when the window
// shows, or at the latest here).
class PaintPageOne : public wd::forms::PromptAnswerer {
public:
    int answerMessage(const wd::forms::Prompt &) override { return 1; }
    void answerWindow(const wd::forms::Prompt &prompt) override
    {
        if (auto *window = qobject_cast<wd::printing::WVSPrint *>(prompt.window); window && !painted)
            window->VP()->view().viewport()->repaint();
        prompt.window->hide();
    }
    void watch(wd::printing::WVSPrint &window)
    {
        painted = false;
        QObject::connect(&window.VP()->view(), &wd::print::PreviewView::pagePainted, &window, [this](int page) {
            if (page == 1 && !painted) {
                painted = true;
                paintedAt = std::chrono::steady_clock::now();
            }
        });
    }
    bool painted = false;
    std::chrono::steady_clock::time_point paintedAt;
};

// Seconds from Show on a freshly composed listing of `pages` pages to its page 1 painted.
double showSeconds(int pages, int runs, PaintPageOne &answerer)
{
    std::vector<double> times;
    for (int run = 0; run < runs; ++run) {
        cPrinter ballast;
        if (pages < kPages)
            composeListing(ballast, kPages);
        cPrinter p;
        composeListing(p, pages);
        answerer.watch(*p.previewWindow());
        // As the listings show theirs: maximised, at actual size.
        const auto start = std::chrono::steady_clock::now();
        p.Show(true, 4, true);
        const std::chrono::duration<double> took = answerer.paintedAt - start;
        if (!answerer.painted)
            std::fprintf(stderr, "page 1 was not painted\n");
        times.push_back(took.count());
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // A name given runs that benchmark alone ("pdf_1000", "preview_open_1000").
    const QString only = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    QTemporaryDir dir;
    const QString oursPath = dir.filePath(QStringLiteral("ours.pdf"));
    const QString refPath = dir.filePath(QStringLiteral("reference.pdf"));
    if (only.isEmpty() || only == QLatin1String("pdf_1000"))
        wd::bench::compare("print.pdf_1000", 5, [&] { ours(oursPath); }, [&] { reference(refPath); },
                           "pages=1000 rows=49000");
    if (!only.isEmpty() && only != QLatin1String("preview_open_1000"))
        return 0;

    PaintPageOne answerer;
    wd::forms::PromptService::instance().setAnswerer(&answerer);
    showSeconds(1, 1, answerer); // warm-up
    const int runs = 5;
    double big = 0, small = 0;
    {
        std::vector<double> a, b;
        for (int i = 0; i < runs; ++i) {
            a.push_back(showSeconds(kPages, 1, answerer));
            b.push_back(showSeconds(1, 1, answerer));
        }
        std::sort(a.begin(), a.end());
        std::sort(b.begin(), b.end());
        big = a[a.size() / 2];
        small = b[b.size() / 2];
    }
    std::printf("BENCH print.preview_open_1000 ratio=%.3f ours=%.6fs reference=%.6fs runs=%d pages=1000 vs 1\n",
                small > 0 ? big / small : 0.0, big, small, runs);
    wd::forms::PromptService::instance().setAnswerer(nullptr);
    return 0;
}
