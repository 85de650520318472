#include "platform/print/preview_document.h"

#include "platform/print/paper_sizes.h"
#include "platform/print/printer_catalogue.h"
#include "platform/print/text_layout.h"
#include "platform/print/text_measurer.h"
#include "platform/print/twips.h"
#include "platform/runtime/rt_error.h"

#include <algorithm>
#include <cmath>

namespace wd::print {

namespace preview_document_cpp {

struct DepthGuard {
    explicit DepthGuard(int &depth) : m_depth(depth) { ++m_depth; }
    ~DepthGuard() { --m_depth; }
    int &m_depth;
};

constexpr long kInvalidPropertyValue = 380;
constexpr double kDefaultPictureDpi = 96.0;

QSizeF defaultPaper()
{
    const PrinterCatalogue &catalogue = printerCatalogue();
    if (const std::optional<QSizeF> paper = catalogue.defaultPaper(catalogue.defaultPrinter()))
        return *paper;
    return *paperSizeOfCode(9);
}

RtError notComposing()
{
    return RtError(rterr::InvalidProcedureCall,
                   QStringLiteral("Não há documento aberto nem página reaberta onde desenhar."));
}

// A box's line in that font and spacing: its glyphs' height and the advance
// to the next one; a percentage spacing counts on the glyphs' height, a set
// length stays.
PreviewDocument::BoxLines boxLinesOf(TextMeasurer &measurer, const FontSpec &font, const LineSpacing &spacing)
{
    const double ink = measurer.inkHeight(font);
    return {ink, spacing.isLength() ? spacing.pitch(measurer.lineHeight(font)) : spacing.pitch(ink)};
}

} // namespace preview_document_cpp

PreviewDocument::PreviewDocument(QObject *parent)
    : QObject(parent), m_measurer(TextMeasurer::instance()), m_paper(preview_document_cpp::defaultPaper())
{
    m_paperCode = paperCodeOfSize(m_paper);
    m_orientation = m_paper.width() > m_paper.height() ? 1 : 0;
}

PreviewDocument::~PreviewDocument() = default;

// --- the document ---

void PreviewDocument::resetPosition()
{
    m_curX = m_marginLeft;
    m_curY = m_marginTop + m_marginHeader;
    m_linesOnPage = false;
    m_pieceLine.open = false;
}

void PreviewDocument::startDoc()
{
    m_pages.clear();
    m_pending.clear();
    m_started = true;
    m_ended = false;
    m_overlayPage = 0;
    m_pages.push_back(Page{m_paper, m_paperCode, m_orientation, {}, {}});
    m_currentPage = 1;
    resetPosition();
    Q_EMIT pagesChanged();
    const preview_document_cpp::DepthGuard inEvent(m_inPageEvent);
    Q_EMIT pageStart(1);
}

void PreviewDocument::newPage()
{
    if (!m_started || m_ended || m_overlayPage > 0)
        throw preview_document_cpp::notComposing();
    {
        const preview_document_cpp::DepthGuard inEvent(m_inPageEvent);
        Q_EMIT pageEnd(m_currentPage);
    }
    const size_t before = m_pages.back().items.size();
    m_pages.push_back(Page{m_paper, m_paperCode, m_orientation, {}, {}});
    // Pages of one document hold about as much as each other.
    m_pages.back().items.reserve(before);
    ++m_currentPage;
    resetPosition();
    Q_EMIT pagesChanged();
    const preview_document_cpp::DepthGuard inEvent(m_inPageEvent);
    Q_EMIT pageStart(m_currentPage);
}

void PreviewDocument::endDoc()
{
    if (m_ended)
        return;
    if (!m_started) {
        // Nothing was drawn: a document of no pages.
        m_ended = true;
        return;
    }
    if (m_overlayPage > 0)
        endOverlay();
    {
        const preview_document_cpp::DepthGuard inEvent(m_inPageEvent);
        Q_EMIT pageEnd(m_currentPage);
    }
    m_ended = true;
    Q_EMIT documentEnd();
}

void PreviewDocument::release()
{
    m_pages.clear();
    m_pending.clear();
    m_started = false;
    m_ended = false;
    m_currentPage = 0;
    m_overlayPage = 0;
    Q_EMIT pagesChanged();
}

void PreviewDocument::startOverlay(int pageNumber, bool clear)
{
    if (pageNumber < 1 || pageNumber > pageCount())
        throw RtError(preview_document_cpp::kInvalidPropertyValue,
                      QStringLiteral("A página %1 não existe no documento.").arg(pageNumber));
    if (m_overlayPage == 0) {
        m_savedX = m_curX;
        m_savedY = m_curY;
    }
    m_overlayPage = pageNumber;
    m_overlayClear = clear;
}

void PreviewDocument::endOverlay()
{
    if (m_overlayPage == 0)
        return;
    const int page = m_overlayPage;
    m_overlayPage = 0;
    m_curX = m_savedX;
    m_curY = m_savedY;
    Q_EMIT pageContentChanged(page);
}

// --- geometry ---

void PreviewDocument::setPaperWidth(double twips)
{
    m_paper.setWidth(twips);
    if (m_started && !m_ended && !m_pages.empty() && m_pages.back().items.empty())
        m_pages.back().paper = m_paper;
}

void PreviewDocument::setPaperHeight(double twips)
{
    m_paper.setHeight(twips);
    if (m_started && !m_ended && !m_pages.empty() && m_pages.back().items.empty())
        m_pages.back().paper = m_paper;
}

void PreviewDocument::applyOrientationToPaper()
{
    const bool landscape = m_paper.width() > m_paper.height();
    if ((m_orientation == 1) != landscape && m_paper.width() != m_paper.height())
        m_paper.transpose();
    if (m_started && !m_ended && !m_pages.empty() && m_pages.back().items.empty()) {
        m_pages.back().paper = m_paper;
        m_pages.back().orientation = m_orientation;
        m_pages.back().paperCode = m_paperCode;
    }
}

void PreviewDocument::setPaperSize(int code)
{
    m_paperCode = code;
    if (const std::optional<QSizeF> size = paperSizeOfCode(code))
        m_paper = *size;
    applyOrientationToPaper();
}

void PreviewDocument::setOrientation(int orientation)
{
    if (orientation != 0 && orientation != 1)
        throw RtError(preview_document_cpp::kInvalidPropertyValue, rterr::description(380));
    m_orientation = orientation;
    applyOrientationToPaper();
}

// --- text ---

void PreviewDocument::setLineSpacing(const QString &text)
{
    const std::optional<LineSpacing> spacing = LineSpacing::parse(text);
    if (!spacing)
        throw RtError(preview_document_cpp::kInvalidPropertyValue, rterr::description(380));
    m_lineSpacing = *spacing;
}

double PreviewDocument::lineHeight() const { return m_measurer.lineHeight(m_font); }

double PreviewDocument::linePitch() const { return m_lineSpacing.pitch(lineHeight()); }

double PreviewDocument::textWidth(const QString &text) const { return m_measurer.width(m_font, text); }

qsizetype PreviewDocument::estimatedFit(const QString &text, double width, double *total) const
{
    const TextMeasurer::Advances a = m_measurer.estimate(m_font, text, width);
    if (total)
        *total = a.total;
    return a.fitting;
}

double PreviewDocument::textHeight(const QString &text) const
{
    qsizetype lines = 1;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar ch = text.at(i);
        if (ch == QLatin1Char('\r')) {
            ++lines;
            if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n'))
                ++i;
        } else if (ch == QLatin1Char('\n')) {
            ++lines;
        }
    }
    return double(lines - 1) * linePitch() + lineHeight();
}

