#include "platform/print/page_device.h"

#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPrinter>

namespace wd::print {

void RecordingPageDevice::setPageSizeMm(const QSizeF &size)
{
    m_size = size;
    if (m_started && !m_pages.isEmpty() && m_pages.last().texts.isEmpty())
        m_pages.last().sizeMm = size;
}

RecordingPageDevice::Page &RecordingPageDevice::current()
{
    if (!m_started) {
        m_pages.append(Page{m_size, {}});
        m_started = true;
    }
    return m_pages.last();
}

void RecordingPageDevice::textAt(const QPointF &positionMm, const QString &text)
{
    current().texts.append(Text{positionMm, text});
}

void RecordingPageDevice::newPage()
{
    current();
    m_pages.append(Page{m_size, {}});
}

PaintedPageDevice::PaintedPageDevice(QPagedPaintDevice &device) : m_device(device) {}

PaintedPageDevice::~PaintedPageDevice()
{
    if (m_painter && m_painter->isActive())
        m_painter->end();
}

QPainter &PaintedPageDevice::painter()
{
    if (!m_painter) {
        m_painter = std::make_unique<QPainter>();
        m_painter->begin(&m_device);
    }
    return *m_painter;
}

void PaintedPageDevice::setPageSizeMm(const QSizeF &size)
{
    m_device.setPageSize(QPageSize(size, QPageSize::Millimeter, QString(), QPageSize::ExactMatch));
    m_device.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

void PaintedPageDevice::textAt(const QPointF &positionMm, const QString &text)
{
    QPainter &p = painter();
    const double dotsPerMm = m_device.logicalDpiX() / 25.4;
    const double dotsPerMmY = m_device.logicalDpiY() / 25.4;
    // The position is the text's top-left corner, as the printer object places it.
    const QPointF at(positionMm.x() * dotsPerMm, positionMm.y() * dotsPerMmY + p.fontMetrics().ascent());
    p.drawText(at, text);
}

void PaintedPageDevice::newPage()
{
    painter();
    m_device.newPage();
}

void PaintedPageDevice::endDoc()
{
    painter();
    m_painter->end();
    m_painter.reset();
}

namespace page_device_cpp {

// A printer device that owns its QPrinter.
class PrinterDevice : public PageDevice {
public:
    PrinterDevice() : m_printer(QPrinter::HighResolution), m_painted(m_printer) {}
    void setPageSizeMm(const QSizeF &size) override { m_painted.setPageSizeMm(size); }
    void textAt(const QPointF &positionMm, const QString &text) override { m_painted.textAt(positionMm, text); }
    void newPage() override { m_painted.newPage(); }
    void endDoc() override { m_painted.endDoc(); }

private:
    QPrinter m_printer;
    PaintedPageDevice m_painted;
};

} // namespace page_device_cpp

std::unique_ptr<PageDevice> currentPrinterDevice()
{
    return std::make_unique<page_device_cpp::PrinterDevice>();
}

} // namespace wd::print
