#pragma once

// The listing of tests/printing/listing_fixture.h drawn straight with a
// painter at 1440 dpi: the same texts and lines at the same places and fonts
// as the print device puts them (descriptions cut with the metrics' own
// elision, amounts and counters right-aligned by the painter). The plain
// reference of the print benchmarks.

// The listing the print device's tests compose, as the listings do.
#include "../tests/printing/listing_fixture.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPageSize>
#include <QPdfWriter>
#include <QPen>

namespace wd::bench {

class PlainListing {
public:
    static constexpr double kTwipsPerMm = 56.7;
    static constexpr double kLeft = 369;      // the device's 6.5 mm left margin, whole twips
    static constexpr double kTop = 368.55;    // 6.5 mm
    static constexpr double kUsableHeightMm = 290; // A4 less the top margin, whole mm

    explicit PlainListing(QPaintDevice &device) : m_painter(&device)
    {
        m_title.setFamily(QStringLiteral("Arial"));
        m_title.setPointSizeF(12);
        m_title.setBold(true);
        m_body.setFamily(QStringLiteral("Arial"));
        m_body.setPointSizeF(8);
        m_foot = m_body;
        m_foot.setPointSizeF(7);
        for (QFont *f : {&m_title, &m_body, &m_foot})
            f->setHintingPreference(QFont::PreferNoHinting);
    }
    QPainter &painter() { return m_painter; }
    static double x(double mm) { return kLeft + mm * kTwipsPerMm; }
    static double bottom(double mm) { return kTop + mm * kTwipsPerMm; }
    void left(const QString &text, double yMm, double xMm)
    {
        m_painter.drawText(QRectF(x(xMm), bottom(yMm) - 400, 20000, 400), Qt::AlignLeft | Qt::AlignBottom, text);
    }
    void right(const QString &text, double yMm, double xMm)
    {
        m_painter.drawText(QRectF(x(xMm - 1) - 20000, bottom(yMm) - 400, 20000, 400), Qt::AlignRight | Qt::AlignBottom,
                           text);
    }
    void rule(double yMm, double fromMm, double toMm)
    {
        m_painter.setPen(QPen(Qt::black, 0.1 * kTwipsPerMm));
        m_painter.drawLine(QPointF(x(fromMm), kTop + yMm * kTwipsPerMm), QPointF(x(toMm), kTop + yMm * kTwipsPerMm));
    }
    void page(int number, int pages, int firstRow, int rows)
    {
        m_painter.setFont(m_title);
        m_painter.drawText(QRectF(kLeft, bottom(12) - 400, 11140, 400), Qt::AlignHCenter | Qt::AlignBottom,
                           QStringLiteral("Listagem de Ocorrências"));
        m_painter.setFont(m_body);
        left(QStringLiteral("Código"), 20, 10);
        left(QStringLiteral("Descrição"), 20, 30);
        right(QStringLiteral("Valor"), 20, 150);
        left(QStringLiteral("Data"), 20, 155);
        rule(21, 10, 190);
        const QFontMetricsF metrics(m_body, m_painter.device());
        double y = wd::test::ListingLayout::kFirstRow;
        for (int i = firstRow; i < firstRow + rows; ++i) {
            left(wd::test::listingCode(i), y, 10);
            QString cut = metrics.elidedText(wd::test::listingDescription(i), Qt::ElideRight, 60 * kTwipsPerMm);
            left(cut.replace(QChar(0x2026), QStringLiteral("...")), y, 30);
            right(wd::test::listingAmount(i), y, 150);
            left(wd::test::listingDate(i), y, 155);
            y += wd::test::ListingLayout::kRowStep;
        }
        rule(kUsableHeightMm - 14, 10, 190);
        left(QStringLiteral("Data Emissão : 17-12-2025 "), kUsableHeightMm - 10, 10);
        m_painter.setFont(m_foot);
        left(QStringLiteral("Processado por Computador  -  Empresa  /  WPravenor - Quelt, Ldª  (Ver. 1.0.0)"),
             kUsableHeightMm - 6, 10);
        m_painter.setFont(m_body);
        right(QStringLiteral("Página: %1 / %2").arg(number).arg(pages), kUsableHeightMm - 5, 196);
    }

private:
    QPainter m_painter;
    QFont m_title, m_body, m_foot;
};

// The plain listing of `pages` pages written as a PDF file.
inline void writePlainListingPdf(const QString &path, int pages)
{
    constexpr int rowsPerPage = wd::test::ListingLayout::kRowsPerPage;
    QPdfWriter writer(path);
    writer.setResolution(1440);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    PlainListing listing(writer);
    for (int page = 1; page <= pages; ++page) {
        if (page > 1)
            writer.newPage();
        listing.page(page, pages, (page - 1) * rowsPerPage + 1, rowsPerPage);
    }
}

} // namespace wd::bench