double PreviewDocument::wrappedBoxHeight(const QString &text) const
{
    const double pitch = linePitch();
    const double lines = pitch > 0 ? std::round((wrappedHeight(text) - lineHeight()) / pitch) + 1.0 : 1.0;
    const BoxLines box = boxLines();
    return (lines - 1.0) * box.pitch + box.height;
}

PreviewDocument::BoxLines PreviewDocument::boxLines() const
{
    return preview_document_cpp::boxLinesOf(m_measurer, m_font, m_lineSpacing);
}

double PreviewDocument::wrappedHeight(const QString &text) const
{
    const double right = m_paper.width() - m_marginRight;
    double x = m_curX + m_indentFirst;
    int lines = 0;
    for (const QString &hard : hardLines(text)) {
        LineBreaker breaker(m_measurer, m_font, hard);
        if (breaker.atEnd()) {
            ++lines;
            x = m_marginLeft;
            continue;
        }
        while (!breaker.atEnd()) {
            breaker.next(std::max(0.0, right - x));
            ++lines;
            x = m_marginLeft;
        }
    }
    return double(std::max(lines, 1) - 1) * linePitch() + lineHeight();
}

Page &PreviewDocument::target()
{
    requireDrawing();
    return m_pages.at(size_t(currentPage() - 1));
}

