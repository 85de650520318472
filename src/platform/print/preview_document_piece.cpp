#include "platform/print/preview_document.h"

#include "platform/print/text_layout.h"
#include "platform/print/text_measurer.h"
#include "platform/print/twips.h"

#include <algorithm>

namespace wd::print {

namespace preview_document_piece_cpp {

bool isBlank(QChar c) { return c == QLatin1Char(' '); }

// The end of the longest beginning of text[from..] that fits `room` and ends
// where a word ends (before a blank) or with the text; -1 when none does.
qsizetype fitAtWords(TextMeasurer &measurer, const FontSpec &font, const QString &text, qsizetype from, double room)
{
    const double limit = room + kFitTolerance;
    if (measurer.runWidth(font, text.mid(from)) <= limit)
        return text.size();
    qsizetype fit = -1;
    qsizetype i = from;
    while (i < text.size() && isBlank(text.at(i)))
        ++i;
    while (i < text.size()) {
        while (i < text.size() && !isBlank(text.at(i)))
            ++i;
        if (i >= text.size() || measurer.runWidth(font, text.mid(from, i - from)) > limit)
            break;
        fit = i;
        while (i < text.size() && isBlank(text.at(i)))
            ++i;
    }
    return fit;
}

// As many characters of text[from..] as fit `room`, one at least.
qsizetype fitAtCharacters(TextMeasurer &measurer, const FontSpec &font, const QString &text, qsizetype from,
                          double room)
{
    const double limit = room + kFitTolerance;
    qsizetype lo = from + 1, hi = text.size();
    while (lo < hi) {
        const qsizetype mid = (lo + hi + 1) / 2;
        if (measurer.runWidth(font, text.mid(from, mid - from)) <= limit)
            lo = mid;
        else
            hi = mid - 1;
    }
    return lo;
}

} // namespace preview_document_piece_cpp

std::vector<Item> &PreviewDocument::pieceLayer()
{
    Page &page = target();
    return m_pieceLine.overlay ? page.overlay : page.items;
}

void PreviewDocument::startPieceLine()
{
    // The handlers of a page break may change any of what is read here.
    if (m_overlayPage == 0 && m_inPageEvent == 0 && m_linesOnPage && m_curY + lineHeight() > bodyBottom() + kFitTolerance)
        newPage();
    m_pieceLine = PieceLine{};
    m_pieceLine.open = true;
    m_pieceLine.page = currentPage();
    m_pieceLine.overlay = m_overlayPage > 0;
    m_pieceLine.top = m_curY;
    m_pieceLine.start = m_curX;
    m_pieceLine.right = m_paper.width() - m_marginRight;
    m_pieceLine.endX = m_curX;
}

void PreviewDocument::addToPieceLine(const QString &text, const QString &whole)
{
    const double w = m_measurer.runWidth(m_font, text);
    Item item = baseItem(ItemKind::Text);
    item.source = TextSource::Piece;
    item.callText = whole;
    item.text = text;
    item.box = QRectF(m_pieceLine.start, m_pieceLine.top, std::max(0.0, m_pieceLine.right - m_pieceLine.start),
                      lineHeight());
    item.run = QRectF(m_pieceLine.start + m_pieceLine.used, m_pieceLine.top, w, lineHeight());
    std::vector<Item> &layer = pieceLayer();
    layer.push_back(std::move(item));
    m_pieceLine.items.push_back(layer.size() - 1);
    m_pieceLine.widths.push_back(w);
    m_pieceLine.used += w;
    layOutPieceLine(false);
}

// Places the line's pieces: one baseline, the line placed by the last
// piece's alignment; justified spreads the room left over the blanks.
void PreviewDocument::layOutPieceLine(bool justify)
{
    std::vector<Item> &layer = pieceLayer();
    double ascent = 0.0;
    for (size_t index : m_pieceLine.items)
        ascent = std::max(ascent, m_measurer.ascent(layer[index].font));
    const double baseline = m_pieceLine.top + ascent;
    const double room = std::max(0.0, m_pieceLine.right - m_pieceLine.start);
    const AlignmentParts parts =
        alignmentParts(m_pieceLine.items.empty() ? m_textAlign : layer[m_pieceLine.items.back()].align);
    double x = m_pieceLine.start;
    double extra = 0.0;
    if (parts.horizontal == AlignmentParts::Centre)
        x += (room - m_pieceLine.used) / 2.0;
    else if (parts.horizontal == AlignmentParts::Right)
        x += room - m_pieceLine.used;
    else if (justify && parts.horizontal == AlignmentParts::Justified) {
        qsizetype blanks = 0;
        for (size_t index : m_pieceLine.items)
            blanks += layer[index].text.count(QLatin1Char(' '));
        if (blanks > 0 && room > m_pieceLine.used)
            extra = (room - m_pieceLine.used) / double(blanks);
    }
    for (size_t i = 0; i < m_pieceLine.items.size(); ++i) {
        Item &item = layer[m_pieceLine.items[i]];
        const double own = m_pieceLine.widths[i] + extra * double(item.text.count(QLatin1Char(' ')));
        const double itemAscent = m_measurer.ascent(item.font);
        item.wordSpacing = extra;
        item.baseline = baseline;
        item.run = QRectF(x, baseline - itemAscent, own, m_measurer.lineHeight(item.font));
        x += own;
    }
    m_pieceLine.endX = x;
}

// Ends the line: a wrapped one loses its trailing blanks and is justified
// when its mode says so; the next line begins at the left margin, one pitch
// of the line's tallest font below.
void PreviewDocument::endPieceLine(bool wrapped)
{
    std::vector<Item> &layer = pieceLayer();
    double pitch = 0.0;
    if (!m_pieceLine.items.empty()) {
        if (wrapped) {
            Item &last = layer[m_pieceLine.items.back()];
            qsizetype end = last.text.size();
            while (end > 0 && last.text.at(end - 1) == QLatin1Char(' '))
                --end;
            if (end < last.text.size()) {
                last.text.truncate(end);
                const double w = m_measurer.runWidth(last.font, last.text);
                m_pieceLine.used += w - m_pieceLine.widths.back();
                m_pieceLine.widths.back() = w;
            }
        }
        layOutPieceLine(wrapped);
        for (size_t index : m_pieceLine.items)
            pitch = std::max(pitch, m_lineSpacing.pitch(m_measurer.lineHeight(layer[index].font)));
    } else {
        pitch = linePitch();
    }
    m_pieceLine.open = false;
    m_linesOnPage = true;
    m_curY = m_pieceLine.top + pitch;
    m_curX = m_marginLeft;
    Q_EMIT newLine();
}

void PreviewDocument::piece(const QString &text)
{
    using namespace preview_document_piece_cpp;
    requireDrawing();
    const bool continues = m_pieceLine.open && m_pieceLine.page == currentPage()
                           && m_pieceLine.overlay == (m_overlayPage > 0) && m_curY == m_pieceLine.top
                           && m_curX == m_pieceLine.endX;
    if (!continues)
        m_pieceLine.open = false;
    const QStringList segments = hardLines(text);
    for (qsizetype s = 0; s < segments.size(); ++s) {
        const QString &segment = segments.at(s);
        qsizetype pos = 0;
        while (pos < segment.size()) {
            if (!m_pieceLine.open)
                startPieceLine();
            const double room = m_pieceLine.right - (m_pieceLine.start + m_pieceLine.used);
            qsizetype end = fitAtWords(m_measurer, m_font, segment, pos, room);
            if (end < 0 && m_pieceLine.items.empty())
                end = fitAtCharacters(m_measurer, m_font, segment, pos, room);
            if (end > pos)
                addToPieceLine(segment.mid(pos, end - pos), text);
            if (end >= segment.size()) {
                pos = segment.size();
                break;
            }
            // The rest goes on the next line, without the blanks where it broke.
            pos = std::max(pos, end);
            while (pos < segment.size() && isBlank(segment.at(pos)))
                ++pos;
            endPieceLine(true);
        }
        if (s + 1 < segments.size()) {
            if (!m_pieceLine.open)
                startPieceLine();
            endPieceLine(false);
        } else if (m_pieceLine.open) {
            m_curX = m_pieceLine.endX;
            m_curY = m_pieceLine.top;
        }
    }
}

} // namespace wd::print
