#pragma once

#include "platform/print/display_list.h"
#include "platform/print/font_spec.h"
#include "platform/print/line_spacing.h"

#include <QObject>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <deque>
#include <optional>
#include <vector>

namespace wd::print {

class TextMeasurer;

// A document of pages, each a display list, and the composition state that
// draws onto it: what the print device composes on. Twips as doubles from
// the paper's top-left corner. Notifications are raised synchronously inside
// the calls: start gives page-start(1); a new page page-end(n) (drawing in
// its handler lands on page n) and page-start(n + 1); the end page-end(last)
// and document-end. A running flow reads margins, font, colour and the
// current position again after each of them, since the handlers change them.
class PreviewDocument : public QObject {
    Q_OBJECT
public:
    explicit PreviewDocument(QObject *parent = nullptr);
    ~PreviewDocument() override;

    // --- the document ---
    void startDoc();
    void newPage();
    void endDoc();
    // Drops every page (the document is released).
    void release();
    bool isStarted() const { return m_started; }
    bool isEnded() const { return m_ended; }

    QString docName() const { return m_docName; }
    void setDocName(const QString &name) { m_docName = name; }
    QString deviceName() const { return m_deviceName; }
    void setDeviceName(const QString &name) { m_deviceName = name; }
    // Pages kept for the preview and printed only by the print operation.
    bool keepDocument() const { return m_keepDocument; }
    void setKeepDocument(bool on) { m_keepDocument = on; }
    // Turned off for printer output; kept and read back.
    bool printerOutput() const { return m_printerOutput; }
    void setPrinterOutput(bool on) { m_printerOutput = on; }
    // Printed from the paper's corner (true) or the printable area (false).
    bool physicalPage() const { return m_physicalPage; }
    void setPhysicalPage(bool on) { m_physicalPage = on; }
    // Two integer settings the device sets at start; kept, no effect.
    int setting1() const { return m_setting1; }
    void setSetting1(int v) { m_setting1 = v; }
    int setting2() const { return m_setting2; }
    void setSetting2(int v) { m_setting2 = v; }

    // --- pages ---
    int pageCount() const { return int(m_pages.size()); }
    // The page the next drawing lands on: the overlaid page while an
    // overlay is open; 0 before the start.
    int currentPage() const { return m_overlayPage > 0 ? m_overlayPage : m_currentPage; }
    const Page &page(int number) const;
    const std::vector<Page> &pages() const;
    // Draws over a finished page: what follows joins its overlay layer (kept,
    // printed and exported with the rest), with no page notifications and no
    // page breaks. The clear flag is recorded and never erases anything.
    void startOverlay(int pageNumber, bool clear);
    void endOverlay();
    bool inOverlay() const { return m_overlayPage > 0; }
    bool lastOverlayClearFlag() const { return m_overlayClear; }

    // --- geometry ---
    double paperWidth() const { return m_paper.width(); }
    double paperHeight() const { return m_paper.height(); }
    void setPaperWidth(double twips);
    void setPaperHeight(double twips);
    // A paper code loads its size (as oriented); 256 keeps the size until
    // width and height are written; an unknown code is kept, size unchanged.
    int paperSize() const { return m_paperCode; }
    void setPaperSize(int code);
    // 0 portrait, 1 landscape: swaps width and height only when they
    // disagree with it. Any other value raises RtError 380.
    int orientation() const { return m_orientation; }
    void setOrientation(int orientation);

    double marginLeft() const { return m_marginLeft; }
    double marginTop() const { return m_marginTop; }
    double marginRight() const { return m_marginRight; }
    double marginBottom() const { return m_marginBottom; }
    double marginHeader() const { return m_marginHeader; }
    double marginFooter() const { return m_marginFooter; }
    void setMarginLeft(double v) { m_marginLeft = v; }
    void setMarginTop(double v) { m_marginTop = v; }
    void setMarginRight(double v) { m_marginRight = v; }
    void setMarginBottom(double v) { m_marginBottom = v; }
    void setMarginHeader(double v) { m_marginHeader = v; }
    void setMarginFooter(double v) { m_marginFooter = v; }

    double currentX() const { return m_curX; }
    double currentY() const { return m_curY; }
    void setCurrentX(double v) { m_curX = v; }
    void setCurrentY(double v) { m_curY = v; }