void PreviewDocument::requireDrawing() const
{
    if (m_overlayPage > 0)
        return;
    if (!m_started || m_ended || m_currentPage < 1)
        throw preview_document_cpp::notComposing();
}

const FontRef &PreviewDocument::fontRef() const
{
    if (!(m_fontRef.spec() == m_font))
        m_fontRef = FontRef(m_font);
    return m_fontRef;
}

Item PreviewDocument::baseItem(ItemKind kind) const
{
    Item item;
    item.kind = kind;
    item.overlay = m_overlayPage > 0;
    item.origin = QPointF(m_marginLeft, m_marginTop);
    item.font = fontRef();
    item.color = m_textColor;
    item.align = m_textAlign;
    item.angle = m_textAngle;
    return item;
}

template <class Set> Item PreviewDocument::shapeItem(ItemKind kind, Set &&set) const
{
    Item item = baseItem(kind);
    QExplicitlySharedDataPointer<ShapeItem> shape(new ShapeItem);
    shape->pen = m_pen;
    shape->brush = m_brush;
    set(item, *shape);
    item.shape = shape;
    return item;
}

void PreviewDocument::addItem(Item item)
{
    Page &page = target();
    (item.overlay ? page.overlay : page.items).push_back(std::move(item));
}

void PreviewDocument::textBox(const QString &text, double left, double top, double width, double height, bool fill)
{
    requireDrawing();
    const QRectF box(left, top, width, height);
    if (fill) {
        addItem(shapeItem(ItemKind::Rectangle, [&](Item &back, ShapeItem &shape) {
            back.box = box;
            shape.pen.style = 5;
        }));
    }
    Page &page = target();
    layOutTextBox(baseItem(ItemKind::Text), m_lineSpacing, text, box, fill,
                  m_overlayPage > 0 ? page.overlay : page.items);
}

void PreviewDocument::layOutTextBox(const Item &style, const LineSpacing &spacing, const QString &text,
                                    const QRectF &box, bool fill, std::vector<Item> &layer) const
{
    const FontSpec &font = style.font.spec();
    const double width = box.width();
    const double height = box.height();
    const AlignmentParts parts = alignmentParts(style.align);
    double h = m_measurer.lineHeight(font);
    double pitch = spacing.pitch(h);
    const double ascent = m_measurer.ascent(font);
    const std::vector<LaidLine> lines = wrapText(m_measurer, font, text, std::max(width, 0.0));
    double block = double(lines.size() - 1) * pitch + h;
    if (block > height + kFitTolerance) {
        // Lines that overflow the box only by the font's leading are set at
        // their glyphs' height, as the box's fitting counted them.
        const BoxLines inBox = preview_document_cpp::boxLinesOf(m_measurer, font, spacing);
        const double tight = double(lines.size() - 1) * inBox.pitch + inBox.height;
        if (tight <= height + kFitTolerance) {
            h = inBox.height;
            pitch = inBox.pitch;
            block = tight;
        }
    }
    const double left = box.left();
    const double top = box.top();
    double y = top;
    if (parts.vertical == 1)
        y = top + (height - block) / 2.0;
    else if (parts.vertical == 2)
        y = top + height - block;
    for (const LaidLine &line : lines) {
        Item item = style;
        item.source = TextSource::TextBox;
        item.box = box;
        item.fill = fill;
        item.callText = text;
        item.text = line.text;
        double x = left;
        double w = line.width;
        if (parts.horizontal == AlignmentParts::Centre) {
            x = left + (width - w) / 2.0;
        } else if (parts.horizontal == AlignmentParts::Right) {
            x = left + width - w;
        } else if (parts.horizontal == AlignmentParts::Justified && !line.endsParagraph) {
            item.wordSpacing = justifiedWordSpacing(line.text, w, width);
            if (item.wordSpacing > 0)
                w = width;
        }
        item.run = QRectF(x, y, w, h);
        item.baseline = y + ascent;
        layer.push_back(std::move(item));
        y += pitch;
    }
}

void PreviewDocument::textBoxEndingAt(const QString &text, double right, double top, double height, bool fill)
{
    if (m_overlayPage == 0 || fill || hasLineBreak(text)) {
        const double width = textWidth(text);
        textBox(text, right - width, top, width, height, fill);
        return;
    }
    // Its slot holds the item as drawn now, but for where the text lies.
    Item style = baseItem(ItemKind::Text);
    style.source = TextSource::TextBox;
    style.text = text;
    style.callText = text;
    std::vector<Item> &layer = m_pages.at(size_t(m_overlayPage - 1)).overlay;
    const PendingBox pending{m_overlayPage, layer.size(), m_lineSpacing, right, top, height};
    layer.push_back(std::move(style));
    const auto later = [](const PendingBox &a, const PendingBox &b) { return a.page < b.page; };
    if (m_pending.empty() || m_pending.back().page <= pending.page)
        m_pending.push_back(pending);
    else
        m_pending.insert(std::upper_bound(m_pending.begin(), m_pending.end(), pending, later), pending);
}

