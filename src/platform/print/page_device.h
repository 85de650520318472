#pragma once

#include <QList>
#include <QPointF>
#include <QSizeF>
#include <QString>

#include <memory>

class QPagedPaintDevice;
class QPainter;

namespace wd::print {

// Where a printed document goes, measured in millimetres from the page's
// top-left corner. The drawing calls the program needs; the print engine
// adds to it.
class PageDevice {
public:
    virtual ~PageDevice() = default;
    // The page size of the pages that follow (a custom paper).
    virtual void setPageSizeMm(const QSizeF &size) = 0;
    virtual void textAt(const QPointF &positionMm, const QString &text) = 0;
    virtual void newPage() = 0;
    // Ends the document and sends it out.
    virtual void endDoc() = 0;
};

// Keeps what was drawn, page by page, for tests and previews.
class RecordingPageDevice : public PageDevice {
public:
    struct Text {
        QPointF positionMm;
        QString text;
        bool operator==(const Text &other) const = default;
    };
    struct Page {
        QSizeF sizeMm;
        QList<Text> texts;
    };

    void setPageSizeMm(const QSizeF &size) override;
    void textAt(const QPointF &positionMm, const QString &text) override;
    void newPage() override;
    void endDoc() override { m_ended = true; }

    // The pages with anything drawn or started; none before the first drawing.
    const QList<Page> &pages() const { return m_pages; }
    bool ended() const { return m_ended; }

private:
    Page &current();
    QList<Page> m_pages;
    QSizeF m_size;
    bool m_started = false;
    bool m_ended = false;
};

// Draws onto a printer or a PDF writer (QPrinter, QPdfWriter), which it does
// not own; the text in the device's current font.
class PaintedPageDevice : public PageDevice {
public:
    explicit PaintedPageDevice(QPagedPaintDevice &device);
    ~PaintedPageDevice() override;

    void setPageSizeMm(const QSizeF &size) override;
    void textAt(const QPointF &positionMm, const QString &text) override;
    void newPage() override;
    void endDoc() override;

private:
    QPainter &painter();
    QPagedPaintDevice &m_device;
    std::unique_ptr<QPainter> m_painter;
};

// The program's current printer as a page device (the system's default printer).
std::unique_ptr<PageDevice> currentPrinterDevice();

} // namespace wd::print