    // --- text ---
    const FontSpec &font() const { return m_font; }
    // The shared copy of the current font (see FontRef).
    const FontRef &fontRef() const;
    void setFont(const FontSpec &font) { m_font = font; }
    void setFontName(const QString &name) { m_font.name = name; }
    void setFontSize(double size) { m_font.size = size; }
    void setFontBold(bool on) { m_font.bold = on; }
    void setFontItalic(bool on) { m_font.italic = on; }
    void setFontUnderline(bool on) { m_font.underline = on; }
    void setFontStrikethru(bool on) { m_font.strikethru = on; }
    qint32 textColor() const { return m_textColor; }
    void setTextColor(qint32 color) { m_textColor = color; }
    int textAlign() const { return m_textAlign; }
    void setTextAlign(int code) { m_textAlign = code; }
    int textAngle() const { return m_textAngle; }
    void setTextAngle(int tenths) { m_textAngle = tenths; }
    // A percentage or a length ("2.5mm"); anything else raises RtError 380.
    const LineSpacing &lineSpacing() const { return m_lineSpacing; }
    void setLineSpacing(const QString &text);
    void setLineSpacing(const LineSpacing &spacing) { m_lineSpacing = spacing; }
    double indentFirst() const { return m_indentFirst; }
    void setIndentFirst(double twips) { m_indentFirst = twips; }

    // Prints a text into a box: wrapped by words inside the width (hard
    // breaks first; a word longer than the line cut at characters), placed
    // by the alignment code, turned by the text angle about the box's
    // top-left corner, nothing clipped. It neither reads nor moves the
    // current position. `fill` fills the box with the brush first.
    void textBox(const QString &text, double left, double top, double width, double height, bool fill = false);
    // textBox(text, right - w, top, w, height, fill) with w the text's
    // width: a box as wide as its text, ending at `right`. Over a finished
    // page a one-line text unfilled is laid out when its page is first read,
    // so that stamping every page of a long document measures none of them
    // until they are looked at.
    void textBoxEndingAt(const QString &text, double right, double top, double height, bool fill = false);
    // Prints a paragraph from the current X (plus the first-line indent) and
    // Y, later lines from the left margin, wrapped at paper width - right
    // margin; before each line a page break when it would pass paper height
    // - bottom - footer margin (read afresh for every line; never inside a
    // page's start or end notification); new-line after each line. Leaves X
    // at the left margin and Y at the next line's top.
    void paragraph(const QString &text);
    // Prints a piece continuing the current line: from the current X on the
    // line whose top is the current Y, in the current font and colour;
    // wrapped by words at paper width - right margin to the left margin (a
    // word longer than a line cut at characters), a line ended at each of
    // its hard breaks, and before each new line a page break when it would
    // pass the body's bottom (as the paragraph does). The pieces of a line
    // share one baseline; a line is placed as a whole by the alignment code,
    // and one that wraps is justified in modes 9 to 11 (never the last of a
    // hard line). Leaves X after the text on the line and Y at the line's
    // top, or at the next line's top after a final break; a piece continues
    // the last one's line only while X and Y are where that one left them.
    void piece(const QString &text);

    // One-line width (the widest hard line) and height (n hard lines:
    // (n - 1) x pitch + line height) of a text in the current font.
    double textWidth(const QString &text) const;
    double textHeight(const QString &text) const;
    // Height of the text wrapped as the paragraph would be, breaking no page.
    double wrappedHeight(const QString &text) const;
    // The height the wrapped lines need in a box: the lines as a box counts
    // them, each line's glyphs without the font's leading (the gap a line
    // leaves for a next one), so that a box of n times that holds n lines.
    double wrappedBoxHeight(const QString &text) const;
    // A box's line: its glyphs' height and the advance to the next one.
    struct BoxLines {
        double height = 0;
        double pitch = 0;
    };
    BoxLines boxLines() const;
    double lineHeight() const;
    double linePitch() const;
    const TextMeasurer &measurer() const { return m_measurer; }
    // The first guess of TextMeasurer::estimate in the current font.
    qsizetype estimatedFit(const QString &text, double width, double *total = nullptr) const;

    // --- drawing ---
    const PenSpec &pen() const { return m_pen; }
    const BrushSpec &brush() const { return m_brush; }
    void setPenColor(qint32 c) { m_pen.color = c; }
    void setPenStyle(int s) { m_pen.style = s; }
    void setPenWidth(double twips) { m_pen.width = twips; }
    void setBrushColor(qint32 c) { m_brush.color = c; }
    void setBrushStyle(int s) { m_brush.style = s; }