const Page &PreviewDocument::page(int number) const
{
    const Page &page = m_pages.at(size_t(number - 1));
    resolvePending(number);
    return page;
}

const std::vector<Page> &PreviewDocument::pages() const
{
    while (!m_pending.empty())
        resolvePending(m_pending.front().page);
    return m_pages;
}

void PreviewDocument::resolvePending(int number) const
{
    if (m_pending.empty())
        return;
    const auto byPage = [](const PendingBox &a, const PendingBox &b) { return a.page < b.page; };
    PendingBox key;
    key.page = number;
    const auto [from, to] = std::equal_range(m_pending.begin(), m_pending.end(), key, byPage);
    if (from == to)
        return;
    std::vector<Item> &overlay = m_pages.at(size_t(number - 1)).overlay;
    // Last slot first: a box of more lines than one moves only what follows it.
    std::vector<PendingBox> boxes(from, to);
    std::sort(boxes.begin(), boxes.end(), [](const PendingBox &a, const PendingBox &b) { return a.slot > b.slot; });
    for (const PendingBox &box : boxes) {
        const Item style = std::move(overlay[box.slot]);
        const double width = m_measurer.width(style.font.spec(), style.text);
        std::vector<Item> laid;
        layOutTextBox(style, box.spacing, style.text, QRectF(box.right - width, box.top, width, box.height), false,
                      laid);
        overlay[box.slot] = std::move(laid.front());
        overlay.insert(overlay.begin() + qsizetype(box.slot) + 1, std::make_move_iterator(laid.begin() + 1),
                       std::make_move_iterator(laid.end()));
    }
    m_pending.erase(from, to);
}

double PreviewDocument::bodyBottom() const { return m_paper.height() - m_marginBottom - m_marginFooter; }

void PreviewDocument::paragraph(const QString &text)
{
    requireDrawing();
    bool first = true;
    for (const QString &hard : hardLines(text)) {
        LineBreaker breaker(m_measurer, m_font, hard);
        bool emptyLine = breaker.atEnd();
        while (emptyLine || !breaker.atEnd()) {
            // The handlers of a page break may change any of what is read here.
            const double h = lineHeight();
            if (m_overlayPage == 0 && m_inPageEvent == 0 && m_linesOnPage && m_curY + h > bodyBottom() + kFitTolerance)
                newPage();
            const double startX = first ? m_curX + m_indentFirst : m_marginLeft;
            const double right = m_paper.width() - m_marginRight;
            const double room = std::max(0.0, right - startX);
            const QString line = emptyLine ? QString() : breaker.next(room);
            const double w = m_measurer.runWidth(m_font, line);
            const AlignmentParts parts = alignmentParts(m_textAlign);
            Item item = baseItem(ItemKind::Text);
            item.source = TextSource::Paragraph;
            item.callText = text;
            item.text = line;
            item.box = QRectF(startX, m_curY, room, h);
            double x = startX;
            double drawnWidth = w;
            if (parts.horizontal == AlignmentParts::Centre)
                x = startX + (room - w) / 2.0;
            else if (parts.horizontal == AlignmentParts::Right)
                x = right - w;
            else if (parts.horizontal == AlignmentParts::Justified && !breaker.atEnd()) {
                item.wordSpacing = justifiedWordSpacing(line, w, room);
                if (item.wordSpacing > 0)
                    drawnWidth = room;
            }
            item.run = QRectF(x, m_curY, drawnWidth, h);
            item.baseline = m_curY + m_measurer.ascent(m_font);
            addItem(std::move(item));
            m_linesOnPage = true;
            first = false;
            emptyLine = false;
            m_curY += linePitch();
            Q_EMIT newLine();
        }
    }
    m_curX = m_marginLeft;
}

// --- drawing ---

void PreviewDocument::line(double x1, double y1, double x2, double y2)
{
    addItem(shapeItem(ItemKind::Line, [&](Item &item, ShapeItem &shape) {
        shape.p1 = QPointF(x1, y1);
        shape.p2 = QPointF(x2, y2);
        item.box = QRectF(shape.p1, shape.p2).normalized();
    }));
}

void PreviewDocument::rectangle(double left, double top, double right, double bottom, std::optional<double> roundX,
                                std::optional<double> roundY)
{
    addItem(shapeItem(ItemKind::Rectangle, [&](Item &item, ShapeItem &shape) {
        item.box = QRectF(QPointF(left, top), QPointF(right, bottom)).normalized();
        shape.rounding = QSizeF(roundX.value_or(0.0), roundY.value_or(roundX.value_or(0.0)));
    }));
}

void PreviewDocument::circle(double centreX, double centreY, double radius)
{
    addItem(shapeItem(ItemKind::Circle, [&](Item &item, ShapeItem &shape) {
        shape.p1 = QPointF(centreX, centreY);
        shape.radius = radius;
        item.box = QRectF(centreX - radius, centreY - radius, 2 * radius, 2 * radius);
    }));
}

void PreviewDocument::picture(const QImage &image, double left, double top, std::optional<double> width,
                              std::optional<double> height, int align, bool shade)
{
    requireDrawing();
    QExplicitlySharedDataPointer<PictureItem> picture(new PictureItem);
    picture->image = image;
    // The image's own resolution, as it reports it in whole dots per inch.
    const double dpiX = image.dotsPerMeterX() > 0 ? image.logicalDpiX() : preview_document_cpp::kDefaultPictureDpi;
    const double dpiY = image.dotsPerMeterY() > 0 ? image.logicalDpiY() : preview_document_cpp::kDefaultPictureDpi;
    picture->naturalTwips = QSizeF(image.width() * kTwipsPerInch / dpiX, image.height() * kTwipsPerInch / dpiY);
    picture->align = align;
    picture->shade = shade;
    const QRectF box(left, top, width.value_or(picture->naturalTwips.width()),
                     height.value_or(picture->naturalTwips.height()));
    const QSizeF natural = picture->naturalTwips;
    QRectF drawn;
    if (align == 9) {
        drawn = box;
    } else if (align == 10 || align == 11) {
        QSizeF fit = natural;
        fit.scale(box.size(), Qt::KeepAspectRatio);
        drawn = QRectF(box.left() + (box.width() - fit.width()) / 2, box.top() + (box.height() - fit.height()) / 2,
                       fit.width(), fit.height());
    } else {
        const AlignmentParts parts = alignmentParts(align >= 0 && align <= 8 ? align : 0);
        double x = box.left();
        double y = box.top();
        if (parts.horizontal == AlignmentParts::Centre)
            x += (box.width() - natural.width()) / 2;
        else if (parts.horizontal == AlignmentParts::Right)
            x += box.width() - natural.width();
        if (parts.vertical == 1)
            y += (box.height() - natural.height()) / 2;
        else if (parts.vertical == 2)
            y += box.height() - natural.height();
        drawn = QRectF(QPointF(x, y), natural);
    }
    Item item = baseItem(ItemKind::Picture);
    item.box = drawn;
    item.run = box;
    item.picture = picture;
    addItem(std::move(item));
}

// --- find ---

int PreviewDocument::find(const QString &text, bool matchCase, int first, int last, std::optional<double> &position)
{
    if (text.isEmpty())
        return -1;
    const Qt::CaseSensitivity cs = matchCase ? Qt::CaseSensitive : Qt::CaseInsensitive;
    const int from = std::max(first, 1);
    const int to = std::min(last, pageCount());
    for (int p = from; p <= to; ++p) {
        std::vector<const Item *> lines;
        page(p).forEachItem([&lines](const Item &item) {
            if (item.kind == ItemKind::Text && !item.text.isEmpty())
                lines.push_back(&item);
        });
        std::stable_sort(lines.begin(), lines.end(), [](const Item *a, const Item *b) {
            if (a->run.top() != b->run.top())
                return a->run.top() < b->run.top();
            return a->run.left() < b->run.left();
        });
        const double top = (p == first && position) ? *position : 0.0;
        for (const Item *line : lines) {
            if (top > 0 && line->run.top() < top)
                continue;
            const qsizetype at = line->text.indexOf(text, 0, cs);
            if (at < 0)
                continue;
            const double left = line->run.left() + m_measurer.runWidth(line->font, line->text.left(at));
            const double width = m_measurer.runWidth(line->font, line->text.mid(at, text.size()));
            m_foundExtent = QRectF(left, line->run.top(), width, line->run.height());
            position = line->run.bottom();
            return p;
        }
    }
    return -1;
}

} // namespace wd::print