    void line(double x1, double y1, double x2, double y2);
    // Corner rounding: the width and height of the corner ellipse in twips;
    // omitted or 0 gives square corners.
    void rectangle(double left, double top, double right, double bottom, std::optional<double> roundX = {},
                   std::optional<double> roundY = {});
    void circle(double centreX, double centreY, double radius);
    // The natural size comes from the image's dots per metre (96 dpi when it
    // has none); an omitted width or height takes the natural one.
    void picture(const QImage &image, double left, double top, std::optional<double> width = {},
                 std::optional<double> height = {}, int align = 0, bool shade = false);

    // --- find ---
    // Looks for the text in the lines of pages first to last (reading
    // order: top, then left; overlays included); on the first page only
    // lines whose top is at or below `position` (empty or 0: the top). The
    // page of the hit, with `position` = its bottom edge; -1 when none.
    int find(const QString &text, bool matchCase, int first, int last, std::optional<double> &position);
    // The extent of the last hit: left, top, right, bottom.
    QRectF foundExtent() const { return m_foundExtent; }

Q_SIGNALS:
    void newLine();
    void pageStart(int page);
    void pageEnd(int page);
    void documentEnd();
    void pagesChanged();
    // Something was drawn over a finished page (its preview needs a repaint).
    void pageContentChanged(int page);

private:
    Page &target();
    void requireDrawing() const;
    Item baseItem(ItemKind kind) const;
    // The lines of a text box, as the item `style` (font, colour, alignment,
    // angle, margins) and the line spacing set them, appended to `layer`.
    void layOutTextBox(const Item &style, const LineSpacing &spacing, const QString &text, const QRectF &box,
                       bool fill, std::vector<Item> &layer) const;
    void resolvePending(int number) const;
    // A shape item with the pen and brush set now and the geometry `set` gives it.
    template <class Set> Item shapeItem(ItemKind kind, Set &&set) const;
    void addItem(Item item);
    void resetPosition();
    void applyOrientationToPaper();
    double bodyBottom() const;
    void startPieceLine();
    void addToPieceLine(const QString &text, const QString &whole);
    void layOutPieceLine(bool justify);
    void endPieceLine(bool wrapped);
    std::vector<Item> &pieceLayer();

    TextMeasurer &m_measurer;
    // Mutable for the boxes laid out when their page is first read.
    mutable std::vector<Page> m_pages;
    // A box of textBoxEndingAt waiting for its page to be read: its slot
    // holds the item with its style until then.
    struct PendingBox {
        int page = 0;
        size_t slot = 0;
        LineSpacing spacing;
        double right = 0.0;
        double top = 0.0;
        double height = 0.0;
    };
    // In page order; a page's boxes are laid out together and dropped.
    mutable std::deque<PendingBox> m_pending;
    bool m_started = false;
    bool m_ended = false;
    int m_currentPage = 0;
    int m_overlayPage = 0;
    bool m_overlayClear = false;
    double m_savedX = 0.0;
    double m_savedY = 0.0;
    bool m_linesOnPage = false;
    int m_inPageEvent = 0; // what page events print never breaks a page

    QString m_docName;
    QString m_deviceName;
    bool m_keepDocument = false;
    bool m_printerOutput = true;
    bool m_physicalPage = false;
    int m_setting1 = 0;
    int m_setting2 = 0;

    QSizeF m_paper;
    int m_paperCode = 9;
    int m_orientation = 0;
    double m_marginLeft = 1440.0;
    double m_marginTop = 1440.0;
    double m_marginRight = 1440.0;
    double m_marginBottom = 1440.0;
    double m_marginHeader = 0.0;
    double m_marginFooter = 0.0;
    double m_curX = 0.0;
    double m_curY = 0.0;

    FontSpec m_font;
    // The shared copy of m_font the last item referred to.
    mutable FontRef m_fontRef;
    qint32 m_textColor = 0;
    int m_textAlign = 0;
    int m_textAngle = 0;
    LineSpacing m_lineSpacing;
    double m_indentFirst = 0.0;
    PenSpec m_pen;
    BrushSpec m_brush;

    QRectF m_foundExtent;

    // The line the pieces are filling.
    struct PieceLine {
        bool open = false;
        int page = 0;
        bool overlay = false;
        double top = 0.0;
        double start = 0.0; // X where the line's text begins
        double right = 0.0; // the right margin's X when it began
        double used = 0.0;  // width of its text so far
        double endX = 0.0;  // X after its text as placed
        std::vector<size_t> items;
        std::vector<double> widths;
    };
    PieceLine m_pieceLine;
};

} // namespace wd::print
